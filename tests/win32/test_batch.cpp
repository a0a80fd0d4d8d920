// The batch frame on real Win32: the "Batch Status" dialog (its status line, progress bar, Cancel
// and OK, the icon animation on its timer, and a message pump that leaves other windows' timers
// and posted messages queued), the "Batch Process" range dialog driven through its controls,
// RunDesignBatch with a worker that cancels part-way, the end-of-batch sound switch, and the
// chime wren.wav beside the built program.
// Usage: test_batch PROGRAM COMMITTED-WAV SCRATCH-FOLDER
// The sound switch is a setting of the ini beside the running program, so the test copies itself,
// catsvc.dll and wren.wav into the scratch folder and runs the copy there ("--child").
#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/win32/batch_range.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "design/design.h"
#include "design/frame.h"
#include "design/type_handlers.h"
#include "tools/win32/batch_status.h"
#include "tools/win32/convert_wizard.h"
#include "win32_test.h"

namespace {

const UINT PostedToOwner = WM_APP + 1;
const UINT_PTR OwnerTimer = 77;

// What reached the owner window: the main window of the program, as far as a batch sees it.
struct OwnerLog {
    int timerTicks = 0;
    int posted = 0;
    int paints = 0;
} owned;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == OwnerTimer) ++owned.timerTicks;
        return 0;
    case PostedToOwner: ++owned.posted; return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++owned.paints;
        return 0;
    }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Text(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}
std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

HICON ShownIcon(HWND dialog) {
    return reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_BATCH_ICON, STM_GETICON, 0, 0));
}

void StatusDialog(HWND owner) {
    if (!Check(OpenBatchStatus(owner, "PES Fit Hoop", 12, 0), "status: the dialog opens")) return;
    HWND dialog = BatchStatusWindow();
    Check(dialog != nullptr && IsWindowVisible(dialog), "status: the dialog is shown");
    Check(GetWindow(dialog, GW_OWNER) == owner, "status: it belongs to the main window");
    Check(Text(dialog) == "PES Fit Hoop", "status: its caption is the batch's title");
    Check(!IsWindowEnabled(owner), "status: the main window is disabled while it is open");
    Check(!OpenBatchStatus(owner, "Another", 3, 0) && BatchStatusWindow() == dialog,
          "status: a second dialog is refused and the first stays");
    Check(ItemText(dialog, IDC_BATCH_STATUS_LINE) == "0 out of 12 Files Processed...",
          "status: the line shows the count at opening");
    HWND bar = GetDlgItem(dialog, IDC_BATCH_PROGRESS);
    CheckEqual(long(SendMessageA(bar, PBM_GETRANGE, FALSE, 0)), 12, "status: the bar's range ends at the total");
    CheckEqual(long(SendMessageA(bar, PBM_GETRANGE, TRUE, 0)), 0, "status: and starts at 0");
    Check(IsWindowVisible(bar), "status: the bar is shown");

    UpdateBatchStatus(5);
    Check(ItemText(dialog, IDC_BATCH_STATUS_LINE) == "5 out of 12 Files Processed...",
          "status: an update writes the line");
    CheckEqual(long(SendMessageA(bar, PBM_GETPOS, 0, 0)), 5, "status: and moves the bar");
    CheckEqual(PollBatchStatus(), BatchRunning, "status: a poll with nothing pressed answers running");

    PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    CheckEqual(PollBatchStatus(), BatchCancelled, "status: a click on Cancel is seen by the next poll");
    CheckEqual(PollBatchStatus(), BatchCancelled, "status: and stays until the dialog closes");
    CloseBatchStatus();
    Check(!IsWindow(dialog) && BatchStatusWindow() == nullptr, "status: closing destroys the dialog");
    Check(IsWindowEnabled(owner) != FALSE, "status: and enables the main window again");
    CheckEqual(PollBatchStatus(), BatchCancelled, "status: a poll without a dialog answers cancelled");

    if (!Check(OpenBatchStatus(owner, "PES Fit Hoop", 4, 1), "status: it opens again")) return;
    dialog = BatchStatusWindow();
    CheckEqual(PollBatchStatus(), BatchRunning, "status: opening again clears Cancel");
    Check(ItemText(dialog, IDC_BATCH_STATUS_LINE) == "1 out of 4 Files Processed...",
          "status: the line shows the count it opened with");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    CheckEqual(PollBatchStatus(), BatchConfirmed, "status: the dialog's OK command answers 2");
    CloseBatchStatus();
}

void ZeroTotal(HWND owner) {
    std::string longTitle(150, 'T');
    if (!Check(OpenBatchStatus(owner, longTitle.c_str(), 0, 0), "no total: the dialog opens")) return;
    HWND dialog = BatchStatusWindow();
    CheckEqual(long(Text(dialog).size()), 99, "no total: the caption keeps 99 characters of the title");
    Check(!IsWindowVisible(GetDlgItem(dialog, IDC_BATCH_PROGRESS)), "no total: the bar is hidden");
    Check(ItemText(dialog, IDC_BATCH_STATUS_LINE).empty(), "no total: the line is empty");
    UpdateBatchStatus(3);
    Check(ItemText(dialog, IDC_BATCH_STATUS_LINE) == "3 out of 0 Files Processed...",
          "no total: an update still writes its line");
    CloseBatchStatus();
}

const DWORD LimitMs = 15000;

// Polls the batch, as a batch does between designs, until `condition` holds; false when it has
// not within the limit.
template <typename Condition> bool PollUntil(Condition condition) {
    for (DWORD start = GetTickCount(); !condition();) {
        if (GetTickCount() - start > LimitMs) return false;
        Sleep(5);
        PollBatchStatus();
    }
    return true;
}

// The icon swaps on each tick of timer 6001, and the real timer reaches the dialog through the
// polls; no other timer of the dialog swaps it.
void Animation(HWND owner) {
    if (!Check(OpenBatchStatus(owner, "", 2, 0), "animation: the dialog opens")) return;
    HWND dialog = BatchStatusWindow();
    Check(Text(dialog) == "Batch Status", "animation: with no title the caption is the dialog's own");
    HINSTANCE program = GetModuleHandleA(nullptr);
    HICON up = LoadIconA(program, MAKEINTRESOURCEA(IDI_BATCH_FRAME1));
    HICON down = LoadIconA(program, MAKEINTRESOURCEA(IDI_BATCH_FRAME2));
    Check(up != nullptr && down != nullptr && up != down, "animation: icons 109 and 110 are in the program");
    HICON first = ShownIcon(dialog);
    Check(first != nullptr && first != up, "animation: the dialog opens showing icon 110, not 109");
    SendMessageA(dialog, WM_TIMER, BatchStatusTimer, 0);
    Check(ShownIcon(dialog) == up, "animation: a tick of timer 6001 shows icon 109");
    SendMessageA(dialog, WM_TIMER, BatchStatusTimer, 0);
    Check(ShownIcon(dialog) == down, "animation: the next tick shows icon 110 again");
    SendMessageA(dialog, WM_TIMER, BatchStatusTimer + 1, 0);
    Check(ShownIcon(dialog) == down, "animation: another timer id changes nothing");

    // Other messages of the thread wait while the batch polls: a fast timer and a posted message
    // of the main window, and WM_QUIT. Paint still gets through.
    SetTimer(owner, OwnerTimer, 1, nullptr);
    PostMessageA(owner, PostedToOwner, 0, 0);
    PostQuitMessage(7);
    InvalidateRect(owner, nullptr, TRUE);
    owned = OwnerLog();
    HICON before = ShownIcon(dialog);
    Check(PollUntil([&] { return ShownIcon(dialog) != before; }), "animation: the dialog's timer ticks through the polls");
    // Once more: the polls have let the dialog's timer through twice, and the main window's
    // faster timer has had every chance to tick meanwhile.
    HICON now = ShownIcon(dialog);
    Check(PollUntil([&] { return ShownIcon(dialog) != now; }), "animation: and ticks again");
    CheckEqual(owned.timerTicks, 0, "pump: the main window's timer waits while a batch runs");
    CheckEqual(owned.posted, 0, "pump: so does a message posted to it");
    Check(owned.paints > 0, "pump: the main window is still painted");
    CloseBatchStatus();

    MSG message;
    bool quit = false;
    for (DWORD start = GetTickCount(); (owned.posted == 0 || owned.timerTicks == 0) && GetTickCount() - start <= LimitMs;) {
        Sleep(5);
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) quit = message.wParam == 7;
            else DispatchMessageA(&message);
        }
    }
    KillTimer(owner, OwnerTimer);
    CheckEqual(owned.posted, 1, "pump: after the batch the posted message arrives");
    Check(owned.timerTicks > 0, "pump: and the timer ticks again");
    Check(quit, "pump: WM_QUIT posted during the batch is in the queue again after it");
}

// Drives the modal "Batch Process" dialog from a timer of the thread, which its own message loop
// dispatches once it is up.
struct Driver {
    void (*steps)(HWND dialog);
    UINT_PTR timer;
    bool ran;
    int looks; // ticks of the timer so far
} driver;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR id, DWORD) {
    ++driver.looks;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) return; // not up yet: the next tick looks again
    KillTimer(nullptr, id);
    driver.ran = true;
    driver.steps(dialog);
}

void Drive(void (*steps)(HWND dialog)) {
    driver = Driver{steps, 0, false, 0};
    driver.timer = SetTimer(nullptr, 0, 20, DriveDialog);
}

// Typing into a box as the keyboard does: all selected, then the characters one by one.
void Type(HWND dialog, int id, const char* text) {
    HWND box = GetDlgItem(dialog, id);
    SendMessageA(box, EM_SETSEL, 0, -1);
    for (const char* c = text; *c != 0; ++c) SendMessageA(box, WM_CHAR, WPARAM(*c), 1);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Press(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void TypeIntoBoxes(HWND dialog) {
    Check(Text(dialog) == "PES Fit Hoop", "range: the caption is the title given");
    Check(ItemText(dialog, IDC_BATCH_ALL) == "&All 12 Files", "range: \"&All\" carries the count");
    Check(Checked(dialog, IDC_BATCH_FILES) && !Checked(dialog, IDC_BATCH_ALL), "range: \"&Files\" is preset");
    Check(ItemText(dialog, IDC_BATCH_FROM) == "11" && ItemText(dialog, IDC_BATCH_TO) == "11",
          "range: the boxes show the preset range");
    Type(dialog, IDC_BATCH_FROM, "0");
    Check(ItemText(dialog, IDC_BATCH_FROM) == "1", "range: typing 0 into \"&from:\" turns it into 1");
    DWORD start = 0, end = 0;
    SendDlgItemMessageA(dialog, IDC_BATCH_FROM, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    Check(start == 0 && end == 1, "range: the corrected number is selected");
    Type(dialog, IDC_BATCH_TO, "15");
    Check(ItemText(dialog, IDC_BATCH_TO) == "12", "range: a number above the count turns into the count");
    Type(dialog, IDC_BATCH_TO, "9");
    Check(ItemText(dialog, IDC_BATCH_TO) == "9", "range: a number within the range stays as typed");
    Type(dialog, IDC_BATCH_FROM, "4");
    Press(dialog, IDOK);
}

void ChooseAll(HWND dialog) {
    Press(dialog, IDC_BATCH_ALL);
    Press(dialog, IDOK);
}

void CancelRange(HWND dialog) {
    Type(dialog, IDC_BATCH_FROM, "2");
    Press(dialog, IDCANCEL);
}

void UntitledAll(HWND dialog) {
    Check(Text(dialog) == "Batch Process", "range: with no title the caption is \"Batch Process\"");
    Check(Checked(dialog, IDC_BATCH_ALL) && !Checked(dialog, IDC_BATCH_FILES), "range: \"&All\" is preset");
    Press(dialog, IDOK);
}

void RangeDialog(HWND owner) {
    BatchRequest request = {"PES Fit Hoop", 12, true, 11, 11};
    Drive(TypeIntoBoxes);
    bool ok = BatchProcessDialog(owner, request);
    Check(driver.ran && ok, "range: OK confirms the dialog");
    Check(request.from == 4 && request.to == 9, "range: OK gives the typed range");

    request = {"PES Fit Hoop", 12, true, 11, 11};
    Drive(ChooseAll);
    ok = BatchProcessDialog(owner, request);
    Check(driver.ran && ok && request.from == 1 && request.to == 12, "range: \"&All\" gives every design");

    request = {"PES Fit Hoop", 12, true, 11, 11};
    Drive(CancelRange);
    ok = BatchProcessDialog(owner, request);
    Check(driver.ran && !ok && request.from == 11 && request.to == 11, "range: Cancel changes nothing");

    request = {nullptr, 3, false, 1, 3};
    Drive(UntitledAll);
    ok = BatchProcessDialog(owner, request);
    Check(driver.ran && ok && request.from == 1 && request.to == 3, "range: OK with \"&All\" preset");
}

// The worker of the batch runs: notes each number; at `cancelAt` it looks at the status dialog
// and clicks its Cancel.
struct Work {
    HWND owner;
    std::vector<int32_t> numbers;
    int32_t cancelAt = 0;
    bool statusSeen = false;
};

int32_t Worker(int32_t number, void* data) {
    Work* work = static_cast<Work*>(data);
    work->numbers.push_back(number);
    if (number == work->cancelAt) {
        HWND status = BatchStatusWindow();
        work->statusSeen = status != nullptr && Text(status) == "PES Fit Hoop" &&
                           ItemText(status, IDC_BATCH_STATUS_LINE) == "2 out of 7 Files Processed..." &&
                           SendDlgItemMessageA(status, IDC_BATCH_PROGRESS, PBM_GETPOS, 0, 0) == 2 &&
                           !IsWindowEnabled(work->owner);
        if (status != nullptr) PostMessageA(GetDlgItem(status, IDCANCEL), BM_CLICK, 0, 0);
    }
    return number == 4 ? 6 : 3;
}

void ConfirmPreset(HWND dialog) {
    Check(ItemText(dialog, IDC_BATCH_FROM) == "3" && ItemText(dialog, IDC_BATCH_TO) == "9",
          "batch: the dialog offers the range given");
    Press(dialog, IDOK);
}
void FromAboveTo(HWND dialog) {
    Type(dialog, IDC_BATCH_FROM, "6");
    Type(dialog, IDC_BATCH_TO, "4");
    Press(dialog, IDOK);
}
void Refuse(HWND dialog) { Press(dialog, IDCANCEL); }

void DesignBatch(HWND owner) {
    Work work;
    work.owner = owner;
    work.cancelAt = 5;
    BatchResults results;
    Drive(ConfirmPreset);
    bool ran = RunDesignBatch(owner, "PES Fit Hoop", 12, true, 3, 9, Worker, &work, &results);
    Check(ran, "batch: a confirmed batch cancelled part-way still answers true");
    Check(work.numbers == std::vector<int32_t>({3, 4, 5}), "batch: Cancel stops it after the current design");
    Check(work.statusSeen, "batch: the status dialog shows the designs done while a design is worked");
    Check(results.worked == 3 && results.ofCode[3] == 2 && results.ofCode[6] == 1,
          "batch: the results count the worker's codes");
    Check(results.cancelled == 1, "batch: the results say the range was cut short");
    Check(BatchStatusWindow() == nullptr && IsWindowEnabled(owner), "batch: the status dialog is gone afterwards");

    work = Work();
    work.owner = owner;
    Drive(Refuse);
    ran = RunDesignBatch(owner, "PES Fit Hoop", 12, true, 3, 9, Worker, &work, &results);
    Check(driver.ran && !ran && work.numbers.empty() && results.worked == 0,
          "batch: a cancelled \"Batch Process\" answers false and works nothing");

    Drive(FromAboveTo);
    ran = RunDesignBatch(owner, "PES Fit Hoop", 12, true, 3, 9, Worker, &work, &results);
    Check(driver.ran && ran && work.numbers.empty(), "batch: a from above to works no design");

    Drive(ChooseAll);
    ran = RunDesignBatch(owner, "PES Fit Hoop", 6, true, 0, 0, Worker, &work, &results);
    Check(ran && work.numbers == std::vector<int32_t>({1, 2, 3, 4, 5, 6}), "batch: \"&All\" works every design");

    work = Work();
    Drive(Refuse);
    ran = RunDesignBatch(owner, "PES Fit Hoop", 0, true, 1, 1, Worker, &work, &results);
    // The driver's timer looks twice more after the batch has returned: it must find no dialog.
    MSG message;
    int looks = driver.looks;
    for (DWORD start = GetTickCount(); driver.looks < looks + 2 && GetTickCount() - start <= LimitMs;) {
        Sleep(25);
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    KillTimer(nullptr, driver.timer);
    Check(!ran && driver.looks >= looks + 2 && !driver.ran && work.numbers.empty(),
          "batch: with no designs nothing is shown or run");
}

void EndSound() {
    SetSettingChoice(SettingPlaySounds, ChoiceNo);
    Check(!PlayBatchEndSound(), "sound: with \"Play Sounds\" NO no sound is played");
    SetSettingChoice(SettingPlaySounds, ChoiceYes);
    Check(PlayBatchEndSound(), "sound: with \"Play Sounds\" YES wren.wav is played");
    char path[SettingPathSize];
    GetProgramFolderFile("wren.wav", path);
    Check(GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES, "sound: wren.wav is beside the running program");
    PlaySoundA(nullptr, nullptr, 0);
}

// A design of `colours` colours, each a stitch `step` to the right of the last.
bool WriteRow(const std::string& path, int32_t colours, int32_t step) {
    Design* design = CreateDesign(FileTypeDst, colours * 3 + 4);
    bool made = design != nullptr;
    for (int32_t k = 0; k < colours && made; ++k)
        made = AppendColourChange(design, k + 1) && AppendRecord(design, k * step, 0, Stitch) &&
               AppendRecord(design, k * step, 30, Stitch);
    made = made && WriteDesign(design, path.c_str(), nullptr, FileTypeDst, false) == ResultOk;
    FreeDesign(design);
    return made;
}

std::string refusal;
void DismissRefusal(HWND dialog) {
    char text[300] = "";
    GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
    refusal = text;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// One design converted before another program opens it: beside its source, numbered when the
// name is taken; refused with a message when SEW cannot take it.
void ConvertOne(HWND owner) {
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string small = std::string(folder) + "\\one.dst", many = std::string(folder) + "\\many.dst",
                wide = std::string(folder) + "\\wide.dst";
    for (const char* earlier : {"one.pes", "one-2.pes", "one-3.pes", "many.sew", "wide.sew"})
        DeleteFileA((std::string(folder) + "\\" + earlier).c_str());
    if (!Check(WriteRow(small, 2, 20) && WriteRow(many, 13, 20) && WriteRow(wide, 2, 3000),
               "convert one: three DST designs are made"))
        return;
    char output[MAX_PATH];
    int32_t result = ConvertOneDesign(owner, small.c_str(), FileTypeDst, FileTypePes, output);
    Check(result == ResultOk && std::string(output) == std::string(folder) + "\\one.pes",
          "convert one: a DST design becomes one.pes beside it");
    result = ConvertOneDesign(owner, small.c_str(), FileTypeDst, FileTypePes, output);
    Check(result == ResultOk && std::string(output) == std::string(folder) + "\\one-2.pes",
          "convert one: a second time it becomes one-2.pes");
    int32_t loaded = -1;
    void* design = LoadDesign(FileTypePes, output, nullptr, &loaded, 0);
    Check(design != nullptr && loaded == ResultOk, "convert one: the output loads as PES");
    FreeDesignObject(FileTypePes, design);

    const struct {
        const std::string* path;
        const char* message;
        const char* what;
    } refused[] = {
        {&many, "This design has too many colors and must be split.  Use \"Tools Convert Design Files...\"",
         "convert one: 13 colours to SEW are refused with a message"},
        {&wide, "Design cannot fit into hoop.", "convert one: a design wider than every SEW hoop is refused"},
    };
    for (const auto& r : refused) {
        refusal.clear();
        Drive(DismissRefusal);
        result = ConvertOneDesign(owner, r.path->c_str(), FileTypeDst, FileTypeSew, output);
        Check(result == ResultUnused32 && refusal == r.message && output[0] == 0, r.what);
    }
}

int RunChild() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "BatchTestOwner";
    RegisterClassA(&windowClass);
    HWND owner = CreateWindowExA(0, "BatchTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!Check(owner != nullptr, "the owner window opens")) return Finish();
    UpdateWindow(owner);
    StatusDialog(owner);
    ZeroTotal(owner);
    Animation(owner);
    RangeDialog(owner);
    DesignBatch(owner);
    EndSound();
    ConvertOne(owner);
    DestroyWindow(owner);
    return Finish();
}

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// wren.wav beside the program: the committed chime, a RIFF/WAVE of 16-bit mono PCM at 22,050
// samples a second, under a second long, loud at first and silent at its end.
void ChimeBesideProgram(const std::string& program, const std::string& committed) {
    std::string chime = program.substr(0, program.find_last_of("\\/") + 1) + "wren.wav";
    size_t size = 0, committedSize = 0;
    uint8_t* bytes = ReadFileBytes(chime.c_str(), &size);
    uint8_t* expected = ReadFileBytes(committed.c_str(), &committedSize);
    if (!Check(bytes != nullptr && size > 44, "chime: wren.wav is beside the program")) return;
    Check(expected != nullptr && committedSize == size && memcmp(bytes, expected, size) == 0,
          "chime: it is the committed file");
    Check(memcmp(bytes, "RIFF", 4) == 0 && U32(bytes + 4) == size - 8 && memcmp(bytes + 8, "WAVE", 4) == 0,
          "chime: a RIFF/WAVE file whose RIFF size is the file's");
    Check(memcmp(bytes + 12, "fmt ", 4) == 0 && U32(bytes + 16) == 16 && U16(bytes + 20) == 1 &&
              U16(bytes + 22) == 1 && U32(bytes + 24) == 22050 && U32(bytes + 28) == 44100 &&
              U16(bytes + 32) == 2 && U16(bytes + 34) == 16,
          "chime: 16-bit mono PCM at 22,050 samples a second");
    uint32_t dataSize = U32(bytes + 40);
    Check(memcmp(bytes + 36, "data", 4) == 0 && dataSize == size - 44, "chime: its samples fill the rest");
    uint32_t samples = dataSize / 2;
    Check(samples > 22050 / 4 && samples < 22050, "chime: it lasts between a quarter and one second");
    int peak = 0, tail = 0;
    for (uint32_t i = 0; i < samples; ++i) {
        int value = int16_t(U16(bytes + 44 + 2 * i));
        value = value < 0 ? -value : value;
        if (value > peak) peak = value;
        if (i + 200 >= samples && value > tail) tail = value;
    }
    Check(peak > 8000 && peak < 32767, "chime: loud enough to hear and never clipped");
    Check(tail < 200, "chime: it has died away at its end");
    free(bytes);
    free(expected);
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "--child") == 0) return RunChild();
    if (argc < 4) {
        fprintf(stderr, "usage: test_batch PROGRAM COMMITTED-WAV SCRATCH-FOLDER\n");
        return 2;
    }
    std::string program = WindowsPath(argv[1]), scratch = WindowsPath(argv[3]);
    ChimeBesideProgram(program, WindowsPath(argv[2]));
    CreateDirectoryA(scratch.c_str(), nullptr);
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 2;
    std::string folder(self, strrchr(self, '\\') + 1);
    std::string programFolder = program.substr(0, program.find_last_of('\\') + 1);
    DeleteFileA((scratch + "\\Wren-Tools.ini").c_str());
    if (!CopyInto(self, scratch, "test_batch.exe") || !CopyInto(folder + "catsvc.dll", scratch, "catsvc.dll") ||
        !CopyInto(programFolder + "wren.wav", scratch, "wren.wav")) {
        fprintf(stderr, "cannot copy the test into %s\n", scratch.c_str());
        return 2;
    }
    int exitCode = RunChildCopy(scratch, "test_batch.exe");
    int parent = Finish();
    return exitCode == 0 && parent == 0 ? 0 : 1;
}
