// The texts of the crash log: the report the program appends to the ".RPT" file beside itself
// when an exception reaches the top unhandled. Everything here writes into buffers the caller
// owns and takes no memory of its own, so that the exception filter can use it on a damaged heap.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr const char* CrashSeparatorLine = "//=====================================================\r\n";

// The log beside the program: its path with the extension replaced by "RPT" (an extension of
// fewer than three characters, or none, gets ".RPT" added). False when it does not fit.
bool CrashLogPath(const char* programPath, char* out, size_t size);

// The standard name of one of the platform's twenty-two exception codes without its prefix
// ("ACCESS_VIOLATION", "FLT_DIVIDE_BY_ZERO"); null for any other code.
const char* CrashExceptionName(uint32_t code);

// The date and version line: "%d-%d-%d %d:%02d, B (%d.%d.%d.%d) M (%d.%d.%d.%d)\n" with month,
// day, year, hour, minute, the program's and the services library's file versions.
void FormatCrashHeader(char* out, size_t size, int month, int day, int year, int hour, int minute,
                       const uint16_t program[4], const uint16_t library[4]);

// Where an address is: the section (from 1) and offset in the module that holds it.
struct CrashPlace {
    uint32_t section = 0;
    uint64_t offset = 0;
    const char* module = ""; // the module's file path
};

// The processor's registers at the fault, of a 32-bit or a 64-bit program.
struct CrashRegisters {
    bool wide = false; // 64-bit
    uint64_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0, ip = 0;
    uint64_t r[8] = {}; // R8..R15 of a 64-bit program
    uint32_t flags = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

// One line each, with its "\r\n".
void FormatCrashCode(char* out, size_t size, uint32_t code, const char* name);
void FormatCrashFault(char* out, size_t size, bool wide, uint64_t address, const CrashPlace& place);
// The registers block, from "\r\nRegisters:\r\n" to the flags line.
void FormatCrashRegisters(char* out, size_t size, const CrashRegisters& registers);
// "\r\nCall stack:\r\n" and the column heads.
void FormatCrashStackHead(char* out, size_t size, bool wide);
void FormatCrashFrame(char* out, size_t size, bool wide, uint64_t address, uint64_t frame, const CrashPlace& place);
