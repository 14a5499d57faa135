#include "geo/GEO_Datum.h"

#include <algorithm>
#include <cmath>

#include "geo/GEO_DatumNames.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// pi/2 to the same 15 digits as kPi: the fold over the poles uses these
// values, not the full double pi.
constexpr double kPoleHalfPi = 1.570796326794895;
// One millimetre at the equator: the least cosine the shift divides by, so a
// pole gives a finite (if meaningless) longitude change.
constexpr double kMinCosine = 1.567855942887398e-10;

struct EllipsoidRow_t {
  double a;
  double inverseFlattening;
};

constexpr EllipsoidRow_t kAiry1830{6377563.396, 299.3249646};
constexpr EllipsoidRow_t kModifiedAiry{6377340.189, 299.3249646};
constexpr EllipsoidRow_t kAustralianNational{6378160.0, 298.25};  // also South American 1969
constexpr EllipsoidRow_t kBessel1841{6377397.155, 299.1528128};
constexpr EllipsoidRow_t kBessel1841Namibia{6377483.865, 299.1528128};
constexpr EllipsoidRow_t kClarke1866{6378206.4, 294.9786982};
constexpr EllipsoidRow_t kClarke1880{6378249.145, 293.465};
constexpr EllipsoidRow_t kDanish{6377104.0, 300.0};
constexpr EllipsoidRow_t kEverest1830{6377276.345, 300.8017};
constexpr EllipsoidRow_t kEverest1948{6377304.063, 300.8017};
constexpr EllipsoidRow_t kModifiedFischer1960{6378155.0, 298.3};
constexpr EllipsoidRow_t kIndonesian{6378160.0, 298.2472};
constexpr EllipsoidRow_t kGrs80{6378137.0, 298.257222101};
constexpr EllipsoidRow_t kHelmert1906{6378200.0, 298.3};
constexpr EllipsoidRow_t kHough1960{6378270.0, 297.0};
constexpr EllipsoidRow_t kInternational1924{6378388.0, 297.0};
constexpr EllipsoidRow_t kKrassovsky1940{6378245.0, 298.3};
constexpr EllipsoidRow_t kWgs72{6378135.0, 298.26};
constexpr EllipsoidRow_t kTaiwan{6378155.0, 298.25};
constexpr EllipsoidRow_t kWgs84{6378137.0, 298.257223563};

struct DatumRow_t {
  std::int32_t id;
  EllipsoidRow_t ellipsoid;
  double dx, dy, dz;
};

// Translations from WGS 84 to each datum, metres. The names are in
// GEO_DatumNames.cpp.
constexpr DatumRow_t kDatumRows[] = {
    {0, kClarke1880, 162, 12, -206},  // Adindan
    {1, kKrassovsky1940, 43, 163, -45},  // Afgooye
    {2, kInternational1924, 150, 251, 2},  // AIN EL ABD 1970
    {3, kAustralianNational, 491, 22, -435},  // Anna 1 Astro 1965
    {4, kClarke1880, 143, 90, 294},  // ARC 1950
    {5, kClarke1880, 160, 8, 300},  // ARC 1960
    {6, kInternational1924, 207, -107, -52},  // Ascension Island '58
    {7, kInternational1924, -114, 116, 333},  // Astro B4 Sorol Atoll
    {8, kInternational1924, -145, -75, 272},  // Astro Beacon "E"
    {9, kInternational1924, 320, -550, 494},  // Astro Dos 71/4
    {10, kInternational1924, -124, 234, 25},  // Astronomic Stn '52
    {11, kAustralianNational, 133, 48, -148},  // Australian Geod '66
    {12, kAustralianNational, 134, 48, -149},  // Australian Geod '84
    {13, kBessel1841, -594, -84, -471},  // Austria NS
    {14, kInternational1924, 55, -49, 158},  // Belgium 1950
    {15, kInternational1924, 127, 769, -472},  // Bellevue (IGN)
    {16, kClarke1866, 73, -213, -296},  // Bermuda 1957
    {17, kInternational1924, -307, -304, 318},  // Bogota Obsrvatry
    {18, kBessel1841, 384, -664, 48},  // Bukit Rimpah
    {19, kInternational1924, 104, 129, -239},  // Camp Area Astro
    {20, kInternational1924, 148, -136, -90},  // Campo Inchauspe
    {21, kInternational1924, -298, 304, 375},  // Canton Astro 1966
    {22, kClarke1880, 136, 108, 292},  // Cape
    {23, kClarke1866, 2, -150, -181},  // Cape Canaveral
    {24, kClarke1880, 263, -6, -431},  // Carthage
    {25, kBessel1841, -674, -15, -405},  // CH-1903
    {26, kInternational1924, -175, 38, -113},  // Chatham 1971
    {27, kInternational1924, 134, -229, 29},  // Chua Astro
    {28, kInternational1924, 206, -172, 6},  // Corrego Alegre
    {29, kDanish, -662, -18, -734},  // Danish Gi 1934
    {30, kBessel1841, 377, -681, 50},  // Djakarta (Batavia)
    {31, kInternational1924, -230, 199, 752},  // Dos 1968
    {32, kBessel1841, -593, -26, -478},  // Dutch
    {33, kInternational1924, -211, -147, -111},  // Easter Island 1967
    {34, kInternational1924, 87, 98, 121},  // European 1950
    {35, kInternational1924, 86, 98, 119},  // European 1979
    {36, kInternational1924, 78, 231, 97},  // Finland Hayford
    {37, kBessel1841, 403, -684, -41},  // G. Segara
    {38, kInternational1924, 133, 321, -50},  // Gandajika Base
    {39, kWgs84, 0, 0, 0},  // GDA
    {40, kInternational1924, -84, 22, -209},  // Geodetic Datum '49
    {41, kGrs80, -200, 75, 246},  // GGRS 87
    {42, kClarke1866, 100, 248, -259},  // Guam 1963
    {43, kInternational1924, -252, 209, 751},  // Gux 1 Astro
    {44, kInternational1924, 333, 222, -114},  // Herat North
    {45, kInternational1924, 73, -46, 86},  // Hjorsey 1955
    {46, kInternational1924, 156, 271, 189},  // Hong Kong 1963
    {47, kInternational1924, 637, 549, 203},  // Hu-Tzu-Shan
    {48, kEverest1830, -289, -734, -257},  // Indian Bangladesh
    {49, kEverest1830, -173, -750, -264},  // Indian Mean Value
    {50, kEverest1830, -214, -836, -303},  // Indian Thailand
    {51, kIndonesian, 3, -15, 0},  // Indonesia 74
    {52, kModifiedAiry, -506, 122, -611},  // Ireland 1965
    {53, kInternational1924, -208, 435, 229},  // ISTS 073 Astro '69
    {54, kInternational1924, -191, 77, 204},  // Johnston Island
    {55, kEverest1830, 97, -787, -86},  // Kandawala
    {56, kInternational1924, -145, 187, -103},  // Kerguelen Island
    {57, kEverest1948, 11, -851, -5},  // Kertau 1948
    {58, kClarke1866, -42, -124, -147},  // L.C. 5 Astro
    {59, kClarke1880, 90, -40, -88},  // Liberia 1964
    {60, kClarke1866, 133, 77, 54},  // Luzon Mean Value
    {61, kClarke1866, 133, 79, 72},  // Luzon Mindanao
    {62, kClarke1866, 133, 77, 51},  // Luzon Philippines
    {63, kClarke1880, -41, 220, 134},  // Mahe 1971
    {64, kInternational1924, 289, 124, -60},  // Marco Astro
    {65, kBessel1841, -639, -405, -60},  // Massawa
    {66, kClarke1880, -31, -146, -47},  // Merchich
    {67, kInternational1924, -912, 58, -1227},  // Midway Astro 1961
    {68, kClarke1880, 92, 93, -122},  // Minna
    {69, kClarke1866, 5, -135, -172},  // NAD27 Alaska
    {70, kClarke1866, 4, -154, -178},  // NAD27 Bahamas
    {71, kClarke1866, 10, -158, -187},  // NAD27 Canada
    {72, kClarke1866, 0, -125, -201},  // NAD27 Canal Zone
    {73, kClarke1866, 7, -152, -178},  // NAD27 Caribbean
    {74, kClarke1866, 0, -125, -194},  // NAD27 Central
    {75, kClarke1866, 8, -160, -176},  // NAD27 CONUS
    {76, kClarke1866, 9, -152, -178},  // NAD27 Cuba
    {77, kClarke1866, -11, -114, -195},  // NAD27 Greenland
    {78, kClarke1866, 12, -130, -190},  // NAD27 Mexico
    {79, kClarke1866, -1, -140, -165},  // NAD27 San Salvadr
    {80, kGrs80, 0, 0, 0},  // NAD83
    {81, kClarke1880, 247, 148, -369},  // Nahrwn Masirah Is
    {82, kClarke1880, 231, 196, -482},  // Nahrwn Saudi Arbia
    {83, kClarke1880, 249, 156, -381},  // Nahrwn United Arab
    {84, kInternational1924, 2, -374, -172},  // Naparima BWI
    {85, kBessel1841, -578, -14, -459},  // Netherland Tri 21
    {86, kClarke1880, 168, 60, -320},  // Nou Triag France
    {87, kInternational1924, 262, -75, -25},  // Nou Triag Luxemb
    {88, kInternational1924, 425, 169, -81},  // Observatorio 1966
    {89, kHelmert1906, 130, -110, 13},  // Old Egyptian
    {90, kInternational1924, -190, 230, 341},  // Old Hawaii Kauai
    {91, kInternational1924, -210, 230, 357},  // Old Hawaii Maui
    {92, kClarke1866, -61, 285, 181},  // Old Hawaii Mean
    {93, kInternational1924, -201, 224, 349},  // Old Hawaii Oahu
    {94, kClarke1880, 346, 1, -224},  // Oman
    {95, kAiry1830, -375, 111, -431},  // Ord Srvy Grt Britn
    {96, kInternational1924, 307, 92, -127},  // Pico De Las Nieves
    {97, kInternational1924, -185, -165, -42},  // Pitcairn Astro 1967
    {98, kInternational1924, 227, -98, -35},  // Portuguese 1973
    {99, kBessel1841, -587, -16, -393},  // Potsdam
    {100, kInternational1924, 288, -175, 376},  // Prov So Amricn '56
    {101, kInternational1924, -16, -196, -93},  // Prov So Chilean '63
    {102, kClarke1866, -11, -72, 101},  // Puerto Rico
    {103, kInternational1924, 128, 283, -22},  // Qatar National
    {104, kInternational1924, -164, -138, 189},  // Qornoq
    {105, kInternational1924, -94, 948, 1262},  // Reunion
    {106, kInternational1924, 225, 65, -9},  // Rome 1940
    {107, kBessel1841, -499, 37, -563},  // RT 90
    {108, kInternational1924, -170, -42, -84},  // Santo (Dos)
    {109, kInternational1924, 203, -141, -53},  // Sao Braz
    {110, kInternational1924, 355, -16, -74},  // Sapper Hill 1943
    {111, kBessel1841Namibia, -616, -97, 251},  // Schwarzeck
    {112, kAustralianNational, 57, -1, 41},  // South American '69
    {113, kModifiedFischer1960, -7, 10, 26},  // South Asia
    {114, kInternational1924, 499, 249, -314},  // Southeast Base
    {115, kInternational1924, 104, -167, 38},  // Southwest Base
    {116, kTaiwan, 767, 358, 176},  // Taiwan
    {117, kInternational1924, 189, 242, 91},  // Tananarive Obsv
    {118, kEverest1830, 689, -691, 46},  // Timbalai 1948
    {119, kBessel1841, 128, -481, -664},  // Tokyo
    {120, kInternational1924, 632, -438, 609},  // Tristan Astro 1968
    {121, kClarke1880, -51, -391, 36},  // Viti Levu 1916
    {122, kHough1960, -101, -52, 39},  // Wake-Eniwetok '60
    {123, kWgs72, 0, 0, -5},  // WGS 72
    {124, kWgs84, 0, 0, 0},  // WGS 84
    {125, kInternational1924, 155, -171, -37},  // Yacare
    {126, kInternational1924, 265, -120, 358},  // Zanderij
    {128, kBessel1841, -675, 205, -475},  // Croatia
    {129, kWgs84, 0, 0, 0},  // ETRS89
};

}  // namespace

void Datum_t::Shift(RadianPosition_t& position, const Ellipsoid_t& source, const Ellipsoid_t& target, double tx,
                    double ty, double tz) const {
  const double phi = position.latitude;
  const double lambda = position.longitude;
  const double s = std::sin(phi);
  const double c = std::max(std::cos(phi), kMinCosine);
  const double sinLambda = std::sin(lambda);
  const double cosLambda = std::cos(lambda);

  const double east = -sinLambda * tx + cosLambda * ty;
  double north = -s * cosLambda * tx - s * sinLambda * ty + c * tz;

  const double da = target.a - source.a;
  const double df = target.f - source.f;
  const double k = source.a * df + source.f * da;
  north += 2.0 * k * s * c;
  // The height change of the same abridged Molodensky shift: the translation
  // along the ellipsoid normal, less the change of the ellipsoid under the
  // point. Only a datum that asks for it changes heights at all.
  const double dh =
      m_shiftsHeight ? c * cosLambda * tx + c * sinLambda * ty + s * tz - da + k * s * s : 0.0;

  const double e2 = 2.0 * source.f - source.f * source.f;
  const double w = 1.0 - e2 * s * s;
  const double meridianRadius = source.a * (1.0 - e2) / std::pow(w, 1.5);
  const double primeVerticalRadius = source.a / std::sqrt(w);

  double newPhi = phi + north / meridianRadius;
  double newLambda = lambda + east / (primeVerticalRadius * c);
  if (position.height.IsSet()) position.height = position.height.Get() + dh;

  if (newPhi > kPoleHalfPi) {
    newPhi = kPi - newPhi;
    newLambda += kPi;
  } else if (newPhi < -kPoleHalfPi) {
    newPhi = -kPi - newPhi;
    newLambda += kPi;
  }
  newLambda -= kTwoPi * std::floor((newLambda + kPi) / kTwoPi);
  position.latitude = newPhi;
  position.longitude = newLambda;
}

void Datum_t::ToWgs84(RadianPosition_t& position) const {
  const Datum_t& wgs84 = GetWgs84Datum();
  if (m_id == wgs84.m_id) return;
  Shift(position, GetEllipsoid(), wgs84.GetEllipsoid(), -m_dx, -m_dy, -m_dz);
}

void Datum_t::FromWgs84(RadianPosition_t& position) const {
  const Datum_t& wgs84 = GetWgs84Datum();
  if (m_id == wgs84.m_id) return;
  Shift(position, wgs84.GetEllipsoid(), GetEllipsoid(), m_dx, m_dy, m_dz);
}

std::wstring Datum_t::GetName() const { return GetDatumName(m_id); }

const Datum_t& GetWgs84Datum() {
  static const Datum_t wgs84(kDatumWgs84, kWgs84.a, 1.0 / kWgs84.inverseFlattening, 0.0, 0.0, 0.0);
  return wgs84;
}

const std::vector<Datum_t>& GetDatumTable() {
  static const std::vector<Datum_t> table = [] {
    std::vector<Datum_t> rows;
    rows.reserve(std::size(kDatumRows));
    for (const DatumRow_t& r : kDatumRows) {
      rows.emplace_back(static_cast<Datums_t>(r.id), r.ellipsoid.a, 1.0 / r.ellipsoid.inverseFlattening, r.dx, r.dy,
                        r.dz);
    }
    return rows;
  }();
  return table;
}

Datum_t GetBuiltInDatum(Datums_t id, bool& found) {
  if (id == kDatumUser) {
    found = false;
    return GetWgs84Datum();
  }
  const std::vector<Datum_t>& table = GetDatumTable();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const Datum_t& d, Datums_t value) { return d.GetId() < value; });
  glo::Assert(it != table.end() && it->GetId() == id, __FILE__, __LINE__);
  found = true;
  return *it;
}

}  // namespace geo
