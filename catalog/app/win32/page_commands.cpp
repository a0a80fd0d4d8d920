#include "app/win32/page_commands.h"

#include "app/win32/catalog.h"
#include "app/win32/go_to_page.h"
#include "app/win32/page_view.h"
#include "resources/resource.h"

void PageCommand(HWND window, int command, bool) {
    bool open = Catalog.open;
    int32_t page = 0;
    switch (command) {
    case CMD_NEXT_PAGE:
        if (open && View.currentPage < GetPageCount()) ShowPage(View.currentPage + 1);
        else MessageBeep(MB_OK);
        return;
    case CMD_PREVIOUS_PAGE:
        if (open && View.currentPage >= 2) ShowPage(View.currentPage - 1);
        else MessageBeep(MB_OK);
        return;
    case CMD_FIRST_PAGE:
        if (open && View.currentPage != 1) ShowPage(1);
        return;
    case CMD_LAST_PAGE:
        if (open && View.currentPage != GetPageCount() && GetPageCount() > 0) ShowPage(GetPageCount());
        return;
    case CMD_GOTO_PAGE:
        if (open && GetPageCount() >= 2) page = GoToPageDialog(window, View.currentPage, GetPageCount());
        if (page >= 1) ShowPage(page);
        return;
    case CMD_TABLE_OF_CONTENTS:
        if (open && GoToTableOfContents(window, &page) && page >= 1) ShowPage(page);
        return;
    }
}
