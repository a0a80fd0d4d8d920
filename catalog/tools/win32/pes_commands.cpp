#include "tools/win32/pes_commands.h"

#include <stdint.h>

#include "app/win32/batch_range.h"
#include "app/win32/catalog.h"
#include "app/win32/page_view.h"
#include "formats/pes_tools.h"
#include "resources/resource.h"
#include "services/settings.h"
#include "tools/win32/batch_status.h"

namespace {

// What the worker of one run is given: the tool, its flag and its counters.
struct PesToolRun {
    PesTool tool;
    bool smallHoopOnly;
    PesToolCounts counts;
};

// One design of the batch: a design number without a file is passed over like a file that is not PES.
int32_t PesToolWorker(int32_t number, void* data) {
    PesToolRun* run = static_cast<PesToolRun*>(data);
    char path[SettingPathSize];
    if (!GetDesignPath(number, path)) return PesToolNotPes;
    return RunPesTool(run->tool, path, run->smallHoopOnly, &run->counts);
}

PesTool ToolOfCommand(int command) {
    switch (command) {
    case CMD_PES_FIT_HOOP:
        return PesToolFitHoop;
    case CMD_PES_FIX_CARD:
        return PesToolFixCardData;
    default:
        return PesToolVersion2To1;
    }
}

} // namespace

void PesToolCommand(HWND window, int command, bool) {
    if (!Catalog.open) return;
    PesToolRun run = {};
    run.tool = ToolOfCommand(command);
    // With Deco Wizard installed a design must fit the small hoop.
    run.smallHoopOnly = IsSettingFirstChoice(SettingDecoWizardInstalled) != 0;
    const char* title = PesToolTitle(run.tool);

    int32_t from = 0, to = 0, viewMode = 0;
    FindDesignRange(&from, &to, &viewMode);
    BatchResults results;
    bool ran = RunDesignBatch(window, title, GetPageCount(), true, from, to, PesToolWorker, &run, &results);
    RestoreDesignView(viewMode);
    if (!ran) return;

    // Fix Card Data has the main window painted at once, before the chime and the new page.
    if (run.tool == PesToolFixCardData) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    PlayBatchEndSound();
    RecomposePage(false);
    char summary[PesToolSummarySize];
    PesToolSummary(run.tool, run.counts, summary, sizeof(summary));
    ShowBatchSummary(window, summary, title, MB_ICONINFORMATION, results.cancelled != 0);
}
