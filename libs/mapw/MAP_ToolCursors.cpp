/*
 * Builds the wx cursor of a map tool from a PNG stored as a custom resource and a hot spot kept in
 * a table here. LoadToolCursor looks the id up in the table, then loads and decodes the resource.
 * An unknown id, a missing resource or an unreadable image gives an invalid cursor, not an
 * exception.
 */
#include "mapw/MAP_ToolCursors.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <mutex>

#include "vdres/CustomResources_mapcursors.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_Error.h"

namespace map {

namespace {

struct ToolCursorHotSpot_t {
  unsigned id;
  int x, y;
};

constexpr ToolCursorHotSpot_t kToolCursorHotSpots[] = {
    {kZoomCursor, 8, 8},
    {kClosedHandCursor, 15, 16},
    {kOpenHandCursor, 15, 16},
    {kMapSelectionCursor, 1, 1},
    {kSelectionCursor, 1, 1},
    {kWaypointToolCursor, 1, 1},
    {kMoveWaypointCursor, 1, 1},
    {kExtendRouteCursor, 1, 1},
    {kRouteToolCursor, 1, 1},
    {kRulerCursor, 1, 1},
    {kTrackDivideCursor, 1, 1},
    {kTrackDrawCursor, 1, 1},
    {kTrackEraseCursor, 3, 22},
    {kTrackPointCursor, 1, 1},
    {kTrackJoinCursor, 1, 1},
    // The avoidances map's pointer, avoider (new road, moving the start,
    // moving the stop) and area tool.
    {11114, 1, 1},
    {11116, 1, 1},
    {11117, 1, 1},
    {11118, 1, 1},
    {11126, 1, 1},
};

}  // namespace

wxCursor LoadToolCursor(unsigned id) {
  static std::once_flag registered;
  // The first call registers the resources and the PNG handler that the steps below need; other
  // threads wait here until that is done.
  std::call_once(registered, [] {
    vdres::RegisterCustomResources_mapcursors();
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  });
  const ToolCursorHotSpot_t* spot = nullptr;
  for (const ToolCursorHotSpot_t& s : kToolCursorHotSpots) {
    if (s.id == id) spot = &s;
  }
  // An id without a table row is refused before the resource is looked for.
  if (spot == nullptr) return wxCursor();
  win::CustomResource_t resource;
  try {
    resource = win::LoadCustomResource(id, L"CURSOR");
  } catch (const win::Error_t&) {
    return wxCursor();
  }
  wxMemoryInputStream stream(resource.data, resource.size);
  wxImage image(stream, wxBITMAP_TYPE_PNG);
  if (!image.IsOk()) return wxCursor();
  // The options must be set before the wxCursor is made, because its constructor reads the hot
  // spot from the image.
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, spot->x);
  image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, spot->y);
  return wxCursor(image);
}

}  // namespace map
