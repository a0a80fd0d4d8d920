#include "hus_coder.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// The coder's parameters at level 0, the only level HUS files use.
enum : int32_t {
    DictionarySize = 1024, // 2^(10 + level); distances are taken modulo this
    DictionaryMask = DictionarySize - 1,
    LiteralSymbols = 511, // 0-255 bytes, 256-509 match lengths 3-256, 510 end of data
    EndSymbol = 510,
    LengthBias = 253, // match length = symbol - 253
    ShortestMatch = 3,
    LongestMatch = 256,
    LongestBack = DictionarySize - 1, // source = position - distance - 1, distance 0..1022
    CodeLengthSymbols = 19,
    DistanceSymbols = 15,
    ListCountBits = 5,     // count width of the code-length and distance lists
    LiteralCountBits = 9,  // count width of the literal/length list
    CodeLengthSpecial = 3, // after the third code-length entry: 2 bits of further zero lengths
    BlockLengthBits = 16,
    LongestCode = 16,
    FailedReadLimit = 5, // the fifth read past the end of the input stops decoding
    BlockTokens = 16384, // symbols per block the encoder writes (the field allows 65535)
    HashSize = 4096,
    ChainLimit = 96,
    LiteralRootBits = 10, // root table widths of the decoder's codes
    ShortRootBits = 7,
    RootLengthBits = 5, // a root entry: symbol << RootLengthBits | code length
    RootLengthMask = (1 << RootLengthBits) - 1,
    LongPrefix = 0xFFFF, // a root entry that starts codes longer than the root
    LiteralRun = 4,      // literals decoded from one look at the input: 4 root codes fit its 57 bits
};

// A canonical Huffman code: lengths give codes, shorter first, by symbol within one length. The
// root table, indexed by the next `rootBits` bits, gives the symbol and length of every code that
// short; the prefixes of longer codes hold LongPrefix, and those codes are found by their length
// in `first`, `count` and `index`.
struct DecodeTable {
    int32_t rootBits;
    uint32_t count[LongestCode + 1];
    uint32_t first[LongestCode + 1]; // first code of each length
    uint32_t index[LongestCode + 1]; // where that length's symbols start in `symbols`
    uint16_t symbols[LiteralSymbols];
    uint16_t root[1 << LiteralRootBits]; // symbol << RootLengthBits | length
};

// Reads bits most significant first. Like the classic decoder it keeps 16 bits ahead of what was
// consumed; each byte it fetches beyond the input counts as one failed read and the fifth stops
// it. Those 16 bits reach the fifth byte past the input once (consumed + 16 + 7) / 8 is
// available + 5, that is when consumed reaches 8 * available + 17 (`stopAt`).
struct BitReader {
    const uint8_t* data;
    size_t available;
    size_t consumed; // bits
    size_t stopAt;

    uint32_t ByteAt(size_t position) const { return position < available ? data[position] : 0; }

    // True while 8 bytes from the reading point lie within the input: Peek57 may be used, and
    // taking up to 16 bits from there cannot stop the reader.
    bool FarFromEnd() const { return (consumed >> 3) + 8 <= available; }

    // The next 57 bits at the top of the value, when FarFromEnd.
    uint64_t Peek57() const {
        uint64_t window;
        memcpy(&window, data + (consumed >> 3), sizeof window);
        return __builtin_bswap64(window) << (consumed & 7); // the input is big-endian, our hosts little
    }

    // The next 16 bits, zeros past the input.
    uint32_t Peek16() const {
        if (FarFromEnd()) return uint32_t(Peek57() >> 48);
        size_t byte = consumed >> 3;
        uint32_t window = ByteAt(byte) << 16 | ByteAt(byte + 1) << 8 | ByteAt(byte + 2);
        return (window >> (8 - (consumed & 7))) & 0xFFFF;
    }

    void Consume(int32_t count) { consumed += size_t(count); }

    uint32_t Get(int32_t count) {
        if (count == 0) return 0;
        uint32_t value = Peek16() >> (16 - count);
        Consume(count);
        return value;
    }

    bool Stopped() const { return consumed >= stopAt; }
};

BitReader StartBits(const uint8_t* data, size_t available) {
    return {data, available, 0, 8 * (available + FailedReadLimit) - 16 - 7};
}

// A code of one symbol: every code stands for it and consumes no bits.
void SetSingleSymbol(int32_t symbol, int32_t rootBits, DecodeTable* table) {
    table->rootBits = rootBits;
    uint16_t entry = uint16_t(symbol << RootLengthBits);
    for (int32_t i = 0; i < 1 << rootBits; ++i)
        table->root[i] = entry;
}

// Builds the decoding table of `lengths` (0 = unused). False when they do not fill the code space
// exactly or a length exceeds 16 bits.
bool BuildDecodeTable(const uint8_t* lengths, int32_t n, int32_t rootBits, DecodeTable* table) {
    memset(table->count, 0, sizeof table->count);
    for (int32_t s = 0; s < n; ++s) {
        if (lengths[s] > LongestCode) return false;
        table->count[lengths[s]]++;
    }
    table->count[0] = 0;
    uint32_t space = 0;
    for (int32_t length = 1; length <= LongestCode; ++length)
        space += table->count[length] << (LongestCode - length);
    if (space != 1u << LongestCode) return false;
    uint32_t code = 0, index = 0;
    for (int32_t length = 1; length <= LongestCode; ++length) {
        table->first[length] = code;
        table->index[length] = index;
        code = (code + table->count[length]) << 1;
        index += table->count[length];
    }
    uint32_t next[LongestCode + 1];
    memcpy(next, table->index, sizeof next);
    for (int32_t s = 0; s < n; ++s)
        if (lengths[s] != 0) table->symbols[next[lengths[s]]++] = uint16_t(s);
    // Codes of one length follow each other, and the next length starts where they end, so the
    // short codes fill the root from its start, each over every index it is a prefix of.
    table->rootBits = rootBits;
    uint32_t filled = 0;
    for (int32_t length = 1; length <= rootBits; ++length) {
        uint32_t span = 1u << (rootBits - length);
        for (uint32_t k = 0; k < table->count[length]; ++k) {
            uint16_t entry = uint16_t(table->symbols[table->index[length] + k] << RootLengthBits | length);
            for (uint32_t i = 0; i < span; ++i)
                table->root[filled + i] = entry;
            filled += span;
        }
    }
    for (; filled < 1u << rootBits; ++filled)
        table->root[filled] = LongPrefix;
    return true;
}

// A code longer than the root: found by its length.
int32_t DecodeLongCode(BitReader* in, const DecodeTable* table) {
    uint32_t peek = in->Peek16();
    for (int32_t length = table->rootBits + 1; length <= LongestCode; ++length) {
        uint32_t code = peek >> (LongestCode - length);
        if (code >= table->first[length] && code - table->first[length] < table->count[length]) {
            in->Consume(length);
            return table->symbols[table->index[length] + code - table->first[length]];
        }
    }
    return -1; // unreachable for a complete code
}

inline int32_t DecodeSymbol(BitReader* in, const DecodeTable* table) {
    uint32_t entry = table->root[in->Peek16() >> (LongestCode - table->rootBits)];
    if (entry == LongPrefix) return DecodeLongCode(in, table);
    in->Consume(int32_t(entry & RootLengthMask));
    return int32_t(entry >> RootLengthBits);
}

// The common case of a block: runs of four literals with root codes, far from the input's end.
// Decodes them into `output` while they come, at most `room` bytes, and answers how many.
size_t DecodeLiteralRuns(BitReader* in, const DecodeTable* literalCode, uint8_t* output, size_t room) {
    // Locals: the compiler cannot keep the reader's fields in registers across byte stores.
    const uint8_t* data = in->data;
    const uint16_t* root = literalCode->root;
    size_t consumed = in->consumed;
    size_t farEnd = in->available >= 8 ? 8 * (in->available - 7) : 0; // FarFromEnd below this
    size_t done = 0;
    while (room - done >= LiteralRun && consumed < farEnd) {
        uint64_t window;
        memcpy(&window, data + (consumed >> 3), sizeof window);
        uint64_t bits = __builtin_bswap64(window) << (consumed & 7);
        // Four look-ups as if all were literals, checked together: a long code's entry has
        // length 31, which only shifts bits that are then not used.
        uint32_t e0 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e0 & RootLengthMask;
        uint32_t e1 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e1 & RootLengthMask;
        uint32_t e2 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e2 & RootLengthMask;
        uint32_t e3 = root[bits >> (64 - LiteralRootBits)];
        if ((e0 | e1 | e2 | e3) >= 256 << RootLengthBits) break; // a match, the end or a long code
        output[done] = uint8_t(e0 >> RootLengthBits);
        output[done + 1] = uint8_t(e1 >> RootLengthBits);
        output[done + 2] = uint8_t(e2 >> RootLengthBits);
        output[done + 3] = uint8_t(e3 >> RootLengthBits);
        consumed +=
            (e0 & RootLengthMask) + (e1 & RootLengthMask) + (e2 & RootLengthMask) + (e3 & RootLengthMask);
        done += LiteralRun;
    }
    in->consumed = consumed;
    return done;
}

// The code-length and distance lists: a count, then each length in 3 bits, 7 and up continued
// by one 1 bit per further unit and a closing 0. A count of 0 names the code's single symbol.
bool ReadShortList(BitReader* in, int32_t n, int32_t special, DecodeTable* table) {
    int32_t count = int32_t(in->Get(ListCountBits));
    if (count == 0) {
        int32_t symbol = int32_t(in->Get(ListCountBits));
        if (symbol >= n) return false;
        SetSingleSymbol(symbol, ShortRootBits, table);
        return true;
    }
    if (count > n) return false;
    uint8_t lengths[CodeLengthSymbols] = {};
    int32_t i = 0;
    while (i < count) {
        uint32_t peek = in->Peek16();
        int32_t length = int32_t(peek >> 13);
        if (length == 7)
            for (uint32_t mask = 1u << 12; (peek & mask) != 0; mask >>= 1)
                length++;
        in->Consume(length < 7 ? 3 : length - 3);
        if (length > LongestCode) return false;
        lengths[i++] = uint8_t(length);
        if (i == special)
            for (int32_t zeros = int32_t(in->Get(2)); zeros > 0 && i < n; --zeros)
                lengths[i++] = 0;
    }
    return BuildDecodeTable(lengths, n, ShortRootBits, table);
}

// The literal/length list: a 9-bit count, then code-length symbols: 0 one zero length, 1 three
// plus 4 bits of zeros, 2 twenty plus 9 bits of zeros, t >= 3 the length t - 2.
bool ReadLiteralList(BitReader* in, const DecodeTable* lengthCode, DecodeTable* table) {
    int32_t count = int32_t(in->Get(LiteralCountBits));
    if (count == 0) {
        int32_t symbol = int32_t(in->Get(LiteralCountBits));
        if (symbol >= LiteralSymbols) return false;
        SetSingleSymbol(symbol, LiteralRootBits, table);
        return true;
    }
    uint8_t lengths[LiteralSymbols] = {};
    int32_t i = 0;
    while (i < count) {
        int32_t t = DecodeSymbol(in, lengthCode);
        if (t < 0) return false;
        if (t >= 3) {
            lengths[i++] = uint8_t(t - 2);
            continue;
        }
        int32_t zeros = t == 0 ? 1 : t == 1 ? 3 + int32_t(in->Get(4)) : 20 + int32_t(in->Get(9));
        if (zeros > LiteralSymbols - i) return false;
        i += zeros; // already zero
    }
    return BuildDecodeTable(lengths, LiteralSymbols, LiteralRootBits, table);
}

struct DecoderState {
    DecodeTable lengthCode, literalCode, distanceCode;
};

// One section's decoding, which can stop between symbols and go on, so that sections decode
// side by side.
struct SectionDecoder {
    BitReader in;
    DecoderState state;
    uint8_t* output;
    size_t capacity;
    size_t written;
    uint32_t blockLeft;
    bool finished;
    bool complete;
};

void StartSection(SectionDecoder* d, const uint8_t* file, size_t fileLength, size_t offset, uint8_t* output,
                  size_t capacity) {
    d->in = StartBits(file + (offset < fileLength ? offset : fileLength),
                      offset < fileLength ? fileLength - offset : 0);
    d->output = output;
    d->capacity = capacity;
    d->written = 0;
    d->blockLeft = 0;
    d->finished = false;
    d->complete = false;
}

// Literals the fast way may be taken: within a block, with room for a run.
size_t LiteralRoom(const SectionDecoder* d) {
    return d->capacity - d->written < d->blockLeft ? d->capacity - d->written : d->blockLeft;
}

// The next step of a section: a block header, or one symbol after the run of literals before it
// (when `runs`). Sets `finished` at the end code, a full output, the reader's stop or a damaged
// code table.
void DecodeStep(SectionDecoder* d, bool runs) {
    BitReader& in = d->in;
    DecoderState& state = d->state;
    if (d->blockLeft == 0) {
        d->blockLeft = in.Get(BlockLengthBits);
        if (!ReadShortList(&in, CodeLengthSymbols, CodeLengthSpecial, &state.lengthCode) ||
            !ReadLiteralList(&in, &state.lengthCode, &state.literalCode) ||
            !ReadShortList(&in, DistanceSymbols, -1, &state.distanceCode) || in.Stopped())
            d->finished = true;
        return; // a block of length 0 is followed by the next header at once
    }
    if (runs) {
        size_t literals = DecodeLiteralRuns(&in, &state.literalCode, d->output + d->written, LiteralRoom(d));
        d->written += literals;
        d->blockLeft -= uint32_t(literals);
        if (d->blockLeft == 0) return;
    }
    d->blockLeft--;
    int32_t symbol = DecodeSymbol(&in, &state.literalCode);
    if (symbol < 0 || in.Stopped()) {
        d->finished = true;
        return;
    }
    if (symbol == EndSymbol) {
        // Complete only when every bit it took lay within the input: bits past its end read as
        // zeros, and a section cut short may decode them to an end code of its own.
        d->complete = in.consumed <= in.available * 8;
        d->finished = true;
        return;
    }
    uint8_t* output = d->output;
    size_t written = d->written, capacity = d->capacity;
    if (symbol < 256) {
        if (written >= capacity)
            d->finished = true;
        else
            output[d->written++] = uint8_t(symbol);
        return;
    }
    size_t length = size_t(symbol - LengthBias);
    int32_t slot = DecodeSymbol(&in, &state.distanceCode);
    uint32_t distance = slot <= 0 ? 0 : (1u << (slot - 1)) + in.Get(slot - 1);
    if (slot < 0 || in.Stopped()) {
        d->finished = true;
        return;
    }
    // The dictionary is the last 1024 bytes written, zeros before the first, so the source lies
    // 1 to 1024 bytes back in the output.
    size_t back = (distance & DictionaryMask) + 1;
    size_t end = capacity - written < length ? capacity : written + length;
    size_t k = written;
    for (; k < end && k < back; ++k)
        output[k] = 0;
    for (; k < end; ++k)
        output[k] = output[k - back];
    if (capacity - written < length) d->finished = true;
    d->written = end;
}

// A section's literal runs decoded side by side with the others'.
struct LiteralLane {
    const uint8_t* data;
    const uint16_t* root;
    uint8_t* output;
    size_t consumed, farEnd, room, done;
    uint32_t e0, e1, e2, e3;

    // Looks up the next run; false when there is none to take.
    bool Look() {
        if (room - done < LiteralRun || consumed >= farEnd) return false;
        uint64_t window;
        memcpy(&window, data + (consumed >> 3), sizeof window);
        uint64_t bits = __builtin_bswap64(window) << (consumed & 7);
        e0 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e0 & RootLengthMask;
        e1 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e1 & RootLengthMask;
        e2 = root[bits >> (64 - LiteralRootBits)];
        bits <<= e2 & RootLengthMask;
        e3 = root[bits >> (64 - LiteralRootBits)];
        return (e0 | e1 | e2 | e3) < 256 << RootLengthBits; // else a match, the end or a long code
    }

    void Take() {
        output[done] = uint8_t(e0 >> RootLengthBits);
        output[done + 1] = uint8_t(e1 >> RootLengthBits);
        output[done + 2] = uint8_t(e2 >> RootLengthBits);
        output[done + 3] = uint8_t(e3 >> RootLengthBits);
        consumed +=
            (e0 & RootLengthMask) + (e1 & RootLengthMask) + (e2 & RootLengthMask) + (e3 & RootLengthMask);
        done += LiteralRun;
    }
};

LiteralLane StartLane(const SectionDecoder& d) {
    LiteralLane lane = {};
    lane.data = d.in.data;
    lane.root = d.state.literalCode.root;
    lane.output = d.output + d.written;
    lane.consumed = d.in.consumed;
    lane.farEnd = d.in.available >= 8 ? 8 * (d.in.available - 7) : 0;
    lane.room = LiteralRoom(&d);
    return lane;
}

void EndLane(const LiteralLane& lane, SectionDecoder* d) {
    d->in.consumed = lane.consumed;
    d->written += lane.done;
    d->blockLeft -= uint32_t(lane.done);
}

// Runs of literals of the three sections at once while each has one: one section's look-ups
// wait on each other, the three sections' do not.
void DecodeLiteralRunsTogether(SectionDecoder* d) {
    LiteralLane a = StartLane(d[0]), b = StartLane(d[1]), c = StartLane(d[2]);
    while (a.Look() & b.Look() & c.Look()) {
        a.Take();
        b.Take();
        c.Take();
    }
    EndLane(a, &d[0]);
    EndLane(b, &d[1]);
    EndLane(c, &d[2]);
}

} // namespace

void HusExpand(const uint8_t* file, size_t fileLength, size_t offset, uint8_t* output, size_t capacity,
               size_t* produced, bool* complete) {
    SectionDecoder d;
    StartSection(&d, file, fileLength, offset, output, capacity);
    while (!d.finished)
        DecodeStep(&d, true);
    *produced = d.written;
    if (complete != nullptr) *complete = d.complete;
}

void HusExpandSections(const uint8_t* file, size_t fileLength, const size_t offsets[3],
                       uint8_t* const outputs[3], size_t capacity, size_t produced[3], bool complete[3]) {
    SectionDecoder d[3];
    for (int32_t s = 0; s < 3; ++s)
        StartSection(&d[s], file, fileLength, offsets[s], outputs[s], capacity);
    // Side by side while all three go on, then each to its end.
    while (!d[0].finished && !d[1].finished && !d[2].finished) {
        if (d[0].blockLeft != 0 && d[1].blockLeft != 0 && d[2].blockLeft != 0) DecodeLiteralRunsTogether(d);
        for (SectionDecoder& section : d)
            DecodeStep(&section, false);
    }
    for (int32_t s = 0; s < 3; ++s) {
        while (!d[s].finished)
            DecodeStep(&d[s], true);
        produced[s] = d[s].written;
        complete[s] = d[s].complete;
    }
}

namespace {

struct Token {
    uint16_t symbol;
    uint16_t distance; // for a match symbol
};

struct BitWriter {
    uint8_t* output;
    size_t capacity;
    size_t position;
    uint32_t pending;
    int32_t pendingBits;
    bool overflow;

    void Put(uint32_t value, int32_t count) {
        if (count == 0) return;
        pending = pending << count | (value & ((1u << count) - 1));
        pendingBits += count;
        while (pendingBits >= 8) {
            pendingBits -= 8;
            Emit(uint8_t(pending >> pendingBits));
        }
        pending &= (1u << pendingBits) - 1;
    }
    void Emit(uint8_t byte) {
        if (position >= capacity) {
            overflow = true;
            return;
        }
        output[position++] = byte;
    }
    void Flush() {
        if (pendingBits > 0) Emit(uint8_t(pending << (8 - pendingBits)));
        pendingBits = 0;
        pending = 0;
    }
};

// Huffman code lengths of at most 16 bits for the used symbols (at least two); flattens the
// frequencies and tries again while the tree is too deep. Each step joins the two lightest
// nodes, the lower node number first on equal weight; the joined node takes the next number.
// Joined weights never fall, so the joined nodes queue up in order of (weight, number) as they
// are made, and the lightest nodes are the first of that queue and of the symbols sorted the same
// way, a symbol first on equal weight (its number is the lower).
void BuildCodeLengths(const uint32_t* frequencies, int32_t n, uint8_t* lengths) {
    uint32_t weight[2 * LiteralSymbols];
    int32_t parent[2 * LiteralSymbols];
    int32_t leaves[LiteralSymbols];
    uint32_t scaled[LiteralSymbols];
    memcpy(scaled, frequencies, sizeof(uint32_t) * size_t(n));
    for (;;) {
        int32_t leafCount = 0;
        for (int32_t s = 0; s < n; ++s) {
            weight[s] = scaled[s];
            parent[s] = -1;
            if (scaled[s] != 0) leaves[leafCount++] = s;
        }
        std::sort(leaves, leaves + leafCount, [&](int32_t a, int32_t b) {
            return weight[a] < weight[b] || (weight[a] == weight[b] && a < b);
        });
        int32_t nodes = n, nextLeaf = 0, nextJoined = n;
        auto lightest = [&]() {
            if (nextJoined < nodes &&
                (nextLeaf == leafCount || weight[nextJoined] < weight[leaves[nextLeaf]]))
                return nextJoined++;
            return leaves[nextLeaf++];
        };
        while ((leafCount - nextLeaf) + (nodes - nextJoined) >= 2) {
            int32_t a = lightest(), b = lightest();
            weight[nodes] = weight[a] + weight[b];
            parent[nodes] = -1;
            parent[a] = parent[b] = nodes;
            nodes++;
        }
        // Parents come after their children, so depths fill from the root down.
        int32_t depth[2 * LiteralSymbols];
        int32_t deepest = 0;
        for (int32_t i = nodes - 1; i >= 0; --i) {
            depth[i] = parent[i] < 0 ? 0 : depth[parent[i]] + 1;
            if (i < n && scaled[i] != 0 && depth[i] > deepest) deepest = depth[i];
        }
        if (deepest <= LongestCode) {
            for (int32_t s = 0; s < n; ++s)
                lengths[s] = uint8_t(scaled[s] != 0 ? depth[s] : 0);
            return;
        }
        for (int32_t s = 0; s < n; ++s)
            if (scaled[s] != 0) scaled[s] = (scaled[s] >> 1) | 1;
    }
}

// Canonical codes of `lengths`, as the decoder assigns them.
void MakeCodes(const uint8_t* lengths, int32_t n, uint16_t* codes) {
    uint32_t count[LongestCode + 1] = {};
    for (int32_t s = 0; s < n; ++s)
        count[lengths[s]]++;
    count[0] = 0;
    uint32_t next[LongestCode + 1] = {};
    uint32_t code = 0;
    for (int32_t length = 1; length <= LongestCode; ++length) {
        next[length] = code;
        code = (code + count[length]) << 1;
    }
    for (int32_t s = 0; s < n; ++s)
        codes[s] = lengths[s] != 0 ? uint16_t(next[lengths[s]]++) : 0;
}

// The symbols used and, when exactly one is, which.
int32_t UsedSymbols(const uint32_t* frequencies, int32_t n, int32_t* only) {
    int32_t used = 0;
    *only = 0;
    for (int32_t s = 0; s < n; ++s)
        if (frequencies[s] != 0) {
            used++;
            *only = s;
        }
    return used;
}

int32_t ListLength(const uint8_t* lengths, int32_t n) {
    while (n > 0 && lengths[n - 1] == 0)
        n--;
    return n;
}

void WriteShortList(BitWriter* out, const uint8_t* lengths, int32_t n, int32_t special) {
    int32_t count = ListLength(lengths, n);
    out->Put(uint32_t(count), ListCountBits);
    int32_t i = 0;
    while (i < count) {
        int32_t length = lengths[i++];
        if (length < 7) {
            out->Put(uint32_t(length), 3);
        } else {
            out->Put(7, 3);
            for (int32_t k = 7; k < length; ++k)
                out->Put(1, 1);
            out->Put(0, 1);
        }
        if (i == special) {
            int32_t zeros = 0;
            while (i < count && zeros < 3 && lengths[i] == 0) {
                zeros++;
                i++;
            }
            out->Put(uint32_t(zeros), 2);
        }
    }
}

void WriteSingle(BitWriter* out, int32_t symbol, int32_t width) {
    out->Put(0, width);
    out->Put(uint32_t(symbol), width);
}

// One code-length symbol of the literal/length list with its extra bits.
struct LengthStep {
    uint8_t t;
    uint16_t extra;
};

// The literal/length lengths as code-length symbols; answers how many.
int32_t LengthSteps(const uint8_t* lengths, int32_t count, LengthStep* steps) {
    int32_t used = 0;
    int32_t i = 0;
    while (i < count) {
        if (lengths[i] != 0) {
            steps[used++] = {uint8_t(lengths[i] + 2), 0};
            i++;
            continue;
        }
        int32_t zeros = 0;
        while (i + zeros < count && lengths[i + zeros] == 0)
            zeros++;
        i += zeros;
        if (zeros == 19) {
            steps[used++] = {0, 0};
            zeros--;
        }
        if (zeros <= 2) {
            while (zeros-- > 0)
                steps[used++] = {0, 0};
        } else if (zeros <= 18) {
            steps[used++] = {1, uint16_t(zeros - 3)};
        } else {
            steps[used++] = {2, uint16_t(zeros - 20)};
        }
    }
    return used;
}

struct EncoderTables {
    uint32_t literalFrequencies[LiteralSymbols];
    uint8_t literalLengths[LiteralSymbols];
    uint16_t literalCodes[LiteralSymbols];
    uint32_t distanceFrequencies[DistanceSymbols];
    uint8_t distanceLengths[DistanceSymbols];
    uint16_t distanceCodes[DistanceSymbols];
    uint32_t stepFrequencies[CodeLengthSymbols];
    uint8_t stepLengths[CodeLengthSymbols];
    uint16_t stepCodes[CodeLengthSymbols];
    LengthStep steps[LiteralSymbols];
};

// The distance symbol: 0 for distance 0, else the bit length p of the distance (p - 1 extra bits).
int32_t DistanceSlot(uint32_t distance) {
    int32_t slot = 0;
    while (distance != 0) {
        slot++;
        distance >>= 1;
    }
    return slot;
}

void WriteBlock(BitWriter* out, const Token* tokens, int32_t count, EncoderTables* t) {
    memset(t->literalFrequencies, 0, sizeof t->literalFrequencies);
    memset(t->distanceFrequencies, 0, sizeof t->distanceFrequencies);
    memset(t->literalLengths, 0, sizeof t->literalLengths);
    memset(t->distanceLengths, 0, sizeof t->distanceLengths);
    for (int32_t i = 0; i < count; ++i) {
        t->literalFrequencies[tokens[i].symbol]++;
        if (tokens[i].symbol > 255 && tokens[i].symbol != EndSymbol)
            t->distanceFrequencies[DistanceSlot(tokens[i].distance)]++;
    }
    out->Put(uint32_t(count), BlockLengthBits);

    int32_t only;
    if (UsedSymbols(t->literalFrequencies, LiteralSymbols, &only) == 1) {
        WriteSingle(out, 0, ListCountBits); // no code-length code is needed
        WriteSingle(out, only, LiteralCountBits);
    } else {
        BuildCodeLengths(t->literalFrequencies, LiteralSymbols, t->literalLengths);
        MakeCodes(t->literalLengths, LiteralSymbols, t->literalCodes);
        int32_t listLength = ListLength(t->literalLengths, LiteralSymbols);
        int32_t stepCount = LengthSteps(t->literalLengths, listLength, t->steps);
        memset(t->stepFrequencies, 0, sizeof t->stepFrequencies);
        memset(t->stepLengths, 0, sizeof t->stepLengths);
        for (int32_t i = 0; i < stepCount; ++i)
            t->stepFrequencies[t->steps[i].t]++;
        int32_t onlyStep;
        bool singleStep = UsedSymbols(t->stepFrequencies, CodeLengthSymbols, &onlyStep) == 1;
        if (singleStep) {
            WriteSingle(out, onlyStep, ListCountBits);
        } else {
            BuildCodeLengths(t->stepFrequencies, CodeLengthSymbols, t->stepLengths);
            MakeCodes(t->stepLengths, CodeLengthSymbols, t->stepCodes);
            WriteShortList(out, t->stepLengths, CodeLengthSymbols, CodeLengthSpecial);
        }
        out->Put(uint32_t(listLength), LiteralCountBits);
        for (int32_t i = 0; i < stepCount; ++i) {
            const LengthStep& step = t->steps[i];
            if (!singleStep) out->Put(t->stepCodes[step.t], t->stepLengths[step.t]);
            if (step.t == 1) out->Put(step.extra, 4);
            if (step.t == 2) out->Put(step.extra, 9);
        }
    }

    bool singleDistance = UsedSymbols(t->distanceFrequencies, DistanceSymbols, &only) <= 1;
    if (singleDistance) {
        WriteSingle(out, only, ListCountBits);
    } else {
        BuildCodeLengths(t->distanceFrequencies, DistanceSymbols, t->distanceLengths);
        MakeCodes(t->distanceLengths, DistanceSymbols, t->distanceCodes);
        WriteShortList(out, t->distanceLengths, DistanceSymbols, -1);
    }

    for (int32_t i = 0; i < count; ++i) {
        uint16_t symbol = tokens[i].symbol;
        out->Put(t->literalCodes[symbol], t->literalLengths[symbol]); // nothing for a single symbol
        if (symbol <= 255 || symbol == EndSymbol) continue;
        uint32_t distance = tokens[i].distance;
        int32_t slot = DistanceSlot(distance);
        if (!singleDistance) out->Put(t->distanceCodes[slot], t->distanceLengths[slot]);
        if (slot > 1) out->Put(distance - (1u << (slot - 1)), slot - 1);
    }
}

uint32_t Hash3(const uint8_t* p) { return ((uint32_t(p[0]) << 8) ^ (uint32_t(p[1]) << 4) ^ p[2]) & (HashSize - 1); }

// How many bytes from `a` and `b` (a before b) agree, up to `limit`; `end` ends the input.
size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t limit, const uint8_t* end) {
    size_t matched = 0;
    // Eight at a time while they lie within the input: the first differing bit, counted from the
    // low end on our little-endian hosts, is in the first differing byte.
    while (matched + 8 <= limit && b + matched + 8 <= end) {
        uint64_t x, y;
        memcpy(&x, a + matched, sizeof x);
        memcpy(&y, b + matched, sizeof y);
        if (x != y) return matched + size_t(__builtin_ctzll(x ^ y) >> 3);
        matched += 8;
    }
    while (matched < limit && a[matched] == b[matched])
        matched++;
    return matched;
}

// Splits the input into literals and matches (greedy, over hash chains of 3-byte prefixes).
// Answers the token count, the end token included.
size_t ParseTokens(const uint8_t* input, size_t length, int32_t* head, int32_t* previous, Token* tokens) {
    for (int32_t i = 0; i < HashSize; ++i)
        head[i] = -1;
    size_t count = 0;
    size_t position = 0;
    auto insert = [&](size_t at) {
        if (at + ShortestMatch > length) return;
        uint32_t hash = Hash3(input + at);
        previous[at] = head[hash];
        head[hash] = int32_t(at);
    };
    while (position < length) {
        size_t bestLength = 0, bestSource = 0;
        if (position + ShortestMatch <= length) {
            size_t limit = length - position < size_t(LongestMatch) ? length - position : size_t(LongestMatch);
            int32_t candidate = head[Hash3(input + position)];
            for (int32_t tries = 0; candidate >= 0 && tries < ChainLimit; ++tries) {
                size_t source = size_t(candidate);
                if (position - source > size_t(LongestBack)) break;
                // A candidate that differs at the best length so far cannot beat it.
                if (input[source + bestLength] != input[position + bestLength]) {
                    candidate = previous[source];
                    continue;
                }
                size_t matched = MatchLength(input + source, input + position, limit, input + length);
                if (matched > bestLength) {
                    bestLength = matched;
                    bestSource = source;
                    if (matched == limit) break;
                }
                candidate = previous[source];
            }
        }
        if (bestLength >= size_t(ShortestMatch)) {
            tokens[count++] = {uint16_t(bestLength + LengthBias), uint16_t(position - bestSource - 1)};
            for (size_t k = 0; k < bestLength; ++k)
                insert(position + k);
            position += bestLength;
        } else {
            tokens[count++] = {input[position], 0};
            insert(position);
            position++;
        }
    }
    tokens[count++] = {EndSymbol, 0};
    return count;
}

} // namespace

bool HusCompress(const uint8_t* input, size_t length, uint8_t* output, size_t capacity,
                 size_t* compressedLength) {
    *compressedLength = 0;
    if (length >= size_t(0x7FFFFFFF) / sizeof(Token)) return false;
    Token* tokens = static_cast<Token*>(malloc((length + 1) * sizeof(Token)));
    int32_t* previous = static_cast<int32_t*>(malloc((length + 1) * sizeof(int32_t)));
    int32_t* head = static_cast<int32_t*>(malloc(HashSize * sizeof(int32_t)));
    EncoderTables* tables = static_cast<EncoderTables*>(malloc(sizeof(EncoderTables)));
    bool done = false;
    if (tokens != nullptr && previous != nullptr && head != nullptr && tables != nullptr) {
        size_t count = ParseTokens(input, length, head, previous, tokens);
        BitWriter out = {output, capacity, 0, 0, 0, false};
        for (size_t first = 0; first < count && !out.overflow; first += BlockTokens) {
            size_t blockCount = count - first < size_t(BlockTokens) ? count - first : size_t(BlockTokens);
            WriteBlock(&out, tokens + first, int32_t(blockCount), tables);
        }
        out.Flush();
        done = !out.overflow;
        if (done) *compressedLength = out.position;
    }
    free(tokens);
    free(previous);
    free(head);
    free(tables);
    return done;
}
