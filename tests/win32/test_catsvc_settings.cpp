// The settings, file-type and window-placement exports of catsvc.dll, reached only by ordinal,
// driven on a settings file beside the running program.
// Usage: test_catsvc_settings SCRATCH-FOLDER
// The settings file lives beside the running program, so the test copies itself and catsvc.dll
// into the scratch folder and runs the copy there ("--child"), away from the other programs' ini.
// The window-placement checks open real windows and need a display.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "services/file_types.h"
#include "services/settings.h"
#include "services/win32/window_placement.h"
#include "win32_test.h"

namespace {

HMODULE library = nullptr;

// Every export of the settings accessors and the file-type table, at its fixed ordinal.
struct Export {
    const char* name;
    WORD ordinal;
    FARPROC entry;
};
Export exports[] = {
    {"GetFileTypeRow", 3, nullptr},         {"GetOpenWithProgram", 4, nullptr},
    {"LoadFileTypes", 6, nullptr},          {"SaveFileTypes", 9, nullptr},
    {"GetProgramFolderFile", 10, nullptr},  {"GetSettingsFilePath", 15, nullptr},
    {"GetSettingChoice", 16, nullptr},      {"GetSettingText", 17, nullptr},
    {"RestoreWindowPlacement", 29, nullptr}, {"SetSettingChoice", 36, nullptr},
    {"SetSettingText", 37, nullptr},        {"SaveWindowPlacement", 38, nullptr},
    {"FileTypeOfExtension", 39, nullptr},   {"IsStitchFileType", 40, nullptr},
    {"IsConversionTarget", 41, nullptr},    {"CopyFileTypeExtension", 42, nullptr},
    {"IsSettingFirstChoice", 43, nullptr},  {"FileTypeExtension", 44, nullptr},
};

// The library's only named exports are those of the outside clients.
const char* const NamedExports[] = {
    "SettingsDialog",           "SearchDrive",
    "SearchForDrive",           "OpenStatusDialogBox",
    "UpdateStatusDialogBox",    "SetStatusDialogDontTouchMessage",
    "SetStatusDialogFileName",  "WaitForStatusDialogCancel",
    "CloseStatusDialogBox",     "GetStatusDialogBoxEvent",
    "GetStatusDialogBoxTopLeft", "SetStatusDialogBoxTopLeft",
};

template <typename Function> Function* Entry(WORD ordinal) {
    for (const Export& e : exports)
        if (e.ordinal == ordinal) return reinterpret_cast<Function*>(reinterpret_cast<void*>(e.entry));
    return nullptr;
}
// The export at `ordinal`, typed as the library's header declares `name`.
#define CATSVC(name, ordinal) Entry<decltype(name)>(ordinal)

bool ResolveExports() {
    bool all = true;
    char what[200];
    for (Export& e : exports) {
        e.entry = GetProcAddress(library, MAKEINTRESOURCEA(e.ordinal));
        snprintf(what, sizeof what, "%s is exported at ordinal %u", e.name, unsigned(e.ordinal));
        all &= Check(e.entry != nullptr, what);
        snprintf(what, sizeof what, "%s has no exported name", e.name);
        Check(GetProcAddress(library, e.name) == nullptr, what);
    }
    for (size_t i = 0; i < sizeof exports / sizeof exports[0]; ++i)
        for (size_t j = i + 1; j < sizeof exports / sizeof exports[0]; ++j)
            if (exports[i].entry != nullptr && exports[i].entry == exports[j].entry) {
                snprintf(what, sizeof what, "ordinals %u and %u are different functions",
                         unsigned(exports[i].ordinal), unsigned(exports[j].ordinal));
                Check(false, what);
            }
    // The export directory of the loaded image: any name it lists must be an outside client's.
    const BYTE* base = reinterpret_cast<const BYTE*>(library);
    const IMAGE_NT_HEADERS* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const IMAGE_EXPORT_DIRECTORY* table =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const DWORD* names = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
    bool onlyClientNames = true;
    for (DWORD i = 0; i < table->NumberOfNames; ++i) {
        const char* name = reinterpret_cast<const char*>(base + names[i]);
        bool known = false;
        for (const char* client : NamedExports) known |= strcmp(name, client) == 0;
        if (!known) {
            printf("     named export %s\n", name);
            onlyClientNames = false;
        }
    }
    Check(onlyClientNames, "catsvc.dll exports no names but those of the outside clients");
    return all;
}

std::string folder; // of the running program, with its trailing backslash
std::string ini;

std::string IniValue(const char* section, const char* key) {
    char value[300];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

void WriteIni(const char* text) {
    DeleteFileA(ini.c_str());
    WriteFileText(ini, text);
}

void CheckPaths() {
    char path[SettingPathSize] = "";
    CATSVC(GetSettingsFilePath, 15)(path);
    Check(ini == path, "GetSettingsFilePath is Wren-Tools.ini beside the running program");
    CATSVC(GetProgramFolderFile, 10)("wren.wav", path);
    Check(folder + "wren.wav" == path, "GetProgramFolderFile(\"wren.wav\") is beside the running program");
}

void CheckSettings() {
    DeleteFileA(ini.c_str());
    char text[SettingValueSize] = "stale";
    Check(!CATSVC(GetSettingText, 17)(0, text, sizeof text) && text[0] == 0,
          "a missing settings file reads as missing values");
    CheckEqual(CATSVC(GetSettingChoice, 16)(42), 0, "GetSettingChoice(42) of a missing file is 0");

    CATSVC(SetSettingChoice, 36)(42, 2);
    Check(IniValue("PathNames", "Display Zip As") == "Files", "SetSettingChoice(42, 2) writes \"Files\"");
    CheckEqual(CATSVC(GetSettingChoice, 16)(42), 2, "GetSettingChoice(42) then gives 2");
    WritePrivateProfileStringA("PathNames", "Display Zip As", "folder", ini.c_str());
    CheckEqual(CATSVC(GetSettingChoice, 16)(42), 3, "a stored \"folder\" gives 3");
    CATSVC(SetSettingChoice, 36)(42, 4);
    Check(IniValue("PathNames", "Display Zip As") == "folder", "SetSettingChoice(42, 4) writes nothing");

    WritePrivateProfileStringA("Messages", "Play Sounds", "yes", ini.c_str());
    Check(CATSVC(IsSettingFirstChoice, 43)(16) != 0, "IsSettingFirstChoice(16) of \"yes\" is true");
    Check(CATSVC(IsSettingFirstChoice, 43)(17) == 0, "IsSettingFirstChoice(17) of a missing value is false");

    CATSVC(SetSettingText, 37)(0, "C:\\My Designs");
    Check(IniValue("PathNames", "Starting Directory") == "C:\\My Designs", "SetSettingText(0) writes the text");
    Check(CATSVC(GetSettingText, 17)(0, text, sizeof text) && strcmp(text, "C:\\My Designs") == 0,
          "GetSettingText(0) reads it");
    char small[4];
    Check(CATSVC(GetSettingText, 17)(0, small, sizeof small) && strcmp(small, "C:\\") == 0,
          "GetSettingText cuts the value at the buffer");
    CATSVC(SetSettingText, 37)(50, "x");
    CATSVC(SetSettingText, 37)(0, "x\r\n[OpenWith]\r\nPES=C:\\evil.exe");
    Check(IniValue("PathNames", "Starting Directory") == "C:\\My Designs" && IniValue("OpenWith", "PES").empty(),
          "a text with a line break is not written");
    Check(!CATSVC(GetSettingText, 17)(50, text, sizeof text), "setting 50 reads as missing");

    // A read-only settings file is left as it is.
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_READONLY);
    CATSVC(SetSettingText, 37)(0, "D:\\");
    SetFileAttributesA(ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    Check(IniValue("PathNames", "Starting Directory") == "C:\\My Designs", "a read-only settings file is not written");
}

void CheckFileTypes() {
    CheckEqual(CATSVC(FileTypeOfExtension, 39)("Pes"), FileTypePes, "FileTypeOfExtension(\"Pes\") is 2");
    CheckEqual(CATSVC(FileTypeOfExtension, 39)("ASD"), FileTypeExp, "FileTypeOfExtension(\"ASD\") is 9");
    CheckEqual(CATSVC(FileTypeOfExtension, 39)("zip"), FileTypeNone, "FileTypeOfExtension(\"zip\") is 0");
    Check(strcmp(CATSVC(FileTypeExtension, 44)(16), "ART") == 0, "FileTypeExtension(16) is \"ART\"");
    Check(strcmp(CATSVC(FileTypeExtension, 44)(17), "") == 0, "FileTypeExtension(17) is empty");
    char extension[FileTypeExtensionSize] = "stale";
    Check(CATSVC(CopyFileTypeExtension, 42)(12, extension) && strcmp(extension, "SEW") == 0,
          "CopyFileTypeExtension(12) copies \"SEW\"");
    Check(!CATSVC(CopyFileTypeExtension, 42)(0, extension) && extension[0] == 0,
          "CopyFileTypeExtension(0) answers false with the empty text");
    Check(CATSVC(IsStitchFileType, 40)(FileTypePcd) == 1 && CATSVC(IsStitchFileType, 40)(FileTypeBmp) == 0,
          "IsStitchFileType of PCD and BMP");
    Check(CATSVC(IsConversionTarget, 41)(FileTypeDst) == 1 && CATSVC(IsConversionTarget, 41)(FileTypePcd) == 0,
          "IsConversionTarget of DST and PCD");
    Check(CATSVC(GetFileTypeRow, 3)(-1) == nullptr, "GetFileTypeRow(-1) is none");
    FileTypeRow* art = CATSVC(GetFileTypeRow, 3)(FileTypeArt);
    Check(art != nullptr && strcmp(art->description, "ART - BERNINA\xAE artista") == 0,
          "the ART row's description has the registered sign 0xAE");

    WriteIni("[OpenWith]\r\nPES=pe-design\r\nDST=C:\\Tools\\Dst.exe\r\n"
             "[ConvertTo]\r\nPCS=PCS\r\nPEC=PES\r\n"
             "[Software]\r\nPE-Design=C:\\PE\\embedit.exe\r\n");
    Check(CATSVC(LoadFileTypes, 6)() != 0, "LoadFileTypes answers true");
    FileTypeRow* pes = CATSVC(GetFileTypeRow, 3)(FileTypePes);
    FileTypeRow* dst = CATSVC(GetFileTypeRow, 3)(FileTypeDst);
    FileTypeRow* pcs = CATSVC(GetFileTypeRow, 3)(FileTypePcs);
    FileTypeRow* pec = CATSVC(GetFileTypeRow, 3)(FileTypePec);
    if (!Check(pes && dst && pcs && pec, "GetFileTypeRow answers the rows")) return;
    CheckEqual(pes->openWith, 1, "OpenWith PES=pe-design loads as program row 1");
    int custom = -1, quoting = -1;
    const char* program = CATSVC(GetOpenWithProgram, 4)(pes, &custom, &quoting);
    Check(program != nullptr && strcmp(program, "C:\\PE\\embedit.exe") == 0 && custom == 0 && quoting == 1,
          "GetOpenWithProgram(PES) is PE-Design's path, quoted");
    CheckEqual(dst->openWith, OpenWithCustom, "OpenWith DST=C:\\Tools\\Dst.exe loads as a custom program");
    program = CATSVC(GetOpenWithProgram, 4)(dst, &custom, &quoting);
    Check(program != nullptr && strcmp(program, "C:\\Tools\\Dst.exe") == 0 && custom == 1 && quoting == 0,
          "GetOpenWithProgram(DST) is the custom path");
    Check(CATSVC(GetOpenWithProgram, 4)(pec, &custom, &quoting) == nullptr, "GetOpenWithProgram(PEC) is none");
    CheckEqual(pec->convertTo, FileTypePes, "ConvertTo PEC=PES loads as 2");

    Check(CATSVC(SaveFileTypes, 9)() != 0, "SaveFileTypes answers true");
    Check(IniValue("OpenWith", "DST") == "C:\\Tools\\Dst.exe", "saving writes the DST path back unchanged");
    Check(IniValue("OpenWith", "PES") == "PE-Design", "saving writes PES=PE-Design");
    char convertTo[20] = "unread";
    GetPrivateProfileStringA("ConvertTo", "PCS", "missing", convertTo, sizeof convertTo, ini.c_str());
    Check(strcmp(convertTo, "") == 0 && pcs->convertTo == 0, "ConvertTo PCS=PCS saves as an empty value");
    Check(IniValue("PathNames", "Layout Directory") == "C:\\PE\\embedit.exe" &&
              IniValue("PathNames", "Deco Wizard Installed") == "NO",
          "saving sets the layout directory to the PES program");
}

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(bool show) {
    HWND window = CreateWindowExA(0, "SettingsTestWindow", "Placement", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window != nullptr && show) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Pumps this thread's messages until `condition` holds, for at most 15 seconds. Under Wine the
// X server's answer to a move or a maximize comes back later as messages of its own.
template <typename Condition> bool PumpUntil(Condition condition) {
    const DWORD LimitMs = 15000, PollMs = 25;
    for (DWORD waited = 0; waited <= LimitMs; waited += PollMs) {
        Pump();
        if (condition()) return true;
        Sleep(PollMs);
    }
    Pump();
    return condition();
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT NormalPosition(HWND window) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

void CheckWindowPlacement() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlainWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SettingsTestWindow";
    RegisterClassA(&windowClass);
    auto save = CATSVC(SaveWindowPlacement, 38);
    auto restore = CATSVC(RestoreWindowPlacement, 29);
    DeleteFileA(ini.c_str());

    HWND window = MakeWindow(true);
    if (!Check(window != nullptr, "a window opens (needs a display)")) return;
    Check(restore(window) == FALSE, "RestoreWindowPlacement without a saved position answers false");
    MoveWindow(window, 30, 40, 600, 400, TRUE);
    const RECT moved = {30, 40, 630, 440};
    RECT shown = {};
    Check(PumpUntil([&] { return GetWindowRect(window, &shown) && SameRect(shown, moved) && SameRect(NormalPosition(window), moved); }),
          "the window is where it was moved");
    RECT normal = NormalPosition(window);
    Check(save(window) != FALSE, "SaveWindowPlacement answers true");
    char expected[100];
    snprintf(expected, sizeof expected, "%d %d %d %d", int(normal.left), int(normal.top), int(normal.right),
             int(normal.bottom));
    Check(IniValue("Wren-Catalog", "Window Size") == expected && IniValue("Wren-Catalog", "Window State") == "Normal",
          "a normal window saves its position and \"Normal\"");
    ShowWindow(window, SW_MAXIMIZE);
    Check(PumpUntil([&] { return IsZoomed(window) && SameRect(NormalPosition(window), normal); }),
          "the window is maximized and keeps its normal position");
    save(window);
    Check(IniValue("Wren-Catalog", "Window Size") == expected &&
              IniValue("Wren-Catalog", "Window State") == "Maximized",
          "a maximized window saves its normal position and \"Maximized\"");
    DestroyWindow(window);

    WritePrivateProfileStringA("Wren-Catalog", "Window Size", "10 20 810 620", ini.c_str());
    WritePrivateProfileStringA("Wren-Catalog", "Window State", "Maximized", ini.c_str());
    window = MakeWindow(false);
    Check(restore(window) != FALSE, "RestoreWindowPlacement answers true");
    const RECT stored = {10, 20, 810, 620};
    PumpUntil([&] { return IsZoomed(window) && SameRect(NormalPosition(window), stored); });
    RECT restored = NormalPosition(window);
    Check(IsZoomed(window) && restored.left == 10 && restored.top == 20 && restored.right == 810 &&
              restored.bottom == 620,
          "\"10 20 810 620\" and \"Maximized\" restore a maximized window with that normal position");
    DestroyWindow(window);

    WritePrivateProfileStringA("Wren-Catalog", "Window State", "Minimized", ini.c_str());
    window = MakeWindow(false);
    restore(window);
    PumpUntil([&] { return !IsIconic(window) && !IsZoomed(window) && IsWindowVisible(window); });
    Check(!IsIconic(window) && !IsZoomed(window) && IsWindowVisible(window),
          "a stored \"Minimized\" restores as a normal window");
    DestroyWindow(window);

    const char* const damaged[] = {"10 20 810", "ten 20 810 620", "10 20 10 620", "10 20 810 620000000000"};
    for (const char* value : damaged) {
        WritePrivateProfileStringA("Wren-Catalog", "Window Size", value, ini.c_str());
        window = MakeWindow(true);
        const RECT made = {100, 100, 400, 300};
        PumpUntil([&] { return SameRect(NormalPosition(window), made); });
        RECT before = NormalPosition(window);
        char what[100];
        snprintf(what, sizeof what, "a Window Size of \"%s\" is not applied", value);
        RECT after = (restore(window), NormalPosition(window));
        Check(EqualRect(&before, &after) != FALSE, what);
        DestroyWindow(window);
    }
}

int RunChild() {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (!Check(length > 0 && length < MAX_PATH, "the test knows its own path")) return Finish();
    folder.assign(path, strrchr(path, '\\') + 1);
    ini = folder + "Wren-Tools.ini";
    library = LoadLibraryA("catsvc.dll");
    if (!Check(library != nullptr, "catsvc.dll loads")) return Finish();
    if (ResolveExports()) {
        CheckPaths();
        CheckSettings();
        CheckFileTypes();
        CheckWindowPlacement();
    }
    FreeLibrary(library);
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && strcmp(argv[1], "--child") == 0) return RunChild();
    if (argc < 2) {
        fprintf(stderr, "usage: test_catsvc_settings SCRATCH-FOLDER\n");
        return 2;
    }
    return RunCopyInFolder(argv[1], "test_catsvc_settings.exe");
}
