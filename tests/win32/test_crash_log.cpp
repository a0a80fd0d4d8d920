// The crash log for real: a copy of this test, crashy.exe in a scratch folder with catsvc.dll, installs
// the crash log as the program does at start-up and then crashes: by writing through a null
// pointer, by dividing by zero, and by raising an exception code without a standard name. Each run must append a report
// to crashy.RPT beside it: the separator, the date and version line, the code and its name, the
// fault address in crashy.exe, the registers and a call stack that passes through the functions
// that crashed.
// Usage: test_crash_log SCRATCH     (the copy runs as: crashy.exe access | divide | raise)
#include <windows.h>

#include <string>
#include <vector>

#include "resources/version.h"
#include "tools/win32/crash_log.h"
#include "win32_test.h"

namespace {

const DWORD OtherCode = 0xC0000017u; // STATUS_NO_MEMORY: not among the named codes

volatile int* volatile nowhere = nullptr;

__attribute__((noinline)) void WriteNowhere(int value) { *nowhere = value; }
__attribute__((noinline)) void CrashDeeper(int value) {
    WriteNowhere(value + 1);
    nowhere = nullptr; // keeps the call from becoming a jump
}

// The filter that was there before the crash log: the log must hand the exception on to it. It
// ends the process with the exception's code, so the system's own handling (under Wine, its
// debugger) never starts.
LONG WINAPI EarlierFilter(EXCEPTION_POINTERS* info) {
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

volatile int zero = 0;

__attribute__((noinline)) int Divide(int value) { return value / zero; }

int Crash(const char* how) {
    LoadLibraryA("catsvc.dll"); // its version goes into the report's first line
    SetUnhandledExceptionFilter(EarlierFilter);
    InstallCrashLog();
    if (strcmp(how, "raise") == 0)
        RaiseException(OtherCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    else if (strcmp(how, "divide") == 0)
        return Divide(41);
    else
        CrashDeeper(41);
    return 0; // not reached
}

int RunCrash(const std::string& exe, const char* how) { return RunAndWait("\"" + exe + "\" " + how, "", 60000); }

std::vector<std::string> Reports(const std::string& text) {
    std::vector<std::string> reports;
    const std::string separator = "//=====================================================\r\n";
    for (size_t at = text.find(separator); at != std::string::npos;) {
        size_t next = text.find(separator, at + separator.size());
        reports.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return reports;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Run(const std::string& scratch) {
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::string exe = scratch + "\\crashy.exe", log = scratch + "\\crashy.RPT";
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    DeleteFileA(log.c_str());
    if (!Check(CopyFileA(self, exe.c_str(), FALSE) != 0 && CopyInto(std::string(self).substr(0, std::string(self).rfind('\\')) + "\\catsvc.dll", scratch, "catsvc.dll"),
               "the crashing copy is in the scratch folder with catsvc.dll"))
        return Finish();
    Check(RunCrash(exe, "access") == int(0xC0000005u),
          "the first copy crashes with the access violation, handed on to the filter installed before");
    Check(RunCrash(exe, "divide") == int(0xC0000094u), "the second copy crashes dividing by zero");
    Check(RunCrash(exe, "raise") == int(OtherCode), "the third copy crashes with the code it raised");

    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(log.c_str(), &size);
    std::string text = bytes != nullptr ? std::string(reinterpret_cast<char*>(bytes), size) : std::string();
    free(bytes);
    std::vector<std::string> reports = Reports(text);
    if (!CheckEqual(long(reports.size()), 3, "three runs, three reports in crashy.RPT, each after the separator line"))
        return Finish();
    const std::string& access = reports[0];
    // "12-15-2026 9:07, B (3.15.0.11) M (3.15.0.11)\n": the program's and catsvc.dll's versions.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    Check(sscanf(access.c_str() + access.find('\n') + 1, "%d-%d-%d %d:%d, B (", &month, &day, &year, &hour, &minute) == 5 &&
              month >= 1 && month <= 12 && year >= 2024 && Has(access, ", B (" WREN_VERSION_TEXT ") M (" WREN_VERSION_TEXT ")\n"),
          "the date and version line follows the separator, with both versions");
    Check(Has(access, "Exception code: C0000005 ACCESS_VIOLATION\r\n"), "the access violation is named");
    size_t fault = access.find("Fault address:  ");
    Check(fault != std::string::npos && access.find("crashy.exe\r\n", fault) < access.find("\r\n\r\nRegisters:"),
          "the fault address lies in crashy.exe, with its section and offset");
#if defined(_WIN64)
    const char* const registers[] = {"RAX:", "RBX:", "RCX:", "RDX:", "RSI:", "RDI:", "R8:", "R15:", "CS:RIP:", "SS:RSP:", "Flags:"};
#else
    const char* const registers[] = {"EAX:", "EBX:", "ECX:", "EDX:", "ESI:", "EDI:", "CS:EIP:", "SS:ESP:", "Flags:"};
#endif
    bool all = true;
    for (const char* name : registers) all &= Has(access, std::string("\r\n") + name);
    Check(all, "the registers are listed");
    size_t stack = access.find("Call stack:\r\nAddress   ");
    int frames = 0;
    for (size_t at = access.find("crashy.exe\r\n", stack); stack != std::string::npos && at != std::string::npos;
         at = access.find("crashy.exe\r\n", at + 1))
        ++frames;
    // The fault (in WriteNowhere), CrashDeeper, Crash and main at least.
    Check(frames >= 4, ("the call stack walks back through crashy.exe's frames: " + std::to_string(frames)).c_str());
    Check(access.size() >= 2 && access.compare(access.size() - 2, 2, "\r\n") == 0, "the report ends with an empty line");
    const std::string& divide = reports[1];
    size_t divideFault = divide.find("Fault address:  ");
    Check(Has(divide, "Exception code: C0000094 INT_DIVIDE_BY_ZERO\r\n") && divideFault != std::string::npos &&
              divide.find(" 01:", divideFault) < divide.find("crashy.exe\r\n", divideFault),
          "dividing by zero is named, at an address in crashy.exe's code section");
    // The system's words for the code, as NTDLL.DLL has them (Wine's has none for it: empty).
    char words[256] = "";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  GetModuleHandleA("NTDLL.DLL"), OtherCode, 0, words, sizeof words, nullptr);
    while (length > 0 && (words[length - 1] == '\r' || words[length - 1] == '\n')) words[--length] = 0;
    Check(Has(reports[2], std::string("Exception code: C0000017 ") + words + "\r\n"),
          ("a code without a standard name is given the system's words for it: \"" + std::string(words) + "\"").c_str());
    return Finish();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (!strcmp(argv[1], "access") || !strcmp(argv[1], "divide") || !strcmp(argv[1], "raise")))
        return Crash(argv[1]);
    if (argc != 2) {
        fprintf(stderr, "usage: test_crash_log SCRATCH\n");
        return 2;
    }
    return Run(WindowsPath(argv[1]));
}
