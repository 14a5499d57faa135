/*
 * Builds the header by adding column indexes 0 to 9 in order, each with its heading string from
 * GetTrackPointHeading, which asserts outside that range.
 */
#include "pages/VD_TrackPointsHeader.h"

#include "pages/VD_TrackPoints.h"
#include "win/WIN_ResourceString.h"

namespace vd {

TrackPointsHeader_t::TrackPointsHeader_t(const win::RegKey_t& dialogKey)
    : afx::Header_t(dialogKey, L"Header", kPointColumnCount) {
  for (int column = 0; column < kPointColumnCount; ++column) {
    AddAutosizeColumn(column, column,
                      win::ResourceString_t(GetTrackPointHeading(column), "TrackPointsHeader", __LINE__).Get(), 0, 0);
  }
}

}  // namespace vd
