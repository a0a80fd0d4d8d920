// Packed DIBs on GDI: drawing one into a rectangle, its palette, conversions to and from
// device-dependent bitmaps of the screen, and copying such a bitmap into a device context.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "storage/dib_block.h"

// Draws the DIB as large as fits in `rect`, centred both ways, keeping its physical proportions
// (its pixels per metre when it states them, else the screen's pixel shape) on a device of
// `resolutionX` x `resolutionY` pixels per inch. Answers 0, 25 for no DIB, 9 when it cannot be
// locked, 15 when StretchDIBits fails. The stretch mode is restored.
int32_t StretchDibToRect(HDC dc, DibHandle dib, const RECT& rect, int32_t resolutionX, int32_t resolutionY);

// A new DIB of `bitsPerPixel` (0 keeps the DIB's depth) and `compression`, made through a
// device-dependent bitmap of the screen. Allowed: depth 0 with no compression, or with run-length
// 4 (8) when the DIB is 4 (8) bits deep; 1 or 24 bits uncompressed; 4 bits uncompressed or
// run-length 4; 8 bits uncompressed or run-length 8. Null when the combination is not allowed, the
// DIB has no colour table, or a step fails. The caller frees the new DIB.
DibHandle ChangeDibFormat(DibHandle dib, int32_t bitsPerPixel, uint32_t compression);

// A logical palette (version 0x300) of `count` entries, 1 .. 256; null for another count or when
// the system refuses it. The caller deletes it.
HPALETTE CreatePaletteOf(const PALETTEENTRY* entries, uint32_t count);

// A logical palette (version 0x300, flags 0) of the DIB's colour table; null for a DIB without
// one. The caller deletes it.
HPALETTE CreateDibPalette(DibHandle dib);

// A device-dependent bitmap of the screen holding the DIB, made with `palette` (may be null)
// selected and realised. Null on failure; the caller deletes it.
HBITMAP DibToBitmap(DibHandle dib, HPALETTE palette);

// A new DIB of the bitmap: 1, 4, 8 or 24 bits per pixel as the bitmap's planes x bits per pixel
// reach, with `palette` (null: the stock default palette) realised in the screen context while
// the rows are fetched. Null on failure; the caller frees it.
DibHandle BitmapToDib(HBITMAP bitmap, HPALETTE palette);

// Copies `source` of `bitmap` to `destination` in `dc` through a memory context, selecting and
// realising `palette` first when given: a block copy when both rectangles are the same size, a
// colour-on-colour stretch otherwise. Answers the copy's result.
BOOL BlitBitmap(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& source, HPALETTE palette);
