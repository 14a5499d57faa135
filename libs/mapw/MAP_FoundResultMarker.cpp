#include "mapw/MAP_FoundResultMarker.h"

#include <cmath>

#include "gdi/GDI_ImageList.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/MAP_ProjectorIntf.h"
#include "mapw/MAP_Window.h"

namespace map {

namespace {

constexpr gdi::Color_t kMarkerInk = 0xFF000000u;
constexpr gdi::Color_t kMarkerPaper = 0xFFFFFFE1u;
constexpr gdi::Color_t kMarkerPin = 0xFFD02020u;
constexpr float kPinRadius = 4.0f;
constexpr float kPinHeight = 12.0f;

// A pin standing on the point: a head above a short stem.
void DrawPin(gdi::RenderIntf_t& renderer, const gdi::Point_t& at, const gdi::ImageList_t* images, std::int32_t index) {
  renderer.SetSolidPen(kMarkerInk, 1.0f);
  renderer.DrawLine(at, gdi::Point_t(at.x, at.y - kPinHeight));
  if (images != nullptr && index >= 0) {
    const int half = 8;
    images->Draw(renderer, static_cast<std::size_t>(index), int(at.x) - half, int(at.y - kPinHeight) - 2 * half);
    return;
  }
  renderer.SetSolidBrush(kMarkerPin);
  const gdi::Rect_t head(at.x - kPinRadius, at.y - kPinHeight - 2 * kPinRadius, 2 * kPinRadius, 2 * kPinRadius);
  renderer.FillEllipse(head);
  renderer.DrawEllipse(head);
}

// The label above the pin: the text 4 px in from the sides and 2 px from
// top and bottom, on a framed box.
void DrawLabel(gdi::RenderIntf_t& renderer, const gdi::Point_t& at, const std::wstring& text) {
  if (text.empty()) return;
  const gdi::Size_t size = renderer.MeasureText(text);
  const float width = std::ceil(size.width) + 8, height = std::ceil(size.height) + 4;
  const gdi::Rect_t box(std::floor(at.x - width / 2), std::floor(at.y - kPinHeight - 2 * kPinRadius - height - 1), width,
                        height);
  renderer.SetSolidBrush(kMarkerPaper);
  renderer.FillRectangle(box);
  renderer.SetSolidPen(kMarkerInk, 1.0f);
  renderer.DrawRectangle(box);
  renderer.SetSolidBrush(kMarkerInk);
  renderer.DrawText(gdi::Point_t(box.x + 4, box.y + 2), text, false);
}

}  // namespace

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
  if (view.IsEmpty() || m_position.GetLatitude() < view.GetSouth() || m_position.GetLatitude() > view.GetNorth() ||
      !view.ContainsLongitude(m_position.GetLongitude()))
    return;
  const gdi::Point_t at = projector.MapToScreen(m_position);
  DrawPin(renderer, at, m_images, m_imageIndex);
  DrawLabel(renderer, at, m_text);
}

void FoundResultMarker_t::Clear() {
  m_imageIndex = 0;
  m_images = nullptr;
  m_window = nullptr;
}

}  // namespace map
