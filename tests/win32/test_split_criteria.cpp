// The "Split Criteria" dialog opened through its entry function and driven through its controls,
// and the criteria it gives saved to and read from the settings file through the catalog
// program's profile functions.
// Usage: test_split_criteria SCRATCH-FOLDER
// The settings file lives beside the running program, so the test copies itself and catsvc.dll
// into the scratch folder and runs the copy there ("--child"). The dialog needs a display.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "services/settings.h"
#include "tools/win32/split_criteria.h"
#include "win32_test.h"

namespace {

// A script run inside the dialog's own message loop, once the dialog is open.
typedef void (*DialogScript)(HWND dialog);

DialogScript pendingScript = nullptr;
const char* expectedTitle = nullptr;

// The dialog's controls, read and changed as the user would change them.
bool Checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool Enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}
std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
void Click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
void Type(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

// Fires once in the dialog's message loop: finds the dialog by its title and runs the script.
void CALLBACK RunScript(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND dialog = FindWindowA("#32770", expectedTitle);
    if (!Check(dialog != nullptr, expectedTitle)) {
        // Close whatever dialog is open so the test does not wait for ever.
        HWND any = GetActiveWindow();
        if (any != nullptr) EndDialog(any, IDCANCEL);
        return;
    }
    pendingScript(dialog);
    // A script that did not close the dialog: cancel it. EndDialog hides the dialog at once and
    // destroys it once its message loop ends.
    if (IsWindowVisible(dialog)) {
        Check(false, "the script closed the dialog");
        EndDialog(dialog, IDCANCEL);
    }
}

bool RunDialog(FileTypeId type, SplitCriteria* criteria, const char* title, DialogScript script) {
    pendingScript = script;
    expectedTitle = title;
    SetTimer(nullptr, 0, 50, RunScript);
    return SplitCriteriaDialog(nullptr, type, criteria);
}

std::vector<int32_t> Fields(const SplitCriteria& c) {
    return {c.split,       c.colourLimitOn, c.colourLimit,   c.stitchLimitOn,
            c.stitchLimit, c.backUp,        c.cornerStitches};
}

bool CheckFields(const SplitCriteria& c, std::vector<int32_t> expected, const char* what) {
    std::vector<int32_t> actual = Fields(c);
    bool ok = actual == expected;
    if (!ok) {
        printf("     got");
        for (int32_t v : actual)
            printf(" %d", int(v));
        printf("\n");
    }
    return Check(ok, what);
}

// SEW criteria starting all 0: everything off, then "Set &Default" fills the SEW defaults.
void SetDefaultForSew(HWND dialog) {
    Check(!Checked(dialog, IDC_SPLIT_COLOURS_ON) && !Checked(dialog, IDC_SPLIT_STITCHES_ON),
          "all 0: both limit boxes off");
    Check(!Enabled(dialog, IDC_SPLIT_COLOUR_LIMIT) && !Enabled(dialog, IDC_SPLIT_STITCH_LIMIT) &&
              !Enabled(dialog, IDC_SPLIT_BACK_UP),
          "all 0: both numbers and the back-up box disabled");
    Check(Text(dialog, IDC_SPLIT_DEFAULT) == "Set &Default" &&
              Text(dialog, IDC_SPLIT_BACK_UP) == "&Back up to last thread change",
          "button and box texts");
    Click(dialog, IDC_SPLIT_DEFAULT);
    Check(Checked(dialog, IDC_SPLIT_COLOURS_ON) && Text(dialog, IDC_SPLIT_COLOUR_LIMIT) == "12",
          "Set Default for SEW: 12 colours");
    Check(Checked(dialog, IDC_SPLIT_STITCHES_ON) && Text(dialog, IDC_SPLIT_STITCH_LIMIT) == "60000",
          "Set Default for SEW: 60000 stitches");
    Check(Checked(dialog, IDC_SPLIT_BACK_UP), "Set Default for SEW: back up on");
    Check(Enabled(dialog, IDC_SPLIT_COLOUR_LIMIT) && Enabled(dialog, IDC_SPLIT_STITCH_LIMIT) &&
              Enabled(dialog, IDC_SPLIT_BACK_UP),
          "Set Default for SEW: both numbers and the back-up box enabled");
    Click(dialog, IDOK);
}

// PES criteria: the stitch box turned on enables its number and the back-up box; the colour box
// turned off disables its number; a typed number and the back-up box are stored.
void EditPes(HWND dialog) {
    Check(Checked(dialog, IDC_SPLIT_COLOURS_ON) && Text(dialog, IDC_SPLIT_COLOUR_LIMIT) == "63",
          "PES: the colour limit shown");
    Check(!Enabled(dialog, IDC_SPLIT_STITCH_LIMIT) && !Enabled(dialog, IDC_SPLIT_BACK_UP),
          "PES: stitch number and back-up box disabled with the stitch box off");
    Click(dialog, IDC_SPLIT_STITCHES_ON);
    Check(Enabled(dialog, IDC_SPLIT_STITCH_LIMIT) && Enabled(dialog, IDC_SPLIT_BACK_UP),
          "the stitch box on enables its number and the back-up box");
    Click(dialog, IDC_SPLIT_COLOURS_ON);
    Check(!Enabled(dialog, IDC_SPLIT_COLOUR_LIMIT), "the colour box off disables its number");
    Type(dialog, IDC_SPLIT_STITCH_LIMIT, "20000");
    Type(dialog, IDC_SPLIT_COLOUR_LIMIT, "40");
    Click(dialog, IDC_SPLIT_BACK_UP);
    Click(dialog, IDOK);
}

// Changes everything, then cancels.
void ChangeAndCancel(HWND dialog) {
    Click(dialog, IDC_SPLIT_DEFAULT);
    Click(dialog, IDC_SPLIT_COLOURS_ON);
    Type(dialog, IDC_SPLIT_STITCH_LIMIT, "5");
    Click(dialog, IDCANCEL);
}

int RunChild() {
    char ini[SettingPathSize];
    GetSettingsFilePath(ini);

    SplitCriteria sew = {};
    Check(RunDialog(FileTypeSew, &sew, "Split Criteria For SEW Files:", SetDefaultForSew),
          "SEW: OK answers true");
    CheckFields(sew, {1, 1, 12, 1, 60000, 1, 0}, "SEW: the defaults with splitting on");

    SplitCriteria pes = DefaultSplitCriteria(FileTypePes);
    Check(RunDialog(FileTypePes, &pes, "Split Criteria For PES Files:", EditPes), "PES: OK answers true");
    CheckFields(pes, {0, 0, 40, 1, 20000, 0, 1}, "PES: the boxes and numbers stored, split and corners kept");

    SplitCriteria xxx = {1, 0, 15, 0, 30000, 1, 1};
    SplitCriteria before = xxx;
    Check(!RunDialog(FileTypeXxx, &xxx, "Split Criteria For XXX Files:", ChangeAndCancel),
          "XXX: Cancel answers false");
    CheckFields(xxx, Fields(before), "XXX: Cancel stores nothing");

    // What the wizard saves on finishing, in the settings file beside the program.
    Check(SaveSplitCriteria(FileTypeSew, sew, WriteProgramSetting), "SEW criteria saved");
    Check(SaveSplitCriteria(FileTypePes, pes, WriteProgramSetting), "PES criteria saved");
    char value[100];
    GetPrivateProfileStringA("Split Criteria", "SEW", "", value, sizeof value, ini);
    Check(strcmp(value, "1,1,12,1,60000,1,0") == 0, "the ini holds SEW=1,1,12,1,60000,1,0");
    GetPrivateProfileStringA("Split Criteria", "PES", "", value, sizeof value, ini);
    Check(strcmp(value, "0,0,40,1,20000,0,1") == 0, "the ini holds PES=0,0,40,1,20000,0,1");
    CheckFields(LoadSplitCriteria(FileTypePes, ReadProgramSetting), Fields(pes), "PES criteria read back");
    CheckFields(LoadSplitCriteria(FileTypeHus, ReadProgramSetting), Fields(DefaultSplitCriteria(FileTypeHus)),
                "HUS without a key: its defaults");
    WritePrivateProfileStringA("Split Criteria", "CSD", "1,1,9", ini);
    CheckFields(LoadSplitCriteria(FileTypeCsd, ReadProgramSetting), {1, 1, 9, 0, 30000, 1, 0},
                "a short CSD value: its fields, then the defaults");
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "--child") == 0) return RunChild();
    if (argc < 2) {
        fprintf(stderr, "usage: test_split_criteria SCRATCH-FOLDER\n");
        return 2;
    }
    return RunCopyInFolder(argv[1], "test_split_criteria.exe");
}
