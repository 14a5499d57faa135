#include "UUT_TideOracle.h"

#include <tcd.h>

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
    out->feet = std::strcmp(get_level_units(record.level_units), "feet") == 0;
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

}  // namespace uuttest
