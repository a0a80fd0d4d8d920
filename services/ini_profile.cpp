#include "ini_profile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "storage/platform.h"
#include "storage/text_case.h"

namespace {

// An ini file larger than this is not a settings file; it is neither read nor rewritten.
const long MaxIniFileSize = 16L << 20;

// White space as the profile functions see it, with the old end-of-file mark Ctrl-Z.
bool IsIniSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x1A;
}

bool SameName(const char* a, size_t aLength, const char* b, size_t bLength) {
    if (aLength != bLength) return false;
    for (size_t i = 0; i < aLength; ++i)
        if (UpperCase1252(static_cast<unsigned char>(a[i])) != UpperCase1252(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A name given by the caller, trimmed of white space at both ends.
struct Name {
    const char* start;
    size_t length;
};

Name TrimmedName(const char* text) {
    while (*text != 0 && IsIniSpace(*text)) ++text;
    size_t length = strlen(text);
    while (length > 0 && IsIniSpace(text[length - 1])) --length;
    return Name{text, length};
}

// One line of the file: where its bytes are (its line break included) and what it says.
struct Line {
    size_t start, end;           // the whole line with its line break
    bool isSection = false;      // "[name]"
    bool isEntry = false;        // anything else that is not blank
    bool hasValue = false;       // the entry has "="
    size_t nameStart = 0, nameEnd = 0;   // section or key name
    size_t valueStart = 0, valueEnd = 0; // value, trimmed
};

// Splits the text into lines as the profile functions do: at LF, or at CR where no LF follows.
std::string::size_type NextLineEnd(const std::string& text, size_t from) {
    size_t at = text.find('\n', from);
    if (at == std::string::npos) at = text.find('\r', from);
    return at == std::string::npos ? text.size() : at + 1;
}

Line ParseLine(const std::string& text, size_t start, size_t end) {
    Line line;
    line.start = start;
    line.end = end;
    size_t first = start, last = end;
    while (first < last && IsIniSpace(text[first])) ++first;
    while (last > first && IsIniSpace(text[last - 1])) --last;
    if (first == last) return line;
    if (text[first] == '[') {
        size_t close = last;
        while (close > first && text[close - 1] != ']') --close;
        if (close > first + 1) { // the last "]" is at close - 1, after the "["
            line.isSection = true;
            line.nameStart = first + 1;
            line.nameEnd = close - 1;
            while (line.nameStart < line.nameEnd && IsIniSpace(text[line.nameStart])) ++line.nameStart;
            while (line.nameEnd > line.nameStart && IsIniSpace(text[line.nameEnd - 1])) --line.nameEnd;
            return line;
        }
    }
    line.isEntry = true;
    size_t equals = text.find('=', first);
    if (equals == std::string::npos || equals >= last) {
        line.nameStart = first;
        line.nameEnd = last;
        return line;
    }
    line.hasValue = true;
    size_t nameEnd = equals;
    while (nameEnd > first && IsIniSpace(text[nameEnd - 1])) --nameEnd;
    size_t valueStart = equals + 1;
    while (valueStart < last && IsIniSpace(text[valueStart])) ++valueStart;
    line.nameStart = first;
    line.nameEnd = nameEnd;
    line.valueStart = valueStart;
    line.valueEnd = last;
    return line;
}

// Where a key of a section is, or would go, in the file's text.
struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    Line key;                 // the entry, when found
    size_t sectionEnd = 0;    // end of the section's last non-blank line, when the section is found
};

Place FindKey(const std::string& text, Name section, Name key) {
    Place place;
    bool inSection = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = NextLineEnd(text, start);
        Line line = ParseLine(text, start, end);
        start = end;
        if (line.isSection) {
            // Only the first section of a name counts.
            if (place.sectionFound) break;
            inSection = SameName(text.data() + line.nameStart, line.nameEnd - line.nameStart, section.start,
                                 section.length);
            if (inSection) {
                place.sectionFound = true;
                place.sectionEnd = line.end;
            }
            continue;
        }
        if (!inSection || !line.isEntry) continue;
        place.sectionEnd = line.end;
        if (SameName(text.data() + line.nameStart, line.nameEnd - line.nameStart, key.start, key.length)) {
            place.keyFound = true;
            place.key = line;
            break;
        }
    }
    return place;
}

// The whole file; false when it exists but cannot be read (or is far too large for an ini file).
// A missing file reads as empty, with `exists` false.
bool ReadWholeFile(const char* path, std::string* text, bool* exists) {
    text->clear();
    *exists = false;
    struct stat status;
    if (stat(path, &status) != 0) return true;
    *exists = true;
    if (!S_ISREG(status.st_mode)) return false;
    FILE* file = fopen(path, "rb");
    if (file == nullptr) return false;
    bool ok = true;
    char chunk[4096];
    for (;;) {
        size_t count = fread(chunk, 1, sizeof chunk, file);
        text->append(chunk, count);
        if (text->size() > size_t(MaxIniFileSize)) {
            ok = false;
            break;
        }
        if (count < sizeof chunk) {
            ok = ferror(file) == 0;
            break;
        }
    }
    fclose(file);
    return ok;
}

bool HasLineBreak(const char* text) { return strchr(text, '\n') != nullptr || strchr(text, '\r') != nullptr; }

// Writes `text` beside `path` and puts it in the file's place only when every byte is on disk.
bool ReplaceWholeFile(const char* path, const std::string& text) {
    std::string temporary = std::string(path) + ".wr~tmp";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    if (fclose(file) != 0) written = false;
    if (written && ReplaceFileWith(temporary.c_str(), path)) return true;
    remove(temporary.c_str());
    return false;
}

} // namespace

int IniReadText(const char* file, const char* section, const char* key, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = 0;
    if (file == nullptr || section == nullptr || key == nullptr) return 0;
    std::string text;
    bool exists = false;
    if (!ReadWholeFile(file, &text, &exists)) return 0;
    Place place = FindKey(text, TrimmedName(section), TrimmedName(key));
    if (!place.keyFound || !place.key.hasValue) return 0;
    size_t start = place.key.valueStart, end = place.key.valueEnd;
    // A value in matching quotes is read without them.
    if (end - start >= 2 && (text[start] == '"' || text[start] == '\'') && text[end - 1] == text[start]) {
        ++start;
        --end;
    }
    size_t length = end - start;
    const char* zero = static_cast<const char*>(memchr(text.data() + start, 0, length));
    if (zero != nullptr) length = size_t(zero - (text.data() + start));
    if (length > size_t(size - 1)) length = size_t(size - 1);
    memcpy(buffer, text.data() + start, length);
    buffer[length] = 0;
    return int(length);
}

int IniWriteText(const char* file, const char* section, const char* key, const char* value) {
    if (file == nullptr || file[0] == 0 || section == nullptr || key == nullptr || value == nullptr) return false;
    Name sectionName = TrimmedName(section), keyName = TrimmedName(key);
    if (sectionName.length == 0 || keyName.length == 0) return false;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (memchr(keyName.start, '=', keyName.length) != nullptr || keyName.start[0] == '[') return false;
    // A section name with "]" in it would read back as a shorter name.
    if (memchr(sectionName.start, ']', sectionName.length) != nullptr) return false;

    std::string text;
    bool exists = false;
    if (!ReadWholeFile(file, &text, &exists)) return false;
    if (exists) {
        // A read-only file stays as it is, whoever runs the program.
        struct stat status;
        if (stat(file, &status) != 0 || (status.st_mode & S_IWUSR) == 0) return false;
    }

    Place place = FindKey(text, sectionName, keyName);
    std::string updated;
    if (place.keyFound) {
        const Line& line = place.key;
        // The key keeps its name, indentation and place; the line keeps its line break.
        size_t breakStart = line.end;
        while (breakStart > line.start && (text[breakStart - 1] == '\n' || text[breakStart - 1] == '\r'))
            --breakStart;
        std::string replacement = text.substr(line.nameStart, line.nameEnd - line.nameStart) + "=" + value;
        if (text.compare(line.nameStart, breakStart - line.nameStart, replacement) == 0) return true; // unchanged
        updated = text.substr(0, line.nameStart) + replacement + text.substr(breakStart);
    } else {
        std::string entry = std::string(keyName.start, keyName.length) + "=" + value + "\r\n";
        size_t at = place.sectionFound ? place.sectionEnd : text.size();
        std::string before = text.substr(0, at);
        if (!before.empty() && before.back() != '\n' && before.back() != '\r') before += "\r\n";
        if (!place.sectionFound) before += "[" + std::string(sectionName.start, sectionName.length) + "]\r\n";
        updated = before + entry + text.substr(at);
    }
    return ReplaceWholeFile(file, updated);
}
