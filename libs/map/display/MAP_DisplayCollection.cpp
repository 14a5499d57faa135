/*
 * Keeps a group of displays, their scales, the selected product and the detail map cache in step
 * with one map factory. Showing a product opens it in the factory, sets the display mask, settles
 * the view and then runs UpdateView, which picks the basemap for the centre and level, passes on
 * the area the displays cover and fills or clears the cache. Displays are borrowed, and the
 * collection listens to them, to its scales and to the settings. Without a map cache it opens
 * nothing itself and only follows the factory's product.
 */
#include "map/display/MAP_DisplayCollection.h"

#include "glo/GLO_Exception.h"
#include "map/maps/MAP_MapCache.h"
#include "map/style/MAP_DrawResolution.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"

namespace map {

namespace {

// The map factory handle as the collection uses it.
class FactoryCollectionMaps_t : public CollectionMapsIntf_t {
 public:
  explicit FactoryCollectionMaps_t(const mpl::MapFactory_t& factory) : m_factory(factory) {}
  std::uint32_t GetProductId() const override { return m_factory.GetProduct(); }
  void SetProduct(std::uint32_t productId) override { m_factory.SetProduct(productId); }
  bool IsBaseMapOpen() const override { return m_factory.GetBaseMap().IsOpen(); }
  std::uint8_t GetBaseMapLevel() const override { return m_factory.GetBaseMap().GetFirstLevel(); }
  geo::Box_t GetBaseMapBounds() const override { return m_factory.GetBaseMap().GetBounds(); }
  void OpenBaseMap(const geo::Position_t& centre, std::uint8_t level, const std::wstring& location) override {
    m_factory.OpenBaseMap(centre, level, location);
  }
  void SelectBaseMap(const geo::Position_t& centre, std::uint8_t level) override {
    m_factory.SelectBaseMap(centre, level);
  }
  // The level is set on the open basemap just for the time the factory takes the box; the saver is
  // local and ends with the call.
  void SetViewBox(const geo::Box_t& box, std::uint8_t level) override {
    mpl::MapStateSaver_t state(m_factory.GetBaseMap());
    state.SetResolution(level);
    m_factory.SetViewBox(box);
  }
  // The text belongs to the open basemap's database, so it is dropped when there is no basemap or
  // no database.
  void SetPromptText(const std::wstring& text) override {
    if (!m_factory.GetBaseMap().IsOpen()) return;
    const mpl::MapsDatabase_t database = m_factory.GetBaseMap().GetMapsDatabase();
    if (database.Get() != nullptr) database.Get()->SetPromptText(text);
  }

 private:
  // Held by value, so the adapter does not depend on the lifetime of the object it was made from.
  mpl::MapFactory_t m_factory;
};

// Positions on the north and south edges count as inside. Longitude is left to the box, since west
// and east have no plain order across the 180th meridian.
bool BoxHolds(const geo::Box_t& box, const geo::Position_t& position) {
  return box.GetSouth() <= position.GetLatitude() && position.GetLatitude() <= box.GetNorth() &&
         box.ContainsLongitude(position.GetLongitude());
}

}  // namespace

std::shared_ptr<CollectionMapsIntf_t> MakeCollectionMaps(const mpl::MapFactory_t& factory) {
  return std::make_shared<FactoryCollectionMaps_t>(factory);
}

DisplayCollection_t::DisplayCollection_t(std::shared_ptr<CollectionMapsIntf_t> maps,
                                         std::unique_ptr<CollectionMapCacheIntf_t> cache,
                                         const tdb::ProductDir_t* directory, DisplaySettings_t* settings)
    : m_directory(directory),
      m_settings(settings),
      m_selection(directory != nullptr ? tdb::ProductSelection_t(*directory) : tdb::ProductSelection_t()),
      m_maps(std::move(maps)),
      m_mapCache(std::move(cache)) {
  // Checked before registering: when a constructor throws, no destructor runs to take the
  // collection off the settings' listeners.
  glo::Assert(m_maps != nullptr, __FILE__, __LINE__);
  m_scales.AddListener(this);
  Settings().AddListener(this);
}

DisplayCollection_t::DisplayCollection_t(const mpl::MapFactory_t& factory, const tdb::ProductDir_t* directory,
                                         DisplaySettings_t* settings)
    : DisplayCollection_t(MakeCollectionMaps(factory),
                          std::make_unique<CollectionMapCache_t<MapCache_t>>(std::make_unique<MapCache_t>(factory, 1)),
                          directory, settings) {}

// The copy shares the maps object, directory and settings, but starts with nothing selected, no
// displays and no map cache. OpenProduct therefore does nothing on it, and UpdateView just follows
// the product the shared maps hold.
DisplayCollection_t::DisplayCollection_t(const DisplayCollection_t& other)
    : ScaleListener_t(),
      DisplayIntf_t(),
      MapListener_t(),
      DisplaySettingsListener_t(),
      m_directory(other.m_directory),
      m_settings(other.m_settings),
      m_selection(other.m_directory != nullptr ? tdb::ProductSelection_t(*other.m_directory)
                                               : tdb::ProductSelection_t()),
      m_maps(other.m_maps) {
  m_scales.AddListener(this);
  Settings().AddListener(this);
}

DisplayCollection_t::~DisplayCollection_t() {
  try {
    // The settings may outlive the collection and must not keep a pointer to it.
    Settings().RemoveListener(this);
    m_mapCache.reset();
  } catch (...) {
    // The collection goes with its window either way.
  }
}

// Registering and removing both go through here, so they reach the same object whether or not
// settings were given.
DisplaySettings_t& DisplayCollection_t::Settings() const {
  return m_settings != nullptr ? *m_settings : DisplaySettings_t::Instance();
}

// Detaches the displays, which the destructor does not do. The set is cleared after the loop
// because erasing inside it would upset the iteration. The cache is emptied but kept.
void DisplayCollection_t::Close() {
  for (DisplayIntf_t* display : m_displays) {
    m_scales.RemoveScale(&display->GetScale());
    // A display that outlives the collection must not tell it anything.
    try {
      display->RemoveMapListener(this);
    } catch (...) {
    }
  }
  m_displays.clear();
  m_scales.RemoveListener(this);
  Settings().RemoveListener(this);
  if (m_mapCache) m_mapCache->Reset();
}

void DisplayCollection_t::OpenProduct(const tdb::Product_t& product, const std::wstring& location,
                                      const std::wstring& text) {
  if (!m_mapCache) return;
  // The old product's cached maps go before the factory changes product.
  m_mapCache->Reset();
  m_maps->SetProduct(product.GetId());
  if (product.GetRecord().hasBasemap) m_maps->OpenBaseMap(m_scales.GetCenter(), GetDetailLevel(), location);
  // Comes last because the text needs the basemap opened above.
  if (!text.empty()) m_maps->SetPromptText(text);
}

// A collection cannot answer for a single display, so this and GetKind throw when called through
// the interface.
void DisplayCollection_t::FindNearest(const NearestQuery_t& /*query*/, NearestResults_t& /*results*/) {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::int32_t DisplayCollection_t::GetKind() const { throw glo::Assert_t(__FILE__, __LINE__); }

void DisplayCollection_t::RemoveMapListener(MapListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  m_listeners.Remove(listener);
}

// True for a collection with no displays.
bool DisplayCollection_t::IsComplete() const {
  for (const DisplayIntf_t* display : m_displays)
    if (!display->IsComplete()) return false;
  return true;
}

// Passed on as soon as one display completes, while others may still be drawing; a listener that
// needs them all asks IsComplete.
void DisplayCollection_t::OnMapComplete() { m_listeners.Tell(&MapListener_t::OnMapComplete); }

void DisplayCollection_t::OnDisplaySettingsChanged() {
  if (!m_mapCache) return;
  const bool wanted = Settings().WantsDetailedMaps();
  // Acts only when the wish and the cache disagree, so an unrelated settings change does not throw
  // away or reload cached maps.
  if (wanted && m_mapCache->IsEmpty()) {
    UpdateMapCache(GetDetailLevel());
  } else if (!wanted && !m_mapCache->IsEmpty()) {
    m_mapCache->Clear();
  }
}

void DisplayCollection_t::AddDisplay(DisplayIntf_t* display) {
  glo::Assert(display != nullptr, __FILE__, __LINE__);
  const std::int32_t kind = display->GetKind();
  // Each kind is one bit of an 8-bit mask, so kind 3 sets 0x08. Checked before anything is
  // changed.
  glo::Assert(kind >= 0 && kind < 8, __FILE__, __LINE__);
  m_displayMask = static_cast<std::uint8_t>(m_displayMask | (1u << kind));
  m_displays.insert(display);
  display->AddMapListener(this);
  m_scales.AddScale(&display->GetScale());
}

void DisplayCollection_t::RemoveDisplay(DisplayIntf_t* display) {
  glo::Assert(display != nullptr, __FILE__, __LINE__);
  try {
    display->RemoveMapListener(this);
  } catch (...) {
    // Removed all the same.
  }
  m_scales.RemoveScale(&display->GetScale());
  m_displays.erase(display);
  // Erasing drops only the pointer, so the display must still be alive here. A kind out of range
  // is passed over rather than asserted, so removal still finishes.
  const std::int32_t kind = display->GetKind();
  if (kind >= 0 && kind < 8) m_displayMask = static_cast<std::uint8_t>(m_displayMask & ~(1u << kind));
}

void DisplayCollection_t::SetDisplayMask(std::uint8_t mask) {
  // Zero is no valid mask: in ShowProduct it asks for ResetDisplayMask instead.
  glo::Assert(mask != 0, __FILE__, __LINE__);
  m_displayMask = mask;
  OnDisplayMaskChanged(mask);
}

void DisplayCollection_t::SetProduct(const tdb::Product_t& product, const std::wstring& location,
                                     const std::wstring& text, std::uint8_t mask) {
  ShowProduct(product, nullptr, location, text, mask);
}

void DisplayCollection_t::SetProduct(const tdb::Product_t& product, const ProjectorView_t& savedView,
                                     const std::wstring& location, const std::wstring& text, std::uint8_t mask) {
  ShowProduct(product, &savedView, location, text, mask);
}

void DisplayCollection_t::ShowProduct(const tdb::Product_t& product, const ProjectorView_t* savedView,
                                      const std::wstring& location, const std::wstring& text, std::uint8_t mask) {
  // One batch, so the scale listeners hear once, however the showing ends.
  m_scales.BeginUpdate();
  try {
    OpenProduct(product, location, text);
    if (mask != 0) {
      SetDisplayMask(mask);
    } else {
      ResetDisplayMask();
    }
    const bool basemapOpen = m_maps->IsBaseMapOpen();
    geo::Box_t basemapBounds;
    if (basemapOpen) basemapBounds = m_maps->GetBaseMapBounds();
    // The product's own box comes first; the basemap's bounds are used only when that is empty.
    geo::Box_t box = product.GetRecord().box;
    if (box.IsEmpty() && basemapOpen) box = product.GetBounds(&basemapBounds);
    m_scales.SetReferenceLatitude(product.GetReferenceLatitude(basemapOpen ? &basemapBounds : nullptr));
    // With no known box the centre never counts as outside, so an existing view stays where it is.
    const bool centreOutside = !box.IsEmpty() && !BoxHolds(box, m_scales.GetCenter());
    if (savedView != nullptr) {
      // A saved view is used for the first product or when the present centre lies off the new
      // one. Otherwise the user's view survives a change between products of the same area.
      if (m_firstViewPending || centreOutside) m_scales.SetView(*savedView);
      m_firstViewPending = false;
    } else if (m_firstViewPending) {
      m_firstViewPending = false;
      if (box.IsEmpty()) {
        m_scales.SetCenter(geo::Position_t(0, 0));
        m_scales.ZoomOutFully();
      } else {
        m_scales.ZoomToBox(box);
      }
    } else if (centreOutside) {
      m_scales.ZoomToBox(box);
    }
    // Must follow the view changes, since it takes centre, level and visible boxes from the
    // scales.
    UpdateView();
  } catch (...) {
    try {
      m_scales.EndUpdate();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  // Outside the try block, so that if it throws, the handler does not end the batch a second time.
  m_scales.EndUpdate();
}

std::uint8_t DisplayCollection_t::GetDetailLevel() const { return GetDrawResolutionForScale(m_scales.GetScale()); }

bool DisplayCollection_t::WantsDetailMaps(std::uint8_t level) const {
  if (!Settings().WantsDetailedMaps() || !m_selection.HasProduct() || !m_maps->IsBaseMapOpen()) return false;
  // Either test is enough. With a basemap level of 6 and a minimum of 4, levels 4 and up qualify;
  // with 3 and 5, level 4 already does.
  return level > m_maps->GetBaseMapLevel() || level >= m_selection.GetProduct().GetRecord().minimumDetailLevel;
}

void DisplayCollection_t::UpdateMapCache(std::uint8_t level) {
  // Callers test for a cache first.
  glo::Assert(m_mapCache != nullptr, __FILE__, __LINE__);
  if (WantsDetailMaps(level)) {
    m_mapCache->SetPendingUpdate(m_selection.GetProduct(), level);
  } else {
    m_mapCache->Clear();
  }
}

void DisplayCollection_t::FollowFactoryProduct() {
  const std::uint32_t factoryProduct = m_maps->GetProductId();
  // Already in step, so nothing is selected again.
  if (m_selection.HasProduct() && m_selection.GetProduct().GetId() == factoryProduct) return;
  if (factoryProduct == 0) {
    // The empty product is in the directory only when the program admitted
    // it at start-up.
    if (m_directory == nullptr) tdb::ProductDir_t::Instance();
    // When the empty product is not admitted, the earlier selection stays.
    if (!tdb::NoProductsAllowed()) return;
  }
  m_selection.Select(factoryProduct);
}

void DisplayCollection_t::UpdateView() {
  if (!m_mapCache) {
    FollowFactoryProduct();
    return;
  }
  if (!m_maps->IsBaseMapOpen()) {
    FollowFactoryProduct();
    return;
  }
  const std::uint8_t level = GetDetailLevel();
  m_maps->SelectBaseMap(m_scales.GetCenter(), level);
  geo::Box_t view;
  for (DisplayIntf_t* display : m_displays) view.Extend(display->GetScale().GetVisibleBox());
  // Without displays the union is empty, and the factory keeps the box it had.
  if (!view.IsEmpty()) m_maps->SetViewBox(view, level);
  // Must come before UpdateMapCache, which hands the selected product to the cache.
  if (!m_selection.HasProduct() || m_selection.GetProduct().GetId() != m_maps->GetProductId())
    m_selection.Select(m_maps->GetProductId());
  UpdateMapCache(level);
}

}  // namespace map
