#pragma once
// The threading that route calculations of the pages and dialogs run under:
// the program's modal progress dialog, or what a test puts in.

#include <functional>

namespace tui {
class TaskThreadingIntf_t;
}

namespace vd {

tui::TaskThreadingIntf_t& GetRouteTaskThreading();
// Empty puts the program's back.
void SetRouteTaskThreading(std::function<tui::TaskThreadingIntf_t&()> threading);
// Merges recalculate routes through the auto-router under this threading,
// over the main map window's product.
void InstallRouteCalculation();

}  // namespace vd
