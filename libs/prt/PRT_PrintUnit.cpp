/*
 * Runs several jobs as one document. Setup stores the jobs, builds the fonts and paginates,
 * passing each job the state the one before it returned; PrintPage then lets every job draw its
 * share between header and footer. Layout and printing select the same normal font, so measured
 * sizes hold on paper.
 */
#include "prt/PRT_PrintUnit.h"

#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintDc.h"

namespace prt {

namespace {

// Selects a font for the scope and puts the one before it back.
class FontScope_t {
 public:
  // SelectFont answers the font it replaces, which the destructor selects again, also when a job
  // throws.
  FontScope_t(PrintDc_t& dc, const LOGFONTW& font) : m_dc(dc), m_previous(dc.SelectFont(font)) {}
  ~FontScope_t() { m_dc.SelectFont(m_previous); }
  FontScope_t(const FontScope_t&) = delete;
  FontScope_t& operator=(const FontScope_t&) = delete;

 private:
  PrintDc_t& m_dc;
  LOGFONTW m_previous;
};

// Only remembers the alignment; the code in its scope may change it freely.
class AlignScope_t {
 public:
  explicit AlignScope_t(PrintDc_t& dc) : m_dc(dc), m_previous(dc.GetTextAlign()) {}
  ~AlignScope_t() { m_dc.SetTextAlign(m_previous); }
  AlignScope_t(const AlignScope_t&) = delete;
  AlignScope_t& operator=(const AlignScope_t&) = delete;

 private:
  PrintDc_t& m_dc;
  unsigned m_previous;
};

}  // namespace

void PrintUnit_t::Setup(const std::vector<PrintJob_t*>& jobs, PrintDc_t& dc, const LOGFONTW& font, int points) {
  m_jobs = jobs;
  m_normalPoints = points;
  m_normalFont = CreatePrintFont(dc, font, points);
  LOGFONTW bold = font;
  bold.lfWeight = 700;
  // The fraction is dropped: 12 points give 14, not 14.4.
  m_boldPoints = static_cast<int>(float(points) * 1.2f);
  m_boldFont = CreatePrintFont(dc, bold, m_boldPoints);
  PaginateJobs(dc);
}

void PrintUnit_t::PaginateJobs(PrintDc_t& dc) {
  m_pageSet.clear();
  FontScope_t font(dc, m_normalFont);
  PageState_t state;
  for (PrintJob_t* job : m_jobs) {
    glo::Assert(job != nullptr, "PRT_PrintUnit", 77);
    // The range counts pass on unchanged, so a job can start on the page where the last one ended:
    // after an end at 2000 it starts at 2400.
    state = job->Paginate(dc, *this, {state.rowRanges, state.columnRanges, state.y + m_topMargin}, m_pageSet);
  }
}

void PrintUnit_t::PrintPage(PrintDc_t& dc, unsigned page, const HeaderFooter_t& header,
                            const HeaderFooter_t& footer) {
  if (!HasPage(page)) return;
  FontScope_t font(dc, m_normalFont);
  DrawBand(dc, header);
  for (PrintJob_t* job : m_jobs) job->Print(dc, page);
  DrawFooter(dc, footer);
}

void PrintUnit_t::DrawBand(PrintDc_t& dc, const HeaderFooter_t& band) const {
  const int width = dc.GetHorzRes();
  const int y = band.top.IsSet() ? band.top.Get() : 0;
  const int x = band.left.IsSet() ? band.left.Get() : 0;
  const int r = band.rightMargin.IsSet() ? band.rightMargin.Get() : 0;
  AlignScope_t align(dc);
  if (band.leftText.IsSet()) {
    dc.SetTextAlign(kTaLeft);
    dc.TextOut(x, y, band.leftText.Get());
  }
  if (band.rightText.IsSet()) {
    dc.SetTextAlign(kTaRight);
    dc.TextOut(width - r, y, band.rightText.Get());
  }
  if (band.centreText.IsSet()) {
    FontScope_t bold(dc, m_boldFont);
    dc.SetTextAlign(kTaCenter);
    // With x 100, width 5000 and r 100 the centre is 2500.
    dc.TextOut((x + width - r) / 2, y, band.centreText.Get());
  }
}

void PrintUnit_t::DrawFooter(PrintDc_t& dc, const HeaderFooter_t& band) const {
  const int height = dc.GetVertRes();
  int textHeight = 0;
  // The first text present, from left to right, gives the height; without any it is 0.
  for (const auto* text : {&band.leftText, &band.centreText, &band.rightText}) {
    if (text->IsSet()) {
      textHeight = dc.GetTextExtent(text->Get()).cy;
      break;
    }
  }
  HeaderFooter_t placed = band;
  // Replaces any top the caller set: height 6600, text 80 and margin 150 give 6370.
  placed.top = height - textHeight - (band.bottomMargin.IsSet() ? band.bottomMargin.Get() : 0);
  DrawBand(dc, placed);
}

}  // namespace prt
