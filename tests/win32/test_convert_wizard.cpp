// "&Convert Design Files..." in the real Wren-Catalog+.exe, driven through the wizard's own
// controls from outside: a catalog of one design of every readable format (plus a damaged one, a
// design without stitches, a 70-colour DST made here and copies enough for a batch to be stopped
// in), converted to every target type. Each run's summary is read from its message box and held
// against the files that appeared on disk; each new file is loaded back and must fit its type's
// hoops. One run is cancelled part-way, one splits the 70-colour design, and a second run to the
// same type finds only duplicates and leaves no new file. Needs a display.
// Usage: test_convert_wizard PROGRAM.exe CORPUS SCRATCH SCREENSHOTS
#include <windows.h>

#include <commctrl.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/type_handlers.h"
#include "program_driver.h"
#include "services/file_types.h"
#include "design/hoops.h"
#include "storage/zip_archive.h"

namespace {

const char WizardTitle[] = "Convert Design Files";
const char BatchTitle[] = "Converting Files";

struct Source {
    const char* name;
    const char* corpusFile;
};

// Distinct base names, so no two sources share an output name.
const Source Sources[] = {
    {"chick.csd", "csd/myemb-little-chick-in-egg.csd"},
    {"logo.dst", "dst/emm-embroidermodder.dst"}, // 222 x 51 mm: too big for most hoops
    {"flower.exp", "exp/myemb-flower-corner.exp"},
    {"sheep.hus", "hus/myemb-sheep-with-flower.hus"},
    {"shamrock.pcq", "pcq/emm-shamrockin.pcq"},
    {"birdhouse.pcs", "pcs/myemb-love-bird-house.pcs"},
    {"trims.pec", "pec/convkit-trims.pec"},
    {"bunny.pes", "pes/myemb-big-bunny.pes"},
    {"blank.pes", "pes/libpes-frno7-blank-v2.pes"},  // no stitches of its own
    {"nothing.pes", "pes/libpes-ss-nothingv6.pes"}, // unreadable
    {"keepcalm.sew", "sew/myemb-keep-calm-and-work-out.sew"},
    {"hearts.xxx", "xxx/myemb-tree-of-hearts-b4cd3e6.xxx"},
};
const int SourceCount = int(sizeof Sources / sizeof Sources[0]);
const int CopyCount = 24; // copies of a corpus design, so that a batch lasts long enough to stop
const char BlocksName[] = "blocks70.dst";
const int CatalogFiles = SourceCount + CopyCount + 1;

// --- Files on disk ------------------------------------------------------------------------------

std::set<std::string> FilesOf(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    for (BOOL more = TRUE; more; more = FindNextFileA(find, &data))
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.insert(data.cFileName);
    FindClose(find);
    return names;
}

bool ContainsFile(const std::set<std::string>& names, const char* name) {
    for (const std::string& n : names)
        if (_stricmp(n.c_str(), name) == 0) return true;
    return false;
}

std::vector<std::string> NewFiles(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::vector<std::string> added;
    for (const std::string& name : after)
        if (before.count(name) == 0) added.push_back(name);
    return added;
}

// 70 colours of three stitches each, 2 mm apart: a design beyond the 63 colours of a PES part.
bool MakeBlocks(const std::string& path) {
    Design* design = CreateDesign(FileTypeDst, 400);
    bool made = design != nullptr;
    for (int32_t k = 0; k < 70 && made; ++k)
        made = AppendColourChange(design, k % 60 + 1) && AppendRecord(design, k * 20, 0, Stitch) &&
               AppendRecord(design, k * 20 + 10, 10, Stitch) && AppendRecord(design, k * 20, 20, Stitch);
    made = made && WriteDesign(design, path.c_str(), nullptr, FileTypeDst, false) == ResultOk;
    FreeDesign(design);
    return made;
}

bool PrepareDesigns(const std::string& corpus, const std::string& designs) {
    CreateDirectoryA(designs.c_str(), nullptr);
    bool ok = true;
    for (const Source& source : Sources) {
        std::string from = corpus + "\\" + source.corpusFile;
        for (char& c : from)
            if (c == '/') c = '\\';
        ok &= CopyFileA(from.c_str(), (designs + "\\" + source.name).c_str(), FALSE) != 0;
    }
    std::string copied = corpus + "\\pes\\myemb-bunny-with-carrot.pes";
    for (int k = 1; k <= CopyCount; ++k) {
        char name[40];
        snprintf(name, sizeof name, "\\carrot%02d.pes", k);
        ok &= CopyFileA(copied.c_str(), (designs + name).c_str(), FALSE) != 0;
    }
    return ok && MakeBlocks(designs + "\\" + BlocksName);
}

// A new file loads as `type` with stitches, and fits one of the type's hoops (when it has any).
struct Loaded {
    bool loads = false;
    bool fits = false;
    int32_t colours = 0;
};

Loaded LoadBack(const std::string& path, FileTypeId type) {
    Loaded loaded;
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(type, path.c_str(), nullptr, &result, 0));
    if (design != nullptr && result == ResultOk && design->records != nullptr) {
        loaded.loads = true;
        loaded.colours = design->info.colourCount;
        const FormatHoops* hoops = FindFormatHoops(type);
        loaded.fits = hoops == nullptr;
        for (int32_t h = 0; hoops != nullptr && h < hoops->hoopCount && !loaded.fits; ++h)
            loaded.fits = FitsHoop(design->extents, hoops->hoops[h], 0, false) ||
                          FitsHoop(design->extents, hoops->hoops[h], 0, true);
    }
    FreeDesignObject(type, design);
    return loaded;
}

// --- The summary --------------------------------------------------------------------------------

struct Summary {
    bool shown = false;
    bool understood = false; // every line was one the summary can have
    bool saysCancelled = false; // it ends with the line of a cancelled batch
    int converted = 0, notRead = 0, objectBased = 0, notSaved = 0, duplicates = 0, notFitting = 0, rotated = 0,
        scaled = 0;
    std::string text;
};

// The line a cancelled batch's summary ends with.
const char CancelledLine[] = "The batch was cancelled before the end of its range.";

Summary ParseSummary(const std::string& text) {
    Summary summary;
    summary.shown = true;
    summary.text = text;
    const struct {
        const char* tail;
        int Summary::*count;
    } lines[] = {
        {" designs could not be successfully read.", &Summary::notRead},
        {" designs are object-based and have no stitch data.", &Summary::objectBased},
        {" designs could not be successfully saved.", &Summary::notSaved},
        {" designs were converted but exactly matched a previously converted file, and so were deleted.",
         &Summary::duplicates},
        {" designs will not fit in the new hoop and were not converted.", &Summary::notFitting},
        {" designs were rotated in order to fit in the new hoop.", &Summary::rotated},
        {" designs were scaled and possibly rotated in order to fit in the new hoop.", &Summary::scaled},
    };
    const char first[] = " designs were Converted.";
    size_t end = text.find("\n\n");
    std::string head = text.substr(0, end);
    summary.converted = atoi(head.c_str());
    summary.understood = head.size() > strlen(first) && head.compare(head.size() - strlen(first), std::string::npos,
                                                                     first) == 0;
    while (end != std::string::npos) {
        size_t start = end + 2;
        end = text.find("\n\n", start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The not-saved count may be followed by a line for each design a split refused.
        line = line.substr(0, line.find('\n'));
        bool known = false;
        if (line == CancelledLine && end == std::string::npos) known = summary.saysCancelled = true;
        for (const auto& l : lines) {
            size_t tail = strlen(l.tail);
            if (line.size() > tail && line.compare(line.size() - tail, std::string::npos, l.tail) == 0) {
                summary.*l.count = atoi(line.c_str());
                known = true;
            }
        }
        summary.understood &= known;
    }
    return summary;
}

// --- The wizard ---------------------------------------------------------------------------------

bool ClickRadio(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    Send(button, BM_CLICK, 0, 0);
    return Send(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool ChooseType(HWND page, FileTypeId target) {
    HWND combo = GetDlgItem(page, IDC_CONVERT_TYPE);
    int count = int(Send(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (FileTypeId(Send(combo, CB_GETITEMDATA, WPARAM(i), 0)) == target) {
            Send(combo, CB_SETCURSEL, WPARAM(i), 0);
            Send(page, WM_COMMAND, MAKEWPARAM(IDC_CONVERT_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
            return IsWindowEnabled(GetDlgItem(page, IDC_WIZARD_NEXT)) != FALSE;
        }
    return false;
}

struct Run {
    FileTypeId target;
    bool split;
    bool cancel; // Cancel pressed in the status dialog as soon as it shows
};

// Takes the wizard through its pages for `run` over the whole catalog, showing only the source
// files afterwards (so every run sees the same catalog); answers the summary, if one came.
Summary ConvertThroughWizard(const Run& run, int expectedCount, const std::string& what) {
    Summary none;
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_CONVERT, 0), 0);
    HWND page = WaitForDialogWith(WizardTitle, IDC_CONVERT_TYPE, 0, StepLimitMs);
    if (!Check(page != nullptr, (what + ": page 1 of \"Convert Design Files\" opens").c_str())) return none;
    Check(!IsWindowEnabled(GetDlgItem(page, IDC_RANGE_SELECTED)),
          (what + ": \"&Selected Design\" is disabled without a selection").c_str());
    bool chosen = ChooseType(page, run.target) && ClickRadio(page, IDC_RANGE_CATALOG);
    if (!Check(chosen, (what + ": the type and \"&Entire Catalog of Designs\" are chosen").c_str())) return none;
    Click(page, IDC_WIZARD_NEXT);

    page = WaitForDialogWith(WizardTitle, IDC_SPLIT_NO, 0, StepLimitMs);
    if (!Check(page != nullptr, (what + ": page 2 follows").c_str())) return none;
    char count[80];
    snprintf(count, sizeof count, "\n%d Files\n\nTo Type %s", expectedCount, FileTypeExtension(run.target));
    std::string shown = ControlText(GetDlgItem(page, IDC_WIZARD_COUNT));
    Check(shown == count, (what + ": page 2 counts the designs to convert (shows \"" + shown + "\")").c_str());
    bool set = ClickRadio(page, run.split ? IDC_SPLIT_YES : IDC_SPLIT_NO) && ClickRadio(page, IDC_DISPLAY_ORIGINAL);
    Check(set, (what + ": the split choice and \"&Original File Only\" are chosen").c_str());
    bool twoPages = run.target == FileTypeDst || run.target == FileTypeExp;
    if (twoPages) {
        Check(!IsWindowVisible(GetDlgItem(page, IDC_WIZARD_FINISH)) &&
                  ControlText(GetDlgItem(page, IDC_WIZARD_NEXT)) == "&Finish",
              (what + ": without a third page, \"&Next >\" becomes \"&Finish\"").c_str());
        Click(page, IDC_WIZARD_NEXT);
    } else {
        Click(page, IDC_WIZARD_NEXT);
        page = WaitForDialogWith(WizardTitle, IDC_FIT_ROTATE, 0, StepLimitMs);
        if (!Check(page != nullptr, (what + ": page 3 follows").c_str())) return none;
        Click(page, IDC_WIZARD_FINISH);
    }

    if (run.cancel) {
        // Cancel as soon as the status dialog is there, with the program held still meanwhile.
        // (Polled without pause, to a deadline in real time: a count of polls would run out early
        // on a busy machine.)
        HWND status = nullptr;
        DWORD start = GetTickCount();
        while (status == nullptr && ProgramRunning() && GetTickCount() - start < StepLimitMs) {
            status = FindDialogWith(BatchTitle, IDC_BATCH_PROGRESS);
            if (status == nullptr) Sleep(0);
        }
        if (!Check(status != nullptr, (what + ": the status dialog shows").c_str())) return none;
        // Part-way: once a few designs are done.
        HWND progress = GetDlgItem(status, IDC_BATCH_PROGRESS);
        start = GetTickCount();
        while (IsWindow(status) && Send(progress, PBM_GETPOS, 0, 0) < 3 && GetTickCount() - start < StepLimitMs)
            Sleep(0);
        SuspendThread(program.hThread);
        Click(status, IDCANCEL);
        ResumeThread(program.hThread);
    }
    // A batch stopped before its first design shows no summary; the wait then runs to its limit.
    HWND box = nullptr;
    WaitUntil([&] { return (box = FindSummaryBox(BatchTitle)) != nullptr; });
    if (box == nullptr) return none;
    Summary summary = ParseSummary(ControlText(GetDlgItem(box, MessageTextId)));
    Click(box, IDOK);
    WaitUntil([&] { return !IsWindow(box); });
    return summary;
}

// The sum of a summary's counts of designs that were not converted.
int NotConverted(const Summary& s) { return s.notRead + s.objectBased + s.notSaved + s.duplicates + s.notFitting; }

void CheckRun(const Run& run, const std::string& designs, const std::string& ini, int* firstPesConverted) {
    FileTypeId target = run.target;
    std::string extension = FileTypeExtension(target);
    std::string what = "to " + extension + (run.split ? ", split" : "") + (run.cancel ? ", cancelled" : "");
    int sourcesOfTarget = 0;
    for (const Source& source : Sources)
        if (FileTypeOfPath(source.name) == target) ++sourcesOfTarget;
    if (target == FileTypePes) sourcesOfTarget += CopyCount;
    if (target == FileTypeDst) ++sourcesOfTarget;
    int expected = CatalogFiles - sourcesOfTarget;

    std::set<std::string> before = FilesOf(designs);
    Summary summary = ConvertThroughWizard(run, expected, what);
    std::vector<std::string> added = NewFiles(before, FilesOf(designs));
    // An XXX design comes with its picture file.
    std::vector<std::string> pictures;
    for (size_t i = added.size(); i-- > 0;) {
        size_t dot = added[i].rfind('.');
        if (dot != std::string::npos && _stricmp(added[i].c_str() + dot + 1, "bmc") == 0) {
            pictures.push_back(added[i]);
            added.erase(added.begin() + long(i));
        }
    }
    if (target == FileTypeXxx)
        CheckEqual(long(pictures.size()), long(added.size()), (what + ": every XXX file has its picture").c_str());
    else
        CheckEqual(long(pictures.size()), 0, (what + ": no picture file is made").c_str());
    if (run.cancel && !summary.shown) {
        Check(added.empty(), (what + ": cancelled before any design, no summary and no new file").c_str());
        return;
    }
    if (!Check(summary.shown && summary.understood,
               (what + ": the summary box shows its lines (\"" + summary.text + "\")").c_str()))
        return;
    Check(IniValue(ini, "Conversion Settings", "Convert To") == extension &&
              IniValue(ini, "Conversion Settings", "Files To Convert") == "Catalog" &&
              IniValue(ini, "Conversion Settings", "Files To Display") == "Original",
          (what + ": the choices are saved under \"Conversion Settings\"").c_str());

    int loading = 0, fitting = 0;
    for (const std::string& name : added) {
        Loaded loaded = LoadBack(designs + "\\" + name, target);
        loading += loaded.loads;
        fitting += loaded.fits;
    }
    int outputs = int(added.size());
    char line[300];
    snprintf(line, sizeof line, "%s: every one of the %d new files loads as %s and fits its hoops (%d load, %d fit)",
             what.c_str(), outputs, extension.c_str(), loading, fitting);
    Check(loading == outputs && fitting == outputs, line);

    if (run.cancel) {
        snprintf(line, sizeof line, "%s: stopped part-way, the summary counts what is on disk (%d converted, %d new)",
                 what.c_str(), summary.converted, outputs);
        Check(summary.converted == outputs && summary.converted + NotConverted(summary) < expected, line);
        Check(summary.saysCancelled, (what + ": the summary says the batch was cancelled").c_str());
        return;
    }
    Check(!summary.saysCancelled, (what + ": a batch run to its end does not say it was cancelled").c_str());
    snprintf(line, sizeof line, "%s: the summary accounts for all %d designs (%d converted, %d not)", what.c_str(),
             expected, summary.converted, NotConverted(summary));
    Check(summary.converted + NotConverted(summary) == expected, line);
    if (run.split) {
        bool parts = added.size() == 2 && _stricmp(added[0].c_str(), "blocks70-a.pes") == 0 &&
                     _stricmp(added[1].c_str(), "blocks70-b.pes") == 0;
        Check(summary.converted == 1 && parts,
              (what + ": only the 70-colour design is new, as blocks70-a.pes and blocks70-b.pes").c_str());
        int colours = 0;
        for (const std::string& name : added) {
            Loaded part = LoadBack(designs + "\\" + name, target);
            colours += part.colours;
            Check(part.colours <= 63, (what + ": " + name + " holds at most 63 colours").c_str());
        }
        CheckEqual(colours, 70, (what + ": the parts hold the 70 colours between them").c_str());
        CheckEqual(summary.duplicates, *firstPesConverted - (ContainsFile(FilesOf(designs), "blocks70.pes") ? 1 : 0),
                   (what + ": every other design repeats the first conversion").c_str());
        return;
    }
    if (target == FileTypePes && *firstPesConverted >= 0) {
        Check(summary.converted == 0 && outputs == 0 && summary.duplicates == *firstPesConverted,
              (what + " again: every design is a duplicate and no file is left").c_str());
        return;
    }
    snprintf(line, sizeof line, "%s: the summary's %d converted designs are the %d new files", what.c_str(),
             summary.converted, outputs);
    Check(summary.converted == outputs && summary.converted >= (target == FileTypePes ? 8 : CopyCount), line);
    if (target != FileTypePes)
        Check(summary.notRead >= 1 && summary.objectBased + summary.notRead >= 2,
              (what + ": the damaged file is not read and the blank one has no stitches").c_str());
    if (target == FileTypePes) *firstPesConverted = summary.converted;
}

// --- Extraction ---------------------------------------------------------------------------------

const char ExtractWizardTitle[] = "Extract ZIP'd Files";
const char ExtractTitle[] = "Extracting Zip Files";
const char DragonZip[] = "zip\\myemb-dragon-redwork.zip"; // eight designs the catalog shows, in a folder
const int DragonDesigns = 8;
const char* const DragonTypes[] = {"csd", "dst", "exp", "hus", "pcs", "pes", "sew", "xxx"};

// Runs "&Extract ZIP'd Files..." over the whole catalog, showing the extracted files as well as
// the entries; answers the summary's text, empty when none came.
std::string ExtractThroughWizard(const std::string& what) {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_EXTRACT_ZIP, 0), 0);
    HWND page = WaitForDialogWith(ExtractWizardTitle, IDC_RANGE_CATALOG, 0, StepLimitMs);
    if (!Check(page != nullptr, (what + ": page 1 of \"Extract ZIP'd Files\" opens").c_str())) return "";
    Check(ClickRadio(page, IDC_RANGE_CATALOG), (what + ": \"&Entire Catalog of ZIP'd Files\" is chosen").c_str());
    Click(page, IDC_WIZARD_NEXT);
    page = WaitForDialogWith(ExtractWizardTitle, IDC_DISPLAY_BOTH, 0, StepLimitMs);
    if (!Check(page != nullptr, (what + ": page 2 offers what the catalog will show").c_str())) return "";
    char count[40];
    snprintf(count, sizeof count, "\n%d Files", DragonDesigns);
    std::string shown = ControlText(GetDlgItem(page, IDC_WIZARD_COUNT));
    Check(shown == count, (what + ": page 2 counts only the designs inside the ZIP file (shows \"" + shown + "\")").c_str());
    Check(ClickRadio(page, IDC_DISPLAY_BOTH), (what + ": \"&Both Original And Extracted Files\" is chosen").c_str());
    Click(page, IDC_WIZARD_FINISH);
    HWND box = nullptr;
    WaitUntil([&] { return (box = FindSummaryBox(ExtractTitle)) != nullptr; });
    if (!Check(box != nullptr, (what + ": the summary box \"Extracting Zip Files\" shows").c_str())) return "";
    std::string text = ControlText(GetDlgItem(box, MessageTextId));
    Click(box, IDOK);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
}

void CheckExtraction(const std::string& source, const std::string& corpus, const std::string& scratch) {
    std::string folder = scratch + "\\zips";
    CreateDirectoryA(folder.c_str(), nullptr);
    bool ready = CopyFileA((corpus + "\\" + DragonZip).c_str(), (folder + "\\dragon.zip").c_str(), FALSE) &&
                 CopyFileA((corpus + "\\dst\\emm-shamrockin.dst").c_str(), (folder + "\\plain.dst").c_str(), FALSE);
    if (!Check(ready, "extraction: a folder holds a ZIP file of designs and a plain design")) return;
    if (LaunchProgram(source, scratch, folder, "Files") && SelectAllFiles(DragonDesigns + 1)) {
        std::set<std::string> before = FilesOf(folder);
        std::string text = ExtractThroughWizard("extraction");
        std::vector<std::string> added = NewFiles(before, FilesOf(folder));
        char expected[300];
        snprintf(expected, sizeof expected, "%d files were Extracted.", DragonDesigns);
        Check(text == expected, ("extraction: the summary says \"" + text + "\"").c_str());
        bool named = added.size() == size_t(DragonDesigns);
        for (const char* type : DragonTypes)
            named &= ContainsFile(FilesOf(folder), ("dragon-redwork." + std::string(type)).c_str());
        Check(named, "extraction: each design lies beside the ZIP file under its own name, the plain file untouched");
        int same = 0;
        for (const char* type : DragonTypes) {
            std::string file = folder + "\\dragon-redwork." + type;
            FileTypeId kind = FileTypeOfPath(file.c_str());
            int32_t result = -1;
            void* loaded = LoadDesign(kind, file.c_str(), nullptr, &result, 0);
            same += loaded != nullptr && result == ResultOk;
            FreeDesignObject(kind, loaded);
        }
        CheckEqual(same, DragonDesigns, "extraction: every extracted file loads as a design");

        std::string again = ExtractThroughWizard("extraction again");
        snprintf(expected, sizeof expected,
                 "0 files were Extracted.\n\n%d files were extracted but exactly matched a previously extracted "
                 "file, and so were deleted.",
                 DragonDesigns);
        Check(again == expected, ("extraction again: only duplicates (\"" + again + "\")").c_str());
        Check(NewFiles(before, FilesOf(folder)).size() == added.size(),
              "extraction again: no new file is left");
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        WaitForSingleObject(program.hProcess, StartLimitMs);
    }
    EndProgram();
}

// The names an archive stores, through the program's own ZIP reader.
std::vector<std::string> EntriesOf(const std::string& zip) {
    std::vector<std::string> names;
    ZipReader reader;
    if (reader.Open(zip.c_str()) != ZipOk) return names;
    for (const ZipEntry& entry : reader.Entries()) names.push_back(entry.name);
    return names;
}

// Conversions into a ZIP pack keep the names it stores: the catalog shows its entries title-cased,
// but each new entry lies in the pack's own folder, in its own case.
void CheckConversionIntoPack(const std::string& source, const std::string& corpus, const std::string& scratch) {
    std::string folder = scratch + "\\pack";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string zip = folder + "\\dragon.zip";
    if (!Check(CopyFileA((corpus + "\\" + DragonZip).c_str(), zip.c_str(), FALSE) != FALSE,
               "into a pack: a folder holds a ZIP file of designs"))
        return;
    SetFileAttributesA(zip.c_str(), FILE_ATTRIBUTE_NORMAL); // the corpus copy is read-only
    // A plain design beside it, named in lower case (the catalog shows "Plain-Rose.dst").
    CopyFileA((corpus + "\\dst\\emm-shamrockin.dst").c_str(), (folder + "\\plain-rose.dst").c_str(), FALSE);
    std::vector<std::string> before = EntriesOf(zip);
    if (LaunchProgram(source, scratch, folder, "Files") && SelectAllFiles(DragonDesigns + 1)) {
        Summary summary = ConvertThroughWizard({FileTypeExp, false, false}, DragonDesigns, "into a pack");
        CheckEqual(summary.converted + summary.duplicates, DragonDesigns,
                   "into a pack: every design but the EXP one is converted (or repeats an earlier output)");
        Check(FilesOf(folder).count("plain-rose.exp") == 1,
              "into a pack: the plain design's output keeps its name's case (plain-rose.exp)");
        std::vector<std::string> after = EntriesOf(zip);
        std::vector<std::string> added(after.begin() + long(std::min(after.size(), before.size())), after.end());
        bool stored = summary.converted > 1 && added.size() == size_t(summary.converted - 1);
        for (const std::string& name : added)
            stored &= name.rfind("dragon-redwork/dragon-redwork-", 0) == 0 && name.size() > 4 &&
                      name.compare(name.size() - 4, 4, ".exp") == 0;
        std::string listed;
        for (const std::string& name : added) listed += " " + name;
        Check(stored, ("into a pack: new entries keep the stored folder and name (" + listed + " )").c_str());
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        WaitForSingleObject(program.hProcess, StartLimitMs);
    }
    EndProgram();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: test_convert_wizard PROGRAM.exe CORPUS SCRATCH SCREENSHOTS\n");
        return 2;
    }
    std::string source = FullPath(argv[1]), corpus = FullPath(argv[2]), scratch = FullPath(argv[3]);
    std::string designs = scratch + "\\designs", ini = scratch + "\\Wren-Tools.ini";
    if (!CheckDisplay()) return Finish();
    if (!Check(PrepareDesigns(corpus, designs), "the catalog folder holds a design of every readable format"))
        return Finish();

    if (LaunchProgram(source, scratch, designs) && SelectAllFiles(CatalogFiles)) {
        const Run runs[] = {
            {FileTypeCsd, false, true}, // cancelled; the full run to CSD follows later
            {FileTypePes, false, false}, {FileTypePes, false, false}, {FileTypePes, true, false},
            {FileTypeHus, false, false}, {FileTypePcs, false, false}, {FileTypeDst, false, false},
            {FileTypeExp, false, false}, {FileTypeSew, false, false}, {FileTypeCsd, false, false},
            {FileTypeXxx, false, false},
        };
        int firstPesConverted = -1;
        for (const Run& run : runs) CheckRun(run, designs, ini, &firstPesConverted);
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
        Check(WaitForSingleObject(program.hProcess, StartLimitMs) == WAIT_OBJECT_0,
              "the program ends after WM_CLOSE");
    }
    EndProgram();
    CheckExtraction(source, corpus, scratch);
    CheckConversionIntoPack(source, corpus, scratch);
    return Finish();
}
