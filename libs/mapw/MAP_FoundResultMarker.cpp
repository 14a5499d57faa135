/*
 * Keeps the place a find produced and draws it as a pin with a label. Set or SetWithIcon fills the
 * marker, Draw reads it on each repaint, and Clear switches it off by dropping the window.
 */
#include "mapw/MAP_FoundResultMarker.h"

#include <wx/gdicmn.h>

#include "gdi/GDI_ImageList.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "mapw/MAP_PipWindow.h"
#include "mapw/MAP_PopupWindow.h"
#include "mapw/MAP_Window.h"

namespace map {

void FoundResultMarker_t::Set(Window_t* window, const std::wstring& text, const geo::Position_t& position,
                              std::int32_t flag) {
  Clear();
  m_window = window;
  m_text = text;
  m_position = position;
  m_flag = flag;
}

void FoundResultMarker_t::SetWithIcon(Window_t* window, const std::wstring& text, const geo::Position_t& position,
                                      const gdi::ImageList_t* images, std::int32_t imageIndex, std::int32_t flag) {
  // Clearing first matters most in Set, which writes no image: an icon from an earlier result
  // would otherwise stay.
  Clear();
  m_window = window;
  m_text = text;
  m_position = position;
  m_images = images;
  m_imageIndex = imageIndex;
  m_flag = flag;
}

void FoundResultMarker_t::Draw(gdi::RenderIntf_t& renderer) const {
  if (m_window == nullptr) return;
  const ProjectorIntf_t& projector = m_window->GetProjector();
  const geo::Box_t view = projector.GetVisibleBox();
  // Off-screen positions are dropped before projecting.
  if (view.IsEmpty() || m_position.GetLatitude() < view.GetSouth() || m_position.GetLatitude() > view.GetNorth() ||
      !view.ContainsLongitude(m_position.GetLongitude()))
    return;
  const gdi::Point_t at = projector.MapToScreen(m_position);
  const wxSize client = m_window->GetClientSize();
  const gdi::Rect_t clientRect(0, 0, float(client.GetWidth()), float(client.GetHeight()));
  PopupWindow_t label(m_text, at, clientRect, nullptr, -1, m_flag != 0);
  if (m_images != nullptr) {
    IconPipWindow_t(at, *m_images, m_imageIndex).Draw(renderer);
  } else {
    PipWindow_t(at, false).Draw(renderer);
  }
  // Drawn last, so the label lies over the pin where they meet.
  label.Draw(renderer);
}

// Text, position and flag keep their old values until the next Set.
void FoundResultMarker_t::Clear() {
  m_imageIndex = 0;
  m_images = nullptr;
  m_window = nullptr;
}

}  // namespace map
