#include "app/win32/full_screen.h"

#include "app/win32/catalog.h"
#include "app/win32/page_view.h"
#include "resources/resource.h"

const char ViewClassName[] = "ViewClass";

namespace {

enum { TextSize = 256 };

// The open view and the window it was opened over.
struct FullScreenData {
    HWND view = nullptr;
    HWND owner = nullptr;
};

FullScreenData data;

LRESULT CALLBACK FullScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintPagePicture(window, 0, 0, false); return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN: DestroyWindow(window); return 0;
    case WM_DESTROY:
        if (data.view == window) {
            data.view = nullptr;
            ShowPageFullScreen(nullptr);
            // Back to the main window: in fit mode its own fit applies again.
            if (View.zoom < 0 && data.owner != nullptr) SetZoom(data.owner, View.zoom);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

bool RegisterViewClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FullScreenProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = ViewClassName;
    return RegisterClassA(&windowClass) != 0;
}

void FullScreenCommand(HWND window, int, bool) {
    if (data.view != nullptr || PagePicture() == nullptr) {
        char text[TextSize], caption[TextSize];
        LoadStringA(ProgramInstance(), IDS_NO_IMAGE, text, sizeof(text));
        LoadStringA(ProgramInstance(), IDS_FULL_SCREEN_TITLE, caption, sizeof(caption));
        MessageBoxA(window, text, caption, MB_OK);
        return;
    }
    data.owner = window;
    data.view = CreateWindowExA(0, ViewClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), window, nullptr, ProgramInstance(), nullptr);
    if (data.view == nullptr) return;
    ShowPageFullScreen(data.view);
    // Fit to the whole screen: computed afresh for the new window.
    if (View.zoom < 0) FitPageTo(data.view);
}
