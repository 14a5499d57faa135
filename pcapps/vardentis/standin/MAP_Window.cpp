#include "standin/MAP_Window.h"

#include <wx/settings.h>

#include <algorithm>
#include <utility>

namespace map {

namespace {
// The level the map opens at: "120 mi", a region at a glance.
constexpr int kDefaultZoomLevel = 23;

Window_t::ProductCheck_t& ProductCheck() {
  static Window_t::ProductCheck_t check;
  return check;
}
}  // namespace

void Window_t::SetProductCheck(ProductCheck_t check) { ProductCheck() = std::move(check); }

Window_t::Window_t(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_product(tdb::Product_t::GetEmpty()),
      m_zoomLevel(kDefaultZoomLevel) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

void Window_t::SetProduct(const tdb::Product_t& product, const std::wstring& /*mediaPrompt*/,
                          const std::wstring& /*text*/) {
  if (ProductCheck()) ProductCheck()(product);
  m_product = product;
  tdb::Registry_t::Instance().SetMRUProduct(product.GetId());
  Refresh();
}

void Window_t::CenterOn(const geo::Position_t& position) {
  m_center = position;
  Refresh();
}

geo::Circle_t Window_t::GetSearchArea(const ScreenPoint_t& point, int tolerance) const {
  const wxSize size = GetClientSize();
  const double width = std::max(size.GetWidth(), 1), height = std::max(size.GetHeight(), 1);
  // Semicircles: 2^31 per 180 degrees.
  constexpr double kHalfTurn = 2147483648.0;
  const double latitude = kHalfTurn / 2 - kHalfTurn * std::clamp(point.y / height, 0.0, 1.0);
  const double longitude = -kHalfTurn + 2 * kHalfTurn * std::clamp(point.x / width, 0.0, 1.0);
  const double radius = 2 * kHalfTurn * std::max(tolerance, 0) / width;
  return geo::Circle_t{geo::Position_t(static_cast<std::int32_t>(std::clamp(latitude, -kHalfTurn / 2, kHalfTurn / 2 - 1)),
                                       static_cast<std::int32_t>(std::min(longitude, kHalfTurn - 1))),
                       static_cast<std::uint32_t>(std::min(radius, 4294967295.0))};
}

const std::vector<std::wstring>& Window_t::GetScaleNames() {
  static const std::vector<std::wstring> names{
      L"20 ft",  L"30 ft",  L"50 ft",  L"80 ft",  L"120 ft", L"200 ft", L"300 ft", L"500 ft", L"800 ft", L"0.2 mi",
      L"0.3 mi", L"0.5 mi", L"0.8 mi", L"1.2 mi", L"2 mi",   L"3 mi",   L"5 mi",   L"8 mi",   L"12 mi",  L"20 mi",
      L"30 mi",  L"50 mi",  L"80 mi",  L"120 mi", L"200 mi", L"300 mi", L"500 mi", L"800 mi"};
  return names;
}

geo::Box_t Window_t::GetVisibleBox() const { return geo::Box_t::AllLongitudes(geo::kMaxLatitude, geo::kMinLatitude); }

}  // namespace map
