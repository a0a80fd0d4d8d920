// catsvc.dll as the program meets it: exports by ordinal only, the program's import of it by
// ordinal, and the version blocks of both deliverables.
// Usage: test_catsvc PROGRAM.exe
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "services/file_types.h"
#include "win32_test.h"

namespace {

typedef FileTypeId (*FileTypeOfExtensionEntry)(const char* extension);

const WORD FileTypeOfExtensionOrdinal = 39;

void CheckExports(HMODULE library) {
    FileTypeOfExtensionEntry fileTypeOfExtension = reinterpret_cast<FileTypeOfExtensionEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(FileTypeOfExtensionOrdinal))));
    if (Check(fileTypeOfExtension != nullptr, "ordinal 39 is exported")) {
        CheckEqual(fileTypeOfExtension("Pes"), FileTypePes, "ordinal 39 (\"Pes\") answers 2");
        CheckEqual(fileTypeOfExtension("ASD"), FileTypeExp, "ordinal 39 (\"ASD\") answers 9");
        CheckEqual(fileTypeOfExtension("zip"), FileTypeNone, "ordinal 39 (\"zip\") answers 0");
    }
    Check(GetProcAddress(library, "FileTypeOfExtension") == nullptr,
          "FileTypeOfExtension has no exported name");
}

// A PE file read flat into memory; Locate turns a virtual address into a pointer into the
// bytes, or null when it lies outside every section or would run past the end.
struct PeFile {
    const uint8_t* bytes;
    size_t size;
    const IMAGE_SECTION_HEADER* sections;
    int sectionCount;

    const void* Locate(DWORD address, size_t length) const {
        for (int i = 0; i < sectionCount; ++i) {
            const IMAGE_SECTION_HEADER& section = sections[i];
            DWORD extent = section.SizeOfRawData;
            if (address >= section.VirtualAddress && address - section.VirtualAddress < extent) {
                size_t offset = size_t(section.PointerToRawData) + (address - section.VirtualAddress);
                if (offset > size || size - offset < length) return nullptr;
                return bytes + offset;
            }
        }
        return nullptr;
    }
};

// The import descriptors of the program, walked from the file: catsvc.dll must be imported,
// ordinal 39 among its entries, and none of its entries by name.
void CheckProgramImports(const char* programPath) {
    size_t size = 0;
    uint8_t* bytes = ReadFileBytes(programPath, &size);
    if (!Check(bytes != nullptr && size > sizeof(IMAGE_DOS_HEADER), "the program file can be read")) {
        free(bytes);
        return;
    }
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes);
    const IMAGE_NT_HEADERS* nt = nullptr;
    if (dos->e_magic == IMAGE_DOS_SIGNATURE && dos->e_lfanew > 0 &&
        size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) <= size)
        nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes + dos->e_lfanew);
    if (!Check(nt != nullptr && nt->Signature == IMAGE_NT_SIGNATURE, "the program file is a PE image")) {
        free(bytes);
        return;
    }
    PeFile pe = {bytes, size, IMAGE_FIRST_SECTION(nt), nt->FileHeader.NumberOfSections};
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

    bool found = false, ordinal39 = false, anyByName = false;
    for (DWORD at = directory.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const IMAGE_IMPORT_DESCRIPTOR* entry =
            static_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pe.Locate(at, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
        if (entry == nullptr || entry->Name == 0) break;
        const char* dllName = static_cast<const char*>(pe.Locate(entry->Name, 1));
        if (dllName == nullptr || lstrcmpiA(dllName, "catsvc.dll") != 0) continue;
        found = true;
        DWORD thunks = entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk;
        for (DWORD t = thunks;; t += sizeof(IMAGE_THUNK_DATA)) {
            const IMAGE_THUNK_DATA* thunk =
                static_cast<const IMAGE_THUNK_DATA*>(pe.Locate(t, sizeof(IMAGE_THUNK_DATA)));
            if (thunk == nullptr || thunk->u1.Ordinal == 0) break;
            if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal)) {
                if (IMAGE_ORDINAL(thunk->u1.Ordinal) == FileTypeOfExtensionOrdinal) ordinal39 = true;
            } else {
                anyByName = true;
            }
        }
    }
    Check(found, "the program imports catsvc.dll");
    Check(ordinal39, "the program imports ordinal 39 of catsvc.dll");
    Check(found && !anyByName, "the program imports nothing of catsvc.dll by name");
    free(bytes);
}

// The version block of a file: fixed file and product versions 3.15.0.11, the strings of
// "040904b0" and the translation 0x409, 1200.
void CheckVersionBlock(const char* path, const char* label) {
    char what[200];
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    snprintf(what, sizeof(what), "%s has a version block", label);
    if (!Check(size > 0, what)) return;
    void* block = malloc(size);
    if (block == nullptr || !GetFileVersionInfoA(path, 0, size, block)) {
        Check(false, "the version block can be read");
        free(block);
        return;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    bool haveFixed = VerQueryValueA(block, "\\", reinterpret_cast<void**>(&fixed), &length) &&
                     fixed != nullptr && length >= sizeof(VS_FIXEDFILEINFO);
    snprintf(what, sizeof(what), "%s file version is 3.15.0.11", label);
    Check(haveFixed && fixed->dwFileVersionMS == MAKELONG(15, 3) && fixed->dwFileVersionLS == MAKELONG(11, 0),
          what);
    snprintf(what, sizeof(what), "%s product version is 3.15.0.11", label);
    Check(haveFixed && fixed->dwProductVersionMS == MAKELONG(15, 3) &&
              fixed->dwProductVersionLS == MAKELONG(11, 0),
          what);

    const struct {
        const char* key;
        const char* value;
    } strings[] = {
        {"ProductName", "Wren-Catalog"}, {"ProductVersion", "3.15.0.11"}, {"FileVersion", "3.15.0.11"}};
    for (const auto& expected : strings) {
        char query[100];
        snprintf(query, sizeof(query), "\\StringFileInfo\\040904b0\\%s", expected.key);
        char* value = nullptr;
        UINT valueLength = 0;
        bool have =
            VerQueryValueA(block, query, reinterpret_cast<void**>(&value), &valueLength) && value != nullptr;
        snprintf(what, sizeof(what), "%s %s is \"%s\"", label, expected.key, expected.value);
        Check(have && strcmp(value, expected.value) == 0, what);
    }
    char* copyright = nullptr;
    UINT copyrightLength = 0;
    snprintf(what, sizeof(what), "%s has a LegalCopyright", label);
    Check(VerQueryValueA(block, "\\StringFileInfo\\040904b0\\LegalCopyright",
                         reinterpret_cast<void**>(&copyright), &copyrightLength) &&
              copyright != nullptr && copyright[0] != 0,
          what);

    WORD* translation = nullptr;
    UINT translationLength = 0;
    snprintf(what, sizeof(what), "%s translation is 0x409, 1200", label);
    Check(VerQueryValueA(block, "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                         &translationLength) &&
              translationLength >= 4 && translation[0] == 0x409 && translation[1] == 1200,
          what);
    free(block);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: test_catsvc PROGRAM.exe\n");
        return 2;
    }
    // Found by name beside this test, as the program finds it beside itself.
    HMODULE library = LoadLibraryA("catsvc.dll");
    if (!Check(library != nullptr, "catsvc.dll loads")) return Finish();
    CheckExports(library);
    char libraryPath[MAX_PATH];
    if (Check(GetModuleFileNameA(library, libraryPath, sizeof(libraryPath)) > 0, "catsvc.dll has a path"))
        CheckVersionBlock(libraryPath, "catsvc.dll");
    CheckVersionBlock(argv[1], "Wren-Catalog+.exe");
    CheckProgramImports(argv[1]);
    FreeLibrary(library);
    return Finish();
}
