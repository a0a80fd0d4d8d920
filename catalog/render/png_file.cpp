#include "png_file.h"

#include <png.h>
#include <setjmp.h>

#include "design/frame.h"

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng's own messages go nowhere: a failure is answered by EncodePng.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

} // namespace

bool EncodePng(const RgbaPicture& picture, std::vector<uint8_t>* out) {
    out->clear();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(size_t(picture.height));
    for (int32_t y = 0; y < picture.height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(picture.pixels.data() + size_t(y) * size_t(picture.width) * 4);
    bool done = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, out, AppendBytes, NoFlush);
        png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Thumbnails are made while a folder is being shown: fast compression over the smallest file.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_rows(png, info, rows.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        done = true;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!done) out->clear();
    return done;
}

int32_t WritePngFile(const RgbaPicture& picture, const char* path) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(picture, &bytes)) return ResultNoMemory;
    return StoreOutputFile(path, bytes.data(), bytes.size());
}
