/*
 * Keeps one replaceable supplier of threading for route calculations and hands the merge code a
 * callback that reroutes all legs of a route under it. The supplier is asked anew on each request,
 * so a change also reaches a callback installed earlier.
 */
#include "tools/VD_RouteTaskThreading.h"

#include <utility>

#include "VD_Document.h"
#include "VD_MergeDatabase.h"
#include "VD_ProjectSpecific.h"
#include "art/ART_RouteSettings.h"
#include "artw/ART_AutoRouter.h"
#include "mpl/MPL_MapFactory.h"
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

// Settings, project and database are fetched inside the callback, so each run uses the current
// ones. The router gets the negated flag: calculate true passes false.
void InstallRouteCalculation() {
  SetAutoRouterLegs([](vdb::Route_t& route, bool calculate) {
    const mpl::MapFactory_t shared;
    art::AutoRouter_t(GetRouteTaskThreading(), art::RouteSettings_t::Instance().GetRoutePreferences(),
                      &ProjectSpecific_t::Instance(), route, &shared, Document_t::GetDocument().GetDatabase(),
                      !calculate)
        .RouteAllLegs();
  });
}

}  // namespace vd
