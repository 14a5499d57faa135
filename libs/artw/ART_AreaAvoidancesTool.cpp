/*
 * Turns a box dragged on the map into an area avoidance: a screen rectangle too large to be a
 * click is converted to a geographic box, named, inserted into the window's database and then
 * selected.
 */
#include <string>

#include "art/ART_AvoidancesDatabase.h"
#include "art/ART_AvoidancesSelection.h"
#include "artw/ART_AvoidancesMapWindow.h"
#include "artw/ART_AvoidancesPointer.h"
#include "mapw/MAP_ToolCursors.h"
#include "win/WIN_ResourceString.h"

namespace art {

AreaAvoidancesTool_t::AreaAvoidancesTool_t(AvoidancesMapWindow_t& window)
    : AvoidancesBoxTool_t(map::LoadToolCursor(kCursor), window) {}

void AreaAvoidancesTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) {
    map::Tool_t::OnLButtonUp(flags, point);
    return;
  }
  // The button counts as up before the area is made: its insertion makes
  // the pointer current, which a held button would refuse.
  map::Tool_t::OnLButtonUp(flags, point);
  HandleRelease(point);
}

void AreaAvoidancesTool_t::Act(const gdi::Rect_t& box, const gdi::Point_t& /*release*/) {
  // Both sides must exceed kClickPixels, so a long but flat drag, or one exactly at the limit,
  // creates nothing.
  if (box.width > kClickPixels && box.height > kClickPixels) CreateAreaAvoidance(box);
}

void AreaAvoidancesTool_t::CreateAreaAvoidance(const gdi::Rect_t& rect) {
  AvoidancesMapWindow_t& window = GetWindow();
  const geo::Box_t box = window.GetProjector().ScreenRectToBox(rect);
  static const win::ResourceString_t areaText(kAreaText, "libs/artw/ART_AreaAvoidancesTool", __LINE__);
  const glo::Optional_t<std::wstring> found = window.GetAreaName(box);
  // A lookup that finds no name, or an empty one, falls back to the resource text.
  std::wstring name = found.IsSet() && !found.Get().empty() ? found.Get() : areaText.Get();
  AvoidancesDatabase_t& database = window.GetDatabase();
  database.InsertAreaAvoidance(name, box);
  database.NotifyAreaAvoidancesChanged();
  // Selection goes by name, so it follows the insertion and the change notice.
  window.GetSelection().SelectAreaAvoidance(name, kSelectionFromMap);
}

}  // namespace art
