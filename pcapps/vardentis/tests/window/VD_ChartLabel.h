#pragma once
// The name of a feature of the kit's marine chart as the chart labels it,
// read apart from the program's map window (for a choice among the
// features under the pointer).

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"

namespace vdapptest {

// The label's full text at the chart's most detailed level there.
inline std::wstring ChartLabelText(const geo::Position_t& at, std::uint32_t label) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseMarineProductKey);
  factory.OpenBaseMap(at, 20, L"");
  mpl::Map_t chart;
  factory.OpenMapAt(chart, at, L"", 24);
  return chart.GetLabelText(label, 0x0800);
}

}  // namespace vdapptest
