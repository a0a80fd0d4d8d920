// "Create Note Files" in the real Wren-Catalog+.exe, on the catalog test_notes.sh makes: a note
// beside each design of page 1 (two designs share a base name), Skip on a second run, one file for
// the whole catalog with its colour breaks, and notes written into a corpus ZIP file. The notes are read
// back and held line by line against the designs' sew summaries and colour lists, read here.
// Usage: test_notes PROGRAM SCRATCH
#include <windows.h>

#include <dlgs.h>

#include <set>
#include <string>
#include <vector>

#include "storage/zip_archive.h"
#include "design/design.h"
#include "design/threads.h"
#include "design/type_handlers.h"
#include "program_driver.h"
#include "render/design_text.h"

namespace {

const int CatalogFiles = 13;
const char Comment[] = "For Ann";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}


bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// The lines a design's note must have: its name, the sew summary (two lines), a blank line, the
// comment, and with `breaks` its colour list.
std::vector<std::string> ExpectedNote(const std::string& path, const char* label, bool summary, bool breaks) {
    std::vector<std::string> lines = {label, ""};
    FileTypeId type = FileTypeOfPath(path.c_str());
    int32_t result = 0;
    Design* design = static_cast<Design*>(LoadDesign(type, path.c_str(), nullptr, &result, 0));
    if (design == nullptr) return lines;
    if (summary) {
        char text[SewSummarySize] = "";
        FormatSewSummary(&design->info, text, sizeof text);
        for (const std::string& line : Lines(text)) lines.push_back(line);
    }
    lines.push_back("");
    lines.push_back(Comment);
    lines.push_back("");
    if (summary && design->info.notes[0] != 0) lines.push_back(design->info.notes);
    if (breaks) {
        lines.push_back("Color Changes");
        for (int32_t k = 1; k <= design->info.colourCount; ++k) {
            char name[51] = "";
            ColourBreakName(name, sizeof name, design->info.colours[k - 1], type);
            lines.push_back(std::to_string(k) + ". " + name);
        }
        lines.push_back("");
    }
    FreeDesignObject(type, design);
    return lines;
}

// Whether `actual` starting at `at` holds `expected`, names compared without regard to case.
bool HoldsAt(const std::vector<std::string>& actual, size_t at, const std::vector<std::string>& expected) {
    if (actual.size() < at + expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (!SameName(actual[at + i], expected[i])) return false;
    return true;
}

// The wizard through its pages: range (1 selected, 2 page, 3 catalog), contents (1 name only,
// 2 summary, 3 colour breaks), placement (1 one file, 2 separate), if existing (1 skip, 2
// overwrite, 3 append), and the one file's name. Answers the summary's text.
std::string CreateNotes(int range, int contents, int placement, int existing, const std::string& oneFile = "") {
    PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(CMD_CREATE_NOTES, 0), 0);
    HWND choices = WaitForDialogWith("Create Note Files", IDC_NOTES_COMMENT, 0, StepLimitMs);
    if (!Check(choices != nullptr, "the wizard's first page opens")) return "";
    Send(GetDlgItem(choices, IDC_NOTES_SELECTED + range - 1), BM_CLICK, 0, 0);
    Send(GetDlgItem(choices, IDC_NOTES_NAME_ONLY + contents - 1), BM_CLICK, 0, 0);
    TypeInto(choices, IDC_NOTES_COMMENT, Comment);
    Click(choices, IDOK);
    HWND place = WaitForDialogWith("Create Note Files", IDC_NOTES_ONE_FILE, 0, StepLimitMs);
    if (!Check(place != nullptr, "the wizard's second page opens")) return "";
    Send(GetDlgItem(place, IDC_NOTES_ONE_FILE + placement - 1), BM_CLICK, 0, 0);
    if (placement == 1)
        Check(!IsWindowEnabled(GetDlgItem(place, IDC_NOTES_SKIP)), "with one file, \"&Skip\" is not offered");
    Send(GetDlgItem(place, IDC_NOTES_SKIP + existing - 1), BM_CLICK, 0, 0);
    Click(place, IDOK);
    if (placement == 1) {
        HWND save = WaitForDialogWith("Note File Name", IDOK, 0, StepLimitMs);
        if (!Check(save != nullptr, "one file: \"Note File Name\" asks where")) return "";
        HWND name = GetDlgItem(save, edt1) != nullptr ? GetDlgItem(save, edt1) : GetDlgItem(save, cmb13);
        Send(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(oneFile.c_str()));
        Click(save, IDOK);
    }
    HWND summary = WaitForDialogWith("Creating Note Files", MessageTextId, IDC_BATCH_ALL, 60000);
    std::string text = summary != nullptr ? ControlText(GetDlgItem(summary, MessageTextId)) : "";
    if (summary != nullptr) {
        Click(summary, IDOK);
        WaitUntil([&] { return !IsWindow(summary); });
    }
    return text;
}

const char* const AlphaDesigns[] = {"a-lobster.pes", "b-star.pes", "c-bunny.pes", "rose.hus", "rose.pes"};

void CheckSeparateNotes(const std::string& alpha) {
    std::string summary = CreateNotes(2, 2, 2, 1);
    Check(summary == "Notes were Created for 5 Designs.", ("separate: the summary, " + summary).c_str());
    // rose.hus and rose.pes share a base name: the second gets a note of its own.
    for (const char* name : AlphaDesigns) {
        std::string design = alpha + "\\" + name, note = alpha + "\\" + name;
        note = note.substr(0, note.rfind('.')) + (std::string(name) == "rose.pes" ? "-2.txt" : ".txt");
        std::vector<std::string> lines = Lines(ReadFileText(note));
        bool right = HoldsAt(lines, 0, ExpectedNote(design, name, true, false));
        Check(right, ("separate: " + note.substr(note.rfind('\\') + 1) + " holds " + name +
                      "'s name, sew summary, comment and notes")
                         .c_str());
    }
    std::string before = ReadFileText(alpha + "\\b-star.txt");
    summary = CreateNotes(2, 1, 2, 1);
    Check(summary.rfind("5 note files already existed and were skipped", 0) == 0 &&
              ReadFileText(alpha + "\\b-star.txt") == before,
          ("skip: a second run leaves the notes as they were, and says so on its first line: " + summary).c_str());
}

void CheckOneFile(const std::string& scratch, const std::string& alpha) {
    std::string all = scratch + "\\all-notes.txt";
    std::string summary = CreateNotes(3, 3, 1, 2, all);
    Check(summary == "Notes were Created for 13 Designs.", ("one file: the summary, " + summary).c_str());
    std::vector<std::string> lines = Lines(ReadFileText(all));
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[64];
    snprintf(date, sizeof date, "-------%02d/%02d/%d-------------", now.wMonth, now.wDay, now.wYear);
    Check(!lines.empty() && lines[0] == date && lines.size() > 2 && lines[1].empty(), "one file: it starts with today's date line");
    int folders = 0;
    for (const std::string& line : lines) folders += line.find("Alpha") != std::string::npos || line.find("alpha") != std::string::npos;
    Check(folders == 1, "one file: one folder line for the five designs of alpha");
    size_t at = 0;
    bool inOrder = true;
    for (const char* name : AlphaDesigns) {
        std::vector<std::string> expected = {"----------"};
        for (const std::string& line : ExpectedNote(alpha + "\\" + name, name, true, true)) expected.push_back(line);
        while (at < lines.size() && !HoldsAt(lines, at, expected)) ++at;
        inOrder &= at < lines.size();
    }
    Check(inOrder, "one file: each design's note, with its colour list, in catalog order");
}

// The eight designs of the corpus ZIP share one base name in one folder of the ZIP: eight notes,
// each its own entry, none written over another.
void CheckZipNotes(const std::string& zipped) {
    Command(CMD_LAST_PAGE); // the notes of alpha are in the catalog now: zipped is the last page
    std::string summary = CreateNotes(2, 1, 2, 2);
    Check(summary == "Notes were Created for 8 Designs.", ("ZIP: the summary, " + summary).c_str());
    ZipReader reader;
    bool opened = reader.Open((zipped + "\\myemb-princess.zip").c_str()) == ZipOk;
    std::vector<std::string> labels;
    int designs = 0;
    for (size_t i = 0; opened && i < reader.Entries().size(); ++i) {
        const std::string& name = reader.Entries()[i].name;
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
        designs += SameName(extension, ".pes") || SameName(extension, ".dst") || SameName(extension, ".xxx");
        if (!SameName(extension, ".txt") || !SameName(name.substr(0, 17), "princess/princess")) continue;
        uint8_t* bytes = nullptr;
        size_t count = 0;
        if (reader.Read(i, 1 << 20, &bytes, &count) != ZipOk) continue;
        std::vector<std::string> lines = Lines(std::string(reinterpret_cast<char*>(bytes), count));
        free(bytes);
        if (HoldsAt(lines, 1, {"", "", Comment, ""})) labels.push_back(lines[0]);
    }
    std::set<std::string> distinct;
    for (std::string label : labels) {
        CharLowerA(&label[0]);
        distinct.insert(label);
    }
    // No other ZIP file was made beside it.
    Check(opened && designs == 3 && labels.size() == 8 && distinct.size() == 8 && distinct.count("princess.pes") &&
              FilesIn(zipped, "*.zip") == 1,
          ("ZIP: eight notes in the ZIP's folder, one for each design, the designs kept: " +
           std::to_string(labels.size()) + " notes")
              .c_str());
}

int Run(const std::string& source, const std::string& scratch) {
    if (!CheckDisplay()) return Finish();
    std::string designs = scratch + "\\designs";
    if (LaunchProgram(source, scratch, designs, "Files") && SelectAllFiles(CatalogFiles)) {
        CheckSeparateNotes(designs + "\\alpha");
        CheckOneFile(scratch, designs + "\\alpha");
        CheckZipNotes(designs + "\\zipped");
    }
    EndProgram();
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: test_notes PROGRAM SCRATCH\n");
        return 2;
    }
    return Run(FullPath(argv[1]), FullPath(argv[2]));
}
