#pragma once
// The nine columns of the driving directions list, kept under
// "Driving Directions\Header": each fitted to its contents at the first
// filling only, the untitled number column no narrower than 20.

#include "afx/AFX_Header.h"
#include "win/WIN_RegKey.h"

namespace vd {

class DrivingDirectionsHeader_t : public afx::Header_t {
 public:
  explicit DrivingDirectionsHeader_t(const win::RegKey_t& parentKey);
};

}  // namespace vd
