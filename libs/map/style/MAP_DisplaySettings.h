#pragma once
// The user's choices about how maps are drawn, kept under the program's
// settings key and held by one process-wide object that every map window,
// tile factory and renderer reads. A setter stores a changed value at once
// and tells the listeners, so that displays and tile caches redraw; an
// unchanged value is neither written nor announced.
//
// Tile workers read the settings while the user interface thread changes
// them, so every value is read from an atomic copy: a reader gets the old
// value or the new one, never a mixture.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "map/style/MAP_DisplayFeatureSettings.h"
#include "map/style/MAP_ListenerSet.h"
#include "map/style/impl/MAP_SharedSetting.h"
#include "win/WIN_RegValue.h"

namespace map {

// Which of the two navaid symbol sets the marine renderer uses.
enum NavaidType_t : std::int32_t { kNavaidStandard = 0, kNavaidAlternate = 1 };

class DisplaySettingsListener_t {
 public:
  virtual ~DisplaySettingsListener_t() = default;
  // "Detail" changed.
  virtual void OnDetailChanged() = 0;
  // Any other setting changed (services, light sectors, detail maps, symbol
  // size), or the feature filters were rebuilt.
  virtual void OnDisplaySettingsChanged() = 0;
  // One of the application's own display settings (the route-avoidance
  // display) changed; only overlays need drawing again.
  virtual void OnDisplayOptionsChanged() {}
};

class DisplaySettings_t {
 public:
  // How service points (and, in the application, route avoidances) show.
  enum Display_t : std::int32_t { kDisplayAuto = 0, kDisplayOn = 1, kDisplayOff = 2 };
  // Symbol size: "Very Small" -1 to "Very Large" 3.
  enum IconSize_t : std::int32_t { kIconVerySmall = -1, kIconSmall = 0, kIconNormal = 1, kIconLarge = 2, kIconVeryLarge = 3 };
  enum RenderingQuality_t : std::int32_t { kQualityLower = -1, kQualityNormal = 0, kQualityHigher = 1 };
  enum LabelQuantity_t : std::int32_t { kLabelsFewer = -1, kLabelsNormal = 0, kLabelsMore = 1 };
  static constexpr std::int32_t kMinDetail = -3;
  static constexpr std::int32_t kMaxDetail = 3;
  static constexpr std::int32_t kNoExaggeration = 100;
  static constexpr std::int32_t kMaxExaggeration = 200;

  // Reads the eleven values below the settings key (a missing one takes its
  // default and is written); a stored value out of its range is replaced by
  // the default, in the registry too.
  // The feature settings walk tree (null: the process-wide one).
  explicit DisplaySettings_t(const win::RegKey_t& settingsKey,
                             std::shared_ptr<const DisplayCategoryTree_t> tree = nullptr);
  DisplaySettings_t(const DisplaySettings_t&) = delete;
  DisplaySettings_t& operator=(const DisplaySettings_t&) = delete;
  // The process-wide settings under the program's settings key, made on first
  // use (from the user interface thread, before any worker reads them).
  static DisplaySettings_t& Instance();

  Display_t GetDisplayServices() const { return m_displayServices.Get(); }
  bool GetDisplaySectors() const { return m_displaySectors.Get(); }
  bool GetDrawDetailedMaps() const { return m_drawDetailedMaps.Get(); }
  std::int32_t GetDetail() const { return m_detail.Get(); }
  RenderingQuality_t GetRenderingQuality() const { return m_renderingQuality.Get(); }
  LabelQuantity_t GetLabelQuantity() const { return m_labelQuantity.Get(); }
  IconSize_t GetIconSize() const { return m_iconSize.Get(); }
  // Vertical exaggeration of elevations in hundredths (100: none).
  std::int32_t GetElevationExaggeration() const { return m_elevationExaggeration.Get(); }
  NavaidType_t GetNavaidType() const { return m_navaidType.Get(); }
  double GetSafetyContourDepth() const { return m_safetyContourDepth.Get(); }
  bool GetDemShading() const { return m_demShading.Get(); }

  // Each stores and notifies only when the value differs from the current
  // one. Detail tells OnDetailChanged, the others OnDisplaySettingsChanged;
  // a change of services rebuilds the feature filters before that.
  void SetDisplayServices(Display_t value);
  void SetDisplaySectors(bool value);
  void SetDrawDetailedMaps(bool value);
  void SetDetail(std::int32_t value);
  void SetIconSize(IconSize_t value);

  // size times the factor of the symbol size: 0.5, 0.75, 1, 1.25 or 1.5.
  float GetIconScale(float size) const;

  // Set while the map window shows maps the user picked himself: detail maps
  // then count as off whatever "DrawDetailedMaps" says. Never stored.
  bool IsUserMapMode() const { return m_userMapMode.load(); }
  void SetUserMapMode(bool on) { m_userMapMode.store(on); }
  // Detail maps are wanted: not in user-map mode and "DrawDetailedMaps".
  bool WantsDetailedMaps() const { return !IsUserMapMode() && GetDrawDetailedMaps(); }

  DisplayFeatureSettings_t& GetFeatureSettings() { return m_featureSettings; }
  const DisplayFeatureSettings_t& GetFeatureSettings() const { return m_featureSettings; }
  // Rebuilds the feature filters from the switches, then NotifyChanged.
  void UpdateFeatureSettings();
  // The "Photo Point" switch of the marine point category, read afresh.
  bool GetPhotoPointDisplayFlag() const;
  // BuildFeatureFilters over these settings' feature filters.
  void SelectFeatureFilters(const tdb::ProductSelection_t& product, std::vector<mpl::FeatureTypeFilter_t>& areaGroups,
                            std::vector<mpl::FeatureTypeFilter_t>& lineGroups, mpl::FeatureTypeFilter_t& pointFilter,
                            std::int32_t mode) const;

  // A null listener is glo::Assert_t; one added twice is told once.
  void AddListener(DisplaySettingsListener_t* listener);
  // An unknown listener is ignored.
  void RemoveListener(DisplaySettingsListener_t* listener);
  // OnDisplaySettingsChanged of every listener, under the settings' lock.
  void NotifyChanged();

 private:
  impl::SharedSetting_t<Display_t> m_displayServices;
  impl::SharedSetting_t<bool> m_displaySectors;
  impl::SharedSetting_t<bool> m_drawDetailedMaps;
  impl::SharedSetting_t<std::int32_t> m_detail;
  impl::SharedSetting_t<RenderingQuality_t> m_renderingQuality;
  impl::SharedSetting_t<LabelQuantity_t> m_labelQuantity;
  impl::SharedSetting_t<IconSize_t> m_iconSize;
  impl::SharedSetting_t<std::int32_t> m_elevationExaggeration;
  impl::SharedSetting_t<NavaidType_t> m_navaidType;
  impl::SharedSetting_t<double> m_safetyContourDepth;
  impl::SharedSetting_t<bool> m_demShading;
  DisplayFeatureSettings_t m_featureSettings;
  ListenerSet_t<DisplaySettingsListener_t> m_listeners;
  // Makes a setter's comparison and store one step.
  std::mutex m_storeLock;
  std::atomic<bool> m_userMapMode{false};
};

// Whether a stored number is a boolean: 0 or 1.
inline bool IsBooleanValue(std::int32_t value) { return value == 0 || value == 1; }

}  // namespace map
