#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "formats/hus_coder.h"
#include "test_support.h"

namespace {

// Builds a compressed stream by hand, most significant bit first.
class BitStream {
  public:
    BitStream& Put(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> bit) & 1) bytes_.back() |= uint8_t(0x80 >> (used_ % 8));
            used_++;
        }
        return *this;
    }
    // A block header whose three codes each stand for a single symbol (no bits per symbol).
    BitStream& SingleSymbolBlock(uint32_t blockLength, uint32_t literal, uint32_t distance = 0) {
        return Put(blockLength, 16).Put(0, 5).Put(0, 5).Put(0, 9).Put(literal, 9).Put(0, 5).Put(distance, 5);
    }
    const Bytes& Bytes_() const { return bytes_; }

  private:
    Bytes bytes_;
    size_t used_ = 0;
};

struct Expanded {
    bool complete;
    Bytes bytes;
};

Expanded Expand(const Bytes& stream, size_t capacity, size_t offset = 0) {
    Expanded e;
    e.bytes.assign(capacity + 1, 0xEE);
    size_t produced = 0;
    HusExpand(stream.data(), stream.size(), offset, e.bytes.data(), capacity, &produced, &e.complete);
    EXPECT_LE(produced, capacity);
    EXPECT_EQ(e.bytes[capacity], 0xEE) << "wrote past the capacity";
    e.bytes.resize(produced);
    return e;
}

// Decoded sections of the corpus HUS files, end to end: real stitch data.
Bytes CorpusSections() {
    Bytes all;
    for (const std::string& file : CorpusFiles("HUS")) {
        Bytes bytes = ReadBytes(CorpusPath(file));
        uint32_t count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
        for (int s = 0; s < 3; ++s) {
            size_t offset = bytes[20 + 4 * s] | bytes[21 + 4 * s] << 8 | bytes[22 + 4 * s] << 16;
            Expanded e = Expand(bytes, count, offset);
            all.insert(all.end(), e.bytes.begin(), e.bytes.end());
        }
    }
    return all;
}

TEST(HusCoder, CompressThenExpandGivesTheBytesBackForManyKindsAndSizes) {
    std::mt19937 random(7);
    Bytes real = CorpusSections();
    ASSERT_GT(real.size(), 80000u);
    const size_t sizes[] = {0, 1, 2, 3, 4, 5, 100, 255, 256, 257, 258, 1023, 1024, 1025, 2049, 4000, 17000, 80000};
    for (int kind = 0; kind < 4; ++kind) {
        for (size_t size : sizes) {
            Bytes input(size);
            for (size_t i = 0; i < size; ++i) {
                switch (kind) {
                case 0: input[i] = uint8_t(random()); break;              // incompressible
                case 1: input[i] = 0x80; break;                           // one value
                case 2: input[i] = uint8_t(random() % 5 + 0x7E); break;   // few values, like commands
                default: input[i] = real[i % real.size()]; break;         // real sections
                }
            }
            Bytes stream = HusCompressed(input);
            Expanded e = Expand(stream, size + 10);
            EXPECT_TRUE(e.complete) << "kind " << kind << " size " << size;
            ASSERT_EQ(e.bytes, input) << "kind " << kind << " size " << size;
            if (kind == 1) {
                EXPECT_LT(stream.size(), 40u + size / 1000) << size;
            }
        }
    }
}

TEST(HusCoder, RealSectionsCompressWell) {
    Bytes real = CorpusSections();
    Bytes stream = HusCompressed(real);
    EXPECT_LT(stream.size(), real.size() / 2);
    EXPECT_EQ(Expand(stream, real.size()).bytes, real);
}

TEST(HusCoder, MatchesReachBackAcrossTheDictionaryEnd) {
    // A pattern of period 1000: every match reaches back 1000 bytes, across the 1024-byte wrap.
    std::mt19937 random(3);
    Bytes period(1000);
    for (uint8_t& b : period)
        b = uint8_t(random());
    Bytes input;
    for (int k = 0; k < 5; ++k)
        input.insert(input.end(), period.begin(), period.end());
    Bytes stream = HusCompressed(input);
    EXPECT_LT(stream.size(), 1500u);
    EXPECT_EQ(Expand(stream, input.size()).bytes, input);
}

// Block 3 symbols: literal 'A' (code 0), length 5 (258, code 10), end (510, code 11); distances
// stand for the single symbol 0. The code-length code: t=2 '0', t=3 '10', t=4 '11'.
Bytes HandMadeStream(uint32_t lengthList) {
    BitStream s;
    s.Put(3, 16);
    // Code-length lengths 0,0,1 | two bits: no extra zeros | 2,2.
    s.Put(5, 5).Put(0, 3).Put(0, 3).Put(1, 3).Put(0, 2).Put(2, 3).Put(2, 3);
    s.Put(lengthList, 9);
    // 65 zeros, length 1 ('A'), 192 zeros, length 2 (258), 251 zeros, length 2 (510).
    s.Put(0, 1).Put(65 - 20, 9).Put(2, 2);
    s.Put(0, 1).Put(192 - 20, 9).Put(3, 2);
    s.Put(0, 1).Put(251 - 20, 9).Put(3, 2);
    s.Put(0, 5).Put(0, 5);
    s.Put(0, 1).Put(2, 2).Put(3, 2);
    return s.Bytes_();
}

TEST(HusCoder, ReadsAHandMadeStreamWhereDistanceZeroRepeatsThePreviousByte) {
    Expanded e = Expand(HandMadeStream(511), 100);
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(e.bytes, Bytes(6, 'A'));
}

TEST(HusCoder, ABlockWithOneSymbolSpendsNoBitsOnIt) {
    BitStream s;
    s.SingleSymbolBlock(4, 'Z').SingleSymbolBlock(1, 510);
    EXPECT_EQ(s.Bytes_().size(), 14u); // two headers of 54 bits, nothing else
    Expanded e = Expand(s.Bytes_(), 100);
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(e.bytes, Bytes(4, 'Z'));
}

// Canonical codes of `lengths` (0 = unused): shorter codes first, by symbol within one length.
std::vector<uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
    std::vector<uint32_t> codes(lengths.size());
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] == length) codes[s] = code++;
        code <<= 1;
    }
    return codes;
}

// One symbol of a hand-made block: a literal, the end, or a match with its distance.
struct Token {
    int symbol;
    uint32_t distance;
};

// A block of `tokens` under the literal/length code `literalLengths` (511 entries) and the
// distance code `distanceLengths` (15), each a complete code. The code-length code is the ladder
// 1, 2, ..., k - 1, k - 1 over the k code-length symbols the literal list uses, so it too may
// hold codes longer than its root table.
Bytes HandMadeBlock(const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths,
                    const std::vector<Token>& tokens) {
    std::vector<int> steps; // code-length symbol of each literal list entry
    for (int length : literalLengths)
        steps.push_back(length == 0 ? 0 : length + 2);
    std::vector<int> stepLengths(19, 0);
    std::vector<int> used;
    for (int t = 0; t < 19; ++t)
        if (std::find(steps.begin(), steps.end(), t) != steps.end()) used.push_back(t);
    for (size_t k = 0; k < used.size(); ++k)
        stepLengths[used[k]] = k + 1 < used.size() ? int(k) + 1 : int(k);
    auto putShortList = [](BitStream& s, const std::vector<int>& lengths, int special) {
        int count = int(lengths.size());
        while (count > 0 && lengths[count - 1] == 0)
            count--;
        s.Put(count, 5);
        for (int i = 0; i < count; ++i) {
            if (lengths[i] < 7) {
                s.Put(lengths[i], 3);
            } else {
                s.Put(7, 3);
                for (int k = 7; k < lengths[i]; ++k)
                    s.Put(1, 1);
                s.Put(0, 1);
            }
            if (i + 1 == special) s.Put(0, 2); // no further zeros
        }
    };
    std::vector<uint32_t> stepCodes = CanonicalCodes(stepLengths);
    std::vector<uint32_t> literalCodes = CanonicalCodes(literalLengths);
    std::vector<uint32_t> distanceCodes = CanonicalCodes(distanceLengths);
    BitStream s;
    s.Put(uint32_t(tokens.size()), 16);
    putShortList(s, stepLengths, 3);
    s.Put(511, 9);
    for (int t : steps)
        s.Put(stepCodes[t], stepLengths[t]);
    putShortList(s, distanceLengths, -1);
    for (const Token& token : tokens) {
        s.Put(literalCodes[token.symbol], literalLengths[token.symbol]);
        if (token.symbol < 256 || token.symbol == 510) continue;
        int slot = 0;
        while (slot < 15 && token.distance >> slot != 0)
            slot++;
        s.Put(distanceCodes[slot], distanceLengths[slot]);
        if (slot > 1) s.Put(token.distance - (1u << (slot - 1)), slot - 1);
    }
    return s.Bytes_();
}

// What the tokens stand for: matches copy from a 1024-byte dictionary of the bytes before,
// zeros before the first.
Bytes ExpandTokens(const std::vector<Token>& tokens) {
    uint8_t dictionary[1024] = {};
    uint32_t position = 0;
    Bytes bytes;
    for (const Token& token : tokens) {
        if (token.symbol == 510) break;
        int length = token.symbol < 256 ? 1 : token.symbol - 253;
        uint32_t source = (position - token.distance - 1) & 1023;
        for (int k = 0; k < length; ++k) {
            uint8_t byte = token.symbol < 256 ? uint8_t(token.symbol) : dictionary[source];
            source = (source + 1) & 1023;
            dictionary[position] = byte;
            position = (position + 1) & 1023;
            bytes.push_back(byte);
        }
    }
    return bytes;
}

TEST(HusCoder, CodesLongerThanTheLookUpTableDecodeAsTheShortOnes) {
    // The decoder looks literal/length codes of up to 10 bits up in one step and the short lists'
    // codes of up to 7; longer codes take the search by length.
    struct Case {
        const char* what;
        std::vector<int> symbols; // the code's symbols, by the lengths below
        std::vector<int> lengths;
    };
    std::vector<Case> cases;
    // One code at every length: the end and a match length among the longest.
    Case ladder = {"one code of each length 1 to 16", {}, {}};
    for (int length = 1; length <= 16; ++length)
        ladder.lengths.push_back(length);
    ladder.lengths.push_back(16);
    ladder.symbols = {'a', 256, 'b', 'c', 'd', 'e', 300, 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 260, 510};
    cases.push_back(ladder);
    // Every symbol used, with codes of 8, 10 (exactly the root) and 11 bits (just beyond it):
    // 172 * 8 + 333 * 2 + 6 = 2048 units of 2^-11.
    Case flat = {"codes at and just beyond the look-up table's width", {}, {}};
    const int beyond[] = {0, 'x', 255, 256, 509, 510};
    int eights = 0;
    for (int s = 0; s < 511; ++s) {
        flat.symbols.push_back(s);
        if (std::find(std::begin(beyond), std::end(beyond), s) != std::end(beyond))
            flat.lengths.push_back(11);
        else if (s % 2 == 1 && eights < 172)
            flat.lengths.push_back(8), eights++;
        else
            flat.lengths.push_back(10);
    }
    cases.push_back(flat);

    // Distances by slot: the ladder 1..14, 14 over all 15 slots, so slots 8 to 14 are long codes.
    std::vector<int> distanceLengths;
    for (int slot = 0; slot < 15; ++slot)
        distanceLengths.push_back(slot < 14 ? slot + 1 : 14);
    for (const Case& c : cases) {
        std::vector<int> literalLengths(511, 0);
        uint32_t space = 0;
        for (size_t k = 0; k < c.symbols.size(); ++k) {
            literalLengths[c.symbols[k]] = c.lengths[k];
            space += 1u << (16 - c.lengths[k]);
        }
        ASSERT_EQ(space, 1u << 16) << c.what << ": not a complete code";
        // Every symbol but the end in a scrambled order, runs of literals between, matches over
        // every distance slot, then the end. The first matches reach back before the first byte,
        // the second across it.
        std::vector<Token> tokens = {{260, 900}, {'a', 0}, {'b', 0}, {'c', 0}, {260, 11}};
        uint32_t random = 12345;
        for (int k = 0; k < 6000; ++k) {
            random = random * 1103515245 + 12345;
            int symbol = c.symbols[(random >> 8) % c.symbols.size()];
            if (symbol == 510) continue;
            uint32_t distance = symbol < 256 ? 0 : (random >> 4) % (1u << (k % 15));
            tokens.push_back({symbol, distance});
        }
        tokens.push_back({510, 0});
        Bytes expected = ExpandTokens(tokens);
        Expanded e = Expand(HandMadeBlock(literalLengths, distanceLengths, tokens), expected.size());
        EXPECT_TRUE(e.complete) << c.what;
        EXPECT_EQ(e.bytes, expected) << c.what;
    }
}

TEST(HusCoder, SectionsDecodedSideBySideAreDecodedAsOneByOne) {
    // Three sections of one file: literals over several blocks, long codes and matches, and one
    // cut short, so that they leave the side-by-side runs at different points; capacities that
    // stop them too.
    std::mt19937 random(17);
    Bytes noise(40000), words(7000); // 40,000 literals: three blocks
    for (uint8_t& b : noise)
        b = uint8_t(random());
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = "the quick brown fox jumps "[random() % 26];
    std::vector<int> ladder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16};
    std::vector<int> literalLengths(511, 0),
        distanceLengths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 14};
    const int symbols[] = {'a', 'b', 256, 'c', 'd', 'e', 'f', 'g', 'h',
                           'i', 'j', 'k', 'l', 'm', 'n', 300, 510};
    for (size_t k = 0; k < ladder.size(); ++k)
        literalLengths[symbols[k]] = ladder[k];
    std::vector<Token> tokens;
    for (int k = 0; k < 5000; ++k) // mostly runs of the short literals
        tokens.push_back(
            {symbols[random() % 8 == 0 ? random() % 16 : random() % 2], uint32_t(random() % 3000)});
    tokens.push_back({510, 0});
    Bytes cut = HusCompressed(words);
    cut.resize(cut.size() * 2 / 3);
    const Bytes parts[3] = {HusCompressed(noise), HandMadeBlock(literalLengths, distanceLengths, tokens),
                            cut};
    for (const int order : {0, 1, 2}) {
        Bytes file;
        size_t offsets[3];
        for (int s = 0; s < 3; ++s) {
            offsets[s] = file.size();
            const Bytes& part = parts[(s + order) % 3];
            file.insert(file.end(), part.begin(), part.end());
        }
        for (size_t capacity : {size_t(3000), size_t(1) << 20}) {
            std::vector<Bytes> outputs(3, Bytes(capacity));
            uint8_t* const starts[3] = {outputs[0].data(), outputs[1].data(), outputs[2].data()};
            size_t produced[3];
            bool complete[3];
            HusExpandSections(file.data(), file.size(), offsets, starts, capacity, produced, complete);
            for (int s = 0; s < 3; ++s) {
                Expanded one = Expand(file, capacity, offsets[s]);
                outputs[s].resize(produced[s]);
                EXPECT_EQ(outputs[s], one.bytes)
                    << "order " << order << " capacity " << capacity << " section " << s;
                EXPECT_EQ(complete[s], one.complete)
                    << "order " << order << " capacity " << capacity << " section " << s;
            }
        }
    }
}

TEST(HusCoder, DamagedTablesStopDecodingAndKeepWhatWasDecoded) {
    struct Case {
        const char* what;
        Bytes tail; // the second block
    };
    const Case cases[] = {
        {"incomplete code-length code", BitStream().Put(5, 16).Put(1, 5).Put(1, 3).Put(0, 32).Bytes_()},
        {"oversubscribed code-length code", BitStream().Put(5, 16).Put(3, 5).Put(1, 3).Put(1, 3).Put(1, 3).Put(0, 2).Put(0, 32).Bytes_()},
        {"code-length count above 19", BitStream().Put(5, 16).Put(20, 5).Put(0, 32).Bytes_()},
        {"single code-length symbol above 18", BitStream().Put(5, 16).Put(0, 5).Put(19, 5).Put(0, 32).Bytes_()},
        {"single literal symbol 511", BitStream().Put(5, 16).Put(0, 10).Put(0, 9).Put(511, 9).Put(0, 32).Bytes_()},
        {"distance count above 15", BitStream().Put(5, 16).Put(0, 10).Put(0, 9).Put(1, 9).Put(16, 5).Put(0, 32).Bytes_()},
    };
    for (const Case& c : cases) {
        BitStream joined;
        joined.SingleSymbolBlock(2, 'Q');
        for (size_t i = 0; i < c.tail.size(); ++i)
            joined.Put(c.tail[i], 8);
        Expanded e = Expand(joined.Bytes_(), 100);
        EXPECT_FALSE(e.complete) << c.what;
        EXPECT_EQ(e.bytes, Bytes(2, 'Q')) << c.what;
    }
}

TEST(HusCoder, AZeroRunPastTheLiteralAlphabetIsRefused) {
    // The code-length code of the hand-made stream, then zero runs of 500 and 120 symbols.
    BitStream s;
    s.SingleSymbolBlock(1, 'B');
    s.Put(3, 16).Put(5, 5).Put(0, 3).Put(0, 3).Put(1, 3).Put(0, 2).Put(2, 3).Put(2, 3);
    s.Put(511, 9).Put(0, 1).Put(500 - 20, 9).Put(0, 1).Put(120 - 20, 9).Put(3, 2).Put(0, 32);
    Expanded e = Expand(s.Bytes_(), 100);
    EXPECT_FALSE(e.complete);
    EXPECT_EQ(e.bytes, Bytes(1, 'B'));
}

TEST(HusCoder, AStreamCutShortGivesAPrefixAndStops) {
    std::mt19937 random(11);
    Bytes input(6000);
    for (uint8_t& b : input)
        b = uint8_t(random() % 7);
    Bytes stream = HusCompressed(input);
    for (size_t cut : {size_t(0), size_t(1), size_t(3), stream.size() / 3, stream.size() * 2 / 3}) {
        Bytes part(stream.begin(), stream.begin() + cut);
        Expanded e = Expand(part, input.size());
        EXPECT_FALSE(e.complete) << cut;
        ASSERT_LT(e.bytes.size(), input.size()) << cut;
        // Up to two bytes of zeros past the end may still be decoded: compare all but the tail.
        size_t sure = e.bytes.size() > 600 ? e.bytes.size() - 600 : 0;
        EXPECT_TRUE(std::equal(e.bytes.begin(), e.bytes.begin() + sure, input.begin())) << cut;
    }
}

TEST(HusCoder, OutputStopsAtItsCapacityAndAnOffsetPastTheEndDecodesNothing) {
    Bytes input(3000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = uint8_t(i * 7 / 5);
    Bytes stream = HusCompressed(input);
    Expanded e = Expand(stream, 1234);
    EXPECT_FALSE(e.complete);
    EXPECT_EQ(e.bytes, Bytes(input.begin(), input.begin() + 1234));
    Expanded none = Expand(stream, 100, stream.size());
    EXPECT_TRUE(none.bytes.empty());
    EXPECT_TRUE(Expand(stream, 100, size_t(1) << 30).bytes.empty());
}

TEST(HusCoder, CompressionThatDoesNotFitFails) {
    Bytes input(2000);
    std::mt19937 random(5);
    for (uint8_t& b : input)
        b = uint8_t(random());
    Bytes output(1000);
    size_t length = 99;
    EXPECT_FALSE(HusCompress(input.data(), input.size(), output.data(), output.size(), &length));
    EXPECT_EQ(length, 0u);
}

} // namespace
