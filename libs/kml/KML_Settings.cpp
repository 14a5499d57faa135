/*
 * Reads four values when a Settings_t is constructed and answers from those copies, so an object
 * does not see later changes; the icon addresses are put together from a server and a fixed path.
 */
#include "kml/KML_Settings.h"

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace kml {

namespace {

std::wstring ReadKmlSetting(const win::RegKey_t& key, const wchar_t* name, const wchar_t* defaultValue) {
  return win::RegValue_t<std::wstring>(key, name, std::wstring(defaultValue)).Get();
}

// The icon paths begin with "/", so "server//" becomes "server" to avoid a doubled slash.
std::wstring WithoutTrailingSlash(std::wstring server) {
  while (!server.empty() && server.back() == L'/') server.pop_back();
  return server;
}

}  // namespace

Settings_t::Settings_t() {
  const win::RegKey_t key(win::GetSettingsKey(), L"GoogleEarth");
  win::RegBatch_t batch(key);
  // Empty is kept as it is; GetProgramCandidates turns it into the usual names.
  m_program = ReadKmlSetting(key, L"Program", L"");
  m_webSite = ReadKmlSetting(key, L"WebSite", L"https://www.google.com/earth/");
  m_mapIconServer = WithoutTrailingSlash(ReadKmlSetting(key, L"MapIconServer", L"https://maps.google.com"));
  m_startIconServer = WithoutTrailingSlash(ReadKmlSetting(key, L"StartIconServer", L"https://earth.google.com"));
}

std::vector<std::wstring> Settings_t::GetProgramCandidates() const {
  // A configured program is the sole candidate: when it is missing, the usual names are not tried.
  if (!m_program.empty()) return {m_program};
  return {L"google-earth-pro", L"google-earth", L"googleearth"};
}

std::wstring Settings_t::GetCircleIconAddress() const {
  return m_mapIconServer + L"/mapfiles/kml/shapes/placemark_circle.png";
}

std::wstring Settings_t::GetPushpinIconAddress() const {
  return m_mapIconServer + L"/mapfiles/kml/pushpin/blue-pushpin.png";
}

std::wstring Settings_t::GetViaPointIconAddress() const { return m_mapIconServer + L"/mapfiles/kml/pal4/icon57.png"; }

std::wstring Settings_t::GetStartIconAddress() const {
  return m_startIconServer + L"/image/main/icons/kml/grn-play.png";
}

}  // namespace kml
