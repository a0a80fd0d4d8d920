#include "tools/crash_report.h"

#include <stdio.h>
#include <string.h>

namespace {

struct NamedCode {
    uint32_t code;
    const char* name;
};

const NamedCode ExceptionNames[] = {
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0x80000001u, "GUARD_PAGE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC00000FDu, "STACK_OVERFLOW"},
};

} // namespace

bool CrashLogPath(const char* programPath, char* out, size_t size) {
    if (programPath == nullptr || out == nullptr || size == 0) return false;
    size_t length = strlen(programPath);
    const char* slash = strrchr(programPath, '\\');
    const char* other = strrchr(programPath, '/');
    if (other != nullptr && (slash == nullptr || other > slash)) slash = other;
    const char* dot = strrchr(programPath, '.');
    if (dot != nullptr && slash != nullptr && dot < slash) dot = nullptr;
    size_t keep = dot != nullptr && strlen(dot + 1) >= 3 ? size_t(dot - programPath) : length;
    if (keep + 5 > size) return false;
    memcpy(out, programPath, keep);
    memcpy(out + keep, ".RPT", 5);
    return true;
}

const char* CrashExceptionName(uint32_t code) {
    for (const NamedCode& named : ExceptionNames)
        if (named.code == code) return named.name;
    return nullptr;
}

void FormatCrashHeader(char* out, size_t size, int month, int day, int year, int hour, int minute,
                       const uint16_t program[4], const uint16_t library[4]) {
    snprintf(out, size, "%d-%d-%d %d:%02d, B (%d.%d.%d.%d) M (%d.%d.%d.%d)\n", month, day, year, hour, minute,
             program[0], program[1], program[2], program[3], library[0], library[1], library[2], library[3]);
}

void FormatCrashCode(char* out, size_t size, uint32_t code, const char* name) {
    snprintf(out, size, "Exception code: %08X %s\r\n", unsigned(code), name != nullptr ? name : "");
}

void FormatCrashFault(char* out, size_t size, bool wide, uint64_t address, const CrashPlace& place) {
    // Addresses as wide as the program's pointers.
    snprintf(out, size, wide ? "Fault address:  %016llX %02X:%016llX %s\r\n" : "Fault address:  %08llX %02X:%08llX %s\r\n",
             (unsigned long long)address, unsigned(place.section), (unsigned long long)place.offset, place.module);
}

void FormatCrashRegisters(char* out, size_t size, const CrashRegisters& c) {
    if (!c.wide) {
        snprintf(out, size,
                 "\r\nRegisters:\r\nEAX:%08X\r\nEBX:%08X\r\nECX:%08X\r\nEDX:%08X\r\nESI:%08X\r\nEDI:%08X\r\n"
                 "CS:EIP:%04X:%08X\r\nSS:ESP:%04X:%08X  EBP:%08X\r\nDS:%04X  ES:%04X  FS:%04X  GS:%04X\r\n"
                 "Flags:%08X\r\n",
                 unsigned(c.ax), unsigned(c.bx), unsigned(c.cx), unsigned(c.dx), unsigned(c.si), unsigned(c.di),
                 c.cs, unsigned(c.ip), c.ss, unsigned(c.sp), unsigned(c.bp), c.ds, c.es, c.fs, c.gs, c.flags);
        return;
    }
    typedef unsigned long long U;
    snprintf(out, size,
             "\r\nRegisters:\r\nRAX:%016llX\r\nRBX:%016llX\r\nRCX:%016llX\r\nRDX:%016llX\r\nRSI:%016llX\r\n"
             "RDI:%016llX\r\nR8:%016llX\r\nR9:%016llX\r\nR10:%016llX\r\nR11:%016llX\r\nR12:%016llX\r\n"
             "R13:%016llX\r\nR14:%016llX\r\nR15:%016llX\r\nCS:RIP:%04X:%016llX\r\n"
             "SS:RSP:%04X:%016llX  RBP:%016llX\r\nDS:%04X  ES:%04X  FS:%04X  GS:%04X\r\nFlags:%08X\r\n",
             U(c.ax), U(c.bx), U(c.cx), U(c.dx), U(c.si), U(c.di), U(c.r[0]), U(c.r[1]), U(c.r[2]), U(c.r[3]),
             U(c.r[4]), U(c.r[5]), U(c.r[6]), U(c.r[7]), c.cs, U(c.ip), c.ss, U(c.sp), U(c.bp), c.ds, c.es, c.fs,
             c.gs, c.flags);
}

void FormatCrashStackHead(char* out, size_t size, bool wide) {
    snprintf(out, size, "\r\nCall stack:\r\n%s",
             wide ? "Address           Frame             Logical addr          Module\r\n"
                  : "Address   Frame     Logical addr  Module\r\n");
}

void FormatCrashFrame(char* out, size_t size, bool wide, uint64_t address, uint64_t frame, const CrashPlace& place) {
    snprintf(out, size, wide ? "%016llX  %016llX  %04X:%016llX %s\r\n" : "%08llX  %08llX  %04X:%08llX %s\r\n",
             (unsigned long long)address, (unsigned long long)frame, unsigned(place.section),
             (unsigned long long)place.offset, place.module);
}
