#include "platform_win32.h"

#include "design/platform.h"

namespace {
HMODULE resourceModule = nullptr;
}

void SetResourceModule(HMODULE module) { resourceModule = module; }

HMODULE ResourceModule() { return resourceModule != nullptr ? resourceModule : GetModuleHandleA(nullptr); }

bool FindProgramResource(int32_t number, const uint8_t** start, size_t* size) {
    HMODULE module = ResourceModule();
    // The sample design's resource type is the string "RT_RCDATA", not the predefined RCDATA type.
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(number), "RT_RCDATA");
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    DWORD bytes = SizeofResource(module, info);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr || bytes == 0) return false;
    *start = static_cast<const uint8_t*>(data);
    *size = bytes;
    return true;
}

bool ReplaceFileWith(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
