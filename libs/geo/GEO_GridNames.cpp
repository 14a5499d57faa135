#include "geo/GEO_GridNames.h"

#include <map>

#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

struct GridNameRow_t {
  Grids_t id;
  const wchar_t* storedName;  // null: none
  unsigned displayResource;
};

// Stored names as older versions wrote them. Three differ from today's
// display texts (33, 34 and 37).
constexpr GridNameRow_t kGridNames[] = {
    {kGridBritishNational, L"British National Grid", 5229},
    {kGridGaussKrueger, L"German Gauss-Krueger", 5230},
    {kGridIndiaZone0, L"India Zone 0", 5233},
    {kGridIndiaZoneIA, L"India Zone IA", 5234},
    {kGridIndiaZoneIB, L"India Zone IB", 5235},
    {kGridIndiaZoneIIA, L"India Zone IIA", 5236},
    {kGridIndiaZoneIIB, L"India Zone IIB", 5237},
    {kGridIndiaZoneIIIA, L"India Zone IIIA", 5238},
    {kGridIndiaZoneIIIB, L"India Zone IIIB", 5239},
    {kGridIndiaZoneIVA, L"India Zone IVA", 5240},
    {kGridIndiaZoneIVB, L"India Zone IVB", 5241},
    {kGridIndonesianEquatorial, L"Indonesian Equatorial Grid", 5246},
    {kGridIndonesianIrian, L"Indonesian Irian Grid", 5242},
    {kGridIndonesianSouth, L"Indonesian South Grid", 5243},
    {kGridIrishNational, L"Irish National Grid", 5259},
    {kGridLatLonDegrees, L"Lat/Lon hddd.ddddd\u00b0", 5288},
    {kGridLatLonDegMins, L"Lat/Lon hddd\u00b0mm.mmm'", 5287},
    {kGridLatLonDMS, L"Lat/Lon hddd\u00b0mm'ss.s\"", 5286},
    {kGridMaidenhead, L"Maidenhead Grid", 5290},
    {kGridMgrs, L"MGRS", 5267},
    {kGridNewZealand, L"New Zealand Grid", 5278},
    {kGridSwedish, L"Swedish Grid", 5244},
    {kGridSwiss, L"Swiss Grid", 5279},
    {kGridTaiwan, L"Taiwan Grid", 5245},
    {kGridUps, L"UPS", 5283},
    {kGridUtm, L"UTM", 5305},
    {kGridWestMalaysian, L"West Malaysian Grid", 5307},
    {kGridUser, L"User Defined Grid", 5300},
    {kGridDutch, L"Dutch Grid", 5323},
    {kGridFinnish, L"Finnish (KKJ-27) Grid", 5324},
    {kGridQng, L"QNG Grid", 5325},
    {kGridLoranTD, L"Loran TD Grid", 5327},
    {kGridSouthAfrican, L"South African", 5365},
    {kGridHungarian, L"Hungarian Grid", 5371},
    {kGridRt90, nullptr, 5380},
    {kGridIcelandic, L"Icelandic Grid", 5381},
    {kGridUsng, L"U.S. National Grid", 5386},
    {kGridSwedishSweref99, L"Swedish SWREF99 Grid", 5289},
    {kGridNewZealandTM, L"New Zealand TM", 5314},
};

}  // namespace

Grids_t GetGridFromName(const std::wstring& name) {
  static const std::map<std::wstring, Grids_t> table = [] {
    std::map<std::wstring, Grids_t> m;
    for (const GridNameRow_t& r : kGridNames) {
      if (r.storedName) m.emplace(r.storedName, r.id);
    }
    return m;
  }();
  auto it = table.find(name);
  if (it == table.end()) throw GridNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

std::wstring GetGridName(Grids_t id) {
  // Loaded once: a later change of language pack does not change the texts.
  static const std::map<Grids_t, std::wstring> table = [] {
    std::map<Grids_t, std::wstring> m;
    for (const GridNameRow_t& r : kGridNames) {
      m.emplace(r.id, win::ResourceString_t(r.displayResource, __FILE__, __LINE__).Get());
    }
    return m;
  }();
  auto it = table.find(id);
  if (it == table.end()) throw GridNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace geo
