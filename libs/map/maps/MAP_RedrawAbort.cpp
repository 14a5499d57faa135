#include "map/maps/MAP_RedrawAbort.h"

namespace map {

namespace {

constexpr std::uint32_t kRedrawGraceMilliseconds = 150;

enum class RedrawKeyRule_t { kNone, kControlWithG, kZoomIn, kZoomOut, kAlways };

RedrawKeyRule_t RuleOfRedrawKey(std::uint32_t virtualKey) {
  switch (virtualKey) {
    case kRedrawKeyControl: return RedrawKeyRule_t::kControlWithG;
    case 38: case 40: case 39: case 37:  // up, down, right, left
    case 33: case 34: case 36: case 35:  // page up, page down, home, end
      return RedrawKeyRule_t::kAlways;
    case 107: case 187: return RedrawKeyRule_t::kZoomIn;    // numeric plus, plus
    case 109: case 189: return RedrawKeyRule_t::kZoomOut;   // numeric minus, minus
    default: return RedrawKeyRule_t::kNone;
  }
}

bool WaitingKeyAsksForAnotherView(const RedrawWatchIntf_t& watch) {
  const glo::Optional_t<std::uint32_t> key = watch.PeekKeyDown();
  if (!key.IsSet()) return false;
  switch (RuleOfRedrawKey(key.Get())) {
    case RedrawKeyRule_t::kControlWithG:
      return watch.IsKeyHeld(kRedrawKeyControl) && watch.IsKeyHeld(kRedrawKeyG);
    case RedrawKeyRule_t::kZoomIn: return watch.CanZoomIn();
    case RedrawKeyRule_t::kZoomOut: return watch.CanZoomOut();
    case RedrawKeyRule_t::kAlways: return true;
    case RedrawKeyRule_t::kNone: return false;
  }
  return false;
}

bool WaitingClickAsksForAnotherView(const RedrawWatchIntf_t& watch) {
  if (!watch.ToolAbortsRedrawOnClick()) return false;
  const glo::Optional_t<std::uint32_t> press = watch.PeekMouse(RedrawWatchIntf_t::kLeftButtonDown);
  if (press.IsSet()) {
    // A press alone may start a drag; only a whole click asks for a view.
    const glo::Optional_t<std::uint32_t> release = watch.PeekMouse(RedrawWatchIntf_t::kLeftButtonUp);
    // Message times are milliseconds that wrap after 49.7 days.
    if (release.IsSet() && static_cast<std::int32_t>(release.Get() - press.Get()) > 0) return true;
  }
  return watch.PeekMouse(RedrawWatchIntf_t::kRightButtonDown).IsSet() && watch.CanZoomOut();
}

}  // namespace

void CheckRedrawAbort(const RedrawWatchIntf_t& watch) {
  if (watch.GetMillisecondsSinceDrawStart() <= kRedrawGraceMilliseconds) return;
  if (WaitingClickAsksForAnotherView(watch) || WaitingKeyAsksForAnotherView(watch)) {
    throw RenderAborted_t(__FILE__, __LINE__);
  }
}

}  // namespace map
