/*
 * Translates a column's list format into the alignment PrintDc_t works with, as the numbers
 * differ: right is 1 there and 2 here.
 */
#include "prt/PRT_Directions.h"

#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintDc.h"

namespace prt {

std::uint32_t ToTextAlignment(int listFormat) {
  switch (listFormat) {
    case kListFormatLeft: return kTaLeft;
    case kListFormatRight: return kTaRight;
    case kListFormatCentre: return kTaCenter;
    default: throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
}

}  // namespace prt
