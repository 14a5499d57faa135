/*
 * Runs an external Python script for one named section and turns its text output into rows, and
 * supplies the conversions the tests need around it: degrees to integer angles, dates to times,
 * and angle differences wrapped to one turn.
 */
#include "UUT_Reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "support/TestProcess.h"
#include "support/TestEnv.h"

namespace uuttest {

double Row_t::Number(std::size_t i) const { return std::stod(fields.at(i)); }

std::vector<Row_t> Reference(const std::string& section) {
  const vdtest::ProgramResult_t r = vdtest::RunProgram({UUT_PYTHON3, vdtest::SourcePath(UUT_ORACLE_SCRIPT).string(), section});
  std::vector<Row_t> rows;
  if (!r.started || r.exitCode != 0) {
    ADD_FAILURE() << "the PyEphem reference (python3-ephem) did not run: " << r.errors;
    return rows;
  }
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Row_t row;
    if (!(words >> row.tag)) continue;
    for (std::string w; words >> w;) row.fields.push_back(w);
    rows.push_back(std::move(row));
  }
  EXPECT_FALSE(rows.empty()) << section;
  return rows;
}

utl_position_type Place(double latDeg, double lonDeg) {
  utl_position_type p{};
  // Half a turn is 2^31 units, so 45 degrees becomes 536870912. Longitude 180 gives 2^31 itself,
  // which the cast wraps to -2^31, the same meridian.
  p.lat = static_cast<std::int32_t>(std::llround(latDeg / 180.0 * 2147483648.0));
  p.lon = static_cast<std::int32_t>(std::llround(lonDeg / 180.0 * 2147483648.0));
  return p;
}

utl_time_type TimeOf(unsigned year, unsigned month, unsigned day) {
  const utl_date_type date{static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                           static_cast<std::uint16_t>(year)};
  utl_time_type t = 0;
  EXPECT_TRUE(utl_cnv_table[utl_cnv_kind_date](&t, &date, utl_cnv_kind_date, 0));
  return t;
}

double AngleDiffDeg(double a, double b) {
  // fmod leaves d between -360 and 360, so one correction is enough: 350 - 10 = 340 becomes -20.
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

}  // namespace uuttest
