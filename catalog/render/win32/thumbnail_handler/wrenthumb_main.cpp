// The entry points of wrenthumb.dll, the shell's thumbnail handler for design files: the class
// factories of its classes, unloading, and registering with regsvr32.
#include <windows.h>

#include <objbase.h>

#include "render/win32/gdi_draw.h"
#include "thumbnail_handler/handler_classes.h"
#include "thumbnail_handler/registration.h"
#include "thumbnail_handler/thumbnail_provider.h"

namespace {

HINSTANCE module = nullptr;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        module = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        // Unloaded by FreeLibrary (not at process end): the palette goes with the server.
        DeleteThreadPalette();
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const HandlerClass* handlerClass = HandlerClassOf(clsid);
    if (handlerClass == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory* factory = NewHandlerFactory(handlerClass);
    if (factory == nullptr) return E_OUTOFMEMORY;
    HRESULT asked = factory->QueryInterface(iid, out);
    factory->Release();
    return asked;
}

extern "C" HRESULT WINAPI DllCanUnloadNow() { return ServerInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT WINAPI DllRegisterServer() {
    wchar_t path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return E_FAIL;
    return RegisterHandlerClasses(path);
}

extern "C" HRESULT WINAPI DllUnregisterServer() { return UnregisterHandlerClasses(); }
