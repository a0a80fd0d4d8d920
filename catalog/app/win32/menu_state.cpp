#include "app/win32/menu_state.h"

#include <stdio.h>

#include "app/catalog_pages.h"
#include "app/win32/catalog.h"
#include "app/win32/find_commands.h"
#include "storage/zip_folders.h"
#include "render/design_text.h"
#include "resources/resource.h"
#include "services/settings.h"

namespace {

enum : int { MenuTextSize = 300 };

int ZoomItem() {
    for (int i = 0; i < 4; ++i)
        if (View.zoom == MenuZooms[i]) return CMD_ZOOM_100 + i;
    return CMD_ZOOM_FIT;
}

bool SelectedItemText(char* text) {
    return Catalog.open && View.selectedCell >= 0 &&
           GetCatalogItemText(IndexOfCell(View.currentPage, View.selectedCell, GetCellsPerPage()), text);
}

void EnableItems(HMENU menu, const MenuFacts& facts) {
    for (int i = 0, count = GetMenuItemCount(menu); i < count; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (sub != nullptr) {
            EnableItems(sub, facts);
            continue;
        }
        int id = int(GetMenuItemID(menu, i));
        if (id > 0)
            EnableMenuItem(menu, UINT(id), MF_BYCOMMAND | (MenuItemEnabled(id, facts) ? MF_ENABLED : MF_GRAYED));
    }
}

} // namespace

MenuFacts CurrentMenuFacts(bool selectedFile) {
    return MenuFacts{Catalog.open, ZipDisplayMode() != ZipShowNone, CanFindNext(), selectedFile};
}

void MarkMenu(HMENU menu) {
    CheckMenuRadioItem(menu, CMD_ZOOM_100, CMD_ZOOM_FIT, ZoomItem(), MF_BYCOMMAND);
    CheckMenuRadioItem(menu, CMD_SUMMARY, CMD_ACTUAL_SIZE, View.viewMode == ViewActualSize ? CMD_ACTUAL_SIZE : CMD_SUMMARY,
                       MF_BYCOMMAND);
    CheckMenuRadioItem(menu, CMD_FILENAME_ONLY, CMD_COLOR_BREAKS, CMD_FILENAME_ONLY + View.dataDisplay, MF_BYCOMMAND);
    CheckMenuItem(menu, CMD_SHOW_HOOP, MF_BYCOMMAND | (ShowHoop ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, CMD_SHOW_BORDER, MF_BYCOMMAND | (ShowBorder ? MF_CHECKED : MF_UNCHECKED));
}

void UpdateMenuState(HWND window) {
    HMENU menu = GetMenu(window);
    if (menu == nullptr) return;
    char name[MenuTextSize - 20];
    MenuFacts facts = CurrentMenuFacts(SelectedItemText(name));
    EnableItems(menu, facts);
    char edit[MenuTextSize], remove[MenuTextSize];
    if (facts.selectedFile) {
        snprintf(edit, sizeof(edit), "&Edit %s", name);
        // The menu puts its keys one average character past its longest text, which this item's
        // name often is: the spaces keep "Del" from reading as the name's last word.
        snprintf(remove, sizeof(remove), "&Delete %s    \tDel", name);
    } else {
        lstrcpyA(edit, "&Edit file");
        lstrcpyA(remove, "&Delete File\tDel");
    }
    UINT state = facts.selectedFile ? MF_ENABLED : MF_GRAYED;
    ModifyMenuA(menu, CMD_EDIT_FILE, MF_BYCOMMAND | MF_STRING | state, CMD_EDIT_FILE, edit);
    ModifyMenuA(menu, CMD_DELETE_FILE, MF_BYCOMMAND | MF_STRING | state, CMD_DELETE_FILE, remove);
    MarkMenu(menu);
}
