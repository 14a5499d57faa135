#pragma once
// A user's answer to GTK's own print dialog, given while the dialog runs
// its modal loop: the "Print to File" printer picked with a click, the file
// named in GTK's file chooser by typing, optionally a page range typed, and
// Print (or Cancel) clicked. The steps are taken from a timer, since the
// code that opened the dialog does not return until it closes.
//
// GTK's widgets are reached through the process's own symbols, as in
// RealInput: the build has no GTK headers.

#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/RealInput.h"

namespace vdtest {

class GtkPrintAnswer_t {
 public:
  enum class Button_t { kPrint, kCancel };
  // pages: empty for all pages, else the text typed after "Pages:".
  GtkPrintAnswer_t(std::filesystem::path file, std::string pages = {}, Button_t button = Button_t::kPrint);
  ~GtkPrintAnswer_t();
  GtkPrintAnswer_t(const GtkPrintAnswer_t&) = delete;
  GtkPrintAnswer_t& operator=(const GtkPrintAnswer_t&) = delete;

  // The dialog's last button was pressed.
  bool IsDone() const { return m_step == kSteps; }
  // The step it waits for, for a failing test's message.
  std::string Waiting() const;

 private:
  void OnTick();
  static constexpr int kSteps = 6;
  std::filesystem::path m_file;
  std::string m_pages;
  Button_t m_button;
  RealInput_t m_input;
  wxTimer m_timer;
  int m_step = 0;
  int m_quietTicks = 0;
};

// Whether GTK's print dialog or its file chooser is up.
bool IsGtkPrintDialogShown();

}  // namespace vdtest
