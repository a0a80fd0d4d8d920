// The three PES commands of the Tools menu in the real Wren-Catalog+.exe, driven from outside: a
// catalog of one folder holding copies of corpus PES files, a DST file and a design made here
// through the PES writer; each command confirmed in "Batch Process", its summary read from the
// message box that ends it, the page picture compared before and after, and the files on disk
// read back through the PES reader. Needs a display.
// Usage: test_pes_commands PROGRAM.exe CORPUS SCRATCH SCREENSHOTS
//   SCRATCH is an empty folder: the test makes SCRATCH\designs and puts the program, catsvc.dll
//   and the settings file beside it. SCREENSHOTS receives pes-fit-hoop-summary.bmp.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "design/design.h"
#include "formats/pes.h"
#include "design/type_handlers.h"
#include "program_driver.h"
#include "services/file_types.h"

namespace {

typedef std::vector<uint8_t> Bytes;

const size_t PecOffsetField = 8, HoopCodeByte = 12;

// The catalog's one folder. Every command sees all of it, and the test puts each file back as it
// was before the next command.
struct DesignFile {
    const char* name;
    const char* corpusFile; // null: the 120 x 50 mm outline made here
    bool lostCardData;      // the card data's offset points past the end of the file
    bool readOnly;
};

const DesignFile Designs[] = {
    {"large.pes", "pes/woven-full_year_visualization.pes", false, false}, // 169 x 111 mm: no PES hoop
    {"lobster.pes", "pes/convkit-lobster.pes", false, false},             // "#PES0020"
    {"locked.pes", "pes/pemb-pes1fix.pes", false, true},
    {"lost.pes", "pes/pemb-pes1fix.pes", true, false},
    {"shamrock.dst", "dst/emm-shamrockin.dst", false, false},
    {"small.pes", "pes/pemb-pes1fix.pes", false, false},   // 53 x 63 mm claiming the large hoop (1)
    {"sound.pes", "pes/emm-shamrockin.pes", false, false}, // card data only, and sound
    {"wide.pes", nullptr, false, false},                   // needs the large hoop, and claims it
};
const int DesignCount = int(sizeof Designs / sizeof Designs[0]);

// What a command does to a file.
enum Effect {
    Same,        // not a byte changed
    HoopPatched, // only the hoop byte, now 0 (the small hoop)
    Rewritten,   // a new version-1 file whose card data reads without fault
};

struct CommandRun {
    const char* what;
    int command;
    const char* title;
    bool decoWizard;             // "Deco Wizard Installed" is YES: Fit Hoop allows only the small hoop
    Effect effects[DesignCount]; // in the order of Designs
    const char* summary;
};

const char ReadOnlyLine[] = "\n\n1 files are read-only and were not processed.";

const CommandRun Runs[] = {
    {"Fit Hoop",
     CMD_PES_FIT_HOOP,
     "PES Fit Hoop",
     false,
     {Same, Same, Same, Rewritten, Same, HoopPatched, Same, Same},
     "The hoops on 2 files were adjusted.\n\n"
     "1 files have designs that will not fit in a large hoop.  You "
     "will have to edit these in order to center or shrink the design."},
    {"Fit Hoop with Deco Wizard installed",
     CMD_PES_FIT_HOOP,
     "PES Fit Hoop",
     true,
     {Same, Same, Same, Rewritten, Same, HoopPatched, Same, Same},
     "The hoops on 2 files were adjusted.\n\n"
     "2 files have designs that will not fit in a large hoop.  You "
     "will have to edit these in order to center or shrink the design."},
    {"Fix Card Data",
     CMD_PES_FIX_CARD,
     "PES Fix Card Data",
     false,
     {Same, Same, Same, Rewritten, Same, Rewritten, Same, Same},
     "2 files were fixed"},
    {"Version 2 To Version1",
     CMD_PES_VERSION_1,
     "PES2 To PES1",
     false,
     {Same, Rewritten, Same, Same, Same, Same, Same, Same},
     "1 files were converted from PES2 to PES1.\n\n5 files are already version 1."},
};

// A one-colour outline 120 x 50 mm as the program's PES writer stores it: version 1 with stitch
// objects and card data, claiming the large hoop.
Bytes WideOutline(const std::string& scratch) {
    const int32_t width = 1200, height = 500;
    std::string path = scratch + "\\outline.pes";
    Design* design = CreateDesign(FileTypePes, 8);
    bool made = design != nullptr && AppendColourChange(design, 1) && AppendRecord(design, 0, 0, Stitch) &&
                AppendRecord(design, width, 0, Stitch) && AppendRecord(design, width, height, Stitch) &&
                AppendRecord(design, 0, height, Stitch) && AppendRecord(design, 0, 0, Stitch);
    made = made && WriteDesign(design, path.c_str(), "wide", FileTypePes, false) == ResultOk;
    FreeDesign(design);
    size_t size = 0;
    uint8_t* bytes = made ? ReadFileBytes(path.c_str(), &size) : nullptr;
    Bytes file(bytes, bytes + (bytes != nullptr ? size : 0));
    free(bytes);
    return file;
}

Bytes ReadBytes(const std::string& path) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(path.c_str(), &size);
    Bytes file(bytes, bytes + (bytes != nullptr ? size : 0));
    free(bytes);
    return file;
}

// The bytes each file of the folder starts every command with; empty when one could not be made.
std::vector<Bytes> StartingFiles(const std::string& corpus, const std::string& scratch) {
    std::vector<Bytes> files;
    for (const DesignFile& d : Designs) {
        Bytes file = d.corpusFile != nullptr ? ReadBytes(corpus + "\\" + d.corpusFile) : WideOutline(scratch);
        if (file.size() <= HoopCodeByte) return {};
        if (d.lostCardData) {
            uint32_t past = uint32_t(file.size() + 100);
            for (size_t i = 0; i < 3; ++i)
                file[PecOffsetField + i] = uint8_t(past >> (8 * i));
        }
        files.push_back(file);
    }
    return files;
}

// Writes every file of the folder as it starts; the read-only one is made read-only again.
bool PutFilesBack(const std::string& designs, const std::vector<Bytes>& files) {
    bool ok = true;
    for (int i = 0; i < DesignCount; ++i) {
        std::string path = designs + "\\" + Designs[i].name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ok &= WriteFileBytes(path, files[i].data(), files[i].size());
        if (Designs[i].readOnly) ok &= SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
    }
    return ok;
}

bool SetDecoWizard(const std::string& ini, bool installed) {
    bool ok = WritePrivateProfileStringA("PathNames", "Deco Wizard Installed", installed ? "YES" : "NO",
                                         ini.c_str()) != 0;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str()); // flush
    return ok;
}

// The stitches of a PES file's card data as the catalog reads them; -1 when the file cannot be
// read or its card data is missing or damaged.
int32_t SoundCardStitches(const Bytes& file) {
    int32_t result = -1;
    Design* design = ReadPesDesign(file.data(), file.data() + file.size(), nullptr, &result);
    if (design == nullptr) return -1;
    int32_t stitches = 0;
    for (int32_t i = 0; i < design->recordCount; ++i)
        stitches += design->records[i].flag == Stitch;
    if (design->info.noCardData || design->info.badCardData) stitches = -1;
    FreeDesign(design);
    return stitches;
}

// Why a rewritten file is not what the command should have written; empty when it is. Sound card
// data before keeps its stitches.
std::string RewrittenFault(const Bytes& before, const Bytes& after) {
    if (after == before) return "not written";
    if (PesVersion(after.data(), after.data() + after.size()) != 1) return "not version 1";
    int32_t stitches = SoundCardStitches(after), kept = SoundCardStitches(before);
    if (stitches <= 0) return "its card data is missing, damaged or without stitches";
    if (kept >= 0 && stitches != kept)
        return std::to_string(stitches) + " stitches in its card data instead of " + std::to_string(kept);
    return "";
}

void CheckFiles(const CommandRun& run, const std::string& designs, const std::vector<Bytes>& files) {
    for (int i = 0; i < DesignCount; ++i) {
        Bytes after = ReadBytes(designs + "\\" + Designs[i].name);
        const Bytes& before = files[i];
        std::string fault;
        switch (run.effects[i]) {
        case Same:
            if (after != before) fault = "changed";
            break;
        case HoopPatched: {
            Bytes expected = before;
            expected[HoopCodeByte] = 0;
            if (after != expected)
                fault = after.size() == before.size() ? "not just its hoop byte set to 0" : "rewritten";
            break;
        }
        case Rewritten:
            fault = RewrittenFault(before, after);
            break;
        }
        static const char* const Expected[] = {"left as it was", "its hoop byte set to 0",
                                               "rewritten as version 1 with sound card data"};
        char what[300];
        snprintf(what, sizeof what, "%s: %s is %s%s%s", run.what, Designs[i].name, Expected[run.effects[i]],
                 fault.empty() ? "" : "; it is ", fault.c_str());
        Check(fault.empty(), what);
    }
}

// Posts the command and waits for "Batch Process"; checks the range it offers: the page's
// designs, "&Files" chosen. Null when it did not come.
HWND OpenBatchProcess(const CommandRun& run) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(run.command, 0), 0);
    HWND dialog = WaitForDialogWith(run.title, IDC_BATCH_ALL, 0, StepLimitMs);
    char what[300];
    snprintf(what, sizeof what, "%s: \"Batch Process\" opens captioned \"%s\"", run.what, run.title);
    if (!Check(dialog != nullptr, what)) return nullptr;
    std::string all = ControlText(GetDlgItem(dialog, IDC_BATCH_ALL));
    std::string from = ControlText(GetDlgItem(dialog, IDC_BATCH_FROM));
    std::string to = ControlText(GetDlgItem(dialog, IDC_BATCH_TO));
    bool files = Send(GetDlgItem(dialog, IDC_BATCH_FILES), BM_GETCHECK, 0, 0) == BST_CHECKED;
    snprintf(what, sizeof what,
             "%s: it offers \"&All 8 Files\" and \"&Files\" 1 to 8, chosen (shows \"%s\", %s %s to %s)",
             run.what, all.c_str(), files ? "\"&Files\" chosen" : "\"&Files\" not chosen", from.c_str(),
             to.c_str());
    Check(all == "&All 8 Files" && files && from == "1" && to == "8", what);
    return dialog;
}

// The pixels of a cell that differ between two pictures of the page.
bool CellChanged(const Canvas& before, const Canvas& after, const RECT& cell) {
    for (int32_t y = cell.top; y < cell.bottom; ++y)
        for (int32_t x = cell.left; x < cell.right; ++x)
            if (before.At(x, y) != after.At(x, y)) return true;
    return false;
}

// Runs a command through "Batch Process" and its summary box; with `before` (the page picture
// before the command) checks that the page was composed again from the files as they now are.
void RunCommand(const CommandRun& run, const std::string& designs, const std::vector<Bytes>& files,
                const ClipboardCopy* before, const std::string& screenshot) {
    HWND dialog = OpenBatchProcess(run);
    if (dialog == nullptr) return;
    Click(dialog, IDOK);
    HWND box = WaitForDialogWith(run.title, MessageTextId, IDC_BATCH_ALL, StartLimitMs);
    char what[600];
    snprintf(what, sizeof what, "%s: OK runs the batch and a message box \"%s\" ends it", run.what,
             run.title);
    if (!Check(box != nullptr, what)) return;
    Check(!IsWindow(dialog) && FindDialogWith(run.title, IDC_BATCH_PROGRESS) == nullptr,
          (std::string(run.what) + ": \"Batch Process\" and the status dialog are gone").c_str());
    std::string expected = std::string(run.summary) + ReadOnlyLine;
    std::string text = ControlText(GetDlgItem(box, MessageTextId));
    snprintf(what, sizeof what, "%s: the summary is \"%s\" (shows \"%s\")", run.what, expected.c_str(),
             text.c_str());
    Check(text == expected, what);
    // The information icon: a static control showing an icon.
    bool icon = false;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr && !icon;
         child = GetWindow(child, GW_HWNDNEXT))
        icon = (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
               Send(child, STM_GETICON, 0, 0) != 0;
    Check(icon, (std::string(run.what) + ": the box shows an icon").c_str());
    if (!screenshot.empty())
        Check(SaveScreenshot(box, screenshot.c_str()),
              (std::string(run.what) + ": screenshot of the summary saved").c_str());
    CheckFiles(run, designs, files);
    Click(box, IDOK);
    Check(WaitUntil([&] { return !IsWindow(box); }),
          (std::string(run.what) + ": OK closes the summary").c_str());
    Check(IsWindowEnabled(mainWindow) != FALSE,
          (std::string(run.what) + ": the main window is enabled again").c_str());
    if (before == nullptr || before->picture == nullptr) return;

    ClipboardCopy after = CopyPage();
    if (!Check(after.picture != nullptr && after.picture->Width() == before->picture->Width() &&
                   after.picture->Height() == before->picture->Height(),
               (std::string(run.what) + ": Copy Page gives a page picture of the same size").c_str()))
        return;
    PageLayout layout = {ScreenPixelsPerInch()};
    int changed = 0;
    for (int cell = 0; cell < DesignCount; ++cell)
        changed += CellChanged(*before->picture, *after.picture, layout.Cell(cell));
    int written = 0;
    for (Effect effect : run.effects)
        written += effect != Same;
    snprintf(what, sizeof what,
             "%s: the page is composed again: of its %d cells 1 to %d (the files written) changed, %d did",
             run.what, DesignCount, written, changed);
    Check(changed >= 1 && changed <= written, what);
}

// "Batch Process" cancelled: no batch, no summary, no file touched.
void CancelCommand(const CommandRun& run, const std::string& designs, const std::vector<Bytes>& files) {
    HWND dialog = OpenBatchProcess(run);
    if (dialog == nullptr) return;
    Click(dialog, IDCANCEL);
    Check(WaitUntil([&] { return !IsWindow(dialog); }),
          (std::string(run.what) + ": Cancel closes it").c_str());
    // Answered once the command's handler has returned, or from the loop of a summary box it
    // opened: either way such a box would be there now.
    Send(mainWindow, WM_NULL, 0, 0);
    Check(FindSummaryBox(run.title) == nullptr,
          (std::string(run.what) + ", cancelled: no summary follows").c_str());
    CommandRun untouched = run;
    for (Effect& effect : untouched.effects)
        effect = Same;
    untouched.what = "cancelled";
    CheckFiles(untouched, designs, files);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: test_pes_commands PROGRAM.exe CORPUS SCRATCH SCREENSHOTS\n");
        return 2;
    }
    std::string source = FullPath(argv[1]), corpus = FullPath(argv[2]), scratch = FullPath(argv[3]),
                shots = FullPath(argv[4]);
    std::string designs = scratch + "\\designs", ini = scratch + "\\Wren-Tools.ini";
    if (!CheckDisplay()) return Finish();
    CreateDirectoryA(designs.c_str(), nullptr);
    std::vector<Bytes> files = StartingFiles(corpus, scratch);
    if (!Check(files.size() == size_t(DesignCount) && PutFilesBack(designs, files),
               "the catalog folder holds 7 PES files (one read-only) and a DST file"))
        return Finish();

    if (LaunchProgram(source, scratch, designs) && SelectAllFiles(DesignCount)) {
        SetWindowPos(mainWindow, HWND_TOP, 20, 10, 1000, 980, SWP_NOACTIVATE);
        // The page as composed from the files as they start, for the first command.
        ClipboardCopy first = CopyPage();
        Check(first.picture != nullptr, "Copy Page gives the page picture before the first command");
        // Version 2 To Version1 cancelled in "Batch Process" while a version-2 file waits for it.
        CancelCommand(Runs[3], designs, files);
        for (const CommandRun& run : Runs) {
            Check(PutFilesBack(designs, files) && SetDecoWizard(ini, run.decoWizard),
                  run.decoWizard ? "the files are put back; \"Deco Wizard Installed\" is YES"
                                 : "the files are put back; \"Deco Wizard Installed\" is NO");
            bool isFirst = &run == &Runs[0];
            RunCommand(run, designs, files, isFirst ? &first : nullptr,
                       isFirst ? shots + "\\pes-fit-hoop-summary.bmp" : std::string());
        }
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0,
              "the program ends after WM_CLOSE");
    }
    EndProgram();
    SetFileAttributesA((designs + "\\locked.pes").c_str(), FILE_ATTRIBUTE_NORMAL);
    return Finish();
}
