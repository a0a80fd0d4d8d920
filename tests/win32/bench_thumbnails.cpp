// Thumbnails per second from wrenthumb.dll over the corpus, as the shell asks for them (a handler
// made by the DLL's class factory, initialised with a stream over the file's bytes, one 256-pixel
// bitmap), against reading the same bytes alone with the type's reader. The DLL is loaded
// directly, so nothing is registered.
// Usage: bench_thumbnails WRENTHUMB.DLL CORPUS_DIR [ROUNDS]
#include <windows.h>

#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <thumbcache.h>

#include <string>
#include <vector>

#include "design/type_handlers.h"
#include "tests/corpus_manifest.h"
#include "thumbnail_handler/handler_classes.h"
#include "win32_test.h"

namespace {

typedef HRESULT(WINAPI* GetClassObjectEntry)(REFCLSID, REFIID, void**);

struct File {
    FileTypeId type;
    std::vector<uint8_t> bytes;
    IClassFactory* factory;
};

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

// One thumbnail as the shell makes it; false when any step fails.
bool Thumbnail(const File& file) {
    IThumbnailProvider* provider = nullptr;
    if (FAILED(file.factory->CreateInstance(nullptr, __uuidof(IThumbnailProvider), reinterpret_cast<void**>(&provider))))
        return false;
    bool ok = false;
    IInitializeWithStream* initialise = nullptr;
    IStream* stream = SHCreateMemStream(file.bytes.data(), UINT(file.bytes.size()));
    if (stream != nullptr &&
        SUCCEEDED(provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialise)))) {
        HBITMAP bitmap = nullptr;
        WTS_ALPHATYPE alpha;
        ok = SUCCEEDED(initialise->Initialize(stream, STGM_READ)) &&
             SUCCEEDED(provider->GetThumbnail(256, &bitmap, &alpha));
        if (bitmap != nullptr) DeleteObject(bitmap);
        initialise->Release();
    }
    if (stream != nullptr) stream->Release();
    provider->Release();
    return ok;
}

// The same bytes read by the type's reader alone (ART has none: not counted).
bool ReadOnly(const File& file) {
    int32_t result = 0;
    BytesReader read = TypeHandlerOf(file.type).read;
    if (read == nullptr) return false;
    Design* design = read(file.bytes.data(), file.bytes.data() + file.bytes.size(), &result);
    FreeDesign(design);
    return design != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bench_thumbnails WRENTHUMB.DLL CORPUS_DIR [ROUNDS]\n");
        return 2;
    }
    int rounds = argc > 3 ? atoi(argv[3]) : 5;
    if (rounds < 1) rounds = 1;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE library = LoadLibraryA(argv[1]);
    GetClassObjectEntry getClassObject = library != nullptr
        ? reinterpret_cast<GetClassObjectEntry>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")))
        : nullptr;
    if (getClassObject == nullptr) {
        fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    std::vector<File> files;
    for (const CorpusEntry& entry : ReadCorpusManifest(argv[2])) {
        std::string path = std::string(argv[2]) + "/" + entry.file;
        FileTypeId type = FileTypeOfPath(path.c_str());
        const HandlerClass* handlerClass = HandlerClassOfType(type);
        size_t size = 0;
        uint8_t* bytes = handlerClass != nullptr ? ReadFileBytes(path.c_str(), &size) : nullptr;
        if (bytes == nullptr) continue;
        File file = {type, std::vector<uint8_t>(bytes, bytes + size), nullptr};
        free(bytes);
        if (FAILED(getClassObject(handlerClass->clsid, IID_IClassFactory, reinterpret_cast<void**>(&file.factory))))
            continue;
        // Only the designs both ways can make.
        if (Thumbnail(file) && ReadOnly(file))
            files.push_back(file);
        else
            file.factory->Release();
    }
    double start = Now();
    for (int r = 0; r < rounds; ++r)
        for (const File& file : files)
            Thumbnail(file);
    double thumbnails = Now() - start;
    start = Now();
    for (int r = 0; r < rounds; ++r)
        for (const File& file : files)
            ReadOnly(file);
    double reads = Now() - start;
    double count = double(files.size()) * rounds;
    printf("%u designs x %d rounds\n", unsigned(files.size()), rounds);
    printf("thumbnails (stream, read, 256-pixel bitmap): %.0f per second\n", count / thumbnails);
    printf("reading the same bytes alone:                %.0f per second\n", count / reads);
    printf("a thumbnail takes %.1f times a read\n", thumbnails / reads);
    for (File& file : files)
        file.factory->Release();
    CoUninitialize();
    return 0;
}
