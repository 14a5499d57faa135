#pragma once
// The font of map labels: one Win32 font description that the user chooses
// and the registry keeps as the value "MapFont" (92 raw bytes), read by the
// label renderers on every thread and changed on the user interface thread.
// Whoever draws labels listens for its changes.
//
// Readers on tile workers take a copy of an immutable font that Set swaps
// under a lock, so a reader never sees half of a new font.

#include <memory>
#include <mutex>

#include "gdi/pc/GDI_LogFont.h"
#include "map/style/MAP_ListenerSet.h"
#include "win/WIN_RegValue.h"

namespace win {

// The 92 bytes of the Win32 LOGFONTW, field by field, little-endian.
template <>
struct RegTraits_t<LOGFONTW> {
  static constexpr std::uint32_t kType = kRegBinary;
  static constexpr std::uint32_t kSize = 92;
  static void Encode(const LOGFONTW& font, std::uint8_t* bytes);
  static LOGFONTW Decode(const std::uint8_t* bytes);
};

}  // namespace win

namespace map {

class FontListener_t {
 public:
  virtual ~FontListener_t() = default;
  virtual void OnFontChanged() = 0;
};

// Whether two font descriptions are the same in every stored byte.
bool SameFont(const LOGFONTW& a, const LOGFONTW& b);

class MapFont_t {
 public:
  // Reads "MapFont" below the settings key; missing or unreadable, the
  // system's default interface font is taken and written.
  explicit MapFont_t(const win::RegKey_t& settingsKey);
  MapFont_t(const MapFont_t&) = delete;
  MapFont_t& operator=(const MapFont_t&) = delete;
  // The process-wide font under the program's settings key, made on first
  // use (from the user interface thread).
  static MapFont_t& Instance();

  LOGFONTW Get() const;
  std::int32_t GetHeight() const { return Get().lfHeight; }
  // A font equal in all 92 bytes changes nothing; another becomes current,
  // is written at once and every listener is told, under the lock.
  void Set(const LOGFONTW& font);

  // A null listener is glo::Assert_t.
  void AddListener(FontListener_t* listener);
  void RemoveListener(FontListener_t* listener);

 private:
  // Written only under m_setLock, by Set.
  win::RegValue_t<LOGFONTW> m_font;
  std::mutex m_setLock;
  mutable std::mutex m_currentLock;
  std::shared_ptr<const LOGFONTW> m_current;
  ListenerSet_t<FontListener_t> m_listeners;
};

}  // namespace map
