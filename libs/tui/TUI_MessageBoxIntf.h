#pragma once
// A question to the user, as code below the windows asks it: the interface
// alone, so a library that shows no window can take one (TUI_MessageBox.h has
// the forms that show it). Results are the Win32 button numbers.

#include <string>

namespace tui {

class MessageBoxIntf_t {
 public:
  virtual ~MessageBoxIntf_t() = default;
  virtual int Show(const std::wstring& text, unsigned flags) = 0;
  virtual void ShowNoResult(const std::wstring& text, unsigned flags) = 0;
};

}  // namespace tui
