#pragma once
// The ten columns of the track dialog's points list, kept under the
// dialog's key in "Header"; every column starts fitted to its contents.

#include "afx/AFX_Header.h"
#include "win/WIN_RegKey.h"

namespace vd {

class TrackPointsHeader_t : public afx::Header_t {
 public:
  explicit TrackPointsHeader_t(const win::RegKey_t& dialogKey);
};

}  // namespace vd
