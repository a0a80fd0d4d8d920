#include "hus.h"

#include <stdlib.h>
#include <string.h>

#include "design/byte_cursor.h"
#include "hus_coder.h"

// Row k is ThreadTable index 1-65, 96-115 and 132-226 in turn; the comment names the index.
const ThreadMatchRow HusMatchTable[HusMatchRows] = {
    {{26, 10, 148}, 13, 1}, // 1
    {{15, 117, 255}, 7, 1}, // 2
    {{0, 147, 76}, 14, 21}, // 3
    {{186, 189, 254}, 22, 12}, // 4
    {{236, 0, 0}, 3, 15}, // 5
    {{228, 153, 90}, 24, 16}, // 6
    {{204, 72, 171}, 25, 16}, // 7
    {{253, 196, 250}, 26, 12}, // 8
    {{221, 132, 205}, 18, 10}, // 9
    {{107, 211, 138}, 6, 22}, // 10
    {{228, 169, 69}, 24, 16}, // 11
    {{255, 189, 66}, 24, 16}, // 12
    {{255, 230, 0}, 5, 19}, // 13
    {{108, 217, 0}, 19, 2}, // 14
    {{193, 169, 65}, 24, 19}, // 15
    {{181, 173, 151}, 22, 6}, // 16
    {{186, 156, 95}, 6, 16}, // 17
    {{250, 245, 158}, 20, 26}, // 18
    {{128, 128, 128}, 6, 21}, // 19
    {{0, 0, 0}, 0, 21}, // 20
    {{0, 28, 223}, 1, 13}, // 21
    {{223, 0, 184}, 4, 17}, // 22
    {{98, 98, 98}, 6, 21}, // 23
    {{105, 38, 13}, 27, 15}, // 24
    {{255, 0, 96}, 25, 3}, // 25
    {{191, 130, 0}, 19, 28}, // 26
    {{243, 145, 120}, 16, 10}, // 27
    {{255, 104, 5}, 9, 28}, // 28
    {{240, 240, 240}, 12, 26}, // 29
    {{200, 50, 205}, 4, 18}, // 30
    {{176, 191, 155}, 22, 6}, // 31
    {{101, 191, 235}, 22, 7}, // 32
    {{255, 186, 4}, 24, 9}, // 33
    {{255, 240, 108}, 20, 24}, // 34
    {{254, 202, 21}, 24, 5}, // 35
    {{243, 129, 1}, 9, 28}, // 36
    {{55, 169, 35}, 14, 2}, // 37
    {{35, 70, 95}, 21, 13}, // 38
    {{166, 166, 149}, 22, 6}, // 39
    {{206, 191, 166}, 22, 10}, // 40
    {{150, 170, 2}, 19, 9}, // 41
    {{255, 227, 198}, 26, 12}, // 42
    {{255, 153, 215}, 18, 10}, // 43
    {{0, 112, 4}, 14, 21}, // 44
    {{237, 204, 251}, 12, 26}, // 45
    {{192, 137, 216}, 22, 18}, // 46
    {{231, 217, 180}, 26, 22}, // 47
    {{233, 14, 134}, 25, 17}, // 48
    {{207, 104, 41}, 28, 11}, // 49
    {{64, 134, 21}, 14, 21}, // 50
    {{219, 23, 151}, 25, 17}, // 51
    {{255, 167, 4}, 9, 24}, // 52
    {{185, 255, 255}, 12, 22}, // 53
    {{34, 137, 39}, 14, 21}, // 54
    {{182, 18, 205}, 4, 17}, // 55
    {{0, 170, 0}, 14, 2}, // 56
    {{254, 169, 220}, 26, 18}, // 57
    {{254, 213, 16}, 5, 24}, // 58
    {{0, 151, 223}, 7, 8}, // 59
    {{255, 255, 132}, 20, 26}, // 60
    {{207, 231, 116}, 20, 22}, // 61
    {{255, 200, 100}, 24, 10}, // 62
    {{255, 200, 150}, 10, 20}, // 63
    {{255, 200, 200}, 26, 10}, // 64
    {{220, 220, 220}, 12, 26}, // 65
    {{0, 0, 0}, 0, 21}, // 96
    {{128, 0, 0}, 15, 27}, // 97
    {{0, 128, 0}, 14, 21}, // 98
    {{128, 128, 0}, 11, 19}, // 99
    {{0, 0, 128}, 13, 21}, // 100
    {{128, 0, 128}, 17, 21}, // 101
    {{0, 128, 128}, 21, 7}, // 102
    {{192, 192, 192}, 22, 26}, // 103
    {{192, 220, 192}, 22, 26}, // 104
    {{166, 202, 240}, 22, 12}, // 105
    {{255, 251, 240}, 12, 26}, // 106
    {{160, 160, 164}, 22, 6}, // 107
    {{128, 128, 128}, 6, 21}, // 108
    {{255, 0, 0}, 3, 23}, // 109
    {{0, 255, 0}, 2, 14}, // 110
    {{255, 255, 0}, 5, 19}, // 111
    {{0, 0, 255}, 1, 13}, // 112
    {{255, 0, 255}, 4, 18}, // 113
    {{0, 255, 255}, 7, 8}, // 114
    {{255, 255, 255}, 12, 26}, // 115
    {{192, 192, 192}, 22, 26}, // 132
    {{0, 0, 0}, 0, 21}, // 133
    {{240, 240, 240}, 12, 26}, // 134
    {{255, 255, 23}, 5, 24}, // 135
    {{255, 102, 0}, 9, 28}, // 136
    {{47, 89, 51}, 21, 14}, // 137
    {{35, 115, 54}, 21, 14}, // 138
    {{101, 194, 200}, 22, 6}, // 139
    {{171, 90, 150}, 6, 25}, // 140
    {{246, 105, 160}, 16, 25}, // 141
    {{255, 0, 0}, 3, 23}, // 142
    {{156, 100, 69}, 6, 28}, // 143
    {{11, 47, 132}, 13, 21}, // 144
    {{228, 195, 93}, 24, 10}, // 145
    {{72, 26, 5}, 27, 21}, // 146
    {{172, 156, 199}, 22, 6}, // 147
    {{253, 245, 181}, 20, 26}, // 148
    {{249, 153, 183}, 10, 26}, // 149
    {{250, 179, 129}, 10, 16}, // 150
    {{215, 189, 164}, 22, 10}, // 151
    {{151, 5, 51}, 15, 27}, // 152
    {{160, 184, 204}, 22, 26}, // 153
    {{127, 194, 28}, 19, 6}, // 154
    {{229, 229, 229}, 12, 26}, // 155
    {{136, 155, 155}, 6, 22}, // 156
    {{152, 214, 189}, 22, 26}, // 157
    {{178, 225, 227}, 22, 12}, // 158
    {{152, 243, 254}, 12, 22}, // 159
    {{112, 169, 226}, 22, 6}, // 160
    {{29, 84, 120}, 21, 13}, // 161
    {{7, 22, 80}, 13, 21}, // 162
    {{255, 187, 187}, 26, 10}, // 163
    {{255, 96, 72}, 28, 25}, // 164
    {{255, 90, 39}, 28, 23}, // 165
    {{226, 161, 136}, 10, 16}, // 166
    {{181, 148, 116}, 6, 16}, // 167
    {{245, 219, 139}, 20, 10}, // 168
    {{255, 204, 0}, 5, 24}, // 169
    {{255, 189, 227}, 26, 12}, // 170
    {{195, 0, 126}, 17, 25}, // 171
    {{168, 0, 67}, 15, 17}, // 172
    {{84, 5, 113}, 17, 21}, // 173
    {{255, 9, 39}, 3, 23}, // 174
    {{198, 238, 203}, 22, 12}, // 175
    {{96, 133, 65}, 6, 21}, // 176
    {{96, 148, 24}, 21, 14}, // 177
    {{6, 72, 13}, 14, 0}, // 178
    {{91, 210, 181}, 22, 6}, // 179
    {{76, 181, 143}, 6, 8}, // 180
    {{4, 145, 123}, 8, 21}, // 181
    {{89, 91, 97}, 21, 6}, // 182
    {{255, 255, 220}, 12, 26}, // 183
    {{230, 101, 30}, 28, 9}, // 184
    {{230, 150, 90}, 16, 24}, // 185
    {{240, 156, 150}, 10, 16}, // 186
    {{167, 108, 61}, 28, 11}, // 187
    {{180, 90, 48}, 28, 11}, // 188
    {{110, 57, 55}, 21, 27}, // 189
    {{92, 38, 37}, 21, 27}, // 190
    {{98, 49, 189}, 17, 6}, // 191
    {{20, 50, 156}, 13, 21}, // 192
    {{22, 95, 167}, 7, 13}, // 193
    {{196, 227, 157}, 22, 20}, // 194
    {{253, 51, 163}, 25, 16}, // 195
    {{238, 113, 175}, 10, 16}, // 196
    {{132, 49, 84}, 17, 21}, // 197
    {{163, 145, 102}, 6, 16}, // 198
    {{12, 137, 24}, 14, 21}, // 199
    {{247, 242, 151}, 20, 26}, // 200
    {{204, 153, 0}, 19, 9}, // 201
    {{199, 151, 50}, 24, 28}, // 202
    {{255, 157, 0}, 9, 24}, // 203
    {{255, 186, 94}, 24, 10}, // 204
    {{252, 241, 33}, 5, 24}, // 205
    {{255, 71, 32}, 28, 23}, // 206
    {{0, 181, 82}, 8, 14}, // 207
    {{2, 87, 181}, 7, 13}, // 208
    {{208, 186, 176}, 22, 10}, // 209
    {{227, 190, 129}, 10, 22}, // 210
    {{151, 202, 241}, 22, 12}, // 211
    {{0, 0, 254}, 1, 13}, // 212
    {{255, 127, 178}, 10, 16}, // 213
    {{255, 160, 0}, 9, 24}, // 214
    {{0, 254, 0}, 2, 14}, // 215
    {{191, 0, 224}, 4, 17}, // 216
    {{255, 191, 175}, 10, 26}, // 217
    {{177, 110, 77}, 28, 6}, // 218
    {{0, 144, 0}, 14, 2}, // 219
    {{63, 63, 63}, 21, 27}, // 220
    {{255, 0, 0}, 3, 23}, // 221
    {{255, 255, 0}, 5, 19}, // 222
    {{0, 0, 0}, 0, 21}, // 223
    {{0, 0, 160}, 13, 1}, // 224
    {{160, 160, 160}, 6, 22}, // 225
    {{255, 255, 255}, 12, 26}, // 226
};

namespace {

const uint8_t SignatureByte = 0xC8; // byte 2; the only signature byte the reader checks
const uint8_t SignatureBytes[4] = {0x5B, 0xAF, 0xC8, 0x00};
const size_t HeaderSize = 42; // the colour table follows, two bytes per colour
const size_t NotesOffset = 32;
const int32_t NotesLength = 8;
const int32_t Origin = 500;
const DesignRect HusHoop = {0, 0, 1000, 1000};
// Records a design may hold; a header count beyond it is not believed.
const uint32_t RecordLimit = 1000000;
// Room the sections decode into beyond the record count.
const size_t SectionSlack = 10;
// The writer's compressed file, header included, must fit here.
const size_t OutputArea = 100000;
const size_t WriterGrowth = 500;
const size_t WriterMinimumFree = 11;

enum : uint8_t {
    CommandStitch = 0x80,
    CommandJump = 0x81,
    CommandColourChange = 0x84,
    CommandEnd = 0x90, // 0x82 and 0x88 are read and ignored
};

// HUS thread number of colour-table entry k, or -1 when the table or the file has none.
int32_t ColourEntry(ByteCursor& file, int32_t colours, int32_t k) {
    size_t at = HeaderSize + 2 * size_t(k);
    if (k >= colours || at + 2 > file.Size()) return -1;
    return int16_t(file.U16At(at));
}

int32_t WalkRecords(ByteCursor& file, int32_t colours, uint32_t count, const uint8_t* commands, const uint8_t* xs,
                    const uint8_t* ys, Design* design) {
    // Room for every record at once: the first colour and the move, then at most one a command.
    if (!ReserveRecords(design, int32_t(count) + 2)) return ResultNoMemory;
    int32_t first = ColourEntry(file, colours, 0);
    if (!AppendColourChange(design, first < 0 ? 0 : first)) return ResultNoMemory;
    if (!AppendRecord(design, Origin, Origin, Move)) return ResultNoMemory;
    int32_t x = Origin, y = Origin;
    DesignRect extents = {Origin, Origin, Origin, Origin};
    int32_t nextColour = 1;
    StitchRecord* records = design->records;
    int32_t used = design->recordCount;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t command = commands[i];
        if (command == CommandEnd) break;
        if (command == CommandColourChange) {
            int32_t colour = ColourEntry(file, colours, nextColour++);
            design->recordCount = used;
            if (colour >= 0 && !AppendColourChange(design, colour)) return ResultNoMemory;
            used = design->recordCount;
            continue;
        }
        if (command != CommandStitch && command != CommandJump) continue;
        // Steps are signed bytes; HUS counts y upwards.
        x += int8_t(xs[i]);
        y -= int8_t(ys[i]);
        if (!InRecordRange(x, y))
            return ResultErrorReadingFile;
        GrowExtents(extents, x, y);
        if (command == CommandStitch) records[used++] = StitchRecord{int16_t(x), int16_t(y), Stitch};
    }
    design->recordCount = used;
    design->stitchCount = int32_t(count);
    FinishReadDesign(design, extents, DesignPoint{Origin - extents.left, Origin - extents.top}, HusHoop);
    return ResultOk;
}

// The three section buffers the writer fills, zero-filled and grown as records are added.
struct SectionBuffers {
    uint8_t* bytes[3];
    size_t room;
    size_t used;
};

bool PutEntry(SectionBuffers* sections, uint8_t command, int32_t dx, int32_t dy) {
    if (sections->room - sections->used < WriterMinimumFree) {
        size_t room = sections->room + WriterGrowth;
        for (uint8_t*& section : sections->bytes) {
            uint8_t* grown = static_cast<uint8_t*>(realloc(section, room));
            if (grown == nullptr) return false;
            memset(grown + sections->room, 0, WriterGrowth);
            section = grown;
        }
        sections->room = room;
    }
    sections->bytes[0][sections->used] = command;
    sections->bytes[1][sections->used] = uint8_t(int8_t(dx));
    sections->bytes[2][sections->used] = uint8_t(int8_t(dy));
    sections->used++;
    return true;
}

// The step of a jump on one axis: 127 toward `value` when it lies beyond 127 either way, else 0.
int32_t LongStep(int32_t value) {
    if (value > 127) return 127;
    if (value < -127) return -127;
    return 0;
}

// Fills the sections and the colour table (room for every ColourChange record); answers the
// colour count, or -1 when memory is short.
int32_t EncodeRecords(const Design* design, SectionBuffers* sections, int16_t* colourTable) {
    const DesignRect& extents = design->extents;
    int32_t previousX = (extents.left + extents.right) / 2, previousY = (extents.top + extents.bottom) / 2;
    int32_t colours = 0, previousNumber = -1;
    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        uint8_t next = i + 1 < design->recordCount ? design->records[i + 1].flag : uint8_t(Stitch);
        if (record.flag == ColourChange) {
            int32_t number = MatchThread(design, colours, previousNumber, FileTypeHus, HusMatchTable, HusMatchRows);
            colourTable[colours] = int16_t(number);
            previousNumber = number;
            if (colours > 0 && !PutEntry(sections, CommandColourChange, 0, 0)) return -1;
            colours++;
            continue;
        }
        if (record.flag > ColourChange) continue;
        int32_t dx = record.x - previousX, dy = previousY - record.y;
        while (dx >= 128 || dx <= -128 || dy >= 128 || dy <= -128) {
            int32_t stepX = LongStep(dx), stepY = LongStep(dy);
            if (!PutEntry(sections, CommandJump, stepX, stepY)) return -1;
            dx -= stepX;
            dy -= stepY;
        }
        uint8_t command = record.flag == Stitch || next == Stitch ? CommandStitch : CommandJump;
        if (!PutEntry(sections, command, dx, dy)) return -1;
        previousX = record.x;
        previousY = record.y;
    }
    if (!PutEntry(sections, CommandEnd, 0, 0)) return -1;
    return colours;
}

} // namespace

Design* ReadHusDesign(const uint8_t* start, const uint8_t* end, int32_t* result) {
    *result = ResultOk;
    ByteCursor file(start, end);
    Design* design = CreateDesign(FileTypeHus, 0); // records are reserved once the sections decode
    if (design == nullptr) {
        *result = ResultNoMemory;
        return nullptr;
    }
    if (file.At(2) != SignatureByte) {
        *result = ResultWrongSignature;
        FreeDesign(design);
        return nullptr;
    }
    // Header: record count at 4, colours at 8, section offsets at 20, 24 and 28, text at 32.
    uint32_t count = file.U32At(4);
    int32_t colours = int32_t(file.U16At(8));
    size_t offsets[3] = {file.U32At(20), file.U32At(24), file.U32At(28)};
    if (file.Size() < HeaderSize) {
        *result = ResultReadPastEnd;
        FreeDesign(design);
        return nullptr;
    }
    if (count > RecordLimit) {
        *result = ResultCorruptedFile;
        FreeDesign(design);
        return nullptr;
    }
    for (int32_t k = 0; k < NotesLength; ++k) {
        char c = char(file.At(NotesOffset + size_t(k)));
        if (c == 0) break;
        design->info.notes[k] = c;
    }
    // The three sections in one block.
    size_t room = size_t(count) + SectionSlack;
    uint8_t* block = static_cast<uint8_t*>(malloc(3 * room));
    uint8_t* sections[3] = {};
    if (block == nullptr)
        *result = ResultNoMemory;
    else
        for (int32_t s = 0; s < 3; ++s)
            sections[s] = block + size_t(s) * room;
    // A section must hold its N records: one that breaks off before them (a cut or damaged file)
    // is a reading error, not a design that stops early. One that runs on past its buffer has
    // them all.
    if (*result == ResultOk) {
        size_t produced[3];
        bool complete[3];
        HusExpandSections(start, file.Size(), offsets, sections, room, produced, complete);
        for (int32_t s = 0; s < 3; ++s)
            if (produced[s] < size_t(count) || (!complete[s] && produced[s] < room))
                *result = ResultErrorReadingFile;
    }
    if (*result == ResultOk) *result = WalkRecords(file, colours, count, sections[0], sections[1], sections[2], design);
    free(block);
    if (*result != ResultOk) {
        FreeDesign(design);
        return nullptr;
    }
    return design;
}

int32_t WriteHusDesign(Design* design, const char*, OutputBuffer* out, const char*) {
    int32_t colourRoom = 1;
    for (int32_t i = 0; i < design->recordCount; ++i)
        if (design->records[i].flag == ColourChange) colourRoom++;
    SectionBuffers sections = {{}, size_t(design->recordCount) + WriterGrowth, 0};
    int16_t* colourTable = static_cast<int16_t*>(calloc(size_t(colourRoom), sizeof(int16_t)));
    uint8_t* area = static_cast<uint8_t*>(calloc(OutputArea, 1));
    int32_t result = colourTable != nullptr && area != nullptr ? ResultOk : ResultNoMemory;
    for (uint8_t*& section : sections.bytes) {
        section = static_cast<uint8_t*>(calloc(sections.room, 1));
        if (section == nullptr) result = ResultNoMemory;
    }
    int32_t colours = result == ResultOk ? EncodeRecords(design, &sections, colourTable) : 0;
    if (colours < 0) result = ResultNoMemory;
    // Sections follow the colour table, each directly after the previous one.
    size_t offsets[4] = {HeaderSize + 2 * size_t(colours > 0 ? colours : 0)};
    for (int32_t s = 0; s < 3 && result == ResultOk; ++s) {
        size_t length;
        if (offsets[s] >= OutputArea ||
            !HusCompress(sections.bytes[s], sections.used, area + offsets[s], OutputArea - offsets[s], &length))
            result = ResultWriteFailed;
        else
            offsets[s + 1] = offsets[s] + length;
    }
    if (result == ResultOk) {
        const DesignRect& extents = design->extents;
        int32_t centreX = (extents.left + extents.right) / 2, centreY = (extents.top + extents.bottom) / 2;
        out->Seek(0);
        out->PutBytes(SignatureBytes, sizeof SignatureBytes);
        out->Put32(uint32_t(sections.used));
        out->Put16(uint32_t(colours));
        out->Put16(0);
        out->Put16(uint32_t(extents.right - centreX));
        out->Put16(uint32_t(centreY - extents.top));
        out->Put16(uint32_t(extents.left - centreX));
        out->Put16(uint32_t(centreY - extents.bottom));
        for (int32_t s = 0; s < 3; ++s)
            out->Put32(uint32_t(offsets[s]));
        out->PutFill(0, NotesLength + 2); // the text, then two zero bytes
        for (int32_t k = 0; k < colours; ++k)
            out->Put16(uint32_t(uint16_t(colourTable[k])));
        out->PutBytes(area + offsets[0], offsets[3] - offsets[0]);
    }
    for (uint8_t* section : sections.bytes)
        free(section);
    free(colourTable);
    free(area);
    return result;
}
