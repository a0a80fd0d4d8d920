#include "tools/convert.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/zip_folders.h"
#include "design/frame.h"
#include "services/file_types.h"
#include "services/settings.h"
#include "services/text_case.h"

namespace {

enum { SettingText = SettingValueSize };

const char* const FilesToConvertTexts[] = {"Selection", "Page", "Catalog"};
const char* const FilesToDisplayTexts[] = {"Converted", "Original", "Both"};
const int32_t MaxShrinkRead = 50;

// The 1-based position of `text` among `texts`, or 0.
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
    if (parts.zip[0] != 0) return name.size() < ZipNameSize && MakeVirtualZipPath(out, parts.zip, name.c_str());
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
        long margin = strtol(text, nullptr, 10);
        choices.fit.hoopMargin = int32_t(margin < 0 ? 0 : margin > 500 ? 500 : margin);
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
    NameParts parts;
    SplitName(source, &parts);
    if (parts.zip[0] != 0 && !intoZip) {
        // Beside the ZIP file, under the entry's own name.
        parts.folder.assign(parts.zip, size_t(PathFileName(parts.zip) - parts.zip));
        parts.zip[0] = 0;
    }
    std::string base = parts.base + (resized ? "#" : "");
    std::string extension = FileTypeExtension(target);
    for (char& c : extension) c = char(LowerCase1252((unsigned char)c));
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
        at += size_t(snprintf(text + at, size - at, line.line, int(line.count)));
    }
}
