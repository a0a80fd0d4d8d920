// Resource names and control ids of the "Select Files" and "Table Of Contents" dialogs, and the
// library's string-table texts that they show.
#pragma once

#define SELECT_FILES_DIALOG "SELECTFILES"
#define TABLE_OF_CONTENTS_DIALOG "TABLEOFCONTENTS"
#define TREE_IMAGES_BITMAP "TREEIMAGES"
#define TREE_STATES_BITMAP "TREESTATES"

// "Select Files"
#define IDC_SELECT_DRIVES 1201
#define IDC_SELECT_ZIP_MODE 1202
#define IDC_SELECT_COUNT 1203
#define IDC_SELECT_TREE 1204
#define IDC_SELECT_FILE_TYPES 1205
#define IDC_SELECT_HELP 1206

// "Table Of Contents"
#define IDC_TOC_FRAME 1211
#define IDC_TOC_GO_TO IDOK

// Texts of the string table: OK with no file selected.
#define IDS_SELECT_NOTHING 4
#define IDS_SELECT_EMPTY_FOLDERS 5
