// The built-in resources of the real program file: the sample design read through LoadDesign,
// the "BVERSION" bytes, the string-named resource type "RT_RCDATA", and the notices' strings.
// Usage: test_builtin_design PROGRAM.exe SAMPLE.pec
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "design/type_handlers.h"
#include "storage/win32/platform_win32.h"
#include "win32_test.h"

namespace {

void CheckResourceTypes(HMODULE program) {
    Check(FindResourceA(program, MAKEINTRESOURCEA(BuiltInDesignResource), "RT_RCDATA") != nullptr,
          "resource 107 is found under the string-named type \"RT_RCDATA\"");
    Check(FindResourceA(program, MAKEINTRESOURCEA(BuiltInDesignResource), MAKEINTRESOURCEA(10)) == nullptr,
          "resource 107 is not of the predefined RCDATA type 10");

    HRSRC info = FindResourceA(program, MAKEINTRESOURCEA(117), "BVERSION");
    if (!Check(info != nullptr, "\"BVERSION\" resource 117 exists")) return;
    HGLOBAL loaded = LoadResource(program, info);
    const uint8_t* bytes = static_cast<const uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    CheckEqual(long(SizeofResource(program, info)), 4, "\"BVERSION\" holds four bytes");
    const uint8_t expected[4] = {3, 15, 0, 11};
    Check(bytes != nullptr && memcmp(bytes, expected, 4) == 0, "\"BVERSION\" bytes are 3, 15, 0, 11");
}

// The notices over a design's picture are the program's strings 609, 610 and 612.
void CheckNoticeStrings(HMODULE program) {
    const struct {
        UINT id;
        const char* text;
    } strings[] = {{609, "No Card Data"}, {610, "Bad Card Data??"}, {612, "Too many colors"}};
    for (const auto& s : strings) {
        char text[64] = "";
        LoadStringA(program, s.id, text, sizeof text);
        char what[96];
        snprintf(what, sizeof what, "string %u is \"%s\"", s.id, s.text);
        Check(strcmp(text, s.text) == 0, what);
    }
}

void CheckSampleDesign(const char* samplePath) {
    // The frame hands back the resource bytes: they must be the sample file itself.
    char name[DesignNameSize];
    ByteSource* source = OpenDesignBytes("", name, FileTypePec, BuiltInDesignResource);
    size_t fileSize = 0;
    uint8_t* file = ReadFileBytes(samplePath, &fileSize);
    if (Check(source != nullptr && file != nullptr, "resource bytes and sample file can be read")) {
        size_t resourceSize = size_t(source->end - source->start);
        Check(resourceSize == fileSize && memcmp(source->start, file, fileSize) == 0,
              "resource 107 holds exactly the sample design file");
    }
    free(file);
    if (source != nullptr) CloseDesignBytes(source);

    memset(name, 'x', sizeof(name));
    int32_t result = -1;
    Design* design = static_cast<Design*>(LoadDesign(FileTypePec, "", name, &result, BuiltInDesignResource));
    CheckEqual(result, ResultOk, "LoadDesign of resource 107 answers result 0");
    if (!Check(design != nullptr, "LoadDesign of resource 107 answers a design")) return;
    Check(name[0] == 0, "the built-in design has an empty name");
    Check(design->recordCount > 0, "the built-in design has stitch records");
    CheckEqual(design->info.colourCount, 6, "the built-in design has six colour blocks");
    const uint8_t colours[6] = {13, 20, 16, 20, 29, 20};
    Check(design->info.colourCount == 6 && memcmp(design->info.colours, colours, 6) == 0,
          "its colours are 13, 20, 16, 20, 29, 20");
    FreeDesignObject(FileTypePec, design);

    result = -1;
    void* missing = LoadDesign(FileTypePec, "", name, &result, 999);
    Check(missing == nullptr, "a missing resource number gives no design");
    CheckEqual(result, ResultFileNotFound, "a missing resource number gives result 2");
    if (missing != nullptr) FreeDesignObject(FileTypePec, missing);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: test_builtin_design PROGRAM.exe SAMPLE.pec\n");
        return 2;
    }
    HMODULE program = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Check(program != nullptr, "the program file loads as a data module")) return Finish();
    SetResourceModule(program);
    CheckResourceTypes(program);
    CheckNoticeStrings(program);
    CheckSampleDesign(argv[2]);
    SetResourceModule(nullptr);
    FreeLibrary(program);
    return Finish();
}
