#pragma once
// Which map features have properties to show, and the calls that show them
// through the installed properties-display provider; the address text the
// provider composes.

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_SmartPtr.h"
#include "map/features/MAP_PropertiesDisplay.h"
#include "map/features/MAP_PropertyRecords.h"

namespace map {

// The process-wide provider slot, empty until the program installs its
// provider (on the user interface thread).
glo::SmartPtr_t<PropertiesDisplayProviderIntf_t>& GetPropertiesDisplayProvider();

// Kinds 6 to 12 and 15 always; 2 and 3 (depths and heights) for points only.
bool IsSpecialMarineKind(bool points, std::uint8_t kind);

bool HasPointProperties(const PropertyPoint_t& point, PropertyMapIntf_t& map);
bool HasLineProperties(const PropertyFeature_t& line, PropertyMapIntf_t& map);
bool HasAreaProperties(const PropertyFeature_t& area, PropertyMapIntf_t& map);

// Each returns 1 when it had the provider show something, 0 when there was
// nothing to show, no provider, a removed medium (fil::MediaUnavailable_t:
// nothing is shown) or an engine error (mpl::MdbException_t: the provider
// tells the user). Other exceptions pass.
int ShowPointProperties(const std::wstring& name, const PropertyPoint_t& point, PropertyMapIntf_t& map);
int ShowLineProperties(const std::wstring& name, const PropertyFeature_t& line, PropertyMapIntf_t& map,
                       const geo::Position_t& position);
int ShowAreaProperties(const std::wstring& name, const PropertyFeature_t& area, PropertyMapIntf_t& map,
                       const geo::Position_t& position);
int ShowAddressProperties(const std::wstring& name, const AddressRecord_t& address, PropertyMapIntf_t& map,
                          const AddressRecord_t& second);
int ShowStreetProperties(const std::wstring& name, const AddressRecord_t& first, const AddressRecord_t& second);

// The locality texts of a city reference and a postal-code id (-1 absent):
// the city's full label, its region's label name, the postal code's text.
struct AddressTexts_t {
  std::wstring city;
  std::wstring region;
  std::wstring postalCode;
};
AddressTexts_t ReadAddressTexts(PropertyMapIntf_t& map, std::int32_t city, std::int32_t postalCode);

// The lines of an address block: first line, second line, the locality
// (city and region joined by ", ", the postal code after them, or before
// them on maps that write it first) and the last line, the empty ones
// left out, joined by "\r\n".
std::wstring FormatAddressText(const std::wstring& firstLine, const std::wstring& secondLine,
                               const std::wstring& city, const std::wstring& region, const std::wstring& postalCode,
                               const std::wstring& lastLine, bool postalCodeFirst);
std::wstring FormatAddressText(const std::wstring& firstLine, const std::wstring& secondLine,
                               const std::wstring& city, const std::wstring& region, const std::wstring& postalCode,
                               const std::wstring& lastLine, PropertyMapIntf_t& map);

}  // namespace map
