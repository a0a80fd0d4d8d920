#include "thumbnail_picture.h"

#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "formats/art.h"
#include "formats/pes.h"
#include "design/type_handlers.h"
#include "render/design_text.h"
#include "render/paint_stitches.h"
#include "render/win32/dib.h"
#include "render/win32/gdi_draw.h"
#include "render/win32/stitch_cell.h"
#include "thumbnail_handler/handler_classes.h"

namespace {

// The painter's pens, brush and palette are one set for the process; the shell may draw
// thumbnails on several threads at once.
std::mutex& DrawingLock() {
    static std::mutex lock;
    return lock;
}

// The picture's own rectangle: the display rectangle of a design, the pixels of a DIB.
bool SourceRect(const ThumbnailObject& object, DesignRect* source, DesignRect* hoop) {
    if (object.object == nullptr) return false;
    if (object.type == FileTypeArt) {
        const uint8_t* block = LockDib(object.object);
        if (block == nullptr) return false;
        int32_t width = DibWidth(block), height = abs(DibHeight(block));
        UnlockDib(object.object);
        *source = DesignRect{0, 0, width, height};
    } else {
        GetDisplayRect(static_cast<const Design*>(object.object), source, hoop);
    }
    return source->right > source->left && source->bottom > source->top;
}

} // namespace

int32_t ReadThumbnailObject(FileTypeId type, uint8_t* bytes, size_t count, ThumbnailObject* object) {
    *object = ThumbnailObject{};
    int32_t result = ResultOk;
    const uint8_t* end = bytes + count;
    void* read = nullptr;
    if (HandlerClassOfType(type) == nullptr) {
        result = ResultUnknownFileType;
    } else if (type == FileTypeArt) {
        read = ReadArtMemory(bytes, end, &result);
    } else if (type == FileTypePes) {
        // An object-based design keeps the bytes to be drawn from its objects.
        ByteSource source = {ByteSourceOwnedBlock, uint8_t(FileTypePes), bytes, end, nullptr};
        read = ReadPesDesign(bytes, end, &source, &result);
        if (source.kind == 0) bytes = nullptr; // taken over
    } else {
        read = TypeHandlerOf(type).read(bytes, end, &result);
    }
    free(bytes);
    if (read == nullptr) return result != ResultOk ? result : ResultCorruptedFile;
    object->type = type;
    object->object = read;
    return ResultOk;
}

void FreeThumbnailObject(ThumbnailObject* object) {
    if (object->object != nullptr) {
        if (object->type == FileTypeArt)
            FreeDib(object->object);
        else
            FreeDesign(static_cast<Design*>(object->object));
    }
    *object = ThumbnailObject{};
}

bool ThumbnailSize(const ThumbnailObject& object, int32_t side, int32_t* width, int32_t* height) {
    DesignRect source, hoop;
    if (side < 1 || !SourceRect(object, &source, &hoop)) return false;
    if (side > MaxThumbnailSide) side = MaxThumbnailSide;
    DesignRect picture = {0, 0, side, side};
    FitRectToAspect(&picture, source, 1, 1, AlignCentreAcross | AlignCentreDown);
    *width = picture.right - picture.left > 0 ? picture.right - picture.left : 1;
    *height = picture.bottom - picture.top > 0 ? picture.bottom - picture.top : 1;
    return true;
}

HBITMAP DrawThumbnail(const ThumbnailObject& object, int32_t side) {
    int32_t width = 0, height = 0;
    if (!ThumbnailSize(object, side, &width, &height)) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(DrawingLock());
    HDC dc = CreateCompatibleDC(nullptr);
    bool drawn = false;
    if (dc != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        // The thread colours are palette-relative: the palette must be in the device context.
        HPALETTE palette = ThreadPalette();
        HPALETTE oldPalette = palette != nullptr ? SelectPalette(dc, palette, FALSE) : nullptr;
        RECT whole = {0, 0, width + 1, height + 1};
        FillWhite(dc, whole);
        RECT picture = {0, 0, width, height};
        if (object.type == FileTypeArt) {
            drawn = StretchDibToRect(dc, object.object, picture, 96, 96) == ResultOk;
        } else {
            DesignRect display, hoop;
            const Design* design = static_cast<const Design*>(object.object);
            GetDisplayRect(design, &display, &hoop);
            DrawDesignPicture(dc, design, 0, picture, display, hoop, 0);
            drawn = true;
        }
        GdiFlush();
        if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
        SelectObject(dc, oldBitmap);
        DeleteDC(dc);
    }
    if (!drawn) {
        DeleteObject(bitmap);
        return nullptr;
    }
    uint32_t* pixel = static_cast<uint32_t*>(bits);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
        pixel[i] |= 0xFF000000u;
    return bitmap;
}
