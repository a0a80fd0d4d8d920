// What a design's cell shows besides its stitches, as far as it is pure arithmetic: the display
// switches, the sew summary and notice texts, and the rectangles of the thumbnail, actual-size and
// colour-list layouts. Portable; the GDI side (catalog/render/win32/) measures and draws.
#pragma once

#include <stdint.h>

#include "design/arithmetic.h"
#include "design/design.h"

// What a cell shows besides the picture; PageSetup "DataDisplayOption" keeps modes 0 to 2 as
// choices 1 to 3.
enum SummaryMode : int32_t {
    SummaryFilenameOnly = 0, // picture and file name
    SummarySewSummary = 1,   // picture, file name and the two sew-summary lines
    SummaryColorBreaks = 2,  // picture in the left half, colour list beside it, name and summary
    SummaryActualSize = 3,   // the actual-size layout
};

// Process-wide display switches, read at every draw. ShowHoop outlines the hoop, ShowBorder draws
// the dotted rectangle round the stitches, PrintQuality 1 prints vectors and n > 1 prints through a
// bitmap at 1/(n - 1) of the printer's resolution. DisplayMillimetres picks millimetres for sizes
// (else inches); DesignNotifications shows the red-on-yellow notices.
extern bool ShowHoop;
extern bool ShowBorder;
extern int32_t PrintQuality;
extern bool DisplayMillimetres;
extern bool DesignNotifications;

// Where the switches come from: a function answering the choice number of a numbered setting
// (GetSettingChoice of the services library), 0 when the setting is missing or unknown.
typedef int (*SettingChoiceQuery)(int setting);

// The switches are kept in SettingUnits ("Inches" 1, "Millimeters" 2), SettingDesignNotifications,
// SettingShowHoop and SettingShowBorder (services/settings.h).

// ShowHoop and ShowBorder from the settings: each on unless its stored choice is "NO". A null
// query sets both on.
void LoadDisplaySwitches(SettingChoiceQuery query);
// DisplayMillimetres (only for the choice "Millimeters") and DesignNotifications (on unless "NO").
// A null query gives inches and notifications on.
void LoadTextSettings(SettingChoiceQuery query);

// Room of the texts below, terminating zero included.
enum : int32_t { StitchCountTextSize = 16, SewSummarySize = 128, DesignNoticeSize = 64 };

// The stitch count with a comma between groups of three digits ("8,123"), or "?" when unknown.
void FormatStitchCount(int32_t count, bool unknown, char* text, int32_t size);

// The two-line sew summary: "123.40x56.70 mm; 8,123 stitches\n5 thread changes; 4 colors", in
// inches unless DisplayMillimetres, with "*" after the size when `sizeAsterisk`. Always terminated.
void FormatSewSummary(const DesignInfo* info, char* text, int32_t size);

// The notices' numbers in the program's string table, and where their texts come from: the text
// of number `id` into `text`, or false to keep the text built in here.
enum : int32_t { NoticeNoCardData = 609, NoticeBadCardData = 610, NoticeTooManyColours = 612 };
// The program installs its string table at start-up; other hosts keep the built-in texts.
typedef bool (*NoticeTextSource)(int32_t id, char* text, int32_t size);
void SetNoticeTextSource(NoticeTextSource source);

// The notice lines over a picture, joined with line feeds ("No Card Data" or "Bad Card Data??",
// then "Too many colors"); empty when there is nothing to say, for a null info, or when
// DesignNotifications is off. Answers the text's length.
int32_t FormatDesignNotice(const DesignInfo* info, char* text, int32_t size);


// Grows `box` in place until it has the proportions of `reference` (height over width) and still
// contains the box it started from; placed by the Align flags of FitRectToAspect. A reference
// without width or height leaves the box unchanged.
void CoverRectToAspect(DesignRect* box, const DesignRect& reference, int32_t align);

// The rectangle a design's picture shows: the hoop, or the union of the hoop and the stitches
// (extents moved by the hoop offsets) when the stitches overflow it. `hoop` receives the hoop.
void GetDisplayRect(const Design* design, DesignRect* display, DesignRect* hoop);

// The picture and text rectangles of a thumbnail cell (device units), before the picture is
// fitted to the design: `nameHeight` is the line height of the name's font, `summaryHeight` that
// of the summary font. In Color Breaks mode the picture takes the left half.
struct ThumbnailLayout {
    DesignRect picture;
    DesignRect text;
    int32_t mode; // the mode drawn: Color Breaks falls back to Sew Summary for PCD and PCQ
};
ThumbnailLayout LayOutThumbnail(const DesignRect& cell, int32_t mode, FileTypeId type, int32_t nameHeight,
                                int32_t summaryHeight);

// How small a text may be drawn and still be read, in percent of its font's size. A text that
// would have to shrink further is shortened instead (a title loses the middle of its path, a
// colour list ends with a line that counts the entries left out).
enum : int32_t { LegibleTextPercent = 67 };

// The sizes of the actual-size information block's texts at full size (device units): the sew
// summary's widest line and its height, the width of one column of the colour list and its line
// height, and the number of colour breaks.
struct InformationSize {
    int32_t summaryWidth, summaryHeight, columnWidth, lineHeight, count;
};

// The rectangles of the actual-size layout in `area` (device units) for a display rectangle of
// design units at the given pixels per inch: the picture at true size in the top right corner
// (squeezed to the area where it is larger), the information block left of it when there is room
// for its texts at full size (and an inch at least), else below it across the whole area (a
// picture that leaves no room there for the summary and a line of the list is squeezed to make
// it), and the notes below both. The information never covers the picture; it is as tall as the picture, or
// as its texts need where they need more and the area has it.
struct ActualSizeLayout {
    DesignRect picture;
    DesignRect information;
    DesignRect notes;
};
ActualSizeLayout LayOutActualSize(const DesignRect& area, const DesignRect& display, int32_t resolutionX,
                                  int32_t resolutionY, const InformationSize& text = InformationSize{});

// How a colour list of `count` entries fills `area`: one to four columns of `columnWidth`, rows of
// `lineHeight`, all in the logical units of the measuring font. When the list does not fit, `box`
// is the logical rectangle (with the area's proportions) that the drawing maps onto the area. A
// list that would shrink below LegibleTextPercent is drawn at that size instead, with as many
// entries as fit (`shown`) and a last row under them that tells of the `more` left out.
struct ColourColumns {
    int32_t columns;
    int32_t rows;
    bool scaled;
    DesignRect box; // the area itself when not scaled
    int32_t shown;  // entries drawn
    int32_t more;   // entries left out (0: no last row)
};
ColourColumns LayOutColourColumns(const DesignRect& area, int32_t count, int32_t columnWidth,
                                  int32_t lineHeight);

// The last row of a shortened colour list: "... and 61 more". Always terminated.
void FormatMoreColours(int32_t more, char* text, int32_t size);

// Measures the width of the first `length` characters of `text` in the caller's font.
typedef int32_t (*TextWidthQuery)(const char* text, int32_t length, void* context);

// `text` shortened to fit `limit` (as `measure` measures) by putting "..." in place of characters
// from its middle: a third of what is kept from the start (a path's drive and first folders), two
// thirds from the end (its last folders). A text that fits is copied as it is. Writes at most
// `size` bytes, always terminated; false when not even "..." fits.
bool ShortenInMiddle(const char* text, int32_t limit, TextWidthQuery measure, void* context, char* out,
                     int32_t size);
