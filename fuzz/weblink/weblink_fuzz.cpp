// Feeds arbitrary bytes to the web-link reader, as a file given on the
// command line or found in the links folder would reach it, and builds the
// menu text and the address of every link it accepts for two items. Every
// input must end in a link or a refusal; anything else (a crash, an
// unexpected exception, a leak) is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "map/features/MAP_NearestFeatures.h"
#include "wlx/WLX_WebLinkFile.h"
#include "xml/XML_Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const wlx::WebLinkFile_t file(L"fuzz.wlx", std::string(reinterpret_cast<const char*>(data), size), L"DEU");
    map::NrstFeature_t place(L"Pier 100%", geo::Position_t(-562223150, 2147483647));
    place.address.city = L"";
    map::NrstFeature_t nothing;
    for (const map::NrstFeature_t* item : {&place, &nothing}) {
      file.BuildName(*item);
      file.BuildUrl(*item);
    }
    file.GetDisplayName();
    file.GetVersionText();
    file.IsLanguageSupported();
  } catch (const xml::Exception_t&) {
  }
  return 0;
}
