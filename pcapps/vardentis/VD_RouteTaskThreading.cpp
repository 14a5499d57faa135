/*
 * Hands out a task threading object: the installed function is asked anew at each call, and one
 * shared modal default serves while none is installed or an empty one was set.
 */
#include "VD_RouteTaskThreading.h"

#include <utility>

#include "tui/TUI_ProgressDlg.h"

namespace vd {

namespace {

std::function<tui::TaskThreadingIntf_t&()>& RouteThreadingHook() {
  static std::function<tui::TaskThreadingIntf_t&()> threading;
  return threading;
}

}  // namespace

tui::TaskThreadingIntf_t& GetRouteTaskThreading() {
  if (RouteThreadingHook()) return RouteThreadingHook()();
  static tui::DefaultTaskThreading_t modal;
  return modal;
}

void SetRouteTaskThreading(std::function<tui::TaskThreadingIntf_t&()> threading) {
  RouteThreadingHook() = std::move(threading);
}

}  // namespace vd
