#pragma once
// The user's answer to the print dialog in a test: a file, a range of
// sheets and A4 paper, installed for the scope.

#include <filesystem>
#include <utility>

#include "prtw/PRT_PrintRun.h"

namespace prttest {

class FileAnswer_t : public prt::PrintDialogIntf_t {
 public:
  FileAnswer_t(std::filesystem::path path, unsigned first, unsigned last) : m_path(std::move(path)), m_first(first), m_last(last) {
    prt::SetPrintDialog(this);
  }
  ~FileAnswer_t() override { prt::SetPrintDialog(nullptr); }
  bool Choose(wxWindow*, const wxPrintData&, prt::PrintChoice_t& choice) override {
    ++asked;
    choice.printerName = L"Print to File";
    choice.toFile = true;
    choice.path = choice.portName = m_path.wstring();
    choice.firstSheet = m_first;
    choice.lastSheet = m_last;
    choice.paper = prt::kA4;
    return true;
  }
  int asked = 0;

 private:
  std::filesystem::path m_path;
  unsigned m_first, m_last;
};

}  // namespace prttest
