#include "UUT_TideOracle.h"

#include "UUT_Reference.h"
#include "uut/tide/UUT_TidePredict.h"

#include <tcd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace uuttest {

const char* const kTideRowNames[37] = {
    "M2",  "S2",  "N2",  "K1", "M4",   "O1",  "M6",  "MK3", "S4", "MN4", "NU2",  "S6", "MU2",
    "2N2", "OO1", "LDA2", "S1", "M1",  "J1",  "MM",  "SSA", "SA", "MSF", "MF",   "RHO1", "Q1",
    "T2",  "R2",  "2Q1", "P1", "2SM2", "M3",  "L2",  "2MK3", "K2", "M8", "MS4"};

namespace {

constexpr const char* kTideDbPath = "/usr/share/xtide/harmonics-dwf-20191229-free.tcd";

bool g_open = false;
DB_HEADER_PUBLIC g_header{};

}  // namespace

bool TideDbOpen() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<char> path(kTideDbPath, kTideDbPath + std::strlen(kTideDbPath) + 1);
    g_open = open_tide_db(path.data());
    if (g_open) g_header = get_tide_db_header();
  });
  return g_open;
}

int TideConstituentIndex(const std::string& name) {
  if (!TideDbOpen()) return -1;
  for (NV_U_INT32 i = 0; i < g_header.constituents; ++i) {
    if (name == get_constituent(static_cast<NV_INT32>(i))) return static_cast<int>(i);
  }
  return -1;
}

double TideSpeed(int index) { return get_speed(index); }

double TideEquilibrium(int index, int year) { return get_equilibrium(index, year - g_header.start_year); }

double TideNodeFactor(int index, int year) { return get_node_factor(index, year - g_header.start_year); }

std::vector<std::pair<std::string, std::string>> TideReferenceStations() {
  std::vector<std::pair<std::string, std::string>> out;
  if (!TideDbOpen()) return out;
  TIDE_STATION_HEADER header{};
  for (NV_INT32 i = 0; get_partial_tide_record(i, &header); ++i) {
    if (header.record_type != REFERENCE_STATION) continue;
    TIDE_RECORD record{};
    if (read_tide_record(i, &record) < 0) continue;
    out.emplace_back(header.name, get_level_units(record.level_units));
  }
  return out;
}

bool TideStation(const std::string& prefix, TideStationConstants_t* out) {
  if (!TideDbOpen()) return false;
  TIDE_STATION_HEADER header{};
  for (NV_INT32 i = 0; get_partial_tide_record(i, &header); ++i) {
    if (std::strncmp(header.name, prefix.c_str(), prefix.size()) != 0) continue;
    TIDE_RECORD record{};
    if (read_tide_record(i, &record) < 0 || header.record_type != REFERENCE_STATION) continue;
    out->name = header.name;
    // The record's meridian is hours and minutes east in libtcd's packing.
    const int meridian = record.zone_offset;
    const int sign = meridian < 0 ? -1 : 1;
    const int m = meridian * sign;
    out->meridianHours = sign * ((m / 100) + (m % 100) / 60.0);
    out->datum = record.datum_offset;
    const char* units = get_level_units(record.level_units);
    out->feet = std::strcmp(units, "feet") == 0;
    out->metres = std::strcmp(units, "meters") == 0;
    out->constituent.clear();
    out->amplitude.clear();
    out->epoch.clear();
    for (NV_U_INT32 c = 0; c < g_header.constituents; ++c) {
      if (record.amplitude[c] == 0.0f) continue;
      out->constituent.push_back(static_cast<int>(c));
      out->amplitude.push_back(record.amplitude[c]);
      out->epoch.push_back(record.epoch[c]);
    }
    return true;
  }
  return false;
}

bool RealStation_t::Load(const std::string& prefix, double zone, std::uint8_t kind) {
  TideStationConstants_t c;
  if (!TideStation(prefix, &c)) return false;
  name = c.name;
  zoneHours = zone;
  meridianHours = c.meridianHours;
  // Currents (knots, knots squared) stay in their own units.
  const double toFeet = c.metres ? 1.0 / tide_feet_to_metres : 1.0;
  datumFeet = c.datum * toFeet;
  for (int row = 0; row < 37; ++row) {
    const int o = TideConstituentIndex(kTideRowNames[row]);
    const auto it = std::find(c.constituent.begin(), c.constituent.end(), o);
    if (it == c.constituent.end()) continue;
    const std::size_t k = static_cast<std::size_t>(it - c.constituent.begin());
    oracle.push_back(o);
    ampFeet.push_back(c.amplitude[k] * toFeet);
    epoch.push_back(c.epoch[k]);
    // The phase moved from the record's meridian to the zone's.
    double kappa = c.epoch[k] + TideSpeed(o) * (zone - c.meridianHours);
    kappa = std::fmod(kappa, 360.0);
    if (kappa < 0) kappa += 360.0;
    tide_constituent_record r{};
    r.phase = static_cast<std::uint32_t>(std::llround(kappa / tide_binary_deg) & 0xFFFFFFFFll);
    r.index = static_cast<std::uint32_t>(row);
    r.amplitude = static_cast<std::uint32_t>(std::llround(c.amplitude[k] * toFeet * 1000.0));
    records.push_back(r);
  }
  datum.field[2] = static_cast<std::int32_t>(std::llround(datumFeet * 1000.0));
  data.kind = kind;
  data.datum = &datum;
  data.latitude = 0;
  data.count = static_cast<std::uint16_t>(records.size());
  data.constituents = records.data();
  return !records.empty();
}

double RealStation_t::Height(double t, bool derivative) const {
  utl_date_type d{};
  const utl_time_type whole = static_cast<utl_time_type>(std::floor(t));
  utl_cnv_date(&d, &whole, utl_cnv_kind_date, 1);
  return HeightOfYear(t, d.year, derivative);
}

double RealStation_t::HeightOfYear(double t, int year, bool derivative) const {
  // The record's epochs count on its meridian's clock.
  const double hours = (t - static_cast<double>(TimeOf(static_cast<unsigned>(year), 1, 1))) / 3600.0 + meridianHours;
  double v = derivative ? 0.0 : datumFeet;
  for (std::size_t i = 0; i < oracle.size(); ++i) {
    const double speed = TideSpeed(oracle[i]);
    const double arg = (speed * hours + TideEquilibrium(oracle[i], year) - epoch[i]) / kRadToDeg;
    const double f = TideNodeFactor(oracle[i], year);
    v += derivative ? -f * ampFeet[i] * speed / kRadToDeg * std::sin(arg) : f * ampFeet[i] * std::cos(arg);
  }
  return v;
}

std::vector<OracleEvent_t> RealStation_t::Events(double from, double to) const {
  std::vector<OracleEvent_t> out;
  double a = from;
  double da = Height(a, true);
  for (double b = from + 360; b <= to; b += 360) {
    const double db = Height(b, true);
    if ((da > 0) != (db > 0)) {
      double lo = a;
      double hi = b;
      for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if ((Height(mid, true) > 0) == (da > 0)) lo = mid;
        else hi = mid;
      }
      const double t = (lo + hi) / 2;
      out.push_back({da > 0 ? 1 : 0, t, Height(t)});
    }
    a = b;
    da = db;
  }
  return out;
}

std::vector<double> RealStation_t::Zeros(double from, double to) const {
  std::vector<double> out;
  double a = from;
  double va = Height(a);
  for (double b = from + 120; b <= to; b += 120) {
    const double vb = Height(b);
    if ((va > 0) != (vb > 0)) {
      double lo = a;
      double hi = b;
      for (int i = 0; i < 14; ++i) {
        const double mid = (lo + hi) / 2;
        if ((Height(mid) > 0) == (va > 0)) lo = mid;
        else hi = mid;
      }
      out.push_back((lo + hi) / 2);
    }
    a = b;
    va = vb;
  }
  return out;
}

}  // namespace uuttest
