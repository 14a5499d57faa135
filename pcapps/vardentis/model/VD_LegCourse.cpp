/*
 * Formats a leg's course through the current heading setting.
 */
#include "VD_LegCourse.h"

#include "geo/GEO_Heading.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"

namespace vd {

std::wstring FormatLegCourse(const geo::Vector_t& leg) {
  std::wstring text;
  try {
    geo::GetSettings().GetCurrentHeading().Format(text, leg, 0);
  } catch (const glo::OutOfRange_t&) {
    // Drops whatever Format wrote to the text before it threw.
    return {};
  }
  return text;
}

}  // namespace vd
