// Numbers of the program's resources. Kept free of <windows.h> so that the .rc file names the
// sample design's type as the string "RT_RCDATA", not the predefined RCDATA type.
#pragma once

#define IDI_WREN 107            // application icon
#define IDI_BATCH_FRAME1 109    // the batch status dialog's animation: needle up
#define IDI_BATCH_FRAME2 110    // and needle down, the icon the dialog opens with
#define IDR_SAMPLE_DESIGN 107   // built-in sample design (type "RT_RCDATA"); BuiltInDesignResource
#define IDR_LIBRARY_VERSION 117 // lowest services library version (type "BVERSION")

// Strings of the program's string table.
#define IDS_MAIN_TITLE 7          // "Wren-Catalog"
#define IDS_NO_IMAGE 9            // "No image to view!"
#define IDS_FULL_SCREEN_TITLE 10  // "View Full Screen"
#define IDS_VERSION_QUERY 605     // "\StringFileInfo\040904b0\"
#define IDS_VERSION_ERROR 606     // "Error %lu"
#define IDS_WRONG_VERSION 607     // the message of a failed library version check
#define IDS_NO_CARD_DATA 609     // "No Card Data", a notice over a design's picture
#define IDS_BAD_CARD_DATA 610    // "Bad Card Data??"
#define IDS_TOO_MANY_COLOURS 612 // "Too many colors"
#define IDS_DELETE_QUESTION 614   // "Are you sure you want to delete the following file from your disk?..."
#define IDS_DELETE_FAILED 615     // "Cannot delete %s from your disk..."
#define IDS_NO_ASSOCIATION 616    // "There is no application associated with this file name extension."
#define IDS_ADJUST_ASSOCIATION 618 // the same, asking whether to adjust the settings
#define IDS_ARTISTA_RUNNING 619   // "BERNINA artista is already running..."

// The "Go To Page" dialog and its edit box.
#define IDD_GOTO_PAGE 235
#define IDC_PAGE_NUMBER 1000

// The "Split Criteria" dialog (catalog/tools/win32/split_criteria.rc) and its controls.
#define IDD_SPLIT_CRITERIA 263
#define IDC_SPLIT_COLOURS_ON 1301
#define IDC_SPLIT_COLOUR_LIMIT 1302
#define IDC_SPLIT_STITCHES_ON 1303
#define IDC_SPLIT_STITCH_LIMIT 1304
#define IDC_SPLIT_BACK_UP 1305
#define IDC_SPLIT_DEFAULT 1306

// The "Batch Status" dialog: progress of a running batch, polled for Cancel (IDCANCEL).
#define IDD_BATCH_STATUS 105
#define IDC_BATCH_STATUS_LINE 1004
#define IDC_BATCH_PROGRESS 1007
#define IDC_BATCH_ICON 1017

// The "Batch Process" dialog: the range of designs a batch works on.
#define IDD_BATCH_PROCESS 2030
#define IDC_BATCH_ALL 1020
#define IDC_BATCH_FILES 1021
#define IDC_BATCH_FROM 1022
#define IDC_BATCH_TO 1023

// The pages of the convert and extract wizards and their controls.
#define IDD_CONVERT_TYPE 240
#define IDD_CONVERT_OPTIONS 241
#define IDD_CONVERT_FIT 242
#define IDD_EXTRACT_RANGE 243
#define IDD_EXTRACT_FOLDERS 244
#define IDD_EXTRACT_DISPLAY 245
#define IDC_CONVERT_TYPE 1401
#define IDC_RANGE_SELECTED 1402
#define IDC_RANGE_PAGE 1403
#define IDC_RANGE_CATALOG 1404
#define IDC_DELETE_SOURCES 1405
#define IDC_WIZARD_COUNT 1406
#define IDC_SPLIT_NO 1407
#define IDC_SPLIT_YES 1408
#define IDC_SPLIT_ADVANCED 1409
#define IDC_WIZARD_NEXT 1410
#define IDC_WIZARD_BACK 1411
#define IDC_WIZARD_FINISH 1412
#define IDC_DISPLAY_CONVERTED 1413
#define IDC_DISPLAY_ORIGINAL 1414
#define IDC_DISPLAY_BOTH 1415
#define IDC_FIT_ROTATE 1416
#define IDC_FIT_SHRINK 1417
#define IDC_FIT_PERCENT 1418
#define IDC_FIT_OVERSIZED 1419
#define IDC_FIT_MARGIN 1420

// The print job (catalog/print/win32/print_job.rc): the "Print" dialog of summary and actual-size
// pages with its "Print Resolution" track bar, and the "Printing Catalog" status window with its
// texts and strings.
#define IDD_PRINT 113
#define IDC_PRINT_RESOLUTION 1055
#define IDD_PRINTING 2010
#define IDC_PRINTING_DOCUMENT 401
#define IDC_PRINTING_PRINTER 402
#define IDC_PRINTING_PAGE 403
#define IDS_PRINTING_DOCUMENT 601 // "Printing '%s'"
#define IDS_PRINTING_TO 604       // "to %s on %s"

// Commands of the menu "MAINMENU" and the accelerators "FileAccel".
#define CMD_ACTUAL_SIZE_PRINT 102
#define CMD_TABLE_OF_CONTENTS 101
#define CMD_SUMMARY 104
#define CMD_ACTUAL_SIZE 105
#define CMD_PRINT_CONTENTS 106
#define CMD_PRINT_SUMMARY 107
#define CMD_DELETE_FILE 109
#define CMD_PES_FIT_HOOP 112
#define CMD_HELP_CONTENTS 113
#define CMD_SETTINGS 114
#define CMD_PES_FIX_CARD 115
#define CMD_FILENAME_ONLY 117
#define CMD_SEW_SUMMARY 118
#define CMD_COLOR_BREAKS 119
#define CMD_CONVERT 120
#define CMD_EXTRACT_ZIP 121
#define CMD_SHOW_HOOP 123
#define CMD_SHOW_BORDER 124
#define CMD_PAGE_LAYOUT 125
#define CMD_CREATE_NOTES 126
#define CMD_FIND_TEXT 127
#define CMD_FIND_NAME 128
#define CMD_FIND_NEXT 129
#define CMD_EXIT 130
#define CMD_PES_VERSION_1 131
#define CMD_ABOUT 140
#define CMD_COPY_PAGE 180
#define CMD_EDIT_FILE 190
#define CMD_NEXT_PAGE 200
#define CMD_PREVIOUS_PAGE 210
#define CMD_FIRST_PAGE 220
#define CMD_LAST_PAGE 230
#define CMD_GOTO_PAGE 235
#define CMD_FULL_SCREEN 310
#define CMD_CLEAR_CATALOG 330
#define CMD_NEW_CATALOG 360
#define CMD_REFRESH_CATALOG 370
#define CMD_ZOOM_100 405
#define CMD_ZOOM_75 406
#define CMD_ZOOM_50 407
#define CMD_ZOOM_25 408
#define CMD_ZOOM_FIT 409

// The "Page Layout" dialog (catalog/app/win32/page_layout_dialog.rc): the system page-setup dialog's
// template with the summary grid, the summary data and a button that saves the settings.
#define IDD_PAGE_LAYOUT 2020
#define IDC_LAYOUT_SAVE 1006
#define IDC_LAYOUT_FILENAME_ONLY 1007
#define IDC_LAYOUT_SEW_SUMMARY 1008
#define IDC_LAYOUT_COLOR_BREAKS 1009
#define IDC_LAYOUT_COLUMNS 1159
#define IDC_LAYOUT_ROWS 1160
#define IDC_LAYOUT_COLUMN_SPACE 1161
#define IDC_LAYOUT_ROW_SPACE 1162

// The About box: the version block's texts and the Windows version line.
#define IDD_ABOUT 100
#define IDC_ABOUT_PRODUCT 526   // initial text "ProductName"
#define IDC_ABOUT_VERSION 527   // initial text "ProductVersion"
#define IDC_ABOUT_LEGAL 528     // initial text "LegalCopyright"
#define IDC_ABOUT_WINDOWS 1040  // initial text "OSVERSION"

// The Find menu's dialogs.
#define IDD_FIND_NOTES 2040
#define IDD_FIND_NAME 2041
#define IDC_FIND_TEXT 1501
#define IDC_FIND_FIRST_PAGE 1502
#define IDC_FIND_CURRENT_PAGE 1503
#define IDC_FIND_HELP 1504

// The "Create Note Files" wizard's two pages.
#define IDD_NOTES_CHOICES 2050
#define IDD_NOTES_PLACE 2051
#define IDC_NOTES_SELECTED 1601
#define IDC_NOTES_PAGE 1602
#define IDC_NOTES_CATALOG 1603
#define IDC_NOTES_NAME_ONLY 1604
#define IDC_NOTES_SUMMARY 1605
#define IDC_NOTES_BREAKS 1606
#define IDC_NOTES_COMMENT 1607
#define IDC_NOTES_COUNT 1608
#define IDC_NOTES_ONE_FILE 1609
#define IDC_NOTES_SEPARATE 1610
#define IDC_NOTES_SKIP 1611
#define IDC_NOTES_OVERWRITE 1612
#define IDC_NOTES_APPEND 1613
#define IDC_NOTES_BACK 1614
