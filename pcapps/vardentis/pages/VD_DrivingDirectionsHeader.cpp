/*
 * Builds the header of the driving directions list by walking a table of column entries in index
 * order and adding each as an autosized column.
 */
#include "pages/VD_DrivingDirectionsHeader.h"

#include "VD_DrivingDirections.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

struct DirectionsColumnSpec_t {
  unsigned heading;  // 0: no heading
  int format;
  int minimumWidth;
};
// An entry's place is its column index, and the page writes a row's cells by the same index, so
// both orders must agree.
constexpr DirectionsColumnSpec_t kDirectionsColumns[kDirectionsColumnCount] = {
    {0, afx::kColumnCenter, 20},   {9099, afx::kColumnLeft, 0},  {9100, afx::kColumnRight, 0},
    {9127, afx::kColumnRight, 0},  {9128, afx::kColumnRight, 0}, {8934, afx::kColumnRight, 0},
    {8976, afx::kColumnRight, 0},  {8954, afx::kColumnLeft, 0},  {9063, afx::kColumnRight, 0}};

}  // namespace

DrivingDirectionsHeader_t::DrivingDirectionsHeader_t(const win::RegKey_t& parentKey)
    : afx::Header_t(parentKey, L"Header", kDirectionsColumnCount) {
  for (int i = 0; i < kDirectionsColumnCount; ++i) {
    const DirectionsColumnSpec_t& spec = kDirectionsColumns[i];
    // The number column has heading 0 and gets an empty text without a resource lookup.
    const std::wstring heading =
        spec.heading == 0 ? std::wstring() : win::ResourceString_t(spec.heading, "DrivingDirectionsHeader", 40).Get();
    AddAutosizeColumn(i, i, heading, spec.format, spec.minimumWidth);
  }
}

}  // namespace vd
