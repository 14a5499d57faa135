#include "geo/GEO_Grid.h"

#include "glo/GLO_Exception.h"

namespace geo {

GridLines_t Grid_t::GetGridLines(const Box_t& /*box*/, std::uint32_t /*spacing*/, const Datum_t& /*datum*/) const {
  throw glo::Assert_t("GEO_Grid", 123);
}

std::wstring Grid_t::GetName() const { return GetGridName(GetId()); }

}  // namespace geo
