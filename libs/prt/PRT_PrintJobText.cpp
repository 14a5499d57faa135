/*
 * Turns one string into placed lines and prints them by page. Paginate expands the tabs and lets
 * BreakLine take line after line from a running position; the lines go to m_lines and the index
 * where a page breaks goes to m_pages. Print draws from these two alone, so it needs Paginate
 * first. Widths depend on the font selected in dc.
 */
#include "prt/PRT_PrintJobText.h"

#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintDc.h"
#include "prt/PRT_PrintUnit.h"

namespace prt {

// A fixed replacement, not a tab stop: with n = 4, one tab gives four blanks in any column. n must
// not be negative, as it becomes an unsigned count.
std::wstring ExpandTabs(const std::wstring& text, int n) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (c == L'\t') out.append(static_cast<std::size_t>(n), L' ');
    else out += c;
  }
  return out;
}

std::wstring BreakLine(PrintDc_t& dc, const std::wstring& text, std::size_t& position, int width) {
  std::wstring line;
  if (position >= text.size()) return line;
  bool tooWide = false;
  while (position < text.size()) {
    const wchar_t c = text[position];
    if (c == L'\r') {
      // A carriage return with its line feed is one break; taken singly they would add an empty
      // line.
      position += position + 1 < text.size() && text[position + 1] == L'\n' ? 2 : 1;
      return line;
    }
    if (c == L'\n') {
      position += 1;
      return line;
    }
    line += c;
    ++position;
    // A line exactly as wide as the limit already counts as too wide.
    if (dc.GetTextExtent(line).cx >= width) {
      tooWide = true;
      break;
    }
  }
  if (!tooWide) return line;
  if (line.empty() || glo::IsSpace(line.back())) return line;
  std::size_t blank = line.size();
  while (blank > 0 && !glo::IsSpace(line[blank - 1])) --blank;
  if (blank == 0) {
    // The character that did not fit begins the next line, unless it is the
    // line's only one: a line takes at least one character.
    if (line.size() > 1) {
      line.pop_back();
      --position;
    }
    return line;
  }
  // The blank at blank - 1 and what follows it leave the line; the next one
  // starts after the blank.
  position -= line.size() - blank;
  // If "one two" overflows at its last letter, blank is 4: position goes back 3 to the "t" and the
  // line becomes "one".
  line.resize(blank - 1);
  return line;
}

// Joined without a separator, so the caller supplies any line break.
void PrintJobText_t::AppendText(const std::wstring& text) {
  if (IsEmpty()) m_text = text;
  else m_text = m_text.Get() + text;
}

bool PrintJobText_t::IsEmpty() const { return !m_text.IsSet() || m_text.Get().empty(); }

void PrintJobText_t::Clear() {
  m_text = glo::Optional_t<std::wstring>();
  m_lines.clear();
}

void PrintJobText_t::Print(PrintDc_t& dc, unsigned page) {
  int rowFirst = 0, rowEnd = 0, columnFirst = 0, columnEnd = 0;
  if (!m_pages.Lookup(page, rowFirst, rowEnd, columnFirst, columnEnd)) return;
  for (int i = rowFirst; i < rowEnd && i < static_cast<int>(m_lines.size()); ++i) {
    dc.TextOut(m_lines[i].x, m_lines[i].y, m_lines[i].text);
  }
}

PageState_t PrintJobText_t::Paginate(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                                     PageSet_t& pageSet) {
  glo::Assert(m_text.IsSet(), "PRT_PrintJobText", 214);
  m_text = ExpandTabs(m_text.Get(), 4);
  const std::wstring& text = m_text.Get();
  const int lineHeight = dc.GetTextExtent(text).cy;
  const int width = dc.GetHorzRes() - unit.GetLeftMargin() - unit.GetRightMargin();
  const int x = unit.GetLeftMargin();
  const int limit = dc.GetVertRes() - unit.GetBottomMargin();
  m_pages.Reset(state.rowRanges, state.columnRanges);
  std::size_t position = 0;
  int index = 0;
  int y = state.y;
  while (position < text.size()) {
    std::wstring line = BreakLine(dc, text, position, width);
    if (limit < y + lineHeight) {
      m_pages.StartRowRange(index);
      y = unit.GetTopMargin();
    }
    m_lines.push_back({std::move(line), x, y});
    ++index;
    y += lineHeight;
  }
  m_pages.CloseColumnRange(1);
  m_pages.CloseRowRange(index);
  m_pages.RegisterPages(pageSet);
  return {static_cast<unsigned>(m_pages.GetRowRanges().size()), static_cast<unsigned>(m_pages.GetColumnRanges().size()),
          y};
}

}  // namespace prt
