// The "Split Criteria" dialog of a target type, and the catalog program's way to the criteria in
// its settings file.
#pragma once

#include <windows.h>

#include "tools/split.h"

// Shows the criteria of `type` for editing, starting from `criteria`. "&OK" stores the two check
// boxes, the two numbers and the back-up box into `criteria` (and the split flag and corner
// stitches as "Set &Default" left them) and answers true; "&Cancel" answers false and stores nothing.
bool SplitCriteriaDialog(HWND owner, FileTypeId type, SplitCriteria* criteria);

// A key of the settings file (catsvc.dll's GetSettingsFilePath) through the profile functions,
// for LoadSplitCriteria and SaveSplitCriteria. Reading answers the value's length (0 and the empty
// text when missing); writing answers false when nothing was written.
int ReadProgramSetting(const char* section, const char* key, char* buffer, int size);
bool WriteProgramSetting(const char* section, const char* key, const char* value);
