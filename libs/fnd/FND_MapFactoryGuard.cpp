#include "fnd/FND_MapFactoryGuard.h"

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"

namespace fnd {

MapFactoryGuard_t::MapFactoryGuard_t(mpl::MapFactory_t& factory)
    : m_factory(factory),
      m_product(factory.GetProduct()),
      m_basemapOpen(factory.GetBaseMap().IsOpen()),
      m_viewBox(factory.GetViewBox()) {}

MapFactoryGuard_t::~MapFactoryGuard_t() {
  try {
    bool changed = false;
    if (m_factory.GetProduct() != m_product) {
      m_factory.SetProduct(m_product);
      changed = true;
    }
    if (m_basemapOpen && (changed || !m_factory.GetBaseMap().IsOpen())) {
      m_factory.OpenBaseMap(geo::Position_t(0, 0), 24, L"");
      changed = true;
    }
    if (!m_viewBox.IsEmpty() && (changed || !(m_factory.GetViewBox() == m_viewBox))) m_factory.SetViewBox(m_viewBox);
  } catch (const glo::Exception_t&) {
    // The factory is left as the failure left it; the operation's own
    // outcome is what its caller hears of.
  }
}

}  // namespace fnd
