// The help file and its topics: the help calls of the program and of the services library name a
// context number; each number has its page in the compiled help file.
#pragma once

#include <stdint.h>

// The compiled help file, beside the program.
constexpr const char* HelpFileName = "Wren-Catalog+.chm";

enum HelpContext : int32_t {
    HelpSelectFiles = 16,
    HelpFindInNotes = 28,
    HelpFindFileName = 29,
    HelpSettingsTypes = 63,
    HelpSettingsOptions = 64,
    HelpOpenerGroups = 65,
    HelpOpenerGroup = 66,
};

// The page of a context number inside the help file ("select_files.html"); null for a number
// without one.
const char* HelpTopicOfContext(int32_t context);
// The help's contents page.
constexpr const char* HelpContentsTopic = "index.html";
