#include "app/win32/view_commands.h"

#include "app/catalog_pages.h"
#include "app/view_rules.h"
#include "app/win32/catalog.h"
#include "app/win32/menu_state.h"
#include "app/win32/page_view.h"
#include "render/design_text.h"
#include "resources/resource.h"

namespace {

// Switches between Summary and Actual Size, keeping the selected design (or the page's first) in view.
void SwitchView(int32_t mode) {
    int32_t follow = SelectedCatalogIndex();
    View.viewMode = mode;
    View.currentLayout = mode == ViewActualSize ? ActualSizeLayoutCurrent : SummaryLayoutCurrent;
    int32_t index = NumberCatalog(CellsPerPageOf(View), follow);
    if (index >= 0) View.currentPage = PageOfIndex(index, GetCellsPerPage());
    if (View.currentPage > GetPageCount() && GetPageCount() > 0) View.currentPage = GetPageCount();
    if (View.currentPage < 1) View.currentPage = 1;
    RecomposePage(true);
}

} // namespace

void ViewCommand(HWND window, int command, bool fromAccelerator) {
    switch (command) {
    case CMD_SUMMARY:
    case CMD_ACTUAL_SIZE: {
        int32_t wanted = command == CMD_SUMMARY ? ViewSummary : ViewActualSize;
        if (fromAccelerator) wanted = View.viewMode == ViewActualSize ? ViewSummary : ViewActualSize;
        if (wanted != View.viewMode) SwitchView(wanted);
        MarkMenu(GetMenu(window));
        return;
    }
    case CMD_FILENAME_ONLY:
    case CMD_SEW_SUMMARY:
    case CMD_COLOR_BREAKS:
        View.dataDisplay = command - CMD_FILENAME_ONLY;
        MarkMenu(GetMenu(window));
        if (View.viewMode == ViewSummary) RecomposePage(false);
        return;
    case CMD_SHOW_HOOP:
    case CMD_SHOW_BORDER:
        (command == CMD_SHOW_HOOP ? ShowHoop : ShowBorder) ^= true;
        MarkMenu(GetMenu(window));
        RecomposePage(false);
        return;
    }
}

void ZoomCommand(HWND window, int command, bool) {
    bool fixed = command >= CMD_ZOOM_100 && command <= CMD_ZOOM_25;
    SetZoom(window, fixed ? MenuZooms[command - CMD_ZOOM_100] : ZoomFitUnknown);
    MarkMenu(GetMenu(window));
}
