#include "map/features/MAP_PropertyTexts.h"

#include <mutex>

#include "win/WIN_ResourceString.h"

namespace map {

namespace {

struct InstalledTexts_t {
  std::mutex lock;
  std::shared_ptr<PropertyTextsIntf_t> texts;
  std::shared_ptr<TideStationsIntf_t> tides;
};

// Built on the first call, so it can also be used while static objects elsewhere are still being
// initialized.
InstalledTexts_t& Installed() {
  static InstalledTexts_t installed;
  return installed;
}

}  // namespace

PropertyTextsIntf_t& GetPropertyTexts() {
  static EmptyPropertyTexts_t empty;
  InstalledTexts_t& installed = Installed();
  std::lock_guard<std::mutex> hold(installed.lock);
  return installed.texts ? *installed.texts : empty;
}

void SetPropertyTexts(std::shared_ptr<PropertyTextsIntf_t> texts) {
  InstalledTexts_t& installed = Installed();
  std::lock_guard<std::mutex> hold(installed.lock);
  installed.texts = std::move(texts);
}

TideStationsIntf_t& GetTideStations() {
  static NoTideStations_t none;
  InstalledTexts_t& installed = Installed();
  std::lock_guard<std::mutex> hold(installed.lock);
  return installed.tides ? *installed.tides : none;
}

void SetTideStations(std::shared_ptr<TideStationsIntf_t> stations) {
  InstalledTexts_t& installed = Installed();
  std::lock_guard<std::mutex> hold(installed.lock);
  installed.tides = std::move(stations);
}

std::wstring GetExitFacilityTypeText(std::uint8_t type) {
  // Type 13 gives string 4533, the last one before the direction strings begin at 4534.
  if (type > 13) return {};
  return win::ResourceString_t(4520u + type, __FILE__, __LINE__).Get();
}

std::wstring GetExitDirectionText(std::uint8_t direction, const std::wstring& place) {
  if (direction > 6) return {};
  return win::ResourceString_t(4534u + direction, __FILE__, __LINE__).Format(place, __FILE__, __LINE__);
}

}  // namespace map
