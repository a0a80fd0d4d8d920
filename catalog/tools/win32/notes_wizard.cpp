#include "tools/win32/notes_wizard.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>

#include <set>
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
#include "services/file_types.h"
#include "services/settings.h"
#include "storage/text_case.h"
#include "tools/notes.h"
#include "tools/win32/batch_status.h"

namespace {

const char NotesTitle[] = "Creating Note Files";
const char WriteErrorText[] = "Error writing to disk.  You can try to free some disk space and press Retry, or Press "
                              "Cancel to terminate the conversions.";

struct NotesWizard {
    NoteChoices choices;
    int32_t selected = -1;         // the selected entry's index, or -1
    int32_t first = 0, last = -1;  // the range: zero-based catalog indices
    int32_t fileCount = 0;         // designs of the range
    char oneFile[MAX_PATH] = "";   // the one note file
};

bool IsDesign(const char* path) {
    FileTypeId type = FileTypeOfPath(path);
    return type > 0 && IsStitchFileType(type);
}

void FindRange(NotesWizard& wizard) {
    CatalogRangeOf(wizard.choices.designs, wizard.selected, &wizard.first, &wizard.last);
    wizard.fileCount = 0;
    char path[ZipPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index)
        if (GetCatalogFilePath(index, path) && IsDesign(path)) ++wizard.fileCount;
}

// --- The pages ---------------------------------------------------------------------------------

int RadioOf(HWND dialog, int first, int count, int fallback) {
    for (int i = 0; i < count; ++i)
        if (IsDlgButtonChecked(dialog, first + i) == BST_CHECKED) return i + 1;
    return fallback;
}

// With one file there is nothing to skip: Skip is off, and a Skip choice becomes Append.
void ShowExisting(HWND dialog, NotesWizard& wizard) {
    bool oneFile = wizard.choices.placement == NotesInOneFile;
    if (oneFile && wizard.choices.existing == NoteSkip) wizard.choices.existing = NoteAppend;
    EnableWindow(GetDlgItem(dialog, IDC_NOTES_SKIP), !oneFile);
    CheckRadioButton(dialog, IDC_NOTES_SKIP, IDC_NOTES_APPEND, IDC_NOTES_SKIP + wizard.choices.existing - 1);
}

// Asks where the one note file goes; false when the user cancelled.
bool AskOneFile(HWND dialog, NotesWizard& wizard) {
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = dialog;
    request.lpstrFilter = "Text file (*.txt)\0*.txt\0";
    request.lpstrFile = wizard.oneFile;
    request.nMaxFile = sizeof wizard.oneFile;
    request.lpstrTitle = "Note File Name";
    request.lpstrDefExt = "txt";
    request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return GetSaveFileNameA(&request) != 0;
}

INT_PTR CALLBACK ChoicesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    NotesWizard* wizard = reinterpret_cast<NotesWizard*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        wizard = reinterpret_cast<NotesWizard*>(lParam);
        EnableWindow(GetDlgItem(dialog, IDC_NOTES_SELECTED), wizard->selected >= 0);
        CheckRadioButton(dialog, IDC_NOTES_SELECTED, IDC_NOTES_CATALOG, IDC_NOTES_SELECTED + wizard->choices.designs - 1);
        CheckRadioButton(dialog, IDC_NOTES_NAME_ONLY, IDC_NOTES_BREAKS, IDC_NOTES_NAME_ONLY + wizard->choices.contents - 1);
        SendDlgItemMessageA(dialog, IDC_NOTES_COMMENT, EM_LIMITTEXT, NoteCommentSize - 1, 0);
        SetDlgItemTextA(dialog, IDC_NOTES_COMMENT, wizard->choices.comment.c_str());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            wizard->choices.designs = RadioOf(dialog, IDC_NOTES_SELECTED, 3, wizard->choices.designs);
            wizard->choices.contents = RadioOf(dialog, IDC_NOTES_NAME_ONLY, 3, wizard->choices.contents);
            char comment[NoteCommentSize] = "";
            GetDlgItemTextA(dialog, IDC_NOTES_COMMENT, comment, sizeof comment);
            wizard->choices.comment = comment;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

INT_PTR CALLBACK PlaceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    NotesWizard* wizard = reinterpret_cast<NotesWizard*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        wizard = reinterpret_cast<NotesWizard*>(lParam);
        char count[64];
        snprintf(count, sizeof count, "\n%d Files", int(wizard->fileCount));
        SetDlgItemTextA(dialog, IDC_NOTES_COUNT, count);
        CheckRadioButton(dialog, IDC_NOTES_ONE_FILE, IDC_NOTES_SEPARATE, IDC_NOTES_ONE_FILE + wizard->choices.placement - 1);
        ShowExisting(dialog, *wizard);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_NOTES_ONE_FILE:
        case IDC_NOTES_SEPARATE:
            wizard->choices.placement = LOWORD(wParam) == IDC_NOTES_ONE_FILE ? NotesInOneFile : NotesInSeparateFiles;
            wizard->choices.existing = RadioOf(dialog, IDC_NOTES_SKIP, 3, wizard->choices.existing);
            ShowExisting(dialog, *wizard);
            return TRUE;
        case IDOK:
            wizard->choices.placement = RadioOf(dialog, IDC_NOTES_ONE_FILE, 2, wizard->choices.placement);
            wizard->choices.existing = RadioOf(dialog, IDC_NOTES_SKIP, 3, wizard->choices.existing);
            if (wizard->choices.placement == NotesInOneFile && !AskOneFile(dialog, *wizard)) return TRUE;
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDC_NOTES_BACK: EndDialog(dialog, IDC_NOTES_BACK); return TRUE;
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

bool RunWizard(HWND window, NotesWizard& wizard) {
    for (;;) {
        if (DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_NOTES_CHOICES), window, ChoicesProc,
                            reinterpret_cast<LPARAM>(&wizard)) != IDOK)
            return false;
        FindRange(wizard);
        INT_PTR answer = DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(IDD_NOTES_PLACE), window, PlaceProc,
                                         reinterpret_cast<LPARAM>(&wizard));
        if (answer == IDOK) return true;
        if (answer != IDC_NOTES_BACK) return false;
    }
}

// --- The batch ---------------------------------------------------------------------------------

// The design of `path` read for its note: null (with the counter moved) when it has no stitches.
Design* ReadDesign(const char* path, FileTypeId type, NoteCounts& counts) {
    int32_t result = ResultOk;
    void* object = LoadDesign(type, path, nullptr, &result, 0);
    Design* design = static_cast<Design*>(object);
    if (design == nullptr || result != ResultOk) {
        FreeDesignObject(type, object);
        counts.notRead++;
        return nullptr;
    }
    if (design->records == nullptr) {
        FreeDesignObject(type, object);
        counts.objectBased++;
        return nullptr;
    }
    return design;
}

std::string LabelOf(const char* path) {
    char name[DesignNameSize] = "";
    CopyShownFileName(path, name);
    return name;
}

bool WriteText(FILE* file, const std::string& text) { return fwrite(text.data(), 1, text.size(), file) == text.size(); }

// Every design's note into the one file, under the date line and a line for each folder.
void RunOneFile(HWND window, NotesWizard& wizard, NoteCounts& counts, bool* cancelled) {
    FILE* file = fopen(wizard.oneFile, wizard.choices.existing == NoteAppend ? "a" : "w");
    if (file == nullptr) {
        std::string text = std::string("The note file ") + wizard.oneFile + " could not be opened.";
        MessageBoxA(window, text.c_str(), NotesTitle, MB_OK | MB_ICONSTOP);
        *cancelled = true;
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    WriteText(file, NoteDateLine(now.wMonth, now.wDay, now.wYear));
    std::string previousFolder;
    char path[ZipPathSize], folder[SettingPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index) {
        if (PollBatchStatus() == BatchCancelled) {
            *cancelled = true;
            break;
        }
        if (!GetCatalogFilePath(index, path) || !IsDesign(path)) continue;
        FileTypeId type = FileTypeOfPath(path);
        Design* design = ReadDesign(path, type, counts);
        if (design != nullptr) {
            if (GetCatalogFolderLabel(index, folder) && previousFolder != folder) {
                previousFolder = folder;
                WriteText(file, std::string(folder) + "\n\n");
            }
            WriteText(file, "----------\n" + FormatDesignNote(design, wizard.choices, LabelOf(path).c_str()));
            counts.created++;
            FreeDesignObject(type, design);
        }
        UpdateBatchStatus(++counts.processed);
    }
    if (fclose(file) != 0) counts.notSaved++;
}

// `notePath` made unique among the notes this run wrote: two designs of one folder that share a
// base name (rose.pes and rose.hus) do not write one note over the other.
void TakeNoteName(std::set<std::string>& written, char* notePath) {
    std::string original = notePath;
    for (int32_t number = 2; number < 1000; ++number) {
        std::string key = notePath;
        for (char& c : key) c = char(LowerCase1252((unsigned char)c));
        if (written.insert(key).second) return;
        if (!NumberedName(original.c_str(), number, notePath)) return;
    }
}

// Writes (or appends) `note` as the note file `notePath`: a plain file, or through a temporary
// file an entry of the ZIP file, which takes the new entry in one step. 0; 8 when writing failed;
// 10 when the file could not be made.
int32_t StoreNote(const char* notePath, const std::string& note, bool append) {
    if (!IsVirtualZipPath(notePath)) {
        FILE* file = fopen(notePath, append ? "a" : "w");
        if (file == nullptr) return ResultOpenFailed;
        bool written = WriteText(file, note);
        return fclose(file) == 0 && written ? ResultOk : ResultWriteFailed;
    }
    char folder[MAX_PATH] = "", temporary[MAX_PATH] = "";
    if (!TemporaryFolder(folder, sizeof folder) || GetTempFileNameA(folder, "wrn", 0, temporary) == 0)
        return ResultOpenFailed;
    int32_t result = ResultOk;
    if (append && !ExtractZipEntry(notePath, temporary)) result = ResultOpenFailed;
    FILE* file = result == ResultOk ? fopen(temporary, append ? "a" : "w") : nullptr;
    if (result == ResultOk && file == nullptr) result = ResultOpenFailed;
    if (file != nullptr && !WriteText(file, note)) result = ResultWriteFailed;
    if (file != nullptr && fclose(file) != 0) result = ResultWriteFailed;
    if (result == ResultOk && !AddFileAsZipEntry(notePath, temporary)) result = ResultWriteFailed;
    DeleteFileA(temporary);
    return result;
}

// A note file beside each design (inside the design's ZIP file for an entry). False when the user
// ended the batch at a write failure.
bool RunSeparateFiles(HWND window, NotesWizard& wizard, NoteCounts& counts, bool* cancelled) {
    std::set<std::string> written;
    char path[ZipPathSize], notePath[ZipPathSize];
    for (int32_t index = wizard.first; index <= wizard.last; ++index) {
        if (PollBatchStatus() == BatchCancelled) {
            *cancelled = true;
            return true;
        }
        if (!GetCatalogFilePath(index, path) || !IsDesign(path)) continue;
        FileTypeId type = FileTypeOfPath(path);
        Design* design = ReadDesign(path, type, counts);
        if (design != nullptr && NotePathOf(path, notePath)) {
            TakeNoteName(written, notePath);
            bool exists = DesignFileExists(notePath);
            if (exists) counts.existing++;
            if (!exists || wizard.choices.existing != NoteSkip) {
                std::string note = FormatDesignNote(design, wizard.choices, LabelOf(path).c_str());
                bool append = exists && wizard.choices.existing == NoteAppend;
                int32_t result = StoreNote(notePath, note, append);
                while (result == ResultWriteFailed) {
                    if (MessageBoxA(window, WriteErrorText, NotesTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
                        FreeDesignObject(type, design);
                        return false;
                    }
                    result = StoreNote(notePath, note, append);
                }
                if (result != ResultOk) {
                    counts.notSaved++;
                } else if (!exists) {
                    counts.created++;
                    // The note's entry comes right after the design's (the numbering stays until the
                    // catalog is read again at the end).
                    char text[DesignNameSize];
                    if (CatalogItemTextFor(index, notePath, text)) AddCatalogFile(index, text);
                }
            }
        }
        if (design != nullptr) FreeDesignObject(type, design);
        UpdateBatchStatus(++counts.processed);
    }
    return true;
}

} // namespace

void CreateNotesCommand(HWND window, int, bool) {
    if (!Catalog.open) return;
    NotesWizard wizard;
    wizard.choices = LoadNoteChoices(GetSettingText);
    wizard.selected = SelectedFileIndex();
    wizard.choices.designs = PresetRangeChoice(wizard.choices.designs, wizard.selected);
    int32_t selectedCell = View.selectedCell;
    if (!RunWizard(window, wizard)) return;
    SaveNoteChoices(wizard.choices, SetSettingText);

    NoteCounts counts;
    bool cancelled = false;
    OpenBatchStatus(window, NotesTitle, wizard.fileCount, 0);
    if (wizard.choices.placement == NotesInOneFile)
        RunOneFile(window, wizard, counts, &cancelled);
    else if (!RunSeparateFiles(window, wizard, counts, &cancelled))
        cancelled = true;
    CloseBatchStatus();
    PlayBatchEndSound();
    View.selectedCell = selectedCell;
    if (wizard.choices.placement == NotesInSeparateFiles && counts.processed > 0 && RefreshCatalog()) {
        View.selectedCell = -1;
        if (View.currentPage > GetPageCount()) View.currentPage = GetPageCount() > 0 ? GetPageCount() : 1;
    }
    RecomposePage(false);
    if (cancelled && counts.processed == 0) return; // nothing was done
    std::string summary = NoteSummary(counts, wizard.choices.existing);
    if (!summary.empty() || cancelled) ShowBatchSummary(window, summary.c_str(), NotesTitle, 0, cancelled);
}
