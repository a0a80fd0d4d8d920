#include "app/win32/file_commands.h"

#include "app/win32/catalog.h"
#include "app/win32/page_view.h"
#include "render/design_text.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "services/win32/settings_dialogs.h"

void FileCommand(HWND window, int command, bool) {
    switch (command) {
    case CMD_NEW_CATALOG:
        if (NewCatalog(window, View)) {
            View.currentPage = 1;
            RecomposePage(true);
        }
        return;
    case CMD_REFRESH_CATALOG:
        if (RefreshCatalog()) {
            if (View.currentPage > GetPageCount()) View.currentPage = GetPageCount() > 0 ? GetPageCount() : 1;
            RecomposePage(true);
        }
        return;
    case CMD_CLEAR_CATALOG:
        ClearCatalog();
        View.currentPage = 1;
        RecomposePage(true);
        return;
    case CMD_SETTINGS:
        // The units and the design notices may have changed: the page is drawn again with them.
        if (ShowSettingsDialog(window)) {
            LoadTextSettings(GetSettingChoice);
            RecomposePage(false);
        }
        return;
    case CMD_EXIT: PostMessageA(window, WM_CLOSE, 0, 0); return;
    }
}
