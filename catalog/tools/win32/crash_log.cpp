#include "tools/win32/crash_log.h"

#include <windows.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "tools/crash_report.h"

namespace {

enum : int { PathSize = MAX_PATH, LineSize = 1024, HeaderSize = 128, MostFrames = 64 };

// Everything the filter needs is made before any crash: it takes no memory of its own.
struct CrashLog {
    LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
    char path[PathSize] = "";
    char header[HeaderSize] = "";
    char line[LineSize] = "";
    char module[PathSize] = "";
    char name[256] = "";
};

CrashLog crashLog;

void FileVersion(const char* path, uint16_t version[4]) {
    version[0] = version[1] = version[2] = version[3] = 0;
    DWORD handle = 0, size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return;
    void* block = malloc(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (block != nullptr && GetFileVersionInfoA(path, 0, size, block) &&
        VerQueryValueA(block, "\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr &&
        length >= sizeof *fixed) {
        version[0] = HIWORD(fixed->dwFileVersionMS);
        version[1] = LOWORD(fixed->dwFileVersionMS);
        version[2] = HIWORD(fixed->dwFileVersionLS);
        version[3] = LOWORD(fixed->dwFileVersionLS);
    }
    free(block);
}

void Write(HANDLE file, const char* text) {
    DWORD written = 0;
    WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
}

// Memory the walk may read: committed and writable (a stack is).
bool Writable(const void* address, size_t count) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(address, &region, sizeof region) == 0 || region.State != MEM_COMMIT) return false;
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    if ((region.Protect & writable) == 0 || (region.Protect & PAGE_GUARD) != 0) return false;
    uintptr_t end = uintptr_t(region.BaseAddress) + region.RegionSize;
    return uintptr_t(address) + count <= end;
}

// The module, section and offset of `address`; an empty place when no module holds it.
CrashPlace PlaceOf(uintptr_t address) {
    CrashPlace place;
    crashLog.module[0] = 0;
    place.module = crashLog.module;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<void*>(address), &region, sizeof region) == 0 || region.Type != MEM_IMAGE)
        return place;
    HMODULE base = static_cast<HMODULE>(region.AllocationBase);
    if (base == nullptr || GetModuleFileNameA(base, crashLog.module, PathSize) == 0) return place;
    const BYTE* image = reinterpret_cast<const BYTE*>(base);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return place;
    const IMAGE_NT_HEADERS* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    if (headers->Signature != IMAGE_NT_SIGNATURE) return place;
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    uintptr_t relative = address - uintptr_t(base);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        uintptr_t start = section->VirtualAddress;
        uintptr_t length = section->SizeOfRawData > section->Misc.VirtualSize ? section->SizeOfRawData
                                                                                : section->Misc.VirtualSize;
        if (relative >= start && relative < start + length) {
            place.section = i + 1;
            place.offset = relative - start;
            return place;
        }
    }
    return place;
}

const char* ExceptionName(DWORD code) {
    const char* name = CrashExceptionName(code);
    if (name != nullptr) return name;
    crashLog.name[0] = 0;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  GetModuleHandleA("NTDLL.DLL"), code, 0, crashLog.name, sizeof crashLog.name, nullptr);
    while (length > 0 && (crashLog.name[length - 1] == '\r' || crashLog.name[length - 1] == '\n')) crashLog.name[--length] = 0;
    return crashLog.name;
}

void WriteFrame(HANDLE file, bool wide, uintptr_t address, uintptr_t frame) {
    FormatCrashFrame(crashLog.line, LineSize, wide, address, frame, PlaceOf(address));
    Write(file, crashLog.line);
}

#if defined(_WIN64)
const bool Wide = true;

CrashRegisters RegistersOf(const CONTEXT& c) {
    CrashRegisters r;
    r.wide = true;
    r.ax = c.Rax, r.bx = c.Rbx, r.cx = c.Rcx, r.dx = c.Rdx, r.si = c.Rsi, r.di = c.Rdi;
    r.bp = c.Rbp, r.sp = c.Rsp, r.ip = c.Rip;
    const DWORD64 high[8] = {c.R8, c.R9, c.R10, c.R11, c.R12, c.R13, c.R14, c.R15};
    for (int i = 0; i < 8; ++i) r.r[i] = high[i];
    r.flags = c.EFlags;
    r.cs = c.SegCs, r.ss = c.SegSs, r.ds = c.SegDs, r.es = c.SegEs, r.fs = c.SegFs, r.gs = c.SegGs;
    return r;
}

// The system's unwinder, frame by frame from the faulting instruction; the frame column is the
// frame's stack pointer.
void WalkStack(HANDLE file, const CONTEXT& fault) {
    static CONTEXT context;
    context = fault;
    for (int frame = 0; frame < MostFrames && context.Rip != 0; ++frame) {
        WriteFrame(file, true, context.Rip, context.Rsp);
        DWORD64 previousSp = context.Rsp, imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (function != nullptr) {
            void* handlerData = nullptr;
            DWORD64 establisher = 0;
            RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                             nullptr);
        } else {
            // A leaf function: its return address is at the top of the stack.
            if (!Writable(reinterpret_cast<void*>(context.Rsp), sizeof(DWORD64))) break;
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += sizeof(DWORD64);
        }
        if (context.Rsp <= previousSp) break;
    }
}
#else
const bool Wide = false;

CrashRegisters RegistersOf(const CONTEXT& c) {
    CrashRegisters r;
    r.ax = c.Eax, r.bx = c.Ebx, r.cx = c.Ecx, r.dx = c.Edx, r.si = c.Esi, r.di = c.Edi;
    r.bp = c.Ebp, r.sp = c.Esp, r.ip = c.Eip;
    r.flags = c.EFlags;
    r.cs = WORD(c.SegCs), r.ss = WORD(c.SegSs), r.ds = WORD(c.SegDs), r.es = WORD(c.SegEs), r.fs = WORD(c.SegFs),
    r.gs = WORD(c.SegGs);
    return r;
}

// The chain of frame pointers: each frame holds the previous frame pointer and the return
// address after it. A pointer that is not aligned, does not climb or is not stack memory ends it.
void WalkStack(HANDLE file, const CONTEXT& fault) {
    uintptr_t address = fault.Eip, frame = fault.Ebp;
    for (int count = 0; count < MostFrames; ++count) {
        WriteFrame(file, false, address, frame);
        if (frame % 4 != 0 || !Writable(reinterpret_cast<void*>(frame), 2 * sizeof(uintptr_t))) break;
        const uintptr_t* saved = reinterpret_cast<const uintptr_t*>(frame);
        uintptr_t next = saved[0];
        address = saved[1];
        if (next <= frame || next % 4 != 0 || !Writable(reinterpret_cast<void*>(next), 2 * sizeof(uintptr_t))) break;
        frame = next;
    }
}
#endif

void WriteReport(HANDLE file, const EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    const CONTEXT* context = info->ContextRecord;
    Write(file, CrashSeparatorLine);
    Write(file, crashLog.header);
    FormatCrashCode(crashLog.line, LineSize, record->ExceptionCode, ExceptionName(record->ExceptionCode));
    Write(file, crashLog.line);
    uintptr_t address = uintptr_t(record->ExceptionAddress);
    FormatCrashFault(crashLog.line, LineSize, Wide, address, PlaceOf(address));
    Write(file, crashLog.line);
    if (context != nullptr) {
        FormatCrashRegisters(crashLog.line, LineSize, RegistersOf(*context));
        Write(file, crashLog.line);
        FormatCrashStackHead(crashLog.line, LineSize, Wide);
        Write(file, crashLog.line);
        WalkStack(file, *context);
    }
    Write(file, "\r\n");
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
    HANDLE file = crashLog.path[0] != 0 ? CreateFileA(crashLog.path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr)
                                        : INVALID_HANDLE_VALUE;
    if (file != INVALID_HANDLE_VALUE) {
        SetFilePointer(file, 0, nullptr, FILE_END);
        if (info != nullptr && info->ExceptionRecord != nullptr) WriteReport(file, info);
        CloseHandle(file);
    }
    return crashLog.previous != nullptr ? crashLog.previous(info) : EXCEPTION_CONTINUE_SEARCH;
}

void RestorePreviousFilter() { SetUnhandledExceptionFilter(crashLog.previous); }

} // namespace

void InstallCrashLog() {
    char program[PathSize] = "";
    DWORD length = GetModuleFileNameA(nullptr, program, PathSize);
    if (length == 0 || length >= PathSize || !CrashLogPath(program, crashLog.path, PathSize)) crashLog.path[0] = 0;
    uint16_t programVersion[4], libraryVersion[4] = {0, 0, 0, 0};
    FileVersion(program, programVersion);
    char library[PathSize] = "";
    HMODULE services = GetModuleHandleA("catsvc.dll");
    if (services != nullptr && GetModuleFileNameA(services, library, PathSize) > 0) FileVersion(library, libraryVersion);
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatCrashHeader(crashLog.header, HeaderSize, now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
                      programVersion, libraryVersion);
    crashLog.previous = SetUnhandledExceptionFilter(CrashFilter);
    atexit(RestorePreviousFilter);
}
