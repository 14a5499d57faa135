#pragma once
// The sun and moon tests' reference values: one section of the PyEphem
// script, run at test time, as rows of fields.

#include <string>
#include <vector>

#include "uut/UUT_Time.h"

namespace uuttest {

struct Row_t {
  std::string tag;
  std::vector<std::string> fields;
  double Number(std::size_t i) const;
  bool Missing(std::size_t i) const { return fields.at(i) == "-"; }
};

// Fails the current test (and returns nothing) when the script cannot run.
std::vector<Row_t> Reference(const std::string& section);

// A place in degrees as a position record.
utl_position_type Place(double latDeg, double lonDeg);

// The time of 00:00 of a date.
utl_time_type TimeOf(unsigned year, unsigned month, unsigned day);

constexpr double kRadToDeg = 57.29577951308232;

// a - b in degrees, into (-180, 180].
double AngleDiffDeg(double a, double b);

}  // namespace uuttest
