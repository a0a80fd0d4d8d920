// make_batch_icons: draws the two frames of the batch status dialog's animation, a sewing needle
// over a line of stitches, and writes one of them as a 32 x 32 icon file (32-bit colour with
// alpha, and the AND mask older systems use). Usage: make_batch_icons up|down <output.ico>
// "up" is icon 109, the needle lifted; "down" is icon 110, the needle through the fabric.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kSize = 32;

struct Colour {
    unsigned char red, green, blue;
};

const Colour kFabric = {176, 206, 238};
const Colour kFabricEdge = {92, 128, 176};
const Colour kThread = {196, 28, 44};
const Colour kSteel = {214, 218, 226};
const Colour kSteelShade = {96, 100, 112};
const Colour kClamp = {60, 62, 70};

struct Picture {
    Colour pixels[kSize][kSize] = {};
    bool drawn[kSize][kSize] = {};

    void Set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        pixels[y][x] = c;
        drawn[y][x] = true;
    }
    void Fill(int left, int top, int right, int bottom, Colour c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, c);
    }
    void Line(int x0, int y0, int x1, int y1, Colour c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, error = dx + dy;
        for (;;) {
            Set(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
};

void Draw(Picture& p, bool down) {
    // The fabric, a band across the lower part, and the stitches already sewn on it.
    p.Fill(0, 20, kSize, 28, kFabric);
    p.Fill(0, 20, kSize, 21, kFabricEdge);
    p.Fill(0, 27, kSize, 28, kFabricEdge);
    for (int x = 1; x < 15; x += 5) p.Fill(x, 23, x + 3, 25, kThread);
    // The needle in its clamp: lifted, or pushed through the fabric.
    int tip = down ? 26 : 17;
    int top = tip - 15;
    p.Fill(17, 0, 23, top, kClamp);
    p.Fill(19, top, 21, tip - 1, kSteel);
    p.Line(18, top, 18, tip - 3, kSteelShade);
    p.Line(21, top, 21, tip - 2, kSteelShade);
    p.Set(20, tip - 1, kSteelShade);
    // The eye, and the thread running from it down to the last stitch.
    int eye = tip - 4;
    p.Set(19, eye, kSteelShade);
    p.Set(20, eye, kSteelShade);
    p.Line(19, eye, 14, 23, kThread);
    p.Line(19, eye + 1, 14, 24, kThread);
}

void PutU16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// An icon file of one 32 x 32 image: the directory, then the image as a DIB whose height counts
// the colour rows and the mask rows together, rows from the bottom up.
std::vector<unsigned char> IconFile(const Picture& p) {
    const std::uint32_t colourBytes = kSize * kSize * 4, maskBytes = kSize * 4;
    const std::uint32_t imageBytes = 40 + colourBytes + maskBytes;
    std::vector<unsigned char> out;
    PutU16(out, 0);
    PutU16(out, 1); // icons
    PutU16(out, 1); // one image
    out.push_back(kSize);
    out.push_back(kSize);
    out.push_back(0); // no palette
    out.push_back(0);
    PutU16(out, 1);  // planes
    PutU16(out, 32); // bits per pixel
    PutU32(out, imageBytes);
    PutU32(out, 22); // offset of the image
    PutU32(out, 40);
    PutU32(out, kSize);
    PutU32(out, 2 * kSize);
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, 0); // BI_RGB
    PutU32(out, colourBytes + maskBytes);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const Colour& c = p.pixels[y][x];
            bool on = p.drawn[y][x];
            out.push_back(on ? c.blue : 0);
            out.push_back(on ? c.green : 0);
            out.push_back(on ? c.red : 0);
            out.push_back(on ? 255 : 0);
        }
    for (int y = kSize - 1; y >= 0; --y)
        for (int byte = 0; byte < 4; ++byte) {
            unsigned bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (!p.drawn[y][byte * 8 + bit]) bits |= 0x80u >> bit; // 1: the screen shows through
            out.push_back(static_cast<unsigned char>(bits));
        }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "up") != 0 && std::strcmp(argv[1], "down") != 0)) {
        std::fprintf(stderr, "usage: make_batch_icons up|down <output.ico>\n");
        return 2;
    }
    Picture picture;
    Draw(picture, std::strcmp(argv[1], "down") == 0);
    std::vector<unsigned char> bytes = IconFile(picture);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) ok = false;
    return ok ? 0 : 1;
}
