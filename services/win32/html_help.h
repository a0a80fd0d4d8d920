// The help file opened the way the system's old help calls asked for it: the contents, the topic of
// a context number, or every help window closed. The help is an HTML Help file (.chm).
#pragma once

#include <windows.h>

// `command` is HELP_FINDER or HELP_CONTENTS (the contents), HELP_CONTEXT (the topic of context
// number `data`) or HELP_QUIT (close every help window); `helpFile` is the help file's full path.
// True when the help window took the call.
bool OpenHtmlHelp(HWND owner, const char* helpFile, UINT command, ULONG_PTR data);

// The help file beside the running program ("Wren-Catalog+.chm"), opened as above.
bool ShowHelp(HWND owner, UINT command, ULONG_PTR data);
