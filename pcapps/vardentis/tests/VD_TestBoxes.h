#pragma once
// Message boxes of the tests: recorded, never shown, answered from a script
// and with OK once it has run out.

#include <deque>
#include <string>
#include <vector>

#include "win/WIN_MessageBox.h"

namespace vdapptest {

struct Box_t {
  std::wstring text;
  unsigned style;
};

inline std::vector<Box_t>& Boxes() {
  static std::vector<Box_t> boxes;
  return boxes;
}

inline std::deque<int>& BoxAnswers() {
  static std::deque<int> answers;
  return answers;
}

inline int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  Boxes().push_back({text, style});
  if (BoxAnswers().empty()) return win::kIdOk;
  const int answer = BoxAnswers().front();
  BoxAnswers().pop_front();
  return answer;
}

}  // namespace vdapptest
