#pragma once
// The user's choices about how maps are drawn, kept under the program's
// settings key and held by one process-wide object that every map window
// and renderer reads. A setter stores a changed value at once and tells the
// listeners, so that displays redraw; an unchanged value is neither written
// nor announced.
//
// This holds the settings the application's commands and preference pages
// change today (services, light sectors, detail maps, detail, symbol size)
// and the user-map flag; the display issue adds the rendering settings
// (quality, labels, elevation, navaids, safety contour, shading) and the
// per-feature filters that "DisplayServices" rebuilds.

#include <cstdint>

#include "map/MAP_ListenerSet.h"
#include "win/WIN_RegValue.h"

namespace map {

class DisplaySettingsListener_t {
 public:
  virtual ~DisplaySettingsListener_t() = default;
  // "Detail" changed.
  virtual void OnDetailChanged() = 0;
  // Any other setting changed (services, light sectors, detail maps, symbol
  // size).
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
  static constexpr std::int32_t kMinDetail = -3;
  static constexpr std::int32_t kMaxDetail = 3;

  // Reads the values below the settings key (a missing one takes its default
  // and is written); a stored value out of its range is replaced by the
  // default, in the registry too.
  explicit DisplaySettings_t(const win::RegKey_t& settingsKey);
  DisplaySettings_t(const DisplaySettings_t&) = delete;
  DisplaySettings_t& operator=(const DisplaySettings_t&) = delete;
  // The process-wide settings under the program's settings key, made on first
  // use (from the user interface thread, before any worker reads them).
  static DisplaySettings_t& Instance();

  Display_t GetDisplayServices() const { return m_displayServices.Get(); }
  bool GetDisplaySectors() const { return m_displaySectors.Get(); }
  bool GetDrawDetailedMaps() const { return m_drawDetailedMaps.Get(); }
  std::int32_t GetDetail() const { return m_detail.Get(); }
  IconSize_t GetIconSize() const { return m_iconSize.Get(); }

  // Each stores and notifies only when the value differs from the current
  // one. Detail tells OnDetailChanged, the others OnDisplaySettingsChanged.
  void SetDisplayServices(Display_t value);
  void SetDisplaySectors(bool value);
  void SetDrawDetailedMaps(bool value);
  void SetDetail(std::int32_t value);
  void SetIconSize(IconSize_t value);

  // Set while the map window shows maps the user picked himself: detail maps
  // then count as off whatever "DrawDetailedMaps" says. Never stored.
  bool IsUserMapMode() const { return m_userMapMode; }
  void SetUserMapMode(bool on) { m_userMapMode = on; }
  // Detail maps are wanted: not in user-map mode and "DrawDetailedMaps".
  bool WantsDetailedMaps() const { return !m_userMapMode && GetDrawDetailedMaps(); }

  // A null listener is glo::Assert_t; one added twice is told once.
  void AddListener(DisplaySettingsListener_t* listener);
  // An unknown listener is ignored.
  void RemoveListener(DisplaySettingsListener_t* listener);
  // OnDisplaySettingsChanged of every listener, under the settings' lock; a
  // listener must not add or remove listeners while it is told.
  void NotifyChanged();

 private:

  win::RegValue_t<Display_t> m_displayServices;
  win::RegValue_t<bool> m_displaySectors;
  win::RegValue_t<bool> m_drawDetailedMaps;
  win::RegValue_t<std::int32_t> m_detail;
  win::RegValue_t<IconSize_t> m_iconSize;
  ListenerSet_t<DisplaySettingsListener_t> m_listeners;
  bool m_userMapMode = false;
};

}  // namespace map
