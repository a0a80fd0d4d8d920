// The settings dialogs of catsvc.dll and the program search behind their "Find It" buttons.
// The catalog program imports ShowSettingsDialog (ordinal 8) and EditFileTypeAction (ordinal 46);
// SettingsDialog, SearchDrive and SearchForDrive are exported by name for the outside opener.
#pragma once

#include <windows.h>

#ifndef RC_INVOKED
#include "services/file_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The "Settings" dialog: the file types' double-click actions and the options. Loads the file
// types first; answers 1 when the user pressed OK (the associations and options are then saved),
// else 0 (the tables are loaded again from the settings file, undoing the edits).
int ShowSettingsDialog(HWND owner);
// The "To Open %s Files:" dialog on `row` (a row of the file-type table, or the all-types row of
// "Edit All"). Answers 1 after OK, the row then updated (a program path typed for a program of
// the program table goes into that program's row); 0 after Cancel, the row unchanged. The caller
// saves (SaveFileTypes).
int EditFileTypeAction(HWND owner, FileTypeRow* row);

// The outside opener's Settings dialog over the three program groups. Loads the file types first
// and saves them after OK (after Cancel loads them again); `unused` is not read. Answers TRUE
// after OK, else FALSE.
BOOL WINAPI SettingsDialog(HWND owner, LONG unused);
// Looks under `folder` for a file or folder called `name` (long or short name, any case),
// depth first, not entering junctions or symbolic links. Answers TRUE when found, with its full
// path in `outPath` (260 bytes); else FALSE and the empty text there.
BOOL WINAPI SearchDrive(const char* folder, const char* name, char* outPath);
// SearchDrive for callers that want the text: answers `outPath`.
char* WINAPI SearchForDrive(const char* folder, const char* name, char* outPath);

#ifdef __cplusplus
}
#endif

// Within the library.

// Looks for the executable `name` on every fixed disk, showing "Press Cancel To Abort" over the
// owner (disabled meanwhile). Answers true with the full path in `outPath` (260 bytes); false when
// cancelled (silently) or not found (after telling the user).
bool FindProgram(HWND owner, const char* name, char* outPath);
// The open-file dialog for a program. `expected` is the executable the program should have (null
// for any); `path` (260 bytes) is the current path and takes the chosen one. Answers true when a
// file was chosen and, if it is not the expected one, the user confirmed it.
bool BrowseForProgram(HWND owner, const char* expected, char* path);
// The full path of the program the shell opens files with this extension with, into `outPath`
// (260 bytes); the empty text when there is none.
void FindAssociatedProgram(const char* extension, char* outPath);
// What "Open With:" shows for a row: the program's long name (1..11), the custom program's name
// without folder and extension (12), or the full path of the shell's program for the type it is
// converted to, else its own (0; empty when there is none). `text` holds ProgramPathSize bytes.
void OpenWithText(const FileTypeRow* row, char* text);
// The path of the row's program: the program row's path, the custom path, or as OpenWithText.
void ProgramPathText(const FileTypeRow* row, char* text);
// Asks "Confirm Exit" about a program without a path; true on Yes.
bool ConfirmEmptyProgramPath(HWND owner);
// The help file beside the running program, opened at a context number.
void ShowSettingsHelp(HWND window, int context);
#endif

// Resource and control numbers.
#define IDD_SETTINGS 132
#define IDD_FILE_TYPE_ACTION 114
#define IDD_GROUP_SETTINGS 133
#define IDD_GROUP_ACTION 134
#define IDD_SEARCH_STATUS 107
#define IDI_SEARCH_FRAME1 108
#define IDI_SEARCH_FRAME2 109

#define IDC_SETTINGS_TABS 1008
#define IDC_SEARCH_LINE1 1009
#define IDC_SEARCH_LINE2 1011
#define IDC_SEARCH_ICON 1017
#define IDC_SETTINGS_HELP 1018
#define IDC_FIND_IT 1021
#define IDC_PLAY_JINGLE 1028
#define IDC_BROWSE 1029
#define IDC_SHOW_WARNINGS 1040
#define IDC_INCHES 1041
#define IDC_MILLIMETRES 1042
#define IDC_FILE_TYPES 1045
#define IDC_PROGRAM_PATH 1051
#define IDC_PROGRAM_NAME 1052
#define IDC_OPEN_CONVERT_TYPE 1055
#define IDC_CONVERT_CHECK 1056
#define IDC_FILE_TYPE 1058
#define IDC_CONVERT_TO 1059
#define IDC_OPEN_WITH 1060
#define IDC_CONVERT_TO_LABEL 1065
#define IDC_EDIT 1050
#define IDC_EDIT_ALL 1068
#define IDC_BEST_COLOURS 1069
#define IDC_STANDARD_COLOURS 1070
#define IDC_ANY_HOOP 1074
#define IDC_SMALL_HOOP_ONLY 1076
#define IDC_PC_DESIGNER_22 1084
#define IDC_HUSKYGRAM 1088
// Labels and frames of the Settings dialog's two tabs, which switching tabs shows and hides.
#define IDC_TAB0_FILE_TYPES_LABEL 1301
#define IDC_TAB0_DETAILS 1302
#define IDC_TAB0_FILE_TYPE_LABEL 1303
#define IDC_TAB0_OPEN_WITH_LABEL 1304
#define IDC_TAB1_UNITS 1311
#define IDC_TAB1_PES 1312
#define IDC_TAB1_SPECIAL 1313
#define IDC_TAB1_COLOURS 1314
