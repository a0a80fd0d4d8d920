// What Find compares: a text in a design's notes or a text file, and a name pattern against the
// catalog's file and folder names.
#pragma once

#include <stddef.h>

// Whether `text` (`size` bytes, not terminated) holds `wanted` anywhere, letters compared without
// regard to case in the Windows code page 1252. An empty `wanted` is in every text.
bool ContainsTextIgnoringCase(const char* text, size_t size, const char* wanted);

// Whether a catalog item's text matches a name pattern. Name and extension are compared apart,
// position by position along the pattern: "?" takes any one character, "*" ends that part as a
// match, any other character must equal the text's (without regard to case); the text part may
// go on after the pattern part ends, and an empty pattern extension takes any extension. A ZIP
// entry listed as a file ("z.zip<entry.pes" or "entry.pes>z.zip") is tested by its ZIP file's
// name when the pattern's extension is "zip", else by the entry's own name.
bool MatchesNamePattern(const char* itemText, const char* pattern);
