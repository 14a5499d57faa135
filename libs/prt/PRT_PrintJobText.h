#pragma once
// A block of plain text printed line under line: tabs become four blanks,
// lines end at a carriage return, a line feed or both, and a line too wide
// for the sheet breaks at its last blank (inside a word when it has none).
// A full page continues at the top margin of the next one.

#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "prt/PRT_PrintJob.h"

namespace prt {

struct TextLine_t {
  std::wstring text;
  int x = 0;
  int y = 0;
};

// Every tab replaced by n blanks.
std::wstring ExpandTabs(const std::wstring& text, int n);
// The next line of the text from position, which moves past it. Every line
// takes at least one character, so a character wider than the whole line
// still moves on.
std::wstring BreakLine(PrintDc_t& dc, const std::wstring& text, std::size_t& position, int width);

class PrintJobText_t : public PrintJob_t {
 public:
  void AppendText(const std::wstring& text);
  bool IsEmpty() const;
  void Clear();

  void Print(PrintDc_t& dc, unsigned page) override;
  PageState_t Paginate(PrintDc_t& dc, const PrintUnit_t& unit, const PageState_t& state,
                       PageSet_t& pageSet) override;

  const std::vector<TextLine_t>& GetLines() const { return m_lines; }
  const Pages_t& GetPages() const { return m_pages; }

 private:
  glo::Optional_t<std::wstring> m_text;
  std::vector<TextLine_t> m_lines;
  Pages_t m_pages;
};

}  // namespace prt
