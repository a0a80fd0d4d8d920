// Letter case as the Windows ANSI code page 1252 has it: ASCII and the accented Latin letters.
// Names, setting values and extensions are compared without regard to case through these.
#pragma once

// The upper-case partner of a letter; any other character unchanged.
unsigned char UpperCase1252(unsigned char c);
// The lower-case partner of a letter; any other character unchanged.
unsigned char LowerCase1252(unsigned char c);
// Whether the two texts are equal without regard to case.
bool SameTextIgnoringCase(const char* a, const char* b);
