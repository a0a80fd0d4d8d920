#include "app/find_rules.h"

#include <string.h>

#include <string>

#include "storage/text_case.h"

namespace {

bool SameLetter(char a, char b) { return UpperCase1252((unsigned char)a) == UpperCase1252((unsigned char)b); }

// `text` split at its last dot into name and extension (the extension without the dot).
void SplitName(const std::string& text, std::string* name, std::string* extension) {
    size_t dot = text.rfind('.');
    *name = dot == std::string::npos ? text : text.substr(0, dot);
    *extension = dot == std::string::npos ? std::string() : text.substr(dot + 1);
}

bool PartMatches(const std::string& text, const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return true;
        if (i >= text.size()) return false;
        if (pattern[i] != '?' && !SameLetter(pattern[i], text[i])) return false;
    }
    return true;
}

// The name of a file or folder item: after the last path separator.
std::string LastName(const std::string& text) {
    size_t slash = text.find_last_of("\\/");
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

bool ContainsTextIgnoringCase(const char* text, size_t size, const char* wanted) {
    size_t length = wanted != nullptr ? strlen(wanted) : 0;
    if (length == 0) return true;
    if (text == nullptr || size < length) return false;
    for (size_t at = 0; at + length <= size; ++at) {
        size_t i = 0;
        while (i < length && SameLetter(text[at + i], wanted[i])) ++i;
        if (i == length) return true;
    }
    return false;
}

bool MatchesNamePattern(const char* itemText, const char* pattern) {
    if (itemText == nullptr || pattern == nullptr) return false;
    std::string patternName, patternExtension;
    SplitName(pattern, &patternName, &patternExtension);
    std::string text = itemText;
    // A ZIP entry listed as a file: "z.zip<entry" or "entry>z.zip".
    size_t before = text.find('<'), after = text.find('>');
    if (before != std::string::npos || after != std::string::npos) {
        std::string zip = before != std::string::npos ? text.substr(0, before) : text.substr(after + 1);
        std::string entry = before != std::string::npos ? text.substr(before + 1) : text.substr(0, after);
        bool zipPattern = patternExtension.size() == 3 && SameLetter(patternExtension[0], 'z') &&
                          SameLetter(patternExtension[1], 'i') && SameLetter(patternExtension[2], 'p');
        text = zipPattern ? zip : entry;
    }
    std::string name, extension;
    SplitName(LastName(text), &name, &extension);
    return PartMatches(name, patternName) && (patternExtension.empty() || PartMatches(extension, patternExtension));
}
