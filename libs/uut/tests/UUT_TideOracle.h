#pragma once
// The tide tests' oracle: xtide-data's public harmonics file read through
// libtcd (constituent speeds, yearly equilibrium arguments and node factors,
// station constants), and a plain double-precision harmonic sum over them.

#include <map>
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

// The kinds of station the sum stands for: heights, reversing currents in
// knots, and currents whose constants give the square of the speed.
enum class SumKind_t { kTide, kKnots, kSquared };

struct SumTurn_t {
  int kind;     // 1 high or flood maximum, 0 low or ebb maximum, 2 slack
  double time;  // station clock, library seconds
};

// One year's terms of the sum: amplitude times node factor, speed in
// radians a second, phase at 1 January 00:00 UTC of the year.
struct SumYear_t {
  double utc0 = 0;
  std::vector<double> amp, omega, phase;
};

// The harmonic sum of a station on its own clock, with the library's rule
// for the tables' years: 1 January still on the old year's, handing over
// between 23:30 and 00:30 with the weight E = 1/2 + (15 z - 10 z^3 + 3 z^5)
// / 16. Knots-squared stations give the signed root of datum + sum; where
// the years blend, the roots blend. The amplitudes and the datum are the
// station data's (thousandths).
class StationSum_t {
 public:
  StationSum_t(const RealStation_t& s, double zone, SumKind_t kind);

  // Whether the value at two times differs by so little that a turn at
  // the one may be listed at the other: the top of a flat turn.
  bool Level(double a, double b) const;

  // Whether the rate (or the value) comes close to 0 within `reach` of a
  // time without changing sign: a stand of the tide, or a current that only
  // grazes slack water, where the library's tables and the sum's may differ
  // on whether it turns.
  bool Grazes(double local, double reach, bool value) const;

  // Value and rate per hour at a station-clock time.
  void At(double local, double* v, double* r) const;

  // Turns of the value (and, for currents, its zeros) between two
  // station-clock times: sign changes on a six-minute grid, each placed by
  // regula falsi on the sum itself. Where the rate (or the value) comes
  // close to 0 at a grid point without changing sign, as at a stand of
  // the tide, two turns may lie between two points: the cells either side
  // are searched again every twenty seconds.
  std::vector<SumTurn_t> Turns(double from, double to) const;

 private:
  static int YearOf(double local);

  // 2 January 00:00 of the year, station clock.
  double SeamOf(int y) const;

  const SumYear_t& Year(int y) const;

  // The station's value and rate from the plain sum and its rate.
  void Shape(double sum, double rate, double* v, double* r) const;

  void Plain(const SumYear_t& t, double utc, double* v, double* r) const;

  // The sign changes between two grid points every twenty seconds.
  void SearchAgain(double a, double b, bool rate, bool value, std::vector<SumTurn_t>* out) const;

  // Where the rate (turn) or the value (slack) changes sign between a and b.
  double Place(double a, double b, bool turn) const;

  const RealStation_t& m_s;
  double m_zone;
  SumKind_t m_kind;
  double m_nearRate = 0, m_nearValue = 0;
  mutable std::map<int, SumYear_t> m_years;
  mutable std::map<int, double> m_seams;
};

}  // namespace uuttest
