#pragma once
// Message boxes of the tests: recorded, answered with OK, never shown.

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

inline int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  Boxes().push_back({text, style});
  return win::kIdOk;
}

}  // namespace vdapptest
