// Keys of an ini file read and written the way the Windows profile functions
// (GetPrivateProfileStringA, WritePrivateProfileStringA) do, on any system.
//
// The file: lines ended by LF or CRLF (a file without any LF is split at CR). Each line is
// trimmed of white space at both ends; "[name]" starts a section (the name runs to the last
// "]" of the line); "key = value" is an entry of the current section. Names and values are
// trimmed of white space. Section and key are matched without regard to case (in the Windows
// ANSI code page, 1252); only the first section of a name is searched, and the first entry of a
// key in it.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Copies the value of `key` in `section` of `file` into `buffer` (`size` bytes with the
// terminating zero) and answers its length. A value enclosed in matching single or double quotes
// loses them; a longer value is cut to size - 1 characters. A missing file, section, key or
// value, or an entry without "=", reads as the empty text.
int IniReadText(const char* file, const char* section, const char* key, char* buffer, int size);

// Sets `key` of `section` to `value`, creating the file, the section (at the end of the file)
// or the key (after the last entry of the section) as needed; every other line stays as it was,
// byte for byte. The new file replaces the old in one step, so a failure leaves the old file
// whole. False, with the file unchanged, when the file is read-only or cannot be written, or when
// a name or the value would break the file's structure (a line break anywhere; a key that is
// empty, holds "=" or starts with "["; an empty section name).
int IniWriteText(const char* file, const char* section, const char* key, const char* value);

#ifdef __cplusplus
}
#endif
