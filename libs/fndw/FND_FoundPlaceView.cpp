/*
 * Moves the map window to a chosen result and can bring back the view it had earlier. The
 * constructor takes a snapshot of product key, centre and zoom, so the object has to exist before
 * anything moves the map. Show sets m_moved, and Restore does nothing until that flag is set.
 */
#include "fndw/FND_FoundPlaceView.h"

#include <string>

#include "fnd/FND_ResultIntf.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceString.h"

namespace fnd {

namespace {

constexpr unsigned kTextInsertDisk = 4501;

}  // namespace

FoundPlaceView_t::FoundPlaceView_t(map::Window_t& window)
    : m_window(window),
      m_product(window.GetProduct().GetKey()),
      m_centre(window.GetScale().GetCenter()),
      m_zoom(window.GetZoomLevel()) {}

void FoundPlaceView_t::Show(const ResultIntf_t& result) {
  const std::uint32_t product = result.GetProductId();
  // A result may name the product by its full key or by the low 16 bits alone: with key 0x00050012
  // open, both 0x12 and 0x00050012 count as the current product. Zero names none.
  if (product != 0 && product != (m_window.GetProduct().GetKey() & 0xFFFF) && product != m_window.GetProduct().GetKey()) {
    try {
      const tdb::Product_t& p = tdb::ProductDir_t::Instance().Find(product);
      const std::wstring prompt =
          win::ResourceString_t(kTextInsertDisk, __FILE__, __LINE__).FormatArgs({p.GetName()}, __FILE__, __LINE__);
      m_window.SetProduct(p, std::wstring(), prompt);
    } catch (const tdb::ProductDir_t::ProductNotFound_t&) {
      // A product no longer installed leaves the map as it is.
    }
  }
  // Reached after a failed lookup too, so the place is then centred on the product already open.
  m_window.SetCenter(result.GetPosition());
  m_window.RaiseZoomLevelTo(kFoundZoomLevel);
  m_moved = true;
  result.Render(m_window);
}

void FoundPlaceView_t::Restore() {
  if (!m_moved) return;
  if (m_window.GetProduct().GetKey() != m_product) {
    try {
      const tdb::Product_t& opening =
          m_product == 0 ? tdb::Product_t::GetEmpty() : tdb::ProductDir_t::Instance().Find(m_product);
      m_window.SetProduct(opening, std::wstring(), std::wstring());
    } catch (const tdb::ProductDir_t::ProductNotFound_t&) {
      // The product the dialog opened on is gone: the map stays.
    }
  }
  m_window.SetZoomLevel(m_zoom);
  m_window.SetCenter(m_centre);
}

}  // namespace fnd
