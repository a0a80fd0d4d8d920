// wrencat: the catalog's design readers on the command line, for scripts and for checking what
// the readers make of a file against other software.
//
//   wrencat info [--json] FILE...   one line per file: type, result, figures and warning flags
//   wrencat stitches FILE           one line per stitch record: flag x y (0.1 mm, as loaded)
//   wrencat convert [--no-fit] [--split] [--setting SECTION/KEY=VALUE]... IN OUT
//                                   writes IN in the format of OUT's extension, fitted first to
//                                   that format's hoops as the convert wizard would; --split cuts
//                                   a design beyond the format's split criteria into parts written
//                                   as OUT with "-a", "-b", ... before the extension
//   wrencat convert --to TYPE [--split] [--delete-sources] [--setting SECTION/KEY=VALUE]... FILE...
//                                   converts each FILE to TYPE (an extension such as pes or DST)
//                                   as the convert wizard's batch does: beside the source (a ZIP
//                                   entry into its ZIP file), "-2", "-3", ... when the name is
//                                   taken, an output identical to the last earlier conversion
//                                   deleted again, oversized designs not converted, --split by the
//                                   type's split criteria; --delete-sources deletes each source
//                                   once its output was written and read back. One line per file
//                                   (its outcome and output files), then the batch's summary
//                                   Both forms write with the settings of the settings file beside
//                                   wrencat, each --setting (a key as it stands in that file, such
//                                   as "CSD/Old File Format=NO" or "PCS/Colors=Best") taking the
//                                   place of the file's value
//   wrencat pes-tool fit-hoop [--small-hoop-only] FILE...
//   wrencat pes-tool fix-card-data FILE...
//   wrencat pes-tool v2-to-v1 FILE...
//                                   repairs PES files in place as the Tools menu's PES commands do:
//                                   one line per file (its result), then the command's summary
//   wrencat thumbnail [--size N] IN OUT.png
//                                   draws IN as the catalog's cells draw it, in its thread colours
//                                   inside its hoop, into an N x N PNG picture (N 16..1024, 256 by
//                                   default) with a transparent background; an ART file (where its
//                                   picture can be read) or a bitmap gives its picture, scaled. The
//                                   file managers' thumbnailer (cli/linux/) runs it. A file that does not
//                                   load leaves no OUT
//
// A FILE, IN or OUT may name an entry inside a ZIP file: the ZIP file's path, a slash or a
// backslash, and the entry's name (which may hold folders), as in designs.zip/roses/rose.pes.
//
// Exit status: 0 when every file loaded (pes-tool: was read and, where needed, written; convert
// --to: was converted, a duplicate or passed over, and its source deleted when asked), 1 when
// one did not, 2 for a wrong command line.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <iterator>
#include <string>
#include <vector>

#include "storage/zip_folders.h"
#include "design/design.h"
#include "formats/pes_tools.h"
#include "design/type_handlers.h"
#include "storage/dib_block.h"
#include "render/thumbnail.h"
#ifdef WREN_HAVE_PNG
#include "render/png_file.h"
#endif
#include "services/settings.h"
#include "services/settings_store.h"
#include "storage/text_case.h"
#include "tools/convert.h"
#include "design/hoops.h"
#include "tools/split.h"

namespace {

// A loaded file: the object and how it was had.
struct Loaded {
    FileTypeId type = -1;
    int32_t result = ResultUnknownFileType;
    void* object = nullptr;
    Design* design = nullptr; // the object, for stitch types

    explicit Loaded(const char* path) {
        type = FileTypeOfPath(path);
        if (type < 1) return;
        object = LoadDesign(type, path, nullptr, &result, 0);
        if (object != nullptr && IsStitchType(type)) design = static_cast<Design*>(object);
    }
    ~Loaded() { FreeDesignObject(type, object); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

std::string JsonText(const char* text) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        switch (*p) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*p < 0x20) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", *p);
                out += escaped;
            } else {
                out += char(*p);
            }
        }
    }
    return out + "\"";
}

std::string RectJson(const DesignRect& r) {
    char text[96];
    snprintf(text, sizeof text, "[%d, %d, %d, %d]", int(r.left), int(r.top), int(r.right), int(r.bottom));
    return text;
}

// Names of the warning flags that are set.
std::string FlagList(const DesignInfo& info, bool json) {
    const struct {
        const char* name;
        int32_t set;
    } flags[] = {{"stitchCountUnknown", info.stitchCountUnknown}, {"tooManyColours", info.tooManyColours},
                 {"noCardData", info.noCardData},                 {"badCardData", info.badCardData},
                 {"sizeAsterisk", info.sizeAsterisk},             {"tooBig", info.tooBig}};
    std::string list;
    for (const auto& flag : flags) {
        if (!flag.set) continue;
        if (!list.empty()) list += json ? ", " : " ";
        list += json ? JsonText(flag.name) : flag.name;
    }
    return list;
}

std::string OneLine(const char* message) {
    std::string text = message;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

void PrintJson(const char* path, const Loaded& file) {
    printf("{\"path\": %s, \"type\": %d, \"result\": %d, \"message\": %s", JsonText(path).c_str(), int(file.type),
           int(file.result), JsonText(ResultMessage(file.result)).c_str());
    if (const Design* d = file.design) {
        const DesignInfo& info = d->info;
        printf(", \"stitchCount\": %d, \"recordCount\": %d, \"colourCount\": %d, \"colours\": [", int(d->stitchCount),
               int(d->recordCount), int(info.colourCount));
        for (int32_t i = 0; i < info.colourCount; ++i) printf(i ? ", %d" : "%d", int(info.colours[i]));
        printf("], \"extents\": %s, \"hoop\": %s, \"width\": %d, \"height\": %d, \"flags\": [%s]",
               RectJson(d->extents).c_str(), RectJson(d->hoop).c_str(), int(info.width), int(info.height),
               FlagList(info, true).c_str());
    }
    printf("}\n");
}

void PrintText(const char* path, const Loaded& file) {
    const char* typeName = file.type >= 1 ? FileTypeExtension(file.type) : "unknown type";
    if (file.object == nullptr) {
        printf("%s: %s, error %d: %s\n", path, typeName, int(file.result), OneLine(ResultMessage(file.result)).c_str());
        return;
    }
    if (const Design* d = file.design) {
        const DesignInfo& info = d->info;
        std::string flags = FlagList(info, false);
        printf("%s: %s, %d stitches, %d colours, %d.%d x %d.%d mm%s%s\n", path, typeName, int(d->stitchCount),
               int(info.colourCount), int(info.width / 10), int(info.width % 10), int(info.height / 10),
               int(info.height % 10), flags.empty() ? "" : ", ", flags.c_str());
        return;
    }
    printf("%s: %s\n", path, typeName);
}

int Info(int argc, char** argv) {
    bool json = false;
    int first = 0;
    if (first < argc && strcmp(argv[first], "--json") == 0) {
        json = true;
        first++;
    }
    if (first >= argc) return 2;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        Loaded file(argv[i]);
        if (file.object == nullptr) status = 1;
        json ? PrintJson(argv[i], file) : PrintText(argv[i], file);
    }
    return status;
}

int Stitches(int argc, char** argv) {
    if (argc != 1) return 2;
    Loaded file(argv[0]);
    if (file.design == nullptr) {
        fprintf(stderr, "%s: %s\n", argv[0],
                file.object != nullptr ? "not a stitch design" : OneLine(ResultMessage(file.result)).c_str());
        return 1;
    }
    const Design* d = file.design;
    for (int32_t i = 0; i < d->recordCount; ++i)
        printf("%d %d %d\n", int(d->records[i].flag), int(d->records[i].x), int(d->records[i].y));
    return 0;
}

const char* TypeName(FileTypeId type) { return type >= 1 && type < FileTypeCount ? FileTypeExtension(type) : "?"; }

// The target's split criteria as the convert wizard takes them when told to split: from the
// settings file beside the program (the type's defaults when it has none), splitting on, and a
// limit of 0 dropping its criterion. False when no criterion is left.
bool SplitCriteriaFor(FileTypeId target, SplitCriteria* criteria) {
    *criteria = LoadSplitCriteria(target, ReadSettingsValue);
    criteria->split = 1;
    if (criteria->colourLimit == 0) criteria->colourLimitOn = 0;
    if (criteria->stitchLimit == 0) criteria->stitchLimitOn = 0;
    return criteria->colourLimitOn || criteria->stitchLimitOn;
}

// Writes the parts of a split design, each to its part name of `out`; stops at the first failure.
int WriteParts(Design* design, const char* out, FileTypeId target) {
    for (int32_t k = 1; k <= design->partCount; ++k) {
        char path[1024];
        if (!SplitPartPath(out, k, path, sizeof path)) {
            fprintf(stderr, "%s: the name of part %d is too long\n", out, int(k));
            return 1;
        }
        Design* part = MakeDesignPart(design, k);
        int32_t result = part != nullptr ? WriteDesign(part, path, nullptr, target, true) : ResultNoMemory;
        FreeDesign(part);
        if (result != ResultOk) {
            fprintf(stderr, "%s: %s\n", path, OneLine(ResultMessage(result)).c_str());
            return 1;
        }
        printf("%s: written as %s, part %d of %d\n", path, TypeName(target), int(k), int(design->partCount));
    }
    return 0;
}

int ConvertToPath(int argc, char** argv) {
    bool fit = true, split = false;
    for (; argc > 2 && strncmp(argv[0], "--", 2) == 0; argc--, argv++) {
        if (strcmp(argv[0], "--no-fit") == 0)
            fit = false;
        else if (strcmp(argv[0], "--split") == 0)
            split = true;
        else
            return 2;
    }
    if (argc != 2) return 2;
    const char* in = argv[0];
    const char* out = argv[1];
    const char* dot = strrchr(PathFileName(out), '.');
    FileTypeId target = dot != nullptr ? FileTypeOfExtension(dot + 1) : FileTypeNone;
    Loaded file(in);
    int32_t result = file.result;
    if (file.object != nullptr && file.design == nullptr) result = ResultUnknownFileType;
    if (file.design != nullptr && file.design->records == nullptr) result = ResultObjectBased;
    if (result != ResultOk) {
        fprintf(stderr, "%s: %s\n", in, OneLine(ResultMessage(result)).c_str());
        return 1;
    }
    if (fit) {
        FitSettings settings = DefaultFitSettings();
        file.design->fitSettings = &settings;
        int32_t fitted = FitDesignToHoop(file.design, target);
        file.design->fitSettings = nullptr;
        if (fitted == FitNone) {
            fprintf(stderr, "%s: does not fit the hoops of %s\n", in, TypeName(target));
            return 1;
        }
    }
    SplitCriteria criteria;
    if (split && target != FileTypeNone && SplitCriteriaFor(target, &criteria)) {
        file.design->splitCriteria = &criteria;
        int32_t needed = 0;
        int32_t cut = SplitDesign(file.design, &needed);
        if (cut == SplitTooManyParts) {
            fprintf(stderr, "%s: splitting would need %s%d parts, more than 9 parts; nothing written\n", in,
                    needed >= SplitPartsCounted ? "at least " : "", int(needed));
            return 1;
        }
        if (cut == SplitNoMemory) {
            fprintf(stderr, "%s: no memory to split; nothing written\n", in);
            return 1;
        }
        if (cut == SplitDone) return WriteParts(file.design, out, target);
    }
    result = WriteDesign(file.design, out, nullptr, target, true);
    if (result != ResultOk) {
        fprintf(stderr, "%s: %s\n", out, OneLine(ResultMessage(result)).c_str());
        return 1;
    }
    printf("%s: written as %s\n", out, TypeName(target));
    return 0;
}

// What each outcome of converting one file means on its line.
const struct {
    int32_t outcome;
    const char* text;
    bool failed;
} ConvertOutcomes[] = {
    {ConvertPassedOver, "not a type to convert from, or already the target's: passed over", false},
    {ConvertNotRead, "not read", true},
    {ConvertObjectBased, "object-based, no stitches to convert", true},
    {ConvertTooBig, "will not fit the hoops of the target: not converted", true},
    {ConvertNotSaved, "not saved", true},
    {ConvertDuplicate, "the same as an earlier conversion: deleted", false},
    {ConvertDone, "converted", false},
    {ConvertStopped, "stopped", true},
};

// The line of one converted file: its outcome and the files it left (or, for a duplicate, the
// name of the deleted one). False when the file fails the command.
bool PrintConverted(const char* source, const ConvertedDesign& design) {
    const char* text = "unknown outcome";
    bool failed = true;
    for (const auto& known : ConvertOutcomes)
        if (known.outcome == design.outcome) {
            text = known.text;
            failed = known.failed;
        }
    printf("%s: %s", source, text);
    if (design.outcome == ConvertDone) {
        // With the wizard's default fit settings a design is never shrunk, nor converted oversized.
        if (design.fit == FitTurned) printf(", turned to fit");
        if (design.partCount > 0) printf(" in %d parts", int(design.partCount));
        char path[ZipPathSize];
        for (int32_t k = 1; ConvertedFilePath(design, k, path); ++k)
            printf(k == 1 ? ": %s" : ", %s", path);
    } else if (design.outcome == ConvertDuplicate) {
        char path[ZipPathSize];
        if (design.partCount == 0) printf(" %s", design.output);
        for (int32_t k = 1; k <= design.partCount && MakePartName(design.output, k, path); ++k)
            printf(k == 1 ? " %s" : ", %s", path);
    }
    return !failed;
}

// The convert wizard's batch over the files named: each converted to `--to`'s type beside
// itself (a ZIP entry into its ZIP file) under the wizard's names, the fit settings at their
// defaults (oversized designs are not converted), split by the target's criteria with --split,
// and with --delete-sources each source deleted once its output is read back.
int ConvertFiles(int argc, char** argv) {
    FileTypeId target = FileTypeNone;
    bool split = false, deleteSources = false;
    int first = 0;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        if (strcmp(argv[first], "--to") == 0 && first + 1 < argc) {
            target = FileTypeOfExtension(argv[++first]);
            if (target < 1 || !IsConversionTarget(target)) {
                fprintf(stderr, "%s: not a type to convert to\n", argv[first]);
                return 2;
            }
        } else if (strcmp(argv[first], "--split") == 0) {
            split = true;
        } else if (strcmp(argv[first], "--delete-sources") == 0) {
            deleteSources = true;
        } else {
            return 2;
        }
    }
    if (target < 1 || first >= argc) return 2;
    ConversionJob job = {};
    job.target = target;
    job.fit = DefaultFitSettings();
    job.intoZip = true;
    job.verify = deleteSources;
    SplitCriteria criteria;
    if (split) {
        if (SplitCriteriaFor(target, &criteria))
            job.split = &criteria;
        else
            fprintf(stderr, "%s has no split criteria: designs are written whole\n", TypeName(target));
    }
    ConversionCounts counts = {};
    int status = 0;
    for (int i = first; i < argc; ++i) {
        ConvertedDesign design;
        ConvertDesignFile(argv[i], job, &design);
        if (design.outcome != ConvertPassedOver) counts.processed++;
        CountConversion(design, &counts);
        if (!PrintConverted(argv[i], design)) status = 1;
        if (deleteSources && design.outcome == ConvertDone) {
            bool deleted = DeleteConvertedSource(argv[i], design);
            printf(deleted ? "; source deleted" : "; source not deleted");
            if (!deleted) status = 1;
        }
        printf("\n");
    }
    char summary[1024];
    ConversionSummary(counts, job.fit.convertIfOversized != 0, summary, sizeof summary);
    printf("\n%s\n", summary);
    return status;
}

// Settings given with --setting "SECTION/KEY=VALUE": they stand in front of the settings file
// beside wrencat, for the writers (through the settings' choices) and for the split criteria.
struct GivenSetting {
    std::string section, key, value;
};
std::vector<GivenSetting> givenSettings;

int ReadGivenOrStored(const char* file, const char* section, const char* key, char* buffer, int size) {
    for (auto given = givenSettings.rbegin(); given != givenSettings.rend(); ++given) {
        if (!SameTextIgnoringCase(given->section.c_str(), section) || !SameTextIgnoringCase(given->key.c_str(), key))
            continue;
        if (size <= 0) return 0;
        int length = int(given->value.size()) < size ? int(given->value.size()) : size - 1;
        memcpy(buffer, given->value.data(), size_t(length));
        buffer[length] = 0;
        return length;
    }
    return DefaultProfileStore()->read(file, section, key, buffer, size);
}

int WriteStored(const char* file, const char* section, const char* key, const char* value) {
    return DefaultProfileStore()->write(file, section, key, value);
}

const ProfileStore GivenSettingsStore = {"command line", ReadGivenOrStored, WriteStored};

// Takes one --setting: a numbered setting, with one of its choices when it has choices, or a
// key of section "Split Criteria". False, with a message, for anything else.
bool TakeSetting(const char* text) {
    const char* slash = strchr(text, '/');
    const char* equals = slash != nullptr ? strchr(slash, '=') : nullptr;
    if (slash == nullptr || equals == nullptr || slash == text || equals == slash + 1) {
        fprintf(stderr, "--setting %s: expected SECTION/KEY=VALUE\n", text);
        return false;
    }
    GivenSetting given = {std::string(text, slash), std::string(slash + 1, equals), std::string(equals + 1)};
    bool known = SameTextIgnoringCase(given.section.c_str(), "Split Criteria");
    for (int setting = 0; setting < SettingCount && !known; ++setting) {
        if (!SameTextIgnoringCase(SettingSection(setting), given.section.c_str()) ||
            !SameTextIgnoringCase(SettingKey(setting), given.key.c_str()))
            continue;
        known = true;
        int choices = SettingChoiceCount(setting);
        bool valid = choices == 0;
        for (int choice = 1; choice <= choices && !valid; ++choice)
            valid = SameTextIgnoringCase(SettingChoiceText(setting, choice), given.value.c_str());
        if (!valid) {
            fprintf(stderr, "--setting %s: the value is none of", text);
            for (int choice = 1; choice <= choices; ++choice)
                fprintf(stderr, "%s \"%s\"", choice > 1 ? "," : "", SettingChoiceText(setting, choice));
            fprintf(stderr, "\n");
            return false;
        }
    }
    if (!known) {
        fprintf(stderr, "--setting %s: no such setting\n", text);
        return false;
    }
    givenSettings.push_back(given);
    return true;
}

// Both forms of convert: a batch when --to is among the options, else one file to a path. The
// writers take their settings from the --setting options and the settings file, as the convert
// wizard takes them from the settings file.
int Convert(int argc, char** argv) {
    std::vector<char*> args;
    int i = 0;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
        if (strcmp(argv[i], "--setting") == 0) {
            if (++i >= argc || !TakeSetting(argv[i])) return 2;
            continue;
        }
        args.push_back(argv[i]);
        // The one option with a value of its own.
        if (strcmp(argv[i], "--to") == 0 && i + 1 < argc) args.push_back(argv[++i]);
    }
    for (; i < argc; ++i)
        args.push_back(argv[i]);
    SetProfileStore(&GivenSettingsStore);
    SetWriterSettingChoiceQuery([](int32_t setting) { return int32_t(GetSettingChoice(setting)); });
    int count = int(args.size());
    for (int k = 0; k < count && strncmp(args[k], "--", 2) == 0; ++k)
        if (strcmp(args[k], "--to") == 0) return ConvertFiles(count, args.data());
    return ConvertToPath(count, args.data());
}

// What each result of a PES tool means for one file.
struct PesToolOutcome {
    int32_t result;
    const char* text;
    bool failed; // the file could not be read or written
};

const struct {
    const char* name;
    PesTool tool;
    PesToolOutcome outcomes[9];
} PesTools[] = {
    {"fit-hoop",
     PesToolFitHoop,
     {{FitHoopAlreadyFits, "the hoop already fits", false},
      {FitHoopTooLarge, "will not fit the hoop", false},
      {FitHoopAdjusted, "hoop adjusted", false},
      {FitHoopNotRead, "not read", true},
      {FitHoopNotWritten, "not written", true},
      {FitHoopTooManyColours, "more than 63 color breaks", false}}},
    {"fix-card-data",
     PesToolFixCardData,
     {{FixCardDataSound, "the card data is sound", false},
      {FixCardDataFixed, "fixed", false},
      {FixCardDataTooManyColours, "more than 63 color breaks", false},
      {FixCardDataTooLarge, "will not fit in a large hoop", false},
      {FixCardDataNotRead, "not read", true},
      {FixCardDataNotWritten, "not written", true}}},
    {"v2-to-v1",
     PesToolVersion2To1,
     {{Version2To1Converted, "converted to version 1", false},
      {Version2To1NotRead, "not read", true},
      {Version2To1NotWritten, "not written", true},
      {Version2To1TooManyColours, "more than 63 color breaks", false},
      {Version2To1AlreadyVersion1, "already version 1", false}}},
};

// The outcomes every tool shares.
const PesToolOutcome CommonOutcomes[] = {
    {PesToolNoStitches, "no stitches to write it from: left as it is", false},
    {PesToolReadOnly, "read-only: not processed", false},
    {PesToolNotPes, "not a PES file: passed over", false},
};

int PesToolCommand(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto* tool = &PesTools[0];
    while (tool != std::end(PesTools) && strcmp(argv[0], tool->name) != 0) ++tool;
    if (tool == std::end(PesTools)) return 2;
    int first = 1;
    bool smallHoopOnly = false;
    if (tool->tool == PesToolFitHoop && strcmp(argv[first], "--small-hoop-only") == 0) {
        smallHoopOnly = true;
        first++;
    }
    if (first >= argc) return 2;
    PesToolCounts counts = {};
    int status = 0;
    for (int i = first; i < argc; ++i) {
        int32_t result = RunPesTool(tool->tool, argv[i], smallHoopOnly, &counts);
        PesToolOutcome outcome = {result, "", true};
        for (const PesToolOutcome& known : tool->outcomes)
            if (known.text != nullptr && known.result == result) outcome = known;
        for (const PesToolOutcome& known : CommonOutcomes)
            if (known.result == result) outcome = known;
        if (outcome.failed) status = 1;
        printf("%s: %d %s\n", argv[i], int(result), outcome.text);
    }
    char summary[PesToolSummarySize];
    PesToolSummary(tool->tool, counts, summary, sizeof summary);
    printf("\n%s\n", summary);
    return status;
}

#ifdef WREN_HAVE_PNG
int Thumbnail(int argc, char** argv) {
    int32_t size = ThumbnailDefaultSize;
    if (argc == 4 && strcmp(argv[0], "--size") == 0) {
        char* end = nullptr;
        long given = strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != 0 || given < ThumbnailSmallest || given > ThumbnailLargest) {
            fprintf(stderr, "--size %s: expected a number from %d to %d\n", argv[1], int(ThumbnailSmallest),
                    int(ThumbnailLargest));
            return 2;
        }
        size = int32_t(given);
        argc -= 2;
        argv += 2;
    }
    if (argc != 2) return 2;
    const char* in = argv[0];
    const char* out = argv[1];
    // A plain file larger than any design is refused unread (an entry of a ZIP file has the ZIP
    // reader's own limits).
    struct stat status;
    if (stat(in, &status) == 0 && uint64_t(status.st_size) > ThumbnailMaxFileBytes) {
        fprintf(stderr, "%s: too large for a design file (more than %d MB)\n", in,
                int(ThumbnailMaxFileBytes >> 20));
        return 1;
    }
    Loaded file(in);
    int32_t result = file.result;
    bool picturedType = TypeHandlerOf(file.type).object == ObjectBitmap;
    if (file.object != nullptr && file.design == nullptr && !picturedType) result = ResultUnknownFileType;
    if (result != ResultOk) {
        fprintf(stderr, "%s: %s\n", in, OneLine(ResultMessage(result)).c_str());
        return 1;
    }
    RgbaPicture picture;
    bool drawn;
    if (file.design != nullptr) {
        drawn = DrawDesignThumbnail(file.design, size, &picture);
    } else {
        // A stored picture (ART, or a bitmap): its packed DIB, scaled.
        DibHandle dib = static_cast<DibHandle>(file.object);
        const uint8_t* bytes = LockDib(dib);
        drawn = bytes != nullptr && DrawPictureThumbnail(bytes, DibBlockSize(dib), size, &picture);
        if (bytes != nullptr) UnlockDib(dib);
    }
    if (!drawn) {
        fprintf(stderr, "%s: the design has no picture that can be drawn\n", in);
        return 1;
    }
    result = WritePngFile(picture, out);
    if (result != ResultOk) {
        fprintf(stderr, "%s: %s\n", out, OneLine(ResultMessage(result)).c_str());
        return 1;
    }
    return 0;
}
#endif

const struct {
    const char* name;
    int (*run)(int argc, char** argv);
} Commands[] = {
    {"info", Info},
    {"stitches", Stitches},
    {"convert", Convert},
    {"pes-tool", PesToolCommand},
#ifdef WREN_HAVE_PNG
    {"thumbnail", Thumbnail},
#endif
};

void Usage() {
    fprintf(stderr, "usage: wrencat info [--json] FILE...\n"
                    "       wrencat stitches FILE\n"
                    "       wrencat convert [--no-fit] [--split] [--setting SECTION/KEY=VALUE]... IN OUT\n"
                    "       wrencat convert --to TYPE [--split] [--delete-sources] [--setting SECTION/KEY=VALUE]...\n"
                    "               FILE...\n"
                    "       wrencat pes-tool fit-hoop [--small-hoop-only] FILE...\n"
                    "       wrencat pes-tool fix-card-data|v2-to-v1 FILE...\n"
#ifdef WREN_HAVE_PNG
                    "       wrencat thumbnail [--size N] IN OUT.png\n"
#endif
                    );
}

} // namespace

int main(int argc, char** argv) {
    // Paths into ZIP files take the folder form.
    SetZipDisplayMode(ZipShowAsFolders);
    if (argc >= 2)
        for (const auto& command : Commands)
            if (strcmp(argv[1], command.name) == 0) {
                int status = command.run(argc - 2, argv + 2);
                if (status == 2) Usage();
                return status;
            }
    Usage();
    return 2;
}
