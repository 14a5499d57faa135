#pragma once
// The print unit: the page geometry and the printer fonts of a print run,
// the pagination of its jobs into one set of pages and the printing of any
// page with its header and footer. All lengths are printer device units.

#include <vector>

#include "gdi/pc/GDI_LogFont.h"
#include "prt/PRT_Pages.h"
#include "prt/PRT_PrintJob.h"

namespace prt {

class PrintUnit_t {
 public:
  int GetColumnInset() const { return m_columnInset; }
  int GetRowInset() const { return m_rowInset; }
  int GetTopMargin() const { return m_topMargin; }
  int GetLeftMargin() const { return m_leftMargin; }
  int GetBottomMargin() const { return m_bottomMargin; }
  int GetRightMargin() const { return m_rightMargin; }

  // The jobs (not owned) must live and stay as they are until the last page
  // is printed. The fonts are the description at the size (normal) and bold
  // at 1.2 times it; then the jobs are paginated.
  void Setup(const std::vector<PrintJob_t*>& jobs, PrintDc_t& dc, const LOGFONTW& font, int points);
  // Every job in turn, each starting the top margin below where the one
  // before it ended, in the normal font.
  void PaginateJobs(PrintDc_t& dc);
  // The bands and every job's part of the page; nothing for a page not in
  // the set.
  void PrintPage(PrintDc_t& dc, unsigned page, const HeaderFooter_t& header, const HeaderFooter_t& footer);
  bool HasPage(unsigned page) const { return m_pageSet.count(page) != 0; }
  const PageSet_t& GetPageSet() const { return m_pageSet; }
  // The printed sheets, one for every page of the set.
  unsigned GetSheetCount() const { return static_cast<unsigned>(m_pageSet.size()); }

  // Left text at left, right text ending rightMargin before the page's
  // right edge, centre text in the bold font centred between the two; all
  // at top (0 when absent).
  void DrawBand(PrintDc_t& dc, const HeaderFooter_t& band) const;
  // The band with its top at the page height less the text's height and
  // the bottom margin.
  void DrawFooter(PrintDc_t& dc, const HeaderFooter_t& band) const;

  const LOGFONTW& GetNormalFont() const { return m_normalFont; }
  const LOGFONTW& GetBoldFont() const { return m_boldFont; }
  int GetNormalPoints() const { return m_normalPoints; }
  int GetBoldPoints() const { return m_boldPoints; }

 private:
  int m_columnInset = 40;
  int m_rowInset = 30;
  int m_topMargin = 400;
  int m_leftMargin = 100;
  int m_bottomMargin = 300;
  int m_rightMargin = 100;
  std::vector<PrintJob_t*> m_jobs;
  PageSet_t m_pageSet;
  LOGFONTW m_normalFont{};
  LOGFONTW m_boldFont{};
  int m_normalPoints = 0;
  int m_boldPoints = 0;
};

}  // namespace prt
