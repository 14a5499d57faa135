#include "geo/GEO_GridHeading.h"

#include <map>

#include "win/WIN_ResourceString.h"

namespace geo {

GridHeading_t::GridHeading_t(const Datum_t& datum, const Grid_t* grid) : m_datum(datum), m_grid(nullptr) {
  SetGrid(grid);
}

void GridHeading_t::SetGrid(const Grid_t* grid) {
  if (grid == nullptr) throw glo::Assert_t(__FILE__, __LINE__);
  m_grid = grid;
}

double GridHeading_t::GetHeading(const Vector_t& vector) const {
  return NormalizeDegrees(vector.GetBearing() - m_grid->GetConvergence(vector.GetOrigin(), m_datum));
}

const std::wstring GridHeading_t::GetLabel() const {
  static const std::wstring label = win::ResourceString_t(5232, __FILE__, __LINE__).Get();
  return label;
}

const GridDatumBinding_t& GetGridDatumBinding(Grids_t grid) {
  static const std::map<Grids_t, GridDatumBinding_t> table = [] {
    std::map<Grids_t, GridDatumBinding_t> m;
    // Grids with a datum of their own; every other grid takes WGS 84 and
    // lets the user choose.
    const GridDatumBinding_t fixed[] = {
        {kGridBritishNational, kDatumOsgb, false},
        {kGridGaussKrueger, kDatumPotsdam, false},
        {kGridIrishNational, static_cast<Datums_t>(52), false},      // Ireland 1965
        {kGridNewZealand, static_cast<Datums_t>(40), false},         // Geodetic Datum '49
        {kGridSwedish, static_cast<Datums_t>(107), false},           // RT 90
        {kGridSwiss, kDatumCH1903, false},
        {kGridDutch, static_cast<Datums_t>(32), false},              // Dutch
        {kGridFinnish, static_cast<Datums_t>(36), false},            // Finland Hayford
        {kGridQng, static_cast<Datums_t>(103), false},               // Qatar National
        {kGridRt90, kDatumWgs84, false},
        {kGridSwedishSweref99, kDatumEtrs89, false},
    };
    for (int id = 0; id <= kGridLast; ++id) {
      const Grids_t g = static_cast<Grids_t>(id);
      m.emplace(g, GridDatumBinding_t{g, kDatumWgs84, true});
    }
    for (const GridDatumBinding_t& b : fixed) m[b.grid] = b;
    return m;
  }();
  const auto it = table.find(grid);
  if (it == table.end()) throw glo::Assert_t(__FILE__, __LINE__);
  return it->second;
}

}  // namespace geo
