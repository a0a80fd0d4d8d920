// make_wren_wav: writes "wren.wav", the chime the catalog program plays when a batch ends: two
// quick bell strikes, the second a fourth above the first, dying away within three quarters of a
// second, the last eighth fading out. 22,050 samples a second, 16-bit mono PCM. Usage: make_wren_wav <output.wav>
//
// Only integer maths is used (the sine table included), so every compiler on every platform
// writes the same bytes.

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

typedef std::int64_t i64;

const i64 kRate = 22050;
const i64 kSamples = 16384;         // 0.74 s
const int kTableBits = 12;          // a sine wave of 4,096 steps
const i64 kOne = i64(1) << 30;      // fixed-point 1.0 of the table and the envelopes
const i64 kPi = 3373259426LL;       // pi * 2^30
const i64 kAttack = 66;             // samples of rise at a strike: 3 ms, so it does not click
const i64 kPeak = 24000;            // loudest sample the mix is scaled for
const i64 kFade = 2048;             // samples of the closing fade, so the end does not click

// One partial of a strike.
struct Voice {
    i64 start;        // sample of the strike
    i64 milliHertz;   // frequency
    i64 level;        // loudness, thousandths
    int decayShift;   // the envelope loses 1/2^decayShift of itself every sample
};

// E6 struck, then A6; each with an inharmonic bell partial (2.76 times the note) that fades
// faster than the note.
const Voice kVoices[] = {
    {0, 1318510, 1000, 12},  {0, 3639088, 300, 10},
    {2646, 1760000, 900, 12}, {2646, 4857600, 260, 10},
};

// sin(x) for 0 <= x <= pi/2, both in units of kOne, by its Taylor series.
i64 FixedSine(i64 x) {
    i64 x2 = x * x / kOne;
    i64 term = x, sum = x;
    for (i64 k = 1; k <= 7; ++k) {
        term = -term * x2 / kOne / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

std::vector<i64> SineTable() {
    const i64 size = i64(1) << kTableBits, quarter = size / 4;
    std::vector<i64> table(size);
    for (i64 i = 0; i <= quarter; ++i) {
        i64 value = FixedSine(kPi / 2 * i / quarter);
        if (i < quarter) table[i] = value;
        if (i > 0) table[2 * quarter - i] = value;
    }
    for (i64 i = 0; i < 2 * quarter; ++i) table[2 * quarter + i] = -table[i];
    return table;
}

void PutU16(std::vector<unsigned char>& out, i64 v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void PutU32(std::vector<unsigned char>& out, i64 v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, (v >> 16) & 0xFFFF);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_wren_wav <output.wav>\n");
        return 2;
    }
    const std::vector<i64> table = SineTable();
    const int voices = int(sizeof(kVoices) / sizeof(kVoices[0]));
    std::vector<std::uint32_t> phase(voices, 0);
    std::vector<i64> envelope(voices, kOne);
    i64 levels = 0;
    for (const Voice& v : kVoices) levels += v.level;

    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    PutU32(out, 36 + 2 * kSamples);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, 2 * kSamples);

    for (i64 n = 0; n < kSamples; ++n) {
        i64 mix = 0; // units of kOne * thousandths
        for (int v = 0; v < voices; ++v) {
            const Voice& voice = kVoices[v];
            if (n < voice.start) continue;
            i64 age = n - voice.start;
            i64 gain = envelope[v];
            if (age < kAttack) gain = gain * age / kAttack;
            else envelope[v] -= envelope[v] >> voice.decayShift;
            i64 sine = table[phase[v] >> (32 - kTableBits)];
            mix += sine / 1024 * (gain / 1024) / 1024 * voice.level;
            i64 step = voice.milliHertz * (i64(1) << 32) / (kRate * 1000);
            phase[v] += static_cast<std::uint32_t>(step);
        }
        // mix / kOne / levels * kPeak, in an order that keeps the precision and the range of i64.
        i64 sample = mix / levels * kPeak / kOne;
        if (n >= kSamples - kFade) sample = sample * (kSamples - n) / kFade;
        if (sample > 32767) sample = 32767;
        if (sample < -32768) sample = -32768;
        PutU16(out, sample & 0xFFFF);
    }

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    if (std::fclose(file) != 0) ok = false;
    return ok ? 0 : 1;
}
