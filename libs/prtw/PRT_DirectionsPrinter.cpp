/*
 * Turns a route's directions into a grid job and, when there is free text, a text job, then hands
 * both to PrintJobs as a single run. Print refills the member jobs and passes the member unit on,
 * so the getters show what the latest call left behind. Content is checked before any dialog
 * opens, and PrintJobs' result goes straight back to the caller.
 */
#include "prtw/PRT_DirectionsPrinter.h"

#include "glo/GLO_Exception.h"
#include "glo/GLO_Time.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Locale.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_UserTimeFormat.h"

namespace prt {

namespace {

constexpr unsigned kTextNoData = 8935;
constexpr unsigned kTextRouteHeader = 8942;  // "Route: "
constexpr unsigned kTextPageFooter = 8943;  // "Page %1$@"
constexpr int kDirectionsPoints = 10;

// Today in the user's time settings: the computer's local date while
// "UseLocalTime" is on, else the date at "UserUtcOffset".
std::wstring Today() { return win::MakeUserDateTimeFormat(glo::Time_t(), win::GetDateTimeLocale())->GetDate(); }

}  // namespace

DirectionsPrinter_t::DirectionsPrinter_t() : m_grid(true, kPaletteWhite, {}) {}

PrintResult_t DirectionsPrinter_t::Print(wxWindow* parent, const Directions_t& directions, const wxPrintData& start) {
  m_grid.Clear();
  m_text.Clear();
  std::size_t column = 0;
  for (std::size_t i = 0; i < directions.columns.size(); ++i) {
    const DirectionsColumn_t& c = directions.columns[i];
    if (c.width == 0) continue;
    GridTrack_t track;
    track.alignment = ToTextAlignment(c.format);
    m_grid.AddColumn(track);
    // Here i counts source columns and column the visible ones. Widths 50, 0, 80 give grid columns
    // 0 and 1, filled from row[0] and row[2]. A row too short for i adds an empty cell, so the
    // grid's columns keep equal numbers of body cells.
    m_grid.AddHeaderCell(column, {c.header});
    for (const auto& row : directions.rows) m_grid.AddBodyCell(column, {i < row.size() ? row[i] : std::wstring()});
    ++column;
  }
  // Rows whose columns all have width 0 end here too, as nothing would be visible.
  if (directions.rows.empty() || column == 0) {
    win::ShowMessageBox(win::ResourceString_t(kTextNoData, __FILE__, __LINE__).Get(), win::kMbOk);
    return PrintResult_t::kCancelled;
  }
  std::vector<PrintJob_t*> jobs = {&m_grid};
  if (!directions.freeText.empty()) {
    m_text.AppendText(directions.freeText);
    jobs.push_back(&m_text);
  }
  PrintRequest_t request;
  request.documentName = DirectionsDocumentName(directions.routeName);
  request.font = directions.listFont;
  request.points = kDirectionsPoints;
  request.header.left = 100;
  request.header.centreText = win::ResourceString_t(kTextRouteHeader, __FILE__, __LINE__).Get() + directions.routeName;
  request.header.rightText = Today();
  request.header.rightMargin = 100;
  // The number shown is the sheet's place in the run, not the page number a job uses.
  request.footer = [](unsigned sheet, unsigned) {
    HeaderFooter_t footer;
    footer.rightText =
        win::ResourceString_t(kTextPageFooter, __FILE__, __LINE__).Format(std::to_wstring(sheet), __FILE__, __LINE__);
    footer.rightMargin = 100;
    footer.bottomMargin = 150;
    return footer;
  };
  return PrintJobs(parent, m_unit, jobs, request, start);
}

}  // namespace prt
