#include "registration.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <string.h>

#include <string>

#include "thumbnail_handler/handler_classes.h"

namespace {

// Bits of the "Added .ext" value: the keys registering made for the extension.
enum : DWORD { AddedExtensionKey = 1, AddedShellExKey = 2, AddedHandlerKey = 4 };

std::wstring Wide(const char* text) {
    std::wstring wide;
    for (const char* c = text; *c != 0; ++c)
        wide += wchar_t(static_cast<unsigned char>(*c));
    return wide;
}

std::wstring ClassKey(const HandlerClass& c) { return L"CLSID\\" + Wide(c.clsidText); }
std::wstring ShellExKey(const char* extension) { return Wide(extension) + L"\\ShellEx"; }
std::wstring HandlerKey(const char* extension) {
    return ShellExKey(extension) + L"\\" + Wide(ThumbnailShellExKey);
}
std::wstring AddedValue(const char* extension) { return L"Added " + Wide(extension); }
std::wstring ReplacedValue(const char* extension) { return L"Replaced " + Wide(extension); }

bool KeyExists(HKEY root, const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// The string value `name` (null: the default value) of `key`; false when there is none.
bool ReadString(HKEY root, const std::wstring& key, const wchar_t* name, std::wstring* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    wchar_t buffer[1024];
    DWORD type = 0, size = sizeof buffer - sizeof(wchar_t);
    LONG read = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
    buffer[size / sizeof(wchar_t)] = 0;
    *value = buffer;
    return true;
}

bool ReadDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD* value) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = sizeof *value;
    LONG read = RegQueryValueExW(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(opened);
    return read == ERROR_SUCCESS && type == REG_DWORD;
}

LONG WriteValue(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    LONG made = RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (made != ERROR_SUCCESS) return made;
    LONG set = RegSetValueExW(opened, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(opened);
    return set;
}

LONG WriteString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    return WriteValue(root, key, name, REG_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(wchar_t)));
}

LONG WriteDword(HKEY root, const std::wstring& key, const wchar_t* name, DWORD value) {
    return WriteValue(root, key, name, REG_DWORD, &value, sizeof value);
}

// Deletes `key` when it holds neither subkeys nor values.
void DeleteKeyIfEmpty(HKEY root, const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    DWORD subkeys = 0, values = 0;
    LONG asked = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr);
    RegCloseKey(opened);
    if (asked == ERROR_SUCCESS && subkeys == 0 && values == 0) RegDeleteKeyW(root, key.c_str());
}

// Points the extension at the class, first noting (once) what registering adds and replaces.
LONG RegisterExtension(HKEY root, const HandlerClass& c, const char* extension) {
    std::wstring classKey = ClassKey(c), handlerKey = HandlerKey(extension);
    DWORD added = 0;
    if (!ReadDword(root, classKey, AddedValue(extension).c_str(), &added)) {
        added = 0;
        if (!KeyExists(root, Wide(extension))) added |= AddedExtensionKey;
        if (!KeyExists(root, ShellExKey(extension))) added |= AddedShellExKey;
        if (!KeyExists(root, handlerKey)) added |= AddedHandlerKey;
        std::wstring previous;
        if (ReadString(root, handlerKey, nullptr, &previous) && _wcsicmp(previous.c_str(), Wide(c.clsidText).c_str()) != 0) {
            LONG noted = WriteString(root, classKey, ReplacedValue(extension).c_str(), previous);
            if (noted != ERROR_SUCCESS) return noted;
        }
        LONG noted = WriteDword(root, classKey, AddedValue(extension).c_str(), added);
        if (noted != ERROR_SUCCESS) return noted;
    }
    return WriteString(root, handlerKey, nullptr, Wide(c.clsidText));
}

LONG RegisterClass(HKEY root, const HandlerClass& c, const wchar_t* modulePath) {
    std::wstring classKey = ClassKey(c);
    std::wstring name = L"Wren-Catalog+ thumbnails of " + Wide(FileTypeExtension(c.type)) + L" files";
    LONG written = WriteString(root, classKey, nullptr, name);
    if (written == ERROR_SUCCESS) written = WriteString(root, classKey + L"\\InprocServer32", nullptr, modulePath);
    if (written == ERROR_SUCCESS)
        written = WriteString(root, classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    for (int32_t i = 0; written == ERROR_SUCCESS && i < HandlerExtensionRoom && c.extensions[i] != nullptr; ++i)
        written = RegisterExtension(root, c, c.extensions[i]);
    return written;
}

// Takes back the extension's keys as the class's notes say; an extension whose handler no longer
// names the class is left alone, apart from keys registering made that are empty now.
void UnregisterExtension(HKEY root, const HandlerClass& c, const char* extension) {
    std::wstring classKey = ClassKey(c), handlerKey = HandlerKey(extension);
    DWORD added = 0;
    bool noted = ReadDword(root, classKey, AddedValue(extension).c_str(), &added);
    std::wstring current;
    if (ReadString(root, handlerKey, nullptr, &current) && _wcsicmp(current.c_str(), Wide(c.clsidText).c_str()) == 0) {
        std::wstring previous;
        if (noted && ReadString(root, classKey, ReplacedValue(extension).c_str(), &previous)) {
            WriteString(root, handlerKey, nullptr, previous);
        } else {
            HKEY opened = nullptr;
            if (RegOpenKeyExW(root, handlerKey.c_str(), 0, KEY_SET_VALUE, &opened) == ERROR_SUCCESS) {
                RegDeleteValueW(opened, nullptr);
                RegCloseKey(opened);
            }
            if (!noted || (added & AddedHandlerKey)) DeleteKeyIfEmpty(root, handlerKey);
        }
    }
    if (added & AddedShellExKey) DeleteKeyIfEmpty(root, ShellExKey(extension));
    if (added & AddedExtensionKey) DeleteKeyIfEmpty(root, Wide(extension));
}

// What registering added under `root`; ERROR_ACCESS_DENIED when a class key is there but cannot
// be deleted.
LONG UnregisterClasses(HKEY root) {
    LONG result = ERROR_SUCCESS;
    for (const HandlerClass& c : HandlerClasses) {
        if (!KeyExists(root, ClassKey(c))) continue;
        for (int32_t i = 0; i < HandlerExtensionRoom && c.extensions[i] != nullptr; ++i)
            UnregisterExtension(root, c, c.extensions[i]);
        LONG deleted = SHDeleteKeyW(root, ClassKey(c).c_str());
        if (deleted != ERROR_SUCCESS && result == ERROR_SUCCESS) result = deleted;
    }
    return result;
}

// The classes key of the machine or the user, opened for reading and writing.
LONG OpenClassesRoot(HKEY top, HKEY* root) {
    return RegOpenKeyExW(top, L"Software\\Classes", 0, KEY_READ | KEY_WRITE, root);
}

} // namespace

HRESULT RegisterHandlerClasses(const wchar_t* modulePath) {
    HKEY root = nullptr;
    LONG opened = OpenClassesRoot(HKEY_LOCAL_MACHINE, &root);
    LONG written = opened;
    if (opened == ERROR_SUCCESS) {
        written = ERROR_SUCCESS;
        for (int32_t i = 0; written == ERROR_SUCCESS && i < HandlerClassCount; ++i)
            written = RegisterClass(root, HandlerClasses[i], modulePath);
        if (written != ERROR_SUCCESS) {
            UnregisterClasses(root);
            RegCloseKey(root);
            root = nullptr;
        }
    }
    // Without the right to write the machine's classes, the user's own.
    if (written == ERROR_ACCESS_DENIED) {
        opened = OpenClassesRoot(HKEY_CURRENT_USER, &root);
        written = opened;
        if (opened == ERROR_SUCCESS) {
            for (int32_t i = 0; written == ERROR_SUCCESS && i < HandlerClassCount; ++i)
                written = RegisterClass(root, HandlerClasses[i], modulePath);
            if (written != ERROR_SUCCESS) UnregisterClasses(root);
        }
    }
    if (root != nullptr) RegCloseKey(root);
    if (written != ERROR_SUCCESS) return HRESULT_FROM_WIN32(written);
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return S_OK;
}

HRESULT UnregisterHandlerClasses() {
    LONG result = ERROR_SUCCESS;
    const HKEY tops[2] = {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
    for (HKEY top : tops) {
        HKEY root = nullptr;
        LONG opened = OpenClassesRoot(top, &root);
        if (opened != ERROR_SUCCESS) {
            // Keys of ours that cannot be reached for writing are a failure; no keys, none.
            HKEY readable = nullptr;
            bool ours = false;
            if (RegOpenKeyExW(top, L"Software\\Classes", 0, KEY_READ, &readable) == ERROR_SUCCESS) {
                for (const HandlerClass& c : HandlerClasses)
                    ours = ours || KeyExists(readable, ClassKey(c));
                RegCloseKey(readable);
            }
            if (ours && result == ERROR_SUCCESS) result = opened;
            continue;
        }
        LONG undone = UnregisterClasses(root);
        if (undone != ERROR_SUCCESS && result == ERROR_SUCCESS) result = undone;
        RegCloseKey(root);
    }
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(result);
}
