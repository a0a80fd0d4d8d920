#include "tools/win32/convert_wizard.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/catalog.h"
#include "app/win32/menu_state.h"
#include "app/win32/page_view.h"
#include "storage/zip_folders.h"
#include "design/frame.h"
#include "storage/platform.h"
#include "design/type_handlers.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "storage/text_case.h"
#include "tools/convert.h"
#include "tools/win32/batch_status.h"
#include "tools/win32/split_criteria.h"

namespace {

const char ConvertTitle[] = "Converting Files";
const char ExtractTitle[] = "Extracting Zip Files";

// Everything the pages of one wizard collect, and the range it works on.
struct Wizard {
    bool extract;
    ConversionChoices choices;
    SplitCriteria criteria;   // of the target type
    int32_t selected;         // the selected entry's index, or -1
    int32_t first, last;      // the range: zero-based catalog indices
    int32_t fileCount;        // entries of the range the batch will work on
};

// The range of a choice: the selected entry, the current page, or the whole catalog.
void FindRange(Wizard& wizard) {
    CatalogRangeOf(wizard.choices.filesToConvert, wizard.selected, &wizard.first, &wizard.last);
}

// The entries of the range a batch takes: designs of another type than the target that can be
// converted from, or entries inside ZIP files.
bool TakesEntry(const Wizard& wizard, const char* path) {
    if (wizard.extract) return IsZipEntryPath(path);
    FileTypeId type = FileTypeOfPath(path);
    return type > 0 && IsStitchFileType(type) && type != wizard.choices.target;
}

int32_t CountFiles(Wizard& wizard) {
    FindRange(wizard);
    int32_t count = 0;
    char path[ZipPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index)
        if (GetCatalogFilePath(index, path) && TakesEntry(wizard, path)) ++count;
    return count;
}

// --- The pages ---------------------------------------------------------------------------------

struct Page {
    Wizard* wizard;
    int id;
};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void ShowRange(HWND dialog, const Wizard& wizard) {
    EnableWindow(GetDlgItem(dialog, IDC_RANGE_SELECTED), wizard.selected >= 0);
    int range = wizard.choices.filesToConvert;
    if (range == ConvertSelection && wizard.selected < 0) range = ConvertPage;
    CheckRadioButton(dialog, IDC_RANGE_SELECTED, IDC_RANGE_CATALOG, IDC_RANGE_SELECTED + range - 1);
    CheckDlgButton(dialog, IDC_DELETE_SOURCES, wizard.choices.deleteSources ? BST_CHECKED : BST_UNCHECKED);
}

void StoreRange(HWND dialog, Wizard& wizard) {
    for (int range = ConvertSelection; range <= ConvertCatalog; ++range)
        if (Checked(dialog, IDC_RANGE_SELECTED + range - 1)) wizard.choices.filesToConvert = range;
    wizard.choices.deleteSources = Checked(dialog, IDC_DELETE_SOURCES);
}

void FillTypes(HWND dialog, const Wizard& wizard) {
    HWND combo = GetDlgItem(dialog, IDC_CONVERT_TYPE);
    for (FileTypeId type = 1; type < FileTypeCount; ++type) {
        const FileTypeRow* row = GetFileTypeRow(type);
        if (row == nullptr || !IsConversionTarget(type)) continue;
        LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->description));
        SendMessageA(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(type));
        if (type == wizard.choices.target) SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
    }
}

FileTypeId ChosenType(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_CONVERT_TYPE);
    LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return at == CB_ERR ? FileTypeNone : FileTypeId(SendMessageA(combo, CB_GETITEMDATA, WPARAM(at), 0));
}

void ShowCount(HWND dialog, const Wizard& wizard) {
    char text[120];
    if (wizard.extract)
        snprintf(text, sizeof text, "\n%d Files", int(wizard.fileCount));
    else
        snprintf(text, sizeof text, "\n%d Files\n\nTo Type %s", int(wizard.fileCount),
                 FileTypeExtension(wizard.choices.target));
    SetDlgItemTextA(dialog, IDC_WIZARD_COUNT, text);
}

// With the sources deleted, the catalog can only show the new files.
void ShowDisplay(HWND dialog, Wizard& wizard) {
    bool deleting = wizard.choices.deleteSources != 0;
    if (deleting) wizard.choices.filesToDisplay = DisplayConverted;
    EnableWindow(GetDlgItem(dialog, IDC_DISPLAY_ORIGINAL), !deleting);
    EnableWindow(GetDlgItem(dialog, IDC_DISPLAY_BOTH), !deleting);
    CheckRadioButton(dialog, IDC_DISPLAY_CONVERTED, IDC_DISPLAY_BOTH,
                     IDC_DISPLAY_CONVERTED + wizard.choices.filesToDisplay - 1);
}

void StoreDisplay(HWND dialog, Wizard& wizard) {
    for (int display = DisplayConverted; display <= DisplayBoth; ++display)
        if (Checked(dialog, IDC_DISPLAY_CONVERTED + display - 1)) wizard.choices.filesToDisplay = display;
}

bool HasCriterion(const SplitCriteria& c) { return (c.colourLimitOn && c.colourLimit > 0) || (c.stitchLimitOn && c.stitchLimit > 0); }

void ShowSplit(HWND dialog, const Wizard& wizard) {
    CheckRadioButton(dialog, IDC_SPLIT_NO, IDC_SPLIT_YES, wizard.choices.split ? IDC_SPLIT_YES : IDC_SPLIT_NO);
    EnableWindow(GetDlgItem(dialog, IDC_SPLIT_ADVANCED), wizard.choices.split != 0);
}

// "Yes": a criterion without a limit is dropped; with none left the criteria dialog opens, and
// when it leaves none either the choice falls back to "No".
void ChooseSplit(HWND dialog, Wizard& wizard) {
    SplitCriteria& c = wizard.criteria;
    if (c.colourLimit == 0) c.colourLimitOn = 0;
    if (c.stitchLimit == 0) c.stitchLimitOn = 0;
    if (!HasCriterion(c)) SplitCriteriaDialog(dialog, wizard.choices.target, &c);
    wizard.choices.split = HasCriterion(c);
    ShowSplit(dialog, wizard);
}

// DST and EXP have no third page: "&Next >" finishes, under the caption "&Finish".
bool LastPageIsOptions(const Wizard& wizard) {
    return wizard.choices.target == FileTypeDst || wizard.choices.target == FileTypeExp;
}

void ShowFit(HWND dialog, const FitSettings& fit) {
    CheckDlgButton(dialog, IDC_FIT_ROTATE, fit.rotateAllowed ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIT_SHRINK, fit.shrinkAllowed ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_FIT_PERCENT, UINT(fit.maximumShrink), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_FIT_PERCENT), fit.shrinkAllowed != 0);
    CheckDlgButton(dialog, IDC_FIT_OVERSIZED, fit.convertIfOversized ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, IDC_FIT_MARGIN, UINT(fit.hoopMargin), FALSE);
}

// False (after saying so) when the percent is outside 0..100.
bool StoreFit(HWND dialog, FitSettings& fit) {
    BOOL number = FALSE;
    UINT percent = GetDlgItemInt(dialog, IDC_FIT_PERCENT, &number, FALSE);
    if (!number || percent > 100) {
        MessageBoxA(dialog,
                    "Choose a number between 0 and 100 to represent the maximum amount Wren Tools should\n shrink "
                    "a design in order for the design to fit in the new hoop.  0 means no shrinkage, that is the "
                    "size will not change.\n 10 means shrink the design up to 10 percent, etc.",
                    "Convert Design Files", MB_OK | MB_ICONEXCLAMATION);
        SetDlgItemInt(dialog, IDC_FIT_PERCENT, 0, FALSE);
        return false;
    }
    fit.rotateAllowed = Checked(dialog, IDC_FIT_ROTATE);
    fit.maximumShrink = int32_t(percent);
    fit.shrinkAllowed = Checked(dialog, IDC_FIT_SHRINK) && percent > 0;
    fit.convertIfOversized = Checked(dialog, IDC_FIT_OVERSIZED);
    UINT margin = GetDlgItemInt(dialog, IDC_FIT_MARGIN, &number, FALSE);
    fit.hoopMargin = number && margin <= 500 ? int32_t(margin) : 0;
    return true;
}

void InitPage(HWND dialog, Page& page) {
    Wizard& wizard = *page.wizard;
    switch (page.id) {
    case IDD_CONVERT_TYPE:
        FillTypes(dialog, wizard);
        ShowRange(dialog, wizard);
        EnableWindow(GetDlgItem(dialog, IDC_WIZARD_NEXT), wizard.choices.target != FileTypeNone);
        break;
    case IDD_EXTRACT_RANGE: ShowRange(dialog, wizard); break;
    case IDD_CONVERT_OPTIONS:
        ShowCount(dialog, wizard);
        ShowSplit(dialog, wizard);
        ShowDisplay(dialog, wizard);
        if (LastPageIsOptions(wizard)) {
            ShowWindow(GetDlgItem(dialog, IDC_WIZARD_FINISH), SW_HIDE);
            SetDlgItemTextA(dialog, IDC_WIZARD_NEXT, "&Finish");
        }
        break;
    case IDD_CONVERT_FIT: ShowFit(dialog, wizard.choices.fit); break;
    case IDD_EXTRACT_FOLDERS: ShowCount(dialog, wizard); break;
    case IDD_EXTRACT_DISPLAY:
        ShowCount(dialog, wizard);
        ShowDisplay(dialog, wizard);
        break;
    }
}

// Keeps what the page shows before it closes with `button`; false keeps the page open.
bool LeavePage(HWND dialog, Page& page, int button) {
    Wizard& wizard = *page.wizard;
    switch (page.id) {
    case IDD_CONVERT_TYPE:
        wizard.choices.target = ChosenType(dialog);
        StoreRange(dialog, wizard);
        return wizard.choices.target != FileTypeNone || button == IDCANCEL;
    case IDD_EXTRACT_RANGE: StoreRange(dialog, wizard); return true;
    case IDD_CONVERT_OPTIONS:
    case IDD_EXTRACT_DISPLAY: StoreDisplay(dialog, wizard); return true;
    case IDD_CONVERT_FIT: return button != IDC_WIZARD_FINISH || StoreFit(dialog, wizard.choices.fit);
    }
    return true;
}

INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Page* page = reinterpret_cast<Page*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        InitPage(dialog, *reinterpret_cast<Page*>(lParam));
        return TRUE;
    case WM_COMMAND: {
        if (page == nullptr) break;
        int id = LOWORD(wParam);
        switch (id) {
        case IDC_CONVERT_TYPE:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                EnableWindow(GetDlgItem(dialog, IDC_WIZARD_NEXT), ChosenType(dialog) != FileTypeNone);
            return TRUE;
        case IDC_SPLIT_NO:
            page->wizard->choices.split = 0;
            ShowSplit(dialog, *page->wizard);
            return TRUE;
        case IDC_SPLIT_YES:
            if (HIWORD(wParam) == BN_CLICKED && !page->wizard->choices.split) ChooseSplit(dialog, *page->wizard);
            return TRUE;
        case IDC_SPLIT_ADVANCED:
            SplitCriteriaDialog(dialog, page->wizard->choices.target, &page->wizard->criteria);
            return TRUE;
        case IDC_FIT_SHRINK:
            EnableWindow(GetDlgItem(dialog, IDC_FIT_PERCENT), Checked(dialog, IDC_FIT_SHRINK));
            return TRUE;
        case IDC_WIZARD_NEXT:
        case IDC_WIZARD_BACK:
        case IDC_WIZARD_FINISH:
        case IDCANCEL:
            if (!IsWindowEnabled(GetDlgItem(dialog, id)) && id != IDCANCEL) return TRUE;
            if (id == IDC_WIZARD_NEXT && page->id == IDD_CONVERT_OPTIONS && LastPageIsOptions(*page->wizard))
                id = IDC_WIZARD_FINISH;
            if (LeavePage(dialog, *page, id)) EndDialog(dialog, id);
            return TRUE;
        case IDOK: // Enter: the page's default button
            SendMessageA(dialog, WM_COMMAND, LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), 0);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

int RunPage(HWND owner, Wizard& wizard, int id) {
    Page page = {&wizard, id};
    INT_PTR answer =
        DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(id), owner, PageProc, reinterpret_cast<LPARAM>(&page));
    return answer > 0 ? int(answer) : IDCANCEL;
}

// Runs the pages; true when the user finished, with the choices in `wizard`.
bool RunWizard(HWND owner, Wizard& wizard) {
    int pages[3];
    int pageCount;
    if (wizard.extract) {
        pages[0] = IDD_EXTRACT_RANGE;
        pages[1] = ZipDisplayMode() == ZipShowAsFolders ? IDD_EXTRACT_FOLDERS : IDD_EXTRACT_DISPLAY;
        pageCount = 2;
    } else {
        pages[0] = IDD_CONVERT_TYPE;
        pages[1] = IDD_CONVERT_OPTIONS;
        pages[2] = IDD_CONVERT_FIT;
        pageCount = 3;
    }
    FileTypeId criteriaType = FileTypeNone;
    for (int at = 0;;) {
        int answer = RunPage(owner, wizard, pages[at]);
        if (answer == IDCANCEL) return false;
        if (answer == IDC_WIZARD_FINISH) return true;
        if (answer == IDC_WIZARD_BACK) {
            at = at > 0 ? at - 1 : 0;
            continue;
        }
        if (at == 0) {
            wizard.fileCount = CountFiles(wizard);
            if (!wizard.extract && wizard.choices.target != criteriaType) {
                criteriaType = wizard.choices.target;
                wizard.criteria = LoadSplitCriteria(criteriaType, ReadProgramSetting);
                wizard.choices.split = wizard.criteria.split;
            }
        }
        if (at + 1 < pageCount) ++at;
        else return true;
    }
}

// --- The batches -------------------------------------------------------------------------------

// Shows the new files in the catalog as the display choice asks: the first takes the entry's
// place ("Converted &File Only"), or every one is added after it ("&Both ...").
void ShowNewFiles(int32_t index, int32_t display, const char* const* paths, int32_t count) {
    char text[DesignNameSize];
    for (int32_t k = 0; k < count; ++k) {
        if (!CatalogItemTextFor(index, paths[k], text)) continue;
        if (display == DisplayConverted && k == 0)
            RenameCatalogItem(index, text);
        else if (display != DisplayOriginal)
            AddCatalogFile(index, text);
    }
}

bool AskRetryWrite(void* data) {
    HWND owner = BatchStatusWindow() != nullptr ? BatchStatusWindow() : static_cast<HWND>(data);
    return MessageBoxA(owner,
                       "Error writing to disk.  You can try to free some disk space and press Retry, or Press "
                       "Cancel to terminate the conversions.",
                       ConvertTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

bool AskRetryExtract(const char* entry, void* data) {
    HWND owner = BatchStatusWindow() != nullptr ? BatchStatusWindow() : static_cast<HWND>(data);
    std::string text = std::string("Error during extraction of \n\n\"") + entry +
                       "\".\n\nThe file may be corrupted, or you may be low on disk space.  \nYou can try to free "
                       "some disk space and press Retry, \nor Press Cancel to terminate the conversions.";
    return MessageBoxA(owner, text.c_str(), ExtractTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

// What every batch does at its end: the sound, the catalog read again when it shows new files,
// and the page composed again.
void EndBatch(int32_t processed, int32_t display, int32_t selectedCell) {
    CloseBatchStatus();
    PlayBatchEndSound();
    View.selectedCell = selectedCell;
    if (processed > 0 && display != DisplayOriginal && RefreshCatalog()) {
        View.selectedCell = -1;
        if (View.currentPage > GetPageCount()) View.currentPage = GetPageCount() > 0 ? GetPageCount() : 1;
    }
    RecomposePage(false);
}

// The loop of both batches: `step`(index, path) for each entry of the range that has a file,
// until Cancel is pressed in the status dialog or a step answers false (the user ended the batch
// at a failure). Answers whether the batch was cut short.
template <typename Step>
bool RunRange(const Wizard& wizard, Step step) {
    char path[ZipPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index) {
        if (PollBatchStatus() == BatchCancelled) return true;
        if (GetCatalogFilePath(index, path) && !step(index, path)) return true;
    }
    return false;
}

// Converts the range; answers whether anything was processed (or the run was not cancelled), and
// sets `cancelled` when the run was cut short.
bool RunConversion(HWND window, Wizard& wizard, ConversionCounts& counts, bool& cancelled) {
    counts = ConversionCounts{};
    ConversionJob job = {};
    job.target = wizard.choices.target;
    job.fit = wizard.choices.fit;
    job.split = wizard.choices.split ? &wizard.criteria : nullptr;
    job.intoZip = true;
    job.verify = wizard.choices.deleteSources != 0;
    job.retryWrite = AskRetryWrite;
    job.data = window;
    cancelled = RunRange(wizard, [&](int32_t index, const char* path) {
        ConvertedDesign design;
        int32_t outcome = ConvertDesignFile(path, job, &design);
        if (outcome == ConvertPassedOver) return true;
        if (outcome == ConvertStopped) return false;
        CountConversion(design, &counts);
        if (outcome == ConvertDone) {
            char files[MaxSplitParts][ZipPathSize];
            const char* names[MaxSplitParts];
            int32_t count = 0;
            while (count < MaxSplitParts && ConvertedFilePath(design, count + 1, files[count])) {
                names[count] = files[count];
                ++count;
            }
            ShowNewFiles(index, wizard.choices.filesToDisplay, names, count);
            if (wizard.choices.deleteSources) DeleteConvertedSource(path, design);
        }
        UpdateBatchStatus(++counts.processed);
        return true;
    });
    return counts.processed > 0 || !cancelled;
}

// Extracts the range; entries outside ZIP files count as processed.
bool RunExtraction(HWND window, Wizard& wizard, ExtractionCounts& counts, bool& cancelled) {
    counts = ExtractionCounts{};
    bool folders = ZipDisplayMode() == ZipShowAsFolders;
    cancelled = RunRange(wizard, [&](int32_t index, const char* path) {
        ExtractedFile file;
        int32_t outcome = ExtractDesignFile(path, wizard.choices.deleteSources != 0, AskRetryExtract, window, &file);
        if (outcome == ExtractStopped) return false;
        CountExtraction(file, &counts);
        if (outcome == ExtractDone) {
            const char* names[1] = {file.output};
            if (!folders) ShowNewFiles(index, wizard.choices.filesToDisplay, names, 1);
            if (wizard.choices.deleteSources) DeleteExtractedSource(path, file);
        }
        UpdateBatchStatus(++counts.processed);
        return true;
    });
    return counts.processed > 0 || !cancelled;
}

// The wizard's start: the saved choices, the range preset from the selection.
bool StartWizard(Wizard& wizard, bool extract) {
    if (!MenuItemEnabled(extract ? CMD_EXTRACT_ZIP : CMD_CONVERT, CurrentMenuFacts(View.selectedCell >= 0)))
        return false;
    wizard = Wizard{};
    wizard.extract = extract;
    wizard.choices = LoadConversionChoices(GetSettingText);
    wizard.selected = SelectedFileIndex();
    wizard.choices.filesToConvert = PresetRangeChoice(wizard.choices.filesToConvert, wizard.selected);
    return true;
}

} // namespace

void ConvertCommand(HWND window, int, bool) {
    Wizard wizard;
    if (!StartWizard(wizard, false) || !RunWizard(window, wizard)) return;
    wizard.criteria.split = wizard.choices.split;
    SaveSplitCriteria(wizard.choices.target, wizard.criteria, WriteProgramSetting);
    SaveConversionChoices(wizard.choices, SetSettingText);

    int32_t selectedCell = View.selectedCell;
    View.selectedCell = -1;
    OpenBatchStatus(window, ConvertTitle, wizard.fileCount, 0);
    ConversionCounts counts;
    bool cancelled = false;
    bool summary = RunConversion(window, wizard, counts, cancelled);
    EndBatch(counts.processed, wizard.choices.filesToDisplay, selectedCell);
    if (!summary) return;
    char text[1024];
    ConversionSummary(counts, wizard.choices.fit.convertIfOversized != 0, text, sizeof text);
    ShowBatchSummary(window, text, ConvertTitle, MB_ICONINFORMATION, cancelled);
}

void ExtractZipCommand(HWND window, int, bool) {
    Wizard wizard;
    if (!StartWizard(wizard, true) || !RunWizard(window, wizard)) return;
    SaveConversionChoices(wizard.choices, SetSettingText);
    int32_t entries = 0;
    char path[ZipPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index)
        if (GetCatalogFilePath(index, path)) ++entries;

    int32_t selectedCell = View.selectedCell;
    View.selectedCell = -1;
    OpenBatchStatus(window, ExtractTitle, entries, 0);
    ExtractionCounts counts;
    bool cancelled = false;
    bool summary = RunExtraction(window, wizard, counts, cancelled);
    int32_t display = ZipDisplayMode() == ZipShowAsFolders ? DisplayOriginal : wizard.choices.filesToDisplay;
    EndBatch(counts.processed, display, selectedCell);
    if (!summary) return;
    char text[512];
    ExtractionSummary(counts, text, sizeof text);
    ShowBatchSummary(window, text, ExtractTitle, MB_ICONINFORMATION, cancelled);
}

int32_t ConvertOneDesign(HWND owner, const char* source, FileTypeId sourceType, FileTypeId target, char* output) {
    output[0] = 0;
    FitSettings fit = LoadConversionChoices(GetSettingText).fit;
    int32_t result = ResultOk;
    Design* design = static_cast<Design*>(LoadDesign(sourceType, source, nullptr, &result, 0));
    if (design == nullptr || result != ResultOk || !IsStitchType(sourceType)) {
        FreeDesignObject(sourceType, design);
        return result == ResultOk ? ResultUnknownFileType : result;
    }
    if (design->records == nullptr) {
        FreeDesignObject(sourceType, design);
        return ResultObjectBased;
    }
    const char* refusal = nullptr;
    if (target == FileTypeSew && design->info.colourCount > 12)
        refusal = "This design has too many colors and must be split.  Use \"Tools Convert Design Files...\"";
    int32_t fitted = FitUnchanged;
    if (refusal == nullptr) {
        design->fitSettings = &fit;
        fitted = FitDesignToHoop(design, target);
        design->fitSettings = nullptr;
        if (fitted == FitNone && target == FileTypeSew) refusal = "Design cannot fit into hoop.";
    }
    if (refusal != nullptr) {
        FreeDesignObject(sourceType, design);
        MessageBoxA(owner, refusal, ConvertTitle, MB_OK | MB_ICONEXCLAMATION);
        return ResultUnused32;
    }
    OutputName name;
    if (!MakeOutputName(source, target, false, false, fitted == FitScaled, &name)) {
        FreeDesignObject(sourceType, design);
        return ResultOpenFailed;
    }
    bool firstAttempt = true;
    for (;;) {
        result = WriteDesign(design, name.path, name.baseName, target, false);
        if (result == ResultWriteFailed && AskRetryWrite(owner)) continue;
        if (result == ResultOpenFailed && firstAttempt) {
            // The folder cannot take the file: the temporary folder does, under the design's name.
            firstAttempt = false;
            char folder[ZipPathSize];
            std::string extension = FileTypeExtension(target);
            for (char& c : extension) c = char(LowerCase1252((unsigned char)c));
            std::string path = TemporaryFolder(folder, sizeof folder)
                                   ? std::string(folder) + name.baseName + "." + extension
                                   : std::string();
            if (!path.empty() && path.size() < sizeof name.path) {
                memcpy(name.path, path.c_str(), path.size() + 1);
                continue;
            }
        }
        break;
    }
    FreeDesignObject(sourceType, design);
    if (result == ResultOk) lstrcpynA(output, name.path, ZipPathSize);
    return result;
}
