#pragma once
// The tide tests' oracle: xtide-data's public harmonics file read through
// libtcd (constituent speeds, yearly equilibrium arguments and node factors,
// station constants), and a plain double-precision harmonic sum over them.

#include <string>
#include <vector>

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
  bool feet = false;          // else metres
  std::vector<int> constituent;   // oracle indices
  std::vector<double> amplitude;  // feet
  std::vector<double> epoch;      // degrees, on the record's meridian
};

// The first station whose name starts with the text; false when none.
bool TideStation(const std::string& prefix, TideStationConstants_t* out);

}  // namespace uuttest
