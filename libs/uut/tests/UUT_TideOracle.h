#pragma once
// The tide tests' oracle: xtide-data's public harmonics file read through
// libtcd (constituent speeds, yearly equilibrium arguments and node factors,
// station constants), and a plain double-precision harmonic sum over them.

#include <string>
#include <utility>
#include <vector>

#include "uut/tide/UUT_TideStation.h"

namespace uuttest {

// The harmonics file's names of the table's rows 0-36.
extern const char* const kTideRowNames[37];

// Opens the harmonics file once; false when it is missing.
bool TideDbOpen();
// Index of a constituent by name, -1 when the file has none of that name.
int TideConstituentIndex(const std::string& name);
double TideSpeed(int index);
// For 1 January 00:00 UTC of the year (equilibrium) and the middle of the
// year (node factor).
double TideEquilibrium(int index, int year);
double TideNodeFactor(int index, int year);

struct TideStationConstants_t {
  std::string name;
  double meridianHours = 0;   // the record's meridian, east positive
  double datum = 0;           // in the record's units
  bool feet = false;
  bool metres = false;        // neither: a current's knots or knots squared
  std::vector<int> constituent;   // oracle indices
  std::vector<double> amplitude;  // feet
  std::vector<double> epoch;      // degrees, on the record's meridian
};

// The names and level units ("feet", "meters", "knots", "knots^2") of the
// file's reference stations, in the file's order.
std::vector<std::pair<std::string, std::string>> TideReferenceStations();

// The first station whose name starts with the text; false when none.
bool TideStation(const std::string& prefix, TideStationConstants_t* out);

struct OracleEvent_t {
  int kind;      // 1 high, 0 low
  double time;   // seconds on the library's scale, UTC
  double feet;
};

// A station of the harmonics file as station data (rows 0-36 only), and the
// oracle's sum over the same constituents.
struct RealStation_t {
  std::string name;
  double zoneHours = 0;  // standard time, east positive
  double meridianHours = 0;  // the record's, east positive
  double datumFeet = 0;
  std::vector<int> oracle;
  std::vector<double> ampFeet;
  std::vector<double> epoch;
  std::vector<tide_constituent_record> records;
  tide_datum_record datum{};
  tide_station_data data{};

  // Loads the first reference station whose name starts with the prefix,
  // with its phases moved to the zone's meridian.
  bool Load(const std::string& prefix, double zone, std::uint8_t kind = 0);
  // Feet at a UTC time, with the equilibrium arguments of its year; the
  // derivative in feet per hour.
  double Height(double t, bool derivative = false) const;
  // The same with the equilibrium arguments and node factors of a given year
  // carried on across its end.
  double HeightOfYear(double t, int year, bool derivative = false) const;
  // Extrema between two UTC times: sign changes of the derivative on a
  // six-minute grid, halved down to a second.
  std::vector<OracleEvent_t> Events(double from, double to) const;
  // Zeros (a current's slack waters) between two UTC times: sign changes
  // of the value on a two-minute grid, halved to a hundredth of a second.
  std::vector<double> Zeros(double from, double to) const;
};

}  // namespace uuttest
