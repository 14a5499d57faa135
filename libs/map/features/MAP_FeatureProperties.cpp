/*
 * Decides whether a point, line or area has properties to offer, and routes a show request to one
 * method of the installed display provider. The show functions fetch the provider, return 0
 * without one, and run their choice inside GuardShow, which turns the step's answer into 1 or 0
 * and handles two kinds of exception. Lines and areas share one path; points have a longer one,
 * because linked, tide station and extended records come into play. The last functions read and
 * lay out address text and do not use the provider.
 */
#include "map/features/MAP_FeatureProperties.h"

#include "fil/FIL_FileError.h"
#include "mpl/MPL_Exception.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// The extended record is read with its address and exit fields.
constexpr std::uint32_t kExtendedPointFlags = 0x804;
// HasPointProperties turns this type away whatever its records hold. The show path tests it for
// kinds 2 and 3 only, so ask HasPointProperties before showing a point.
constexpr std::uint16_t kNoPropertiesPointType = 315;

// Marine records by kind; returns whether the provider was asked.
bool DispatchMarine(PropertiesDisplayProviderIntf_t& provider, const std::wstring& name,
                    const geo::Position_t& position, bool points, std::uint16_t type, std::uint8_t subtype,
                    const MarineRecord_t& record, PropertyMapIntf_t& map) {
  // The cases must match IsSpecialMarineKind. Callers return this result directly, so a kind
  // accepted there but not handled here shows nothing, even when the feature also has a clearance.
  switch (record.kind) {
    case 2:
    case 3:
      if (!points || type == kNoPropertiesPointType) return false;
      provider.DisplayDepth(name, position, record);
      return true;
    case 6:
      provider.DisplayRouteAttributes(name, position, record);
      return true;
    case 7:
      provider.DisplayLight(name, position, record, map);
      return true;
    case 8:
      provider.DisplayBuoy(name, position, record, map);
      return true;
    case 9:
      // Kind 9 occurs on points, lines and areas, and only this call passes the points flag, type
      // and subtype along.
      provider.DisplayObstruction(name, position, points, type, subtype, record);
      return true;
    case 10:
      provider.DisplayFacility(name, position, record);
      return true;
    case 11:
      provider.DisplayChart(name, position, record, map);
      return true;
    case 12:
      provider.DisplayParagraph(name, position, record, map);
      return true;
    case 15:
      provider.DisplayOtherMarineAttributes(name, position, record, map);
      return true;
    default:
      return false;
  }
}

// Runs a show step. A card pulled out while its map is read shows nothing;
// a damaged map's engine error is the user's to know but must not end the
// program, so the provider reports it and the command ends quietly.
template <class Step_t>
int GuardShow(PropertiesDisplayProviderIntf_t& provider, Step_t step) {
  try {
    // The provider receives the map too, so an exception from its own reads inside a display call
    // is also caught here.
    return step() ? 1 : 0;
  } catch (const fil::MediaUnavailable_t&) {
    return 0;
  } catch (const mpl::MdbException_t& e) {
    // This runs in the handler, outside the try block, so anything DisplayError throws leaves
    // GuardShow.
    provider.DisplayError(e);
    return 0;
  }
}

// Asks the same two questions as ShowFeatureProperties without reading the map, so the two must
// change together. A clearance of -1 means none.
bool HasFeatureProperties(const PropertyFeature_t& feature) {
  return IsSpecialMarineKind(false, feature.marine.kind) || feature.clearance != -1;
}

int ShowFeatureProperties(const std::wstring& name, const PropertyFeature_t& feature, PropertyMapIntf_t& map,
                          const geo::Position_t& position) {
  glo::SmartPtr_t<PropertiesDisplayProviderIntf_t> provider = GetPropertiesDisplayProvider();
  if (!provider) return 0;
  // The lambda captures by reference, which holds because GuardShow runs it before returning and
  // does not keep it.
  return GuardShow(*provider, [&] {
    if (IsSpecialMarineKind(false, feature.marine.kind)) {
      // A marine record wins over a clearance: with kind 9 and clearance 12 the obstruction is
      // shown and the clearance is not read.
      return DispatchMarine(*provider, name, position, false, feature.type, feature.subtype, feature.marine, map);
    }
    if (feature.clearance == -1) return false;
    // Read before the provider is called, so a failed read goes to GuardShow with no clearance
    // display begun.
    const mpl::Clearance_t clearance = map.GetClearance(feature.clearance);
    provider->DisplayClearance(name, clearance, position);
    return true;
  });
}

}  // namespace

glo::SmartPtr_t<PropertiesDisplayProviderIntf_t>& GetPropertiesDisplayProvider() {
  // Built on the first call, so the slot can be used at any point of program start. The language
  // guards that construction against other threads, but not later assignments through the returned
  // reference.
  static glo::SmartPtr_t<PropertiesDisplayProviderIntf_t> provider;
  return provider;
}

bool IsSpecialMarineKind(bool points, std::uint8_t kind) {
  switch (kind) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 15:
      return true;
    case 2:
    case 3:
      // For a line or area of kind 2 or 3 the answer is false, and ShowFeatureProperties goes on
      // to its clearance.
      return points;
    default:
      return false;
  }
}

// The tests on the point's own fields come first; the map is read only when none of them settles
// the answer.
bool HasPointProperties(const PropertyPoint_t& point, PropertyMapIntf_t& map) {
  if (point.type == kNoPropertiesPointType) return false;
  if (IsSpecialMarineKind(true, point.marine.kind) || point.HasLinkedRecord()) return true;
  if (point.tideStation != -1) return true;
  // Without an extended record only a clearance counts. ShowPointProperties would still show such
  // a point as a plain one, so false here does not mean that showing it returns 0.
  if (point.extendedRecord == -1) return point.clearance != -1;
  try {
    // 4 is the highest kind the switch in ShowPointProperties handles. Kind 5 gives false here and
    // 0 there, so a new case there needs this bound raised.
    return map.GetExtendedPointInfo(point, kExtendedPointFlags).kind <= 4;
  } catch (const mpl::MdbException_t&) {
    // An unreadable record counts as no properties, and no message is given; errors are reported
    // only when showing.
    return false;
  }
}

// The map goes unused because the feature's own fields give the answer.
bool HasLineProperties(const PropertyFeature_t& line, PropertyMapIntf_t&) { return HasFeatureProperties(line); }

bool HasAreaProperties(const PropertyFeature_t& area, PropertyMapIntf_t&) { return HasFeatureProperties(area); }

// The first matching record decides: marine, linked, tide station, then clearance or plain point,
// and last the extended record. A point with tide station 7 and extended record 30 passes over the
// station branch, and the record's kind chooses the display.
int ShowPointProperties(const std::wstring& name, const PropertyPoint_t& point, PropertyMapIntf_t& map) {
  glo::SmartPtr_t<PropertiesDisplayProviderIntf_t> provider = GetPropertiesDisplayProvider();
  if (!provider) return 0;
  return GuardShow(*provider, [&] {
    if (IsSpecialMarineKind(true, point.marine.kind)) {
      return DispatchMarine(*provider, name, point.position, true, point.type, point.subtype, point.marine, map);
    }
    if (point.HasLinkedRecord()) {
      provider->DisplayNavaid(name, point, map);
      return true;
    }
    // A station point of the access layer: its object makes the station.
    if (point.tideStation != -1 && point.extendedRecord == -1) {
      provider->DisplayTideStation(name, point.position, point.tideStation, map);
      return true;
    }
    if (point.extendedRecord == -1) {
      if (point.clearance != -1) {
        const mpl::Clearance_t clearance = map.GetClearance(point.clearance);
        provider->DisplayClearance(name, clearance, point.position);
      } else {
        // The fallback for a point with no other record; it counts as shown, so the result is 1.
        provider->DisplayPlainPoint(name, point.position, point.type, point.subtype, std::wstring());
      }
      return true;
    }
    const ExtendedPointInfo_t record = map.GetExtendedPointInfo(point, kExtendedPointFlags);
    switch (record.kind) {
      case 0:
      case 2:
        provider->DisplayPoint(name, point, record, map);
        return true;
      case 1:
        provider->DisplayExit(name, point.position, record, map);
        return true;
      case 3:
        // The record only selects this branch; the station number still comes from the point.
        provider->DisplayTideStation(name, point.position, point.tideStation, map);
        return true;
      case 4:
        provider->DisplayServices(name, point.position, record, map);
        return true;
      default:
        return false;
    }
  });
}

int ShowLineProperties(const std::wstring& name, const PropertyFeature_t& line, PropertyMapIntf_t& map,
                       const geo::Position_t& position) {
  return ShowFeatureProperties(name, line, map, position);
}

int ShowAreaProperties(const std::wstring& name, const PropertyFeature_t& area, PropertyMapIntf_t& map,
                       const geo::Position_t& position) {
  return ShowFeatureProperties(name, area, map, position);
}

int ShowAddressProperties(const std::wstring& name, const AddressRecord_t& address, PropertyMapIntf_t& map,
                          const AddressRecord_t& second) {
  glo::SmartPtr_t<PropertiesDisplayProviderIntf_t> provider = GetPropertiesDisplayProvider();
  if (!provider) return 0;
  return GuardShow(*provider, [&] {
    // The provider takes the second record before the address, the reverse of this function's
    // parameters. Both have the same type, so the compiler would not notice a swap.
    provider->DisplayAddress(name, second, address, map);
    return true;
  });
}

int ShowStreetProperties(const std::wstring& name, const AddressRecord_t& first, const AddressRecord_t& second) {
  glo::SmartPtr_t<PropertiesDisplayProviderIntf_t> provider = GetPropertiesDisplayProvider();
  if (!provider) return 0;
  return GuardShow(*provider, [&] {
    // Reversed in the same way: second goes before first.
    provider->DisplayStreet(name, second, first);
    return true;
  });
}

// Absent parts stay empty strings. Nothing is caught here, so a failed read reaches the caller.
AddressTexts_t ReadAddressTexts(PropertyMapIntf_t& map, std::int32_t city, std::int32_t postalCode) {
  // Label texts in their full form.
  constexpr std::uint32_t kFullLabel = 2048;
  AddressTexts_t texts;
  // The region is reached only through the city: city -1 with a postal code gives the postal code
  // alone.
  if (city != -1) {
    const mpl::CityInfo_t info = map.GetCityInfo(static_cast<std::uint32_t>(city));
    // Label and region are tested separately, since a city may have one without the other. The
    // test must precede the cast, which would turn -1 into 4294967295.
    if (info.label != -1) texts.city = map.GetLabelText(static_cast<std::uint32_t>(info.label), kFullLabel);
    if (info.region != -1) texts.region = map.GetLabelName(static_cast<std::uint32_t>(info.region));
  }
  if (postalCode != -1) texts.postalCode = map.PostalCode(static_cast<std::uint32_t>(postalCode));
  return texts;
}

std::wstring FormatAddressText(const std::wstring& firstLine, const std::wstring& secondLine,
                               const std::wstring& city, const std::wstring& region, const std::wstring& postalCode,
                               const std::wstring& lastLine, bool postalCodeFirst) {
  // City "A", region "B" and postal code "123" become "A, B 123", or "123 A, B" when the code goes
  // first.
  std::wstring locality = city;
  if (!region.empty()) {
    // The separator is added only after a city, so a region alone does not start with it.
    if (!locality.empty()) locality += win::ResourceString_t(6106, __FILE__, __LINE__).Get();
    locality += region;
  }
  if (!postalCode.empty()) {
    if (postalCodeFirst) {
      locality = locality.empty() ? postalCode : postalCode + L" " + locality;
    } else {
      if (!locality.empty()) locality += L" ";
      locality += postalCode;
    }
  }
  std::wstring result;
  const std::wstring* const parts[] = {&firstLine, &secondLine, &locality, &lastLine};
  for (const std::wstring* part : parts) {
    // Skipping before the break is added avoids blank lines: an empty second line between a street
    // and a locality gives two lines with one break.
    if (part->empty()) continue;
    if (!result.empty()) result += L"\r\n";
    result += *part;
  }
  return result;
}

std::wstring FormatAddressText(const std::wstring& firstLine, const std::wstring& secondLine,
                               const std::wstring& city, const std::wstring& region, const std::wstring& postalCode,
                               const std::wstring& lastLine, PropertyMapIntf_t& map) {
  // The map's flag says whether the postal code is written first; the rest is left to the other
  // overload.
  return FormatAddressText(firstLine, secondLine, city, region, postalCode, lastLine, map.GetInfoFlagBit13());
}

}  // namespace map
