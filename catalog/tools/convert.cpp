#include "tools/convert.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "storage/zip_folders.h"
#include "design/frame.h"
#include "design/type_handlers.h"
#include "services/file_types.h"
#include "services/settings.h"
#include "storage/text_case.h"

namespace {

enum { SettingText = SettingValueSize };

const char* const FilesToConvertTexts[] = {"Selection", "Page", "Catalog"};
const char* const FilesToDisplayTexts[] = {"Converted", "Original", "Both"};
const int32_t MaxShrinkRead = 50;

// The 1-based position of `text` among `texts`, or 0.
// The refused splits a summary names; the rest are counted.
const int32_t NamedRefusedSplits = 5;

int32_t ChoiceOf(const char* text, const char* const* texts, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (SameTextIgnoringCase(text, texts[i])) return i + 1;
    return 0;
}

// A path around its file name: the ZIP file (empty for a plain path), the folder (of the path, or
// of the entry inside its ZIP file) with its closing separator, the base name and the extension.
struct NameParts {
    char zip[ZipPathSize];
    std::string folder;
    std::string base;
    std::string extension; // without the dot
};

void SplitName(const char* path, NameParts* parts) {
    char entry[ZipNameSize];
    const char* name = path;
    if (SplitVirtualZipPath(path, parts->zip, entry))
        name = entry;
    else
        parts->zip[0] = 0;
    std::string text = name;
    size_t fileAt = size_t(PathFileName(text.c_str()) - text.c_str());
    parts->folder = text.substr(0, fileAt);
    std::string file = text.substr(fileAt);
    size_t dot = file.rfind('.');
    parts->base = file.substr(0, dot);
    parts->extension = dot == std::string::npos ? "" : file.substr(dot + 1);
}

bool JoinName(const NameParts& parts, const std::string& base, const std::string& extension, char* out) {
    std::string name = parts.folder + base + (extension.empty() ? "" : "." + extension);
    char safe[ZipNameSize];
    if (parts.zip[0] != 0)
        return MakeSafeEntryName(name.c_str(), safe, sizeof safe) && MakeVirtualZipPath(out, parts.zip, safe);
    if (name.size() + 1 > ZipPathSize) return false;
    memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

bool AnyPartExists(const char* path) {
    char part[ZipPathSize];
    for (int32_t k = 1; k <= MaxSplitParts; ++k)
        if (MakePartName(path, k, part) && DesignFileExists(part)) return true;
    return false;
}

// A whole plain file or ZIP entry (an empty file is read as empty); false when it can't be read.
bool ReadAnyFile(const char* path, std::vector<uint8_t>* bytes) {
    if (IsZipEntryPath(path)) {
        uint8_t* block = nullptr;
        size_t count = 0;
        if (ReadZipEntry(path, &block, &count) != ResultOk) return false;
        bytes->assign(block, block + count);
        free(block);
        return true;
    }
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    uint8_t chunk[65536];
    size_t got;
    bytes->clear();
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    bool read = ferror(file) == 0;
    fclose(file);
    return read;
}

// Writes one design, asking again while the write fails for want of room and the user retries.
// Answers the write's result, or -1 when the user ended the batch.
int32_t WriteAsking(Design* design, const char* path, const char* label, const ConversionJob& job, bool passPath) {
    for (;;) {
        int32_t result = WriteDesign(design, path, label, job.target, passPath);
        if (result != ResultWriteFailed || job.retryWrite == nullptr) return result;
        if (!job.retryWrite(job.data)) return -1;
    }
}

// Deletes an output file of this run, with the picture file an XXX output is written with (inside
// the ZIP file too, where the writer puts it beside an entry).
void DeleteOutput(const char* path, FileTypeId target) {
    DeleteDesignFile(path, false);
    char picture[ZipPathSize];
    if (target == FileTypeXxx && ChangePathExtension(path, "bmc", picture)) DeleteDesignFile(picture, false);
}

void DeleteOutputs(const ConvertedDesign& design, int32_t count, FileTypeId target) {
    char path[ZipPathSize];
    if (design.partCount == 0) {
        DeleteOutput(design.output, target);
        return;
    }
    for (int32_t k = 1; k <= count; ++k)
        if (MakePartName(design.output, k, path)) DeleteOutput(path, target);
}

// True when every output loads as a design with stitches.
bool OutputsLoad(const ConvertedDesign& design, FileTypeId target) {
    char path[ZipPathSize];
    for (int32_t k = 1; ConvertedFilePath(design, k, path); ++k) {
        int32_t result = ResultOk;
        void* loaded = LoadDesign(target, path, nullptr, &result, 0);
        bool sound = loaded != nullptr && result == ResultOk && static_cast<Design*>(loaded)->records != nullptr;
        FreeDesignObject(target, loaded);
        if (!sound) return false;
    }
    return true;
}

// Writes the design whole, or its parts; answers a ConvertOutcome (ConvertDone when all written).
int32_t WriteOutputs(Design* loaded, const OutputName& name, const ConversionJob& job, ConvertedDesign* design) {
    if (design->partCount == 0) {
        int32_t result = WriteAsking(loaded, name.path, name.baseName, job, true);
        return result == ResultOk ? ConvertDone : result < 0 ? ConvertStopped : ConvertNotSaved;
    }
    for (int32_t k = 1; k <= design->partCount; ++k) {
        char path[ZipPathSize];
        // Each part is labelled from the base name without any "-2", so that a repeated
        // conversion writes the same bytes and is found to be a duplicate.
        std::string label = std::string(name.baseName) + "-" + char('a' + k - 1);
        Design* part = MakePartName(name.path, k, path) ? MakeDesignPart(loaded, k) : nullptr;
        int32_t result = part != nullptr ? WriteAsking(part, path, label.c_str(), job, true) : ResultNoMemory;
        FreeDesign(part);
        if (result != ResultOk) {
            // No design is left half-split on disk.
            DeleteOutputs(*design, k - 1, job.target);
            return result < 0 ? ConvertStopped : ConvertNotSaved;
        }
    }
    return ConvertDone;
}

} // namespace

ConversionChoices LoadConversionChoices(SettingTextRead read) {
    ConversionChoices choices = {};
    choices.filesToConvert = ConvertPage;
    choices.filesToDisplay = DisplayConverted;
    choices.fit = DefaultFitSettings();
    char text[SettingText];
    if (read(SettingConvertTo, text, sizeof text)) {
        FileTypeId type = FileTypeOfExtension(text);
        if (type > 0 && IsConversionTarget(type)) choices.target = type;
    }
    if (read(SettingFilesToConvert, text, sizeof text)) {
        int32_t choice = ChoiceOf(text, FilesToConvertTexts, 3);
        if (choice != 0) choices.filesToConvert = choice;
    }
    if (read(SettingFilesToDisplay, text, sizeof text)) {
        int32_t choice = ChoiceOf(text, FilesToDisplayTexts, 3);
        if (choice != 0) choices.filesToDisplay = choice;
    }
    if (read(SettingRotateIfNecessary, text, sizeof text)) choices.fit.rotateAllowed = !SameTextIgnoringCase(text, "NO");
    if (read(SettingScaleIfNecessary, text, sizeof text)) choices.fit.shrinkAllowed = SameTextIgnoringCase(text, "YES");
    if (read(SettingMaxToScale, text, sizeof text)) {
        long percent = strtol(text, nullptr, 10);
        choices.fit.maximumShrink = int32_t(percent < 0 ? 0 : percent > MaxShrinkRead ? MaxShrinkRead : percent);
    }
    if (read(SettingConvertIfOversized, text, sizeof text))
        choices.fit.convertIfOversized = SameTextIgnoringCase(text, "YES");
    if (read(SettingMinimumHoopMargin, text, sizeof text)) {
        // A margin too large for any hoop is kept as written: fitting then uses none.
        long margin = strtol(text, nullptr, 10);
        choices.fit.hoopMargin = int32_t(margin < 0 ? 0 : margin > INT32_MAX ? INT32_MAX : margin);
    }
    return choices;
}

void SaveConversionChoices(const ConversionChoices& choices, SettingTextWrite write) {
    if (choices.target > 0) write(SettingConvertTo, FileTypeExtension(choices.target));
    if (choices.filesToConvert >= 1 && choices.filesToConvert <= 3)
        write(SettingFilesToConvert, FilesToConvertTexts[choices.filesToConvert - 1]);
    if (choices.filesToDisplay >= 1 && choices.filesToDisplay <= 3)
        write(SettingFilesToDisplay, FilesToDisplayTexts[choices.filesToDisplay - 1]);
    write(SettingRotateIfNecessary, choices.fit.rotateAllowed ? "YES" : "NO");
    write(SettingScaleIfNecessary, choices.fit.shrinkAllowed ? "YES" : "NO");
    char number[16];
    snprintf(number, sizeof number, "%d", int(choices.fit.maximumShrink));
    write(SettingMaxToScale, number);
    write(SettingConvertIfOversized, choices.fit.convertIfOversized ? "YES" : "NO");
    snprintf(number, sizeof number, "%d", int(choices.fit.hoopMargin));
    write(SettingMinimumHoopMargin, number);
}

bool MakeOutputName(const char* source, FileTypeId target, bool intoZip, bool split, bool resized, OutputName* out) {
    // Outputs keep the source's folders and name in their own case, whatever case the path came in.
    char stored[ZipPathSize];
    NameParts parts;
    SplitName(StoredDesignPath(source, stored) ? stored : source, &parts);
    if (parts.zip[0] != 0 && !intoZip) {
        // Beside the ZIP file, under the entry's own name.
        parts.folder.assign(parts.zip, size_t(PathFileName(parts.zip) - parts.zip));
        parts.zip[0] = 0;
    }
    std::string base = parts.base + (resized ? "#" : "");
    std::string extension = parts.extension;
    if (target != FileTypeNone) {
        extension = FileTypeExtension(target);
        for (char& c : extension) c = char(LowerCase1252((unsigned char)c));
    }
    if (extension.empty() || base.size() >= ZipNameSize) return false;
    memcpy(out->baseName, base.c_str(), base.size() + 1);
    out->lastExisting[0] = 0;
    auto taken = [split](const char* path) { return split ? AnyPartExists(path) : DesignFileExists(path); };
    if (!JoinName(parts, base, extension, out->path)) return false;
    for (int number = 2; taken(out->path); ++number) {
        if (number > 9999) return false;
        memcpy(out->lastExisting, out->path, sizeof out->path);
        if (!JoinName(parts, base + "-" + std::to_string(number), extension, out->path)) return false;
    }
    return true;
}

bool NumberedName(const char* path, int32_t number, char* out) {
    NameParts parts;
    SplitName(path, &parts);
    return JoinName(parts, parts.base + "-" + std::to_string(number), parts.extension, out);
}

bool MakePartName(const char* path, int32_t part, char* out) {
    if (part < 1 || part > MaxSplitParts) return false;
    NameParts parts;
    SplitName(path, &parts);
    return JoinName(parts, parts.base + "-" + char('a' + part - 1), parts.extension, out);
}

bool FilesIdentical(const char* a, const char* b) {
    std::vector<uint8_t> first, second;
    return ReadAnyFile(a, &first) && ReadAnyFile(b, &second) && first == second;
}

bool PartsIdentical(const char* a, const char* b) {
    char partA[ZipPathSize], partB[ZipPathSize];
    for (int32_t k = 1; k <= MaxSplitParts; ++k) {
        if (!MakePartName(a, k, partA) || !MakePartName(b, k, partB)) return false;
        bool hasA = DesignFileExists(partA), hasB = DesignFileExists(partB);
        if (!hasA && !hasB) return true;
        if (hasA != hasB || !FilesIdentical(partA, partB)) return false;
    }
    return true;
}

void ConversionSummary(const ConversionCounts& counts, bool convertIfOversized, char* text, size_t size) {
    if (size == 0) return;
    const struct {
        int32_t count;
        const char* line;
    } lines[] = {
        {counts.notRead, "\n\n%d designs could not be successfully read."},
        {counts.objectBased, "\n\n%d designs are object-based and have no stitch data."},
        {counts.notSaved, "\n\n%d designs could not be successfully saved."},
        {counts.refusedSplitCount, nullptr}, // the refused splits' own lines
        {counts.duplicates,
         "\n\n%d designs were converted but exactly matched a previously converted file, and so were deleted."},
        {counts.notFitting, convertIfOversized ? "\n\n%d designs do not fit in the new hoop."
                                               : "\n\n%d designs will not fit in the new hoop and were not converted."},
        {counts.rotated, "\n\n%d designs were rotated in order to fit in the new hoop."},
        {counts.scaled, "\n\n%d designs were scaled and possibly rotated in order to fit in the new hoop."},
    };
    size_t at = size_t(snprintf(text, size, "%d designs were Converted.", int(counts.converted)));
    for (const auto& line : lines) {
        if (line.count == 0 || at >= size) continue;
        if (line.line == nullptr) {
            at += size_t(snprintf(text + at, size - at, "%s", counts.refusedSplits.c_str()));
            int32_t unnamed = counts.refusedSplitCount - NamedRefusedSplits;
            if (unnamed > 0 && at < size) at += size_t(snprintf(text + at, size - at, "\n... and %d more.", int(unnamed)));
            continue;
        }
        at += size_t(snprintf(text + at, size - at, line.line, int(line.count)));
    }
}

int32_t ConvertDesignFile(const char* source, const ConversionJob& job, ConvertedDesign* design) {
    *design = ConvertedDesign{};
    FileTypeId type = FileTypeOfPath(source);
    if (type < 1 || !IsStitchFileType(type) || type == job.target) return design->outcome = ConvertPassedOver;
    int32_t result = ResultOk;
    Design* loaded = static_cast<Design*>(LoadDesign(type, source, nullptr, &result, 0));
    if (result == ResultObjectBased || (loaded != nullptr && result == ResultOk && loaded->records == nullptr)) {
        FreeDesignObject(type, loaded);
        return design->outcome = ConvertObjectBased;
    }
    if (loaded == nullptr || result != ResultOk) {
        FreeDesignObject(type, loaded);
        return design->outcome = ConvertNotRead;
    }
    FitSettings fit = job.fit;
    loaded->fitSettings = &fit;
    SplitCriteria criteria = job.split != nullptr ? *job.split : SplitCriteria{};
    loaded->splitCriteria = job.split != nullptr ? &criteria : nullptr;
    design->fit = FitDesignToHoop(loaded, job.target);
    int32_t outcome = ConvertDone;
    if (design->fit == FitNone && !fit.convertIfOversized) {
        outcome = ConvertTooBig;
    } else if (job.split != nullptr) {
        int32_t cut = SplitDesign(loaded, &design->partsNeeded);
        if (cut == SplitTooManyParts) CopyShownFileName(source, design->name);
        if (cut == SplitDone) design->partCount = loaded->partCount;
        if (cut == SplitTooManyParts || cut == SplitNoMemory) outcome = ConvertNotSaved;
    }
    OutputName name;
    if (outcome == ConvertDone &&
        !MakeOutputName(source, job.target, job.intoZip, design->partCount > 0, design->fit == FitScaled, &name))
        outcome = ConvertNotSaved;
    if (outcome == ConvertDone) {
        memcpy(design->output, name.path, sizeof name.path);
        outcome = WriteOutputs(loaded, name, job, design);
    }
    loaded->fitSettings = nullptr;
    loaded->splitCriteria = nullptr;
    FreeDesignObject(type, loaded);
    if (outcome == ConvertDone && name.lastExisting[0] != 0 &&
        (design->partCount == 0 ? FilesIdentical(name.path, name.lastExisting)
                                : PartsIdentical(name.path, name.lastExisting))) {
        DeleteOutputs(*design, design->partCount, job.target);
        outcome = ConvertDuplicate;
    }
    if (outcome == ConvertDone && job.verify) {
        design->verified = OutputsLoad(*design, job.target);
        if (!design->verified) {
            DeleteOutputs(*design, design->partCount, job.target);
            outcome = ConvertNotSaved;
        }
    }
    if (outcome != ConvertDone && outcome != ConvertDuplicate) design->output[0] = 0;
    return design->outcome = outcome;
}

void CountConversion(const ConvertedDesign& design, ConversionCounts* counts) {
    switch (design.outcome) {
    case ConvertNotRead: counts->notRead++; break;
    case ConvertObjectBased: counts->objectBased++; break;
    case ConvertTooBig: counts->notFitting++; break;
    case ConvertNotSaved:
        counts->notSaved++;
        if (design.partsNeeded > 0 && counts->refusedSplitCount++ < NamedRefusedSplits) {
            char line[DesignNameSize + 96];
            if (design.partsNeeded >= SplitPartsCounted)
                snprintf(line, sizeof line, "\n%s: a split would need %d or more parts; at most %d are made.",
                         design.name, int(SplitPartsCounted), int(SplitPartLimit));
            else
                snprintf(line, sizeof line, "\n%s: a split would need %d parts; at most %d are made.", design.name,
                         int(design.partsNeeded), int(SplitPartLimit));
            counts->refusedSplits += line;
        }
        break;
    case ConvertDuplicate: counts->duplicates++; break;
    case ConvertDone:
        counts->converted++;
        if (design.fit == FitNone) counts->notFitting++;
        if (design.fit == FitTurned) counts->rotated++;
        if (design.fit == FitScaled) counts->scaled++;
        break;
    }
}

bool ConvertedFilePath(const ConvertedDesign& design, int32_t k, char* path) {
    if (design.outcome != ConvertDone || design.output[0] == 0) return false;
    if (design.partCount == 0) {
        if (k != 1) return false;
        memcpy(path, design.output, sizeof design.output);
        return true;
    }
    return k >= 1 && k <= design.partCount && MakePartName(design.output, k, path);
}

bool DeleteConvertedSource(const char* source, const ConvertedDesign& design) {
    if (design.outcome != ConvertDone || !design.verified) return false;
    char path[ZipPathSize];
    for (int32_t k = 1; ConvertedFilePath(design, k, path); ++k)
        if (SameTextIgnoringCase(path, source)) return false;
    return DeleteDesignFile(source, false);
}

int32_t ExtractDesignFile(const char* entry, bool verify, ExtractRetry retry, void* data, ExtractedFile* file) {
    *file = ExtractedFile{};
    if (!IsZipEntryPath(entry)) return file->outcome = ExtractPassedOver;
    OutputName name;
    if (!MakeOutputName(entry, FileTypeNone, false, false, false, &name)) return file->outcome = ExtractNotSaved;
    while (!ExtractZipEntry(entry, name.path))
        if (retry == nullptr || !retry(entry, data)) return file->outcome = ExtractStopped;
    if (name.lastExisting[0] != 0 && FilesIdentical(name.path, name.lastExisting)) {
        DeleteDesignFile(name.path, false);
        return file->outcome = ExtractDuplicate;
    }
    memcpy(file->output, name.path, sizeof name.path);
    if (verify) file->verified = FilesIdentical(entry, name.path);
    return file->outcome = ExtractDone;
}

bool DeleteExtractedSource(const char* entry, const ExtractedFile& file) {
    if (file.outcome != ExtractDone || !file.verified || !IsZipEntryPath(entry)) return false;
    return DeleteDesignFile(entry, false);
}

void CountExtraction(const ExtractedFile& file, ExtractionCounts* counts) {
    if (file.outcome == ExtractDone) counts->extracted++;
    if (file.outcome == ExtractNotSaved) counts->notSaved++;
    if (file.outcome == ExtractDuplicate) counts->duplicates++;
}

void ExtractionSummary(const ExtractionCounts& counts, char* text, size_t size) {
    if (size == 0) return;
    size_t at = size_t(snprintf(text, size, "%d files were Extracted.", int(counts.extracted)));
    if (counts.notSaved != 0 && at < size)
        at += size_t(snprintf(text + at, size - at, "\n\n%d files could not be successfully saved.", int(counts.notSaved)));
    if (counts.duplicates != 0 && at < size)
        snprintf(text + at, size - at,
                 "\n\n%d files were extracted but exactly matched a previously extracted file, and so were deleted.",
                 int(counts.duplicates));
}
