#include "standin/MAP_Window.h"

#include <wx/settings.h>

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

const std::vector<std::wstring>& Window_t::GetScaleNames() {
  static const std::vector<std::wstring> names{
      L"20 ft",  L"30 ft",  L"50 ft",  L"80 ft",  L"120 ft", L"200 ft", L"300 ft", L"500 ft", L"800 ft", L"0.2 mi",
      L"0.3 mi", L"0.5 mi", L"0.8 mi", L"1.2 mi", L"2 mi",   L"3 mi",   L"5 mi",   L"8 mi",   L"12 mi",  L"20 mi",
      L"30 mi",  L"50 mi",  L"80 mi",  L"120 mi", L"200 mi", L"300 mi", L"500 mi", L"800 mi"};
  return names;
}

}  // namespace map
