#include "threads.h"

#include <stdio.h>
#include <string.h>

namespace {

// Index "name" RGB and palette flag of every thread the formats name. The custom slots 116-131
// start black and unnamed; 227 closes the table and is reached only by a CSD or XXX number 227.
ThreadEntry Threads[ThreadTableSize] = {
    {{0, 0, 0}, "Bad Index", false},               // 0
    {{26, 10, 148}, "Prussian Blue", true},        // 1
    {{15, 117, 255}, "Blue", true},                // 2
    {{0, 147, 76}, "Teal Green", true},            // 3
    {{186, 189, 254}, "Corn Flower Blue", true},   // 4
    {{236, 0, 0}, "Red", true},                    // 5
    {{228, 153, 90}, "Reddish Brown", true},       // 6
    {{204, 72, 171}, "Magenta", true},             // 7
    {{253, 196, 250}, "Light Lilac", true},        // 8
    {{221, 132, 205}, "Lilac", true},              // 9
    {{107, 211, 138}, "Mint Green", true},         // 10
    {{228, 169, 69}, "Deep Gold", true},           // 11
    {{255, 189, 66}, "Orange", true},              // 12
    {{255, 230, 0}, "Yellow", true},               // 13
    {{108, 217, 0}, "Lime Green", true},           // 14
    {{193, 169, 65}, "Brass", true},               // 15
    {{181, 173, 151}, "Silver", true},             // 16
    {{186, 156, 95}, "Russet Brown", true},        // 17
    {{250, 245, 158}, "Cream Brown", true},        // 18
    {{128, 128, 128}, "Pewter", true},             // 19
    {{0, 0, 0}, "Black", true},                    // 20
    {{0, 28, 223}, "Ultramarine", true},           // 21
    {{223, 0, 184}, "Royal Purple", true},         // 22
    {{98, 98, 98}, "Dark Gray", true},             // 23
    {{105, 38, 13}, "Dark Brown", true},           // 24
    {{255, 0, 96}, "Deep Rose", true},             // 25
    {{191, 130, 0}, "Light Brown", true},          // 26
    {{243, 145, 120}, "Salmon Pink", true},        // 27
    {{255, 104, 5}, "Vermilion", true},            // 28
    {{240, 240, 240}, "White", true},              // 29
    {{200, 50, 205}, "Violet", true},              // 30
    {{176, 191, 155}, "Seacrest", true},           // 31
    {{101, 191, 235}, "Sky Blue", true},           // 32
    {{255, 186, 4}, "Pumpkin", true},              // 33
    {{255, 240, 108}, "Cream Yellow", true},       // 34
    {{254, 202, 21}, "Khaki", true},               // 35
    {{243, 129, 1}, "Clay Brown", true},           // 36
    {{55, 169, 35}, "Leaf Green", true},           // 37
    {{35, 70, 95}, "Peacock Blue", true},          // 38
    {{166, 166, 149}, "Gray", true},               // 39
    {{206, 191, 166}, "Warm Gray", true},          // 40
    {{150, 170, 2}, "Dark Olive", true},           // 41
    {{255, 227, 198}, "Linen", true},              // 42
    {{255, 153, 215}, "Pink", true},               // 43
    {{0, 112, 4}, "Deep Green", true},             // 44
    {{237, 204, 251}, "Lavender", true},           // 45
    {{192, 137, 216}, "Wisteria Violet", true},    // 46
    {{231, 217, 180}, "Beige", true},              // 47
    {{233, 14, 134}, "Carmine", true},             // 48
    {{207, 104, 41}, "Amber Red", true},           // 49
    {{64, 134, 21}, "Olive Green", true},          // 50
    {{219, 23, 151}, "Dark Fuchsia", true},        // 51
    {{255, 167, 4}, "Tangerine", true},            // 52
    {{185, 255, 255}, "Light Blue", true},         // 53
    {{34, 137, 39}, "Emerald Green", true},        // 54
    {{182, 18, 205}, "Purple", true},              // 55
    {{0, 170, 0}, "Moss Green", true},             // 56
    {{254, 169, 220}, "Flesh Pink", true},         // 57
    {{254, 213, 16}, "Harvest Gold", true},        // 58
    {{0, 151, 223}, "Electric Blue", true},        // 59
    {{255, 255, 132}, "Lemon Yellow", true},       // 60
    {{207, 231, 116}, "Fresh Green", true},        // 61
    {{255, 200, 100}, "Applique Material", true},  // 62
    {{255, 200, 150}, "Applique Position", true},  // 63
    {{255, 200, 200}, "Applique", true},           // 64
    {{220, 220, 220}, "Not Defined", true},        // 65
    {{0, 0, 0}, "Black", true},                    // 66
    {{0, 0, 255}, "Blue", true},                   // 67
    {{0, 255, 0}, "Green", true},                  // 68
    {{255, 0, 0}, "Red", true},                    // 69
    {{255, 0, 255}, "Purple", true},               // 70
    {{255, 255, 0}, "Yellow", true},               // 71
    {{128, 128, 128}, "Grey", true},               // 72
    {{0, 128, 255}, "Light Blue", true},           // 73
    {{0, 255, 128}, "Light Green", true},          // 74
    {{255, 128, 0}, "Orange", true},               // 75
    {{255, 160, 160}, "Pink", true},               // 76
    {{192, 64, 0}, "Brown", true},                 // 77
    {{240, 240, 240}, "White", true},              // 78
    {{0, 0, 128}, "Dark Blue", true},              // 79
    {{0, 128, 0}, "Dark Green", true},             // 80
    {{160, 0, 0}, "Dark Red", true},               // 81
    {{255, 120, 120}, "Light Red", true},          // 82
    {{128, 0, 128}, "Dark Purple", true},          // 83
    {{255, 128, 255}, "Light Purple", true},       // 84
    {{192, 192, 0}, "Dark Yellow", true},          // 85
    {{255, 255, 160}, "Light Yellow", true},       // 86
    {{64, 64, 64}, "Dark Grey", true},             // 87
    {{192, 192, 192}, "Light Grey", true},         // 88
    {{228, 64, 0}, "Dark Orange", true},           // 89
    {{255, 174, 52}, "Light Orange", true},        // 90
    {{255, 90, 120}, "Dark Pink", true},           // 91
    {{255, 208, 208}, "Light Pink", true},         // 92
    {{128, 32, 0}, "Dark Brown", true},            // 93
    {{230, 96, 36}, "Light Brown", true},          // 94
    {{192, 220, 192}, "Background", true},         // 95
    {{0, 0, 0}, "Black", true},                    // 96
    {{128, 0, 0}, "Dark Red", true},               // 97
    {{0, 128, 0}, "Dark Green", true},             // 98
    {{128, 128, 0}, "Dark Yellow", true},          // 99
    {{0, 0, 128}, "Dark Blue", true},              // 100
    {{128, 0, 128}, "Dark Magenta", true},         // 101
    {{0, 128, 128}, "Dark Cyan", true},            // 102
    {{192, 192, 192}, "Light Gray", true},         // 103
    {{192, 220, 192}, "Money Green", true},        // 104
    {{166, 202, 240}, "Sky Blue", true},           // 105
    {{255, 251, 240}, "Cream", true},              // 106
    {{160, 160, 164}, "Light Gray", true},         // 107
    {{128, 128, 128}, "Medium Gray", true},        // 108
    {{255, 0, 0}, "Red", true},                    // 109
    {{0, 255, 0}, "Green", true},                  // 110
    {{255, 255, 0}, "Yellow", true},               // 111
    {{0, 0, 255}, "Blue", true},                   // 112
    {{255, 0, 255}, "Magenta", true},              // 113
    {{0, 255, 255}, "Cyan", true},                 // 114
    {{255, 255, 255}, "White", true},              // 115
    {{0, 0, 0}, nullptr, false},                   // 116
    {{0, 0, 0}, nullptr, false},                   // 117
    {{0, 0, 0}, nullptr, false},                   // 118
    {{0, 0, 0}, nullptr, false},                   // 119
    {{0, 0, 0}, nullptr, false},                   // 120
    {{0, 0, 0}, nullptr, false},                   // 121
    {{0, 0, 0}, nullptr, false},                   // 122
    {{0, 0, 0}, nullptr, false},                   // 123
    {{0, 0, 0}, nullptr, false},                   // 124
    {{0, 0, 0}, nullptr, false},                   // 125
    {{0, 0, 0}, nullptr, false},                   // 126
    {{0, 0, 0}, nullptr, false},                   // 127
    {{0, 0, 0}, nullptr, false},                   // 128
    {{0, 0, 0}, nullptr, false},                   // 129
    {{0, 0, 0}, nullptr, false},                   // 130
    {{0, 0, 0}, nullptr, false},                   // 131
    {{192, 192, 192}, "Any Color", false},         // 132
    {{0, 0, 0}, "Black (002)", false},             // 133
    {{240, 240, 240}, "White (001)", false},       // 134
    {{255, 255, 23}, "Yellow (204)", true},        // 135
    {{255, 102, 0}, "Orange (203)", true},         // 136
    {{47, 89, 51}, "Olive Green (219)", true},     // 137
    {{35, 115, 54}, "Green (226)", true},          // 138
    {{101, 194, 200}, "Sky (217)", true},          // 139
    {{171, 90, 150}, "Purple (208)", true},        // 140
    {{246, 105, 160}, "Pink (201)", true},         // 141
    {{255, 0, 0}, "Red (225)", false},             // 142
    {{156, 100, 69}, "Brown (214)", true},         // 143
    {{11, 47, 132}, "Blue (207)", true},           // 144
    {{228, 195, 93}, "Gold (003)", true},          // 145
    {{72, 26, 5}, "Dark Brown (205)", true},       // 146
    {{172, 156, 199}, "Pale Violet (209)", true},  // 147
    {{253, 245, 181}, "Pale Yellow (210)", true},  // 148
    {{249, 153, 183}, "Pale Pink (211)", true},    // 149
    {{250, 179, 129}, "Peach (212)", true},        // 150
    {{215, 189, 164}, "Beige (213)", true},        // 151
    {{151, 5, 51}, "Wine Red (215)", true},        // 152
    {{160, 184, 204}, "Pale Sky (216)", true},     // 153
    {{127, 194, 28}, "Yellow Green (218)", true},  // 154
    {{229, 229, 229}, "Silver Grey (220)", true},  // 155
    {{136, 155, 155}, "Gray (221)", true},         // 156
    {{152, 214, 189}, "Pale Aqua (227)", true},    // 157
    {{178, 225, 227}, "Baby Blue (228)", true},    // 158
    {{152, 243, 254}, "Powder Blue (229)", true},  // 159
    {{112, 169, 226}, "Bright Blue (230)", true},  // 160
    {{29, 84, 120}, "Slate Blue (231)", true},     // 161
    {{7, 22, 80}, "Navy Blue (232)", true},        // 162
    {{255, 187, 187}, "Salmon Pink (233)", true},  // 163
    {{255, 96, 72}, "Coral (234)", true},          // 164
    {{255, 90, 39}, "Bright Orange (235)", true},  // 165
    {{226, 161, 136}, "Cinnamon (236)", true},     // 166
    {{181, 148, 116}, "Umber (237)", true},        // 167
    {{245, 219, 139}, "Blond (238)", true},        // 168
    {{255, 204, 0}, "Sunflower (239)", true},      // 169
    {{255, 189, 227}, "Orchid Pink (240)", true},  // 170
    {{195, 0, 126}, "Peony Purple (241)", true},   // 171
    {{168, 0, 67}, "Burgundy (242)", true},        // 172
    {{84, 5, 113}, "Royal Purple (243)", true},    // 173
    {{255, 9, 39}, "Cardinal Red (244)", true},    // 174
    {{198, 238, 203}, "Opal Green (245)", true},   // 175
    {{96, 133, 65}, "Moss Green (246)", true},     // 176
    {{96, 148, 24}, "Meadow Green (247)", true},   // 177
    {{6, 72, 13}, "Dark Green (248)", true},       // 178
    {{91, 210, 181}, "Aquamarine (249)", true},    // 179
    {{76, 181, 143}, "Emerald Green (250)", true}, // 180
    {{4, 145, 123}, "Peacock Green (251)", true},  // 181
    {{89, 91, 97}, "Dark Gray (252)", true},       // 182
    {{255, 255, 220}, "Ivory White (253)", true},  // 183
    {{230, 101, 30}, "Hazel (254)", true},         // 184
    {{230, 150, 90}, "Toast (255)", true},         // 185
    {{240, 156, 150}, "Salmon (256)", true},       // 186
    {{167, 108, 61}, "Cocoa Brown (257)", true},   // 187
    {{180, 90, 48}, "Sienna (258)", true},         // 188
    {{110, 57, 55}, "Sepia (259)", true},          // 189
    {{92, 38, 37}, "Dark Sepia (260)", true},      // 190
    {{98, 49, 189}, "Violet Blue (261)", true},    // 191
    {{20, 50, 156}, "Blue Ink (262)", true},       // 192
    {{22, 95, 167}, "Sola Blue (263)", true},      // 193
    {{196, 227, 157}, "Green Dust (264)", true},   // 194
    {{253, 51, 163}, "Crimson (265)", true},       // 195
    {{238, 113, 175}, "Floral Pink(266)", true},   // 196
    {{132, 49, 84}, "Wine (267)", true},           // 197
    {{163, 145, 102}, "Olive Drab (268)", true},   // 198
    {{12, 137, 24}, "Meadow (269)", true},         // 199
    {{247, 242, 151}, "Mustard (270)", true},      // 200
    {{204, 153, 0}, "Yellow Ocher (271)", true},   // 201
    {{199, 151, 50}, "Old Gold (272)", true},      // 202
    {{255, 157, 0}, "Honey Dew (273)", true},      // 203
    {{255, 186, 94}, "Tangerine (274)", true},     // 204
    {{252, 241, 33}, "Canary Yellow (275)", true}, // 205
    {{255, 71, 32}, "Vermilion (202)", true},      // 206
    {{0, 181, 82}, "Bright Green (206)", true},    // 207
    {{2, 87, 181}, "Ocean Blue (222)", true},      // 208
    {{208, 186, 176}, "Beige Gray (223)", true},   // 209
    {{227, 190, 129}, "Bamboo (224)", true},       // 210
    {{151, 202, 241}, "Sky", true},                // 211
    {{0, 0, 254}, "Blue", false},                  // 212
    {{255, 127, 178}, "Pink", true},               // 213
    {{255, 160, 0}, "Tan", false},                 // 214
    {{0, 254, 0}, "Green", false},                 // 215
    {{191, 0, 224}, "Magenta", false},             // 216
    {{255, 191, 175}, "Light Pink", true},         // 217
    {{177, 110, 77}, "Brown", true},               // 218
    {{0, 144, 0}, "Dark Green", true},             // 219
    {{63, 63, 63}, "Dark Gray", false},            // 220
    {{255, 0, 0}, "Red", false},                   // 221
    {{255, 255, 0}, "Yellow", false},              // 222
    {{0, 0, 0}, "Black", false},                   // 223
    {{0, 0, 160}, "Dark Blue", false},             // 224
    {{160, 160, 160}, "Gray", false},              // 225
    {{255, 255, 255}, "White", false},             // 226
    {{0, 0, 0}, nullptr, false},                   // 227
};

const int32_t FarthestDistance = 195075; // 3 * 255 * 255

// PEC colour numbers, in order; block n takes entry n mod 21.
const uint8_t DefaultSequence[DefaultColourSequenceLength] = {53, 20, 2,  14, 5,  28, 13, 23, 30, 32, 44,
                                                              52, 7,  29, 1,  61, 49, 46, 24, 60, 47};

// Copies at most size - 1 characters and the terminator.
void CopyText(char* buffer, int32_t size, const char* text) {
    size_t length = strlen(text);
    if (length > size_t(size - 1)) length = size_t(size - 1);
    memcpy(buffer, text, length);
    buffer[length] = 0;
}

bool ValidIndex(int32_t index) {
    return index >= 1 && index <= LastThreadIndex;
}

// Rows by FileTypeId. PES and PEC numbers run on into "Not Defined", HUS numbers into the
// background entry and PCS numbers into the custom slots; DST and EXP name no colours and take
// PEC numbers. PES and PEC never match into the applique entries 62-64, SEW never into thread 0
// "Any Color"; PCD and PCQ are only read.
const int16_t PcsLastReachable = CustomFirstThreadIndex + CustomThreadSlots - 1;
const ColourNumbering NoColours = {0, 0, 0, 0, 0, 0, 100, false, true, false};
const ColourNumbering PecNumbers = {0, 1, NotDefinedThreadIndex, NotDefinedThreadIndex, 1, 61, 64, true, true, true};
const ColourNumbering PcdPcqNumbers = {0, 1, PcsLastReachable, PcsFirstThreadIndex, 0, 0, 100, false, true, true};
const ColourNumbering DstExpNumbers = {0, 1, NotDefinedThreadIndex, NotDefinedThreadIndex, 0, 0, 100, false, false, false};

const ColourNumbering ColourNumberings[FileTypeCount] = {
    // numberZero, first, last, fallback, matchFirst, matchLast, colourLimit, mergesRepeats,
    // namesColours, leadingMoveIsStitch
    NoColours,  // 0 not recognised
    NoColours,  // 1 WRN
    PecNumbers, // 2 PES
    PecNumbers, // 3 PEC
    {HusFirstThreadIndex, HusFirstThreadIndex, BackgroundThreadIndex, HusFirstThreadIndex, HusFirstThreadIndex,
     HusLastThreadIndex, 100, false, true, false}, // 4 HUS
    {0, 1, PcsLastReachable, PcsFirstThreadIndex, 1, PecLastThreadIndex, 100, false, true, true}, // 5 PCS
    PcdPcqNumbers, // 6 PCD
    PcdPcqNumbers, // 7 PCQ
    DstExpNumbers, // 8 DST
    DstExpNumbers, // 9 EXP
    NoColours,     // 10 PEL
    NoColours,     // 11 BMP
    {SewFirstThreadIndex, SewFirstThreadIndex, SewLastThreadIndex, SewFirstThreadIndex, SewFirstThreadIndex + 1,
     SewLastThreadIndex, 100, false, true, false},                                      // 12 SEW
    {0, 1, LastThreadIndex, CsdFirstThreadIndex, 0, 0, 101, true, true, false},  // 13 CSD: one entry more
    NoColours,                                                                   // 14 TXT
    {0, 1, LastThreadIndex, CsdFirstThreadIndex, 0, 0, 100, false, true, false}, // 15 XXX
    NoColours,                                                                   // 16 ART
};

} // namespace

const ColourNumbering& ColourNumberingOf(FileTypeId type) {
    return type >= 0 && type < FileTypeCount ? ColourNumberings[type] : NoColours;
}

// SEW threads offered in the standard colour mode.
bool SewThreadAvailable(int32_t number) {
    if (number >= 1 && number <= 26) return true;
    switch (number) {
    case 30:
    case 34:
    case 35:
    case 39:
    case 41:
    case 45:
    case 48:
    case 50:
    case 78:
        return true;
    default:
        return false;
    }
}

const ThreadEntry* const ThreadTable = Threads;

// RGB of the palette entry each row stands for; looked up by RGB, so the first row with a shared
// RGB answers for every palette that has it.
const ThreadMatchRow PecMatchTable[PecMatchRows] = {
    {{0, 0, 0}, 20, 23},       // 66
    {{0, 0, 255}, 21, 38},     // 67
    {{0, 255, 0}, 37, 54},     // 68
    {{255, 0, 0}, 5, 48},      // 69
    {{255, 0, 255}, 22, 55},   // 70
    {{255, 255, 0}, 13, 58},   // 71
    {{128, 128, 128}, 19, 39}, // 72
    {{0, 128, 255}, 59, 2},    // 73
    {{0, 255, 128}, 14, 10},   // 74
    {{255, 128, 0}, 12, 36},   // 75
    {{255, 160, 160}, 43, 43}, // 76
    {{192, 64, 0}, 36, 26},    // 77
    {{240, 240, 240}, 29, 16}, // 78
    {{0, 0, 128}, 1, 21},      // 79
    {{0, 128, 0}, 44, 54},     // 80
    {{160, 0, 0}, 5, 24},      // 81
    {{255, 120, 120}, 27, 49}, // 82
    {{128, 0, 128}, 55, 22},   // 83
    {{255, 128, 255}, 30, 9},  // 84
    {{192, 192, 0}, 15, 58},   // 85
    {{255, 255, 160}, 60, 18}, // 86
    {{64, 64, 64}, 23, 19},    // 87
    {{192, 192, 192}, 39, 16}, // 88
    {{228, 64, 0}, 28, 49},    // 89
    {{255, 174, 52}, 33, 52},  // 90
    {{255, 90, 120}, 25, 48},  // 91
    {{255, 208, 208}, 57, 42}, // 92
    {{128, 32, 0}, 24, 26},    // 93
    {{230, 96, 36}, 6, 36},    // 94
    {{192, 220, 192}, 0, 0},   // 95
    {{0, 0, 0}, 20, 23},       // 96
    {{128, 0, 0}, 24, 38},     // 97
    {{0, 128, 0}, 44, 54},     // 98
    {{128, 128, 0}, 15, 48},   // 99
    {{0, 0, 128}, 1, 55},      // 100
    {{128, 0, 128}, 55, 58},   // 101
    {{0, 128, 128}, 3, 39},    // 102
    {{192, 192, 192}, 39, 2},  // 103
    {{192, 220, 192}, 44, 10}, // 104
    {{166, 202, 240}, 21, 36}, // 105
    {{255, 251, 240}, 13, 43}, // 106
    {{160, 160, 164}, 39, 26}, // 107
    {{128, 128, 128}, 19, 16}, // 108
    {{255, 0, 0}, 5, 21},      // 109
    {{0, 255, 0}, 37, 54},     // 110
    {{255, 255, 0}, 13, 24},   // 111
    {{0, 0, 255}, 21, 49},     // 112
    {{255, 0, 255}, 22, 22},   // 113
    {{0, 255, 255}, 59, 9},    // 114
    {{255, 255, 255}, 29, 58}, // 115
    {{192, 192, 192}, 65, 39}, // 132
    {{0, 0, 0}, 20, 23},       // 133
    {{240, 240, 240}, 29, 42}, // 134
    {{255, 255, 23}, 13, 34},  // 135
    {{255, 102, 0}, 12, 33},   // 136
    {{47, 89, 51}, 54, 56},    // 137
    {{35, 115, 54}, 54, 56},   // 138
    {{101, 194, 200}, 53, 32}, // 139
    {{171, 90, 150}, 55, 30},  // 140
    {{246, 105, 160}, 43, 27}, // 141
    {{255, 0, 0}, 5, 25},      // 142
    {{156, 100, 69}, 24, 49},  // 143
    {{11, 47, 132}, 21, 1},    // 144
    {{228, 195, 93}, 11, 15},  // 145
    {{72, 26, 5}, 24, 49},     // 146
    {{172, 156, 199}, 46, 9},  // 147
    {{253, 245, 181}, 34, 60}, // 148
    {{249, 153, 183}, 57, 43}, // 149
    {{250, 179, 129}, 58, 27}, // 150
    {{215, 189, 164}, 40, 17}, // 151
    {{151, 5, 51}, 49, 24},    // 152
    {{160, 184, 204}, 32, 4},  // 153
    {{127, 194, 28}, 14, 61},  // 154
    {{229, 229, 229}, 16, 40}, // 155
    {{136, 155, 155}, 39, 19}, // 156
    {{152, 214, 189}, 4, 32},  // 157
    {{178, 225, 227}, 53, 32}, // 158
    {{152, 243, 254}, 4, 32},  // 159
    {{112, 169, 226}, 2, 59},  // 160
    {{29, 84, 120}, 4, 32},    // 161
    {{7, 22, 80}, 38, 1},      // 162
    {{255, 187, 187}, 27, 57}, // 163
    {{255, 96, 72}, 27, 57},   // 164
    {{255, 90, 39}, 28, 12},   // 165
    {{226, 161, 136}, 27, 49}, // 166
    {{181, 148, 116}, 17, 40}, // 167
    {{245, 219, 139}, 15, 11}, // 168
    {{255, 204, 0}, 35, 58},   // 169
    {{255, 189, 227}, 43, 57}, // 170
    {{195, 0, 126}, 22, 51},   // 171
    {{168, 0, 67}, 5, 22},     // 172
    {{84, 5, 113}, 55, 22},    // 173
    {{255, 9, 39}, 5, 25},     // 174
    {{198, 238, 203}, 10, 15}, // 175
    {{96, 133, 65}, 56, 54},   // 176
    {{96, 148, 24}, 41, 50},   // 177
    {{6, 72, 13}, 44, 3},      // 178
    {{91, 210, 181}, 3, 10},   // 179
    {{76, 181, 143}, 3, 37},   // 180
    {{4, 145, 123}, 3, 44},    // 181
    {{89, 91, 97}, 23, 19},    // 182
    {{255, 255, 220}, 42, 29}, // 183
    {{230, 101, 30}, 6, 17},   // 184
    {{230, 150, 90}, 17, 15},  // 185
    {{240, 156, 150}, 27, 49}, // 186
    {{167, 108, 61}, 24, 17},  // 187
    {{180, 90, 48}, 26, 6},    // 188
    {{110, 57, 55}, 17, 23},   // 189
    {{92, 38, 37}, 23, 17},    // 190
    {{98, 49, 189}, 46, 9},    // 191
    {{20, 50, 156}, 2, 38},    // 192
    {{22, 95, 167}, 38, 2},    // 193
    {{196, 227, 157}, 31, 61}, // 194
    {{253, 51, 163}, 7, 25},   // 195
    {{238, 113, 175}, 48, 7},  // 196
    {{132, 49, 84}, 48, 5},    // 197
    {{163, 145, 102}, 31, 17}, // 198
    {{12, 137, 24}, 37, 56},   // 199
    {{247, 242, 151}, 18, 34}, // 200
    {{204, 153, 0}, 11, 35},   // 201
    {{199, 151, 50}, 11, 58},  // 202
    {{255, 157, 0}, 33, 35},   // 203
    {{255, 186, 94}, 52, 12},  // 204
    {{252, 241, 33}, 13, 58},  // 205
    {{255, 71, 32}, 5, 28},    // 206
    {{0, 181, 82}, 56, 37},    // 207
    {{2, 87, 181}, 2, 21},     // 208
    {{208, 186, 176}, 40, 39}, // 209
    {{227, 190, 129}, 6, 40},  // 210
    {{151, 202, 241}, 4, 32},  // 211
    {{0, 0, 254}, 21, 1},      // 212
    {{255, 127, 178}, 9, 43},  // 213
    {{255, 160, 0}, 52, 33},   // 214
    {{0, 254, 0}, 56, 37},     // 215
    {{191, 0, 224}, 55, 22},   // 216
    {{255, 191, 175}, 47, 42}, // 217
    {{177, 110, 77}, 49, 17},  // 218
    {{0, 144, 0}, 56, 44},     // 219
    {{63, 63, 63}, 38, 23},    // 220
    {{255, 0, 0}, 5, 25},      // 221
    {{255, 255, 0}, 13, 58},   // 222
    {{0, 0, 0}, 20, 44},       // 223
    {{0, 0, 160}, 1, 21},      // 224
    {{160, 160, 160}, 39, 16}, // 225
    {{255, 255, 255}, 29, 45}, // 226
};

ThreadRgb24 ThreadRgb(int32_t index) {
    return ValidIndex(index) ? Threads[index].rgb : ThreadRgb24{0, 0, 0};
}

ThreadRgb24 DesignColourRgb(const Design* design, int32_t k) {
    if (design == nullptr || k < 0 || k >= design->info.colourCount || k >= DesignColourRoom)
        return ThreadRgb24{0, 0, 0};
    return ThreadRgb(design->info.colours[k]);
}

void ColourBreakName(char* buffer, int32_t size, int32_t index, FileTypeId type) {
    if (buffer == nullptr || size <= 0) return;
    if (!ColourNumberingOf(type).namesColours) {
        // A line to write the thread on: these formats name no colours.
        CopyText(buffer, size, "___________");
        return;
    }
    if (!ValidIndex(index)) return;
    const ThreadEntry& entry = Threads[index];
    if (entry.name != nullptr) {
        CopyText(buffer, size, entry.name);
        return;
    }
    char text[24];
    snprintf(text, sizeof text, "RGB(%d,%d,%d)", entry.rgb.red, entry.rgb.green, entry.rgb.blue);
    CopyText(buffer, size, text);
}

int32_t DefaultColourSequence(int32_t block) {
    int32_t entry = block % DefaultColourSequenceLength;
    if (entry < 0) entry += DefaultColourSequenceLength;
    return DefaultSequence[entry];
}

int32_t SetCustomThread(ThreadRgb24 rgb, int32_t slot) {
    if (slot < 0 || slot >= CustomThreadSlots) return -1;
    Threads[CustomFirstThreadIndex + slot].rgb = rgb;
    return CustomFirstThreadIndex + slot;
}

int32_t ColourDistance(ThreadRgb24 a, ThreadRgb24 b) {
    int32_t red = int32_t(a.red) - b.red;
    int32_t green = int32_t(a.green) - b.green;
    int32_t blue = int32_t(a.blue) - b.blue;
    return red * red + green * green + blue * blue;
}

bool WithinTolerance(ThreadRgb24 a, ThreadRgb24 b, int32_t percent) {
    if (percent < 0) return false;
    int64_t limit = (int64_t(percent) * 255 + 50) / 100; // 13 for 5 percent
    auto close = [limit](uint8_t x, uint8_t y) { return (x > y ? x - y : y - x) <= limit; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

int32_t NearestInRange(ThreadRgb24 rgb, int32_t skip, int32_t first, int32_t last, int32_t tolerance) {
    if (first < 0 || last > LastThreadIndex || first > last) return -1;
    int32_t kept = first;
    int32_t best = FarthestDistance;
    for (int32_t index = first; index <= last && best != 0; ++index) {
        if (index == skip) continue;
        int32_t distance = ColourDistance(rgb, Threads[index].rgb);
        if (distance < best) {
            best = distance;
            kept = index;
        }
    }
    if (tolerance >= 0 && !WithinTolerance(rgb, Threads[kept].rgb, tolerance)) return -1;
    return kept;
}

int32_t PcsColourIndex(ThreadRgb24 rgb, int32_t slot) {
    int32_t index = NearestInRange(rgb, -1, PcsFirstThreadIndex, PcsLastThreadIndex, 5);
    if (index < 0) index = NearestInRange(rgb, -1, PecFirstThreadIndex, NotDefinedThreadIndex, 5);
    if (index < 0) index = SetCustomThread(rgb, slot);
    return index;
}

int32_t CsdColourIndex(ThreadRgb24 rgb, int32_t slot, int32_t avoid) {
    int32_t index = NearestInRange(rgb, avoid, CsdFirstThreadIndex, CsdLastThreadIndex, 5);
    if (index < 0) index = NearestInRange(rgb, avoid, PcsFirstThreadIndex, PcsLastThreadIndex, 5);
    if (index < 0) index = NearestInRange(rgb, avoid, PecFirstThreadIndex, PecLastThreadIndex, 5);
    if (index < 0) index = SetCustomThread(rgb, slot);
    return index;
}

int32_t NearestThread(ThreadRgb24 rgb, int32_t skip, FileTypeId target, bool sewStandardMode) {
    const ColourNumbering& numbering = ColourNumberingOf(target);
    int32_t first = numbering.matchFirst, last = numbering.matchLast, numberZero = numbering.numberZero;
    if (first == 0) return -1;
    bool onlyAvailable = target == FileTypeSew && sewStandardMode;
    int32_t kept = first;
    int32_t best = FarthestDistance;
    for (int32_t index = first; index <= last; ++index) {
        int32_t number = index - numberZero;
        if (number == skip || (onlyAvailable && !SewThreadAvailable(number))) continue;
        int32_t distance = ColourDistance(rgb, Threads[index].rgb);
        if (distance < best) {
            best = distance;
            kept = index;
        }
    }
    return kept - numberZero;
}

int32_t MatchThread(const Design* design, int32_t k, int32_t previous, FileTypeId target,
                    const ThreadMatchRow* table, int32_t rows, bool sewStandardMode) {
    ThreadRgb24 rgb = DesignColourRgb(design, k);
    for (int32_t row = 0; table != nullptr && row < rows; ++row) {
        if (table[row].rgb != rgb) continue;
        return table[row].number == previous ? table[row].alternative : table[row].number;
    }
    return NearestThread(rgb, previous, target, sewStandardMode);
}

int32_t DistinctColours(const DesignInfo* info) {
    bool used[256] = {};
    int32_t count = info->colourCount < DesignColourRoom ? info->colourCount : DesignColourRoom;
    for (int32_t k = 0; k < count; ++k)
        used[info->colours[k]] = true;
    int32_t distinct = 0;
    for (int32_t index = 1; index <= LastThreadIndex; ++index)
        if (used[index]) distinct++;
    return distinct;
}

void FillThreadPalette(ThreadRgb24 entries[ThreadPaletteSize]) {
    for (int32_t index = 1; index <= ThreadPaletteSize; ++index)
        entries[index - 1] = Threads[index].inPalette ? Threads[index].rgb : ThreadRgb24{0, 0, 0};
}

void FillThreadColourTable(uint8_t table[ThreadPaletteSize * 4]) {
    ThreadRgb24 entries[ThreadPaletteSize];
    FillThreadPalette(entries);
    for (int32_t i = 0; i < ThreadPaletteSize; ++i) {
        table[i * 4] = entries[i].blue;
        table[i * 4 + 1] = entries[i].green;
        table[i * 4 + 2] = entries[i].red;
        table[i * 4 + 3] = 0;
    }
}
