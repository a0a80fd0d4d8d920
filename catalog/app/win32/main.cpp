// Wren-Catalog+ start-up and main window. For now the window shows the built-in sample design,
// drawn as plain polylines in its thread colours; the catalog views and the stitch renderer take
// over this window later.
#include <windows.h>

#include "design/frame.h"
#include "design/threads.h"
#include "resources/resource.h"
#include "services/file_types.h"

namespace {

const char MainClassName[] = "Wren-Catalog Plus";
const char MainTitle[] = "Wren-Catalog";

// Pixels kept free around the design.
const int SampleMargin = 16;


struct SampleState {
    FileTypeId type;
    Design* design; // owned; null when loading failed
    int32_t result; // LoadDesign's result code
};

SampleState sample = {FileTypeNone, nullptr, ResultOk};

// Loads the built-in design as the services library's type for "PEC". Sets sample.design, or
// leaves it null with the result code in sample.result.
void LoadSampleDesign() {
    sample.type = FileTypeOfExtension("PEC");
    char name[DesignNameSize];
    sample.design =
        static_cast<Design*>(LoadDesign(sample.type, "", name, &sample.result, BuiltInDesignResource));
    if (sample.design != nullptr && sample.design->recordCount <= 0) {
        FreeDesignObject(sample.type, sample.design);
        sample.design = nullptr;
        if (sample.result == ResultOk) sample.result = ResultCorruptedFile;
    }
}

void FreeSampleDesign() {
    if (sample.design != nullptr) FreeDesignObject(sample.type, sample.design);
    sample.design = nullptr;
}

// Draws the design centred in `area`, scaled to fit: stitches as lines, nothing for moves and
// jumps, the next thread colour of the colour list at each colour change.
void DrawDesignLines(HDC dc, const Design* design, const RECT& area) {
    const DesignRect& box = design->extents;
    double width = box.right > box.left ? double(box.right - box.left) : 1.0;
    double height = box.bottom > box.top ? double(box.bottom - box.top) : 1.0;
    double areaWidth = double(area.right - area.left);
    double areaHeight = double(area.bottom - area.top);
    if (areaWidth < 1 || areaHeight < 1) return;
    double scale = areaWidth / width < areaHeight / height ? areaWidth / width : areaHeight / height;
    double centreX = (area.left + area.right) / 2.0, centreY = (area.top + area.bottom) / 2.0;
    double designX = (box.left + box.right) / 2.0, designY = (box.top + box.bottom) / 2.0;

    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HPEN pen = nullptr;
    int32_t block = 0;

    for (int32_t i = 0; i < design->recordCount; ++i) {
        const StitchRecord& record = design->records[i];
        int x = int(centreX + (record.x - designX) * scale);
        int y = int(centreY + (record.y - designY) * scale);
        switch (record.flag) {
        case Stitch:
            LineTo(dc, x, y);
            break;
        case Move:
        case Jump:
            MoveToEx(dc, x, y, nullptr);
            break;
        case ColourChange: {
            // The k-th colour change takes colour-list entry k; the point stays.
            ThreadRgb24 rgb = DesignColourRgb(design, block++);
            HPEN next = CreatePen(PS_SOLID, 1, RGB(rgb.red, rgb.green, rgb.blue));
            SelectObject(dc, next);
            if (pen != nullptr) DeleteObject(pen);
            pen = next;
            break;
        }
        default:
            break;
        }
    }

    SelectObject(dc, oldPen);
    if (pen != nullptr) DeleteObject(pen);
}

// Draws the result message of a failed load, centred in `area`.
void DrawResultText(HDC dc, int32_t result, const RECT& area) {
    const char* text = ResultMessage(result);
    RECT measured = area;
    DrawTextA(dc, text, -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    RECT placed = area;
    int textHeight = measured.bottom - measured.top;
    placed.top = area.top + (area.bottom - area.top - textHeight) / 2;
    placed.bottom = placed.top + textHeight;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &placed, DT_CENTER | DT_WORDBREAK);
    SetBkMode(dc, oldMode);
}

void PaintMainWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    RECT area = {client.left + SampleMargin, client.top + SampleMargin, client.right - SampleMargin,
                 client.bottom - SampleMargin};
    if (sample.design != nullptr)
        DrawDesignLines(dc, sample.design, area);
    else
        DrawResultText(dc, sample.result, area);
    EndPaint(window, &paint);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        LoadSampleDesign();
        return 0;
    case WM_PAINT:
        PaintMainWindow(window);
        return 0;
    case WM_DESTROY:
        FreeSampleDesign();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Registers the main window class; false when the system refuses it.
bool RegisterMainClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_WREN));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    windowClass.lpszClassName = MainClassName;
    return RegisterClassA(&windowClass) != 0;
}

} // namespace

// Registers the main window, shows it and runs the message loop; the quit message's value is the
// program's exit code. Answers 1 when the window cannot be made.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    if (!RegisterMainClass(instance)) return 1;
    HWND window =
        CreateWindowExA(0, MainClassName, MainTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}
