// The length of a year for the calendar of the sun, moon and tide library.

#include "mpl/MDB_pub_calc.h"

std::uint16_t MDB_days_in_year(const MDB_date_type& date) {
  const unsigned y = date.year;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return leap ? 366 : 365;
}
