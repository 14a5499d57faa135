#pragma once
// Headings against grid north of a position format, and the datum that goes
// with each position format.

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_Heading.h"

namespace geo {

class GridHeading_t : public Heading_t {
 public:
  // The datum is copied; the grid is not owned and must outlive the heading
  // (a null grid is a failed internal check).
  GridHeading_t(const Datum_t& datum, const Grid_t* grid);
  double GetHeading(const Vector_t& vector) const override;
  Headings_t GetKind() const override { return kHeadingGrid; }
  const std::wstring GetLabel() const override;
  std::string GetNarrowLabel() const override { return "grid"; }

  const Datum_t& GetDatum() const { return m_datum; }
  const Grid_t* GetGrid() const { return m_grid; }
  // The program-wide grid heading follows the position format in effect.
  void SetDatum(const Datum_t& datum) { m_datum = datum; }
  void SetGrid(const Grid_t* grid);

 private:
  Datum_t m_datum;
  const Grid_t* m_grid;
};

// The datum of a position format and whether the user may choose another.
struct GridDatumBinding_t {
  Grids_t grid;
  Datums_t datum;
  bool selectable;
};

// The binding of a grid identifier; an identifier outside the table is a
// failed internal check (glo::Assert_t).
const GridDatumBinding_t& GetGridDatumBinding(Grids_t grid);

}  // namespace geo
