/*
 * A blank pane that tracks the current product, a zoom level and a centre, and repaints when one
 * of them is set. Selecting another product files the zoom level under the old product's id, then
 * applies the new one, which passes the product check before any state changes. Hit areas come
 * from the pane's size alone, not from the zoom level or the centre.
 */
#include "standin/MAP_Window.h"

#include <wx/settings.h>

#include "map/MAP_DistanceZoomScaleTable.h"

#include <algorithm>
#include <utility>

namespace map {

namespace {
// The map opens a few steps below the widest scale: a region at a glance.
constexpr int kStepsBelowWidest = 4;

// Shared by all windows and empty until SetProductCheck stores a function; an empty one is skipped
// when a product is applied.
Window_t::ProductCheck_t& ProductCheck() {
  static Window_t::ProductCheck_t check;
  return check;
}
}  // namespace

void Window_t::SetProductCheck(ProductCheck_t check) { ProductCheck() = std::move(check); }

Window_t::Window_t(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_product(tdb::Product_t::GetEmpty()),
      m_zoomLevel(std::max(0, static_cast<int>(GetScaleNames().size()) - 1 - kStepsBelowWidest)) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

void Window_t::SelectProduct(const tdb::Product_t& product, const std::wstring& mediaPrompt,
                             const std::wstring& text) {
  if (product.GetId() == m_product.GetId()) return;
  // Must run before ApplyProduct, which replaces both the product and the zoom level.
  m_views[m_product.GetId()] = m_zoomLevel;
  ApplyProduct(product, mediaPrompt, text);
}

void Window_t::ApplyProduct(const tdb::Product_t& product, const std::wstring& /*mediaPrompt*/,
                            const std::wstring& /*text*/) {
  // Runs first, so that a throw leaves the shown product, the zoom level and the recorded product
  // as they were.
  if (ProductCheck()) ProductCheck()(product);
  m_product = product;
  // A product with no remembered view keeps the zoom level of the one before it.
  if (const auto view = m_views.find(product.GetId()); view != m_views.end()) m_zoomLevel = view->second;
  tdb::Registry_t::Instance().SetMRUProduct(product.GetId());
  Refresh();
}

void Window_t::CenterOn(const geo::Position_t& position) {
  m_center = position;
  Refresh();
}

void Window_t::SetZoomLevel(int level) {
  m_zoomLevel = level;
  Refresh();
}

geo::Circle_t Window_t::GetSearchArea(const ScreenPoint_t& point, int tolerance) const {
  const wxSize size = GetClientSize();
  // At least 1, since a pane without a size would otherwise divide by zero below.
  const double width = std::max(size.GetWidth(), 1), height = std::max(size.GetHeight(), 1);
  // Semicircles: 2^31 per 180 degrees.
  constexpr double kHalfTurn = 2147483648.0;
  // The top edge gives 2^30 (90 degrees north), the middle 0 and the bottom -2^30; a point outside
  // the pane counts as on its edge.
  const double latitude = kHalfTurn / 2 - kHalfTurn * std::clamp(point.y / height, 0.0, 1.0);
  const double longitude = -kHalfTurn + 2 * kHalfTurn * std::clamp(point.x / width, 0.0, 1.0);
  // The width spans a full turn of 2^32: 8 pixels in a pane 800 wide are a hundredth of it, 3.6
  // degrees.
  const double radius = 2 * kHalfTurn * std::max(tolerance, 0) / width;
  // The right edge works out at 2^31, one more than a signed 32-bit value holds, hence the caps
  // before the casts.
  return geo::Circle_t{geo::Position_t(static_cast<std::int32_t>(std::clamp(latitude, -kHalfTurn / 2, kHalfTurn / 2 - 1)),
                                       static_cast<std::int32_t>(std::min(longitude, kHalfTurn - 1))),
                       static_cast<std::uint32_t>(std::min(radius, 4294967295.0))};
}

std::vector<std::wstring> Window_t::GetScaleNames() {
  const DistanceZoomScaleTable_t& table = DistanceZoomScaleTable_t::GetCurrent();
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < table.GetStepCount(); ++i) names.push_back(table.GetStepLabel(i));
  return names;
}

geo::Box_t Window_t::GetVisibleBox() const { return geo::Box_t::AllLongitudes(geo::kMaxLatitude, geo::kMinLatitude); }

}  // namespace map
