#include "file_tree_text.h"

#include <stdio.h>
#include <string.h>

#include "file_types.h"
#include "storage/text_case.h"

const char AllSupportedTypes[] = "All Supported Types";

namespace {

bool IsLetter(unsigned char c) { return UpperCase1252(c) != c || LowerCase1252(c) != c || c == 0xDF; }

// Copies at most `size` - 1 characters and always ends the copy.
void CopyText(char* buffer, size_t size, const char* text) {
    if (size == 0) return;
    size_t length = strlen(text);
    if (length >= size) length = size - 1;
    memcpy(buffer, text, length);
    buffer[length] = 0;
}

// The extension part of a name: from its last dot after the last folder separator, or null.
const char* ExtensionOf(const char* name) {
    const char* dot = nullptr;
    for (const char* c = name; *c != 0; ++c) {
        if (*c == '.') dot = c;
        else if (*c == '\\' || *c == '/') dot = nullptr;
    }
    return dot;
}

// Walks the pieces of a filter text (split at semicolons and commas, at most 250 characters of
// it), handing each piece's extension, spaces trimmed, to `use`. A piece without a dot is taken
// as the extension itself, with a dot put in front; empty pieces are skipped.
template <typename Use> void ForEachExtension(const char* text, Use use) {
    char copy[FilterTextLimit + 1];
    CopyText(copy, sizeof(copy), text);
    char* piece = copy;
    for (;;) {
        char* end = piece + strcspn(piece, ";,");
        bool last = *end == 0;
        *end = 0;
        while (*piece == ' ' || *piece == '\t') ++piece;
        size_t length = strlen(piece);
        while (length > 0 && (piece[length - 1] == ' ' || piece[length - 1] == '\t')) piece[--length] = 0;
        if (length > 0) {
            char extension[FilterTextLimit + 2];
            const char* dot = ExtensionOf(piece);
            if (dot != nullptr) {
                CopyText(extension, sizeof(extension), dot);
            } else {
                extension[0] = '.';
                CopyText(extension + 1, sizeof(extension) - 1, piece);
            }
            if (extension[1] != 0) use(extension);
        }
        if (last) break;
        piece = end + 1;
    }
}

void LowerText(char* text) {
    for (; *text != 0; ++text) *text = static_cast<char>(LowerCase1252(static_cast<unsigned char>(*text)));
}

} // namespace

void TitleCase(char* text) {
    bool wordStart = true;
    for (unsigned char* c = reinterpret_cast<unsigned char*>(text); *c != 0; ++c) {
        *c = wordStart ? UpperCase1252(*c) : LowerCase1252(*c);
        if (*c == ' ' || *c == '-') wordStart = true;
        else if (IsLetter(*c) || (*c >= '0' && *c <= '9') || *c == '\\') wordStart = false;
    }
}

void SetExtensionFilter(ExtensionFilter* filter, const char* text) {
    memset(filter->entries, 0, sizeof(filter->entries));
    if (text == nullptr) return;
    if (SameTextIgnoringCase(text, AllSupportedTypes)) {
        CopyText(filter->entries, sizeof(filter->entries), AllSupportedTypes);
        return;
    }
    size_t used = 0;
    ForEachExtension(text, [&](const char* extension) {
        size_t length = strlen(extension);
        // Room for the entry, its zero and the empty entry that ends the list.
        if (used + length + 2 > sizeof(filter->entries)) return;
        memcpy(filter->entries + used, extension, length + 1);
        used += length + 1;
    });
}

void ExtensionFilterText(const ExtensionFilter* filter, char* buffer, size_t size) {
    if (size == 0) return;
    buffer[0] = 0;
    if (SameTextIgnoringCase(filter->entries, AllSupportedTypes)) {
        CopyText(buffer, size, AllSupportedTypes);
        return;
    }
    size_t used = 0;
    for (const char* entry = filter->entries; *entry != 0 && entry < filter->entries + FilterSize;
         entry += strlen(entry) + 1) {
        size_t length = strlen(entry) + (used > 0 ? 1 : 0);
        if (used + length + 1 > size) break;
        if (used > 0) buffer[used++] = ';';
        strcpy(buffer + used, entry);
        used += strlen(entry);
    }
}

bool ExtensionFilterPasses(const ExtensionFilter* filter, const char* name) {
    if (SameTextIgnoringCase(filter->entries, ".*")) return true;
    const char* extension = ExtensionOf(name);
    if (SameTextIgnoringCase(filter->entries, AllSupportedTypes))
        return extension != nullptr && FileTypeOfExtension(extension + 1) > 0;
    if (extension == nullptr) return false;
    for (const char* entry = filter->entries; *entry != 0; entry += strlen(entry) + 1)
        if (SameTextIgnoringCase(entry, extension)) return true;
    return false;
}

void FormatDriveDescription(const DriveFacts& facts, int mode, char* buffer, size_t size) {
    if (size == 0) return;
    buffer[0] = 0;
    if (facts.kind == DriveRemovable || facts.kind == DriveCdRom) {
        if (mode == 2) {
            CopyText(buffer, size, facts.kind == DriveRemovable ? "Removable Disk" : "CD ROM");
            return;
        }
        if (!facts.diskPresent) {
            // Title-cased only when it becomes an item text.
            snprintf(buffer, size, "empty (%s)", facts.drive);
            return;
        }
    }
    char label[TreeTextSize];
    bool haveLabel = false, network = false;
    if (facts.kind == DriveRemote && facts.networkFound && facts.remoteName != nullptr) {
        // \\server\share: the first two parts between backslashes.
        // Each part is cut so that "share on 'server'" always fits an item text.
        char server[120] = "", share[120] = "";
        const char* at = facts.remoteName;
        for (int part = 0; part < 2; ++part) {
            while (*at == '\\') ++at;
            size_t length = strcspn(at, "\\");
            char* target = part == 0 ? server : share;
            if (length >= sizeof(server)) length = sizeof(server) - 1;
            memcpy(target, at, length);
            target[length] = 0;
            at += strcspn(at, "\\");
        }
        TitleCase(server);
        TitleCase(share);
        snprintf(label, sizeof(label), "%s on '%s'", share, server);
        haveLabel = network = true;
    } else if (facts.labelRead && facts.label != nullptr && facts.label[0] != 0) {
        CopyText(label, sizeof(label), facts.label);
        haveLabel = true;
    }
    if (!haveLabel) {
        if (mode == 1) snprintf(buffer, size, "(%s)", facts.drive);
    } else if (mode == 1) {
        snprintf(buffer, size, "%s (%s)", label, facts.drive);
    } else {
        CopyText(buffer, size, label);
    }
    if (!network) TitleCase(buffer);
}

bool JoinTreePath(const char* parent, const char* text, char* buffer) {
    size_t parentLength = strlen(parent), textLength = strlen(text);
    if (parentLength + 1 + textLength + 1 > TreePathSize) {
        buffer[0] = 0;
        return false;
    }
    memmove(buffer, parent, parentLength);
    buffer[parentLength] = '\\';
    memcpy(buffer + parentLength + 1, text, textLength + 1);
    return true;
}

bool FolderPartOfPath(const char* path, char* buffer) {
    const char* slash = strrchr(path, '\\');
    size_t length = slash != nullptr ? size_t(slash - path) : strlen(path);
    if (length + 2 > TreePathSize) {
        buffer[0] = 0;
        return false;
    }
    memmove(buffer, path, length);
    buffer[length] = '\\';
    buffer[length + 1] = 0;
    return true;
}

void BuildAllowedExtensions(const char* choices, char* buffer, size_t size) {
    if (size < 2) return;
    strcpy(buffer, ";");
    size_t used = 1;
    ForEachExtension(choices, [&](const char* extension) {
        char lower[FilterTextLimit + 2];
        CopyText(lower, sizeof(lower), extension);
        LowerText(lower);
        size_t length = strlen(lower);
        // "All Supported Types" names no extension: its piece has no dot and contains spaces.
        if (strchr(lower, ' ') != nullptr) return;
        if (used + length + 2 > size) return;
        memcpy(buffer + used, lower, length);
        used += length;
        buffer[used++] = ';';
        buffer[used] = 0;
    });
}

bool CheckTypedExtensions(const char* text, const char* allowed, char* replacement) {
    replacement[0] = 0;
    bool passes = true, everything = false;
    ForEachExtension(text, [&](const char* extension) {
        char lower[FilterTextLimit + 4];
        CopyText(lower + 1, sizeof(lower) - 2, extension);
        LowerText(lower + 1);
        if (strcmp(lower + 1, ".*") == 0) {
            everything = true;
            return;
        }
        // Whole entries only: ".pe" is not allowed because ".pes" is.
        lower[0] = ';';
        strcat(lower, ";");
        if (strstr(allowed, lower) == nullptr) passes = false;
    });
    if (everything) {
        CopyText(replacement, TreePathSize, allowed);
        return true;
    }
    return passes;
}

int ZipModeOfChoice(int choice) { return choice >= 1 && choice <= 3 ? choice : 2; }
