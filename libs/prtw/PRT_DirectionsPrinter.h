#pragma once
// The printing of a route's driving directions, as the directions page will
// call it: the list's visible columns and rows as a grid with grid lines,
// the route's free text after it, "Route: <name>" and today's date at the
// top of every sheet and "Page <n>" at its foot.

#include "prt/PRT_Directions.h"
#include "prt/PRT_PrintJobGrid.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"
#include "prtw/PRT_PrintRun.h"

namespace prt {

class DirectionsPrinter_t {
 public:
  DirectionsPrinter_t();

  // Without rows: "There is no data to print." (8935) and nothing else.
  PrintResult_t Print(wxWindow* parent, const Directions_t& directions, const wxPrintData& start);

  const PrintJobGrid_t& GetGrid() const { return m_grid; }
  const PrintJobText_t& GetText() const { return m_text; }
  const PrintUnit_t& GetUnit() const { return m_unit; }

 private:
  PrintJobGrid_t m_grid;
  PrintJobText_t m_text;
  PrintUnit_t m_unit;
};

}  // namespace prt
