#include "app/win32/not_available.h"

#include <string.h>

#include "app/view_rules.h"
#include "app/win32/main_window.h"
#include "app/win32/menu_state.h"
#include "resources/resource.h"

namespace {

enum { TextSize = 256 };

} // namespace

void NotAvailableYet(HWND window, int command) {
    char text[TextSize], caption[TextSize];
    LoadStringA(ProgramInstance(), IDS_NOT_AVAILABLE, text, sizeof(text));
    if (GetMenuStringA(GetMenu(window), UINT(command), caption, sizeof(caption), MF_BYCOMMAND) <= 0)
        LoadStringA(ProgramInstance(), IDS_MAIN_TITLE, caption, sizeof(caption));
    // The menu text without its accelerator and mnemonic marks.
    char* tab = strchr(caption, '\t');
    if (tab != nullptr) *tab = 0;
    char* out = caption;
    for (const char* in = caption; *in != 0; ++in)
        if (*in != '&') *out++ = *in;
    *out = 0;
    MessageBoxA(window, text, caption, MB_OK | MB_ICONINFORMATION);
}

void NotAvailableCommand(HWND window, int command, bool) { NotAvailableYet(window, command); }

void NotAvailableWhenEnabled(HWND window, int command, bool) {
    if (MenuItemEnabled(command, CurrentMenuFacts(View.selectedCell >= 0))) NotAvailableYet(window, command);
}
