#include "geo/GEO_DatumNames.h"

#include <map>

#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

struct NameRow_t {
  std::int32_t id;
  const wchar_t* name;
};

// The stored names, exactly as older versions wrote them.
constexpr NameRow_t kStoredNames[] = {
    {0, L"Adindan"},
    {1, L"Afgooye"},
    {2, L"AIN EL ABD 1970"},
    {3, L"Anna 1 Astro 1965"},
    {4, L"ARC 1950"},
    {5, L"ARC 1960"},
    {6, L"Ascension Island '58"},
    {7, L"Astro B4 Sorol Atoll"},
    {8, L"Astro Beacon \"E\""},
    {9, L"Astro Dos 71/4"},
    {10, L"Astronomic Stn '52"},
    {11, L"Australian Geod '66"},
    {12, L"Australian Geod '84"},
    {13, L"Austria NS"},
    {14, L"Belgium 1950"},
    {15, L"Bellevue (IGN)"},
    {16, L"Bermuda 1957"},
    {17, L"Bogota Obsrvatry"},
    {18, L"Bukit Rimpah"},
    {19, L"Camp Area Astro"},
    {20, L"Campo Inchauspe"},
    {21, L"Canton Astro 1966"},
    {22, L"Cape"},
    {23, L"Cape Canaveral"},
    {24, L"Carthage"},
    {25, L"CH-1903"},
    {26, L"Chatham 1971"},
    {27, L"Chua Astro"},
    {28, L"Corrego Alegre"},
    {29, L"Danish Gi 1934"},
    {30, L"Djakarta (Batavia)"},
    {31, L"Dos 1968"},
    {32, L"Dutch"},
    {33, L"Easter Island 1967"},
    {34, L"European 1950"},
    {35, L"European 1979"},
    {36, L"Finland Hayford"},
    {37, L"G. Segara"},
    {38, L"Gandajika Base"},
    {39, L"GDA"},
    {40, L"Geodetic Datum '49"},
    {41, L"GGRS 87"},
    {42, L"Guam 1963"},
    {43, L"Gux 1 Astro"},
    {44, L"Herat North"},
    {45, L"Hjorsey 1955"},
    {46, L"Hong Kong 1963"},
    {47, L"Hu-Tzu-Shan"},
    {48, L"Indian Bangladesh"},
    {49, L"Indian Mean Value"},
    {50, L"Indian Thailand"},
    {51, L"Indonesia 74"},
    {52, L"Ireland 1965"},
    {53, L"ISTS 073 Astro '69"},
    {54, L"Johnston Island"},
    {55, L"Kandawala"},
    {56, L"Kerguelen Island"},
    {57, L"Kertau 1948"},
    {58, L"L.C. 5 Astro"},
    {59, L"Liberia 1964"},
    {60, L"Luzon Mean Value"},
    {61, L"Luzon Mindanao"},
    {62, L"Luzon Philippines"},
    {63, L"Mahe 1971"},
    {64, L"Marco Astro"},
    {65, L"Massawa"},
    {66, L"Merchich"},
    {67, L"Midway Astro 1961"},
    {68, L"Minna"},
    {69, L"NAD27 Alaska"},
    {70, L"NAD27 Bahamas"},
    {71, L"NAD27 Canada"},
    {72, L"NAD27 Canal Zone"},
    {73, L"NAD27 Caribbean"},
    {74, L"NAD27 Central"},
    {75, L"NAD27 CONUS"},
    {76, L"NAD27 Cuba"},
    {77, L"NAD27 Greenland"},
    {78, L"NAD27 Mexico"},
    {79, L"NAD27 San Salvadr"},
    {80, L"NAD83"},
    {81, L"Nahrwn Masirah Is"},
    {82, L"Nahrwn Saudi Arbia"},
    {83, L"Nahrwn United Arab"},
    {84, L"Naparima BWI"},
    {85, L"Netherland Tri 21"},
    {86, L"Nou Triag France"},
    {87, L"Nou Triag Luxemb"},
    {88, L"Observatorio 1966"},
    {89, L"Old Egyptian"},
    {90, L"Old Hawaii Kauai"},
    {91, L"Old Hawaii Maui"},
    {92, L"Old Hawaii Mean"},
    {93, L"Old Hawaii Oahu"},
    {94, L"Oman"},
    {95, L"Ord Srvy Grt Britn"},
    {96, L"Pico De Las Nieves"},
    {97, L"Pitcairn Astro 1967"},
    {98, L"Portuguese 1973"},
    {99, L"Potsdam"},
    {100, L"Prov So Amricn '56"},
    {101, L"Prov So Chilean '63"},
    {102, L"Puerto Rico"},
    {103, L"Qatar National"},
    {104, L"Qornoq"},
    {105, L"Reunion"},
    {106, L"Rome 1940"},
    {107, L"RT 90"},
    {108, L"Santo (Dos)"},
    {109, L"Sao Braz"},
    {110, L"Sapper Hill 1943"},
    {111, L"Schwarzeck"},
    {112, L"South American '69"},
    {113, L"South Asia"},
    {114, L"Southeast Base"},
    {115, L"Southwest Base"},
    {116, L"Taiwan"},
    {117, L"Tananarive Obsv"},
    {118, L"Timbalai 1948"},
    {119, L"Tokyo"},
    {120, L"Tristan Astro 1968"},
    {121, L"Viti Levu 1916"},
    {122, L"Wake-Eniwetok '60"},
    {123, L"WGS 72"},
    {124, L"WGS 84"},
    {125, L"Yacare"},
    {126, L"Zanderij"},
    {127, L"User Defined Datum"},
    {128, L"Croatia"},
    {129, L"ETRS89"},
};

// Display texts: datums 0 to 126 are resources 5102 + n; the three later
// additions have resources of their own.
unsigned DisplayResource(std::int32_t id) {
  switch (id) {
    case kDatumUser:
      return 5299;
    case 128:
      return 5322;
    case kDatumEtrs89:
      return 5410;
    default:
      return 5102u + static_cast<unsigned>(id);
  }
}

}  // namespace

Datums_t GetDatumFromName(const std::wstring& name) {
  static const std::map<std::wstring, Datums_t> table = [] {
    std::map<std::wstring, Datums_t> m;
    for (const NameRow_t& r : kStoredNames) m.emplace(r.name, static_cast<Datums_t>(r.id));
    return m;
  }();
  auto it = table.find(name);
  if (it == table.end()) throw DatumNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

std::wstring GetDatumName(Datums_t id) {
  // Loaded once: a later change of language pack does not change the texts.
  static const std::map<Datums_t, std::wstring> table = [] {
    std::map<Datums_t, std::wstring> m;
    for (const NameRow_t& r : kStoredNames) {
      m.emplace(static_cast<Datums_t>(r.id), win::ResourceString_t(DisplayResource(r.id), __FILE__, __LINE__).Get());
    }
    return m;
  }();
  auto it = table.find(id);
  if (it == table.end()) throw DatumNameNotFound_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace geo
