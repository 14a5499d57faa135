#pragma once
// "Printing" (dialog 30722): the modeless box shown while a print run sends
// its pages, with the document, the page being printed, the printer and the
// port line ("on <port>", or "to <file>" when printing to a file). Its Cancel
// sets the flag the print run asks between pages.

#include <string>

#include "afx/AFX_Dialog.h"

namespace prt {

class PrintingDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 30722;
  static constexpr int kIdCancel = 2;
  static constexpr int kIdDocument = 201;
  static constexpr int kIdPrinter = 202;
  static constexpr int kIdPort = 203;
  static constexpr int kIdPage = 204;
  static constexpr unsigned kTextOnPort = 61504;  // "on %1"
  static constexpr unsigned kTextToFile = 61513;  // "to %1"

  // Shown at once, centred on the parent; the cancel flag starts cleared.
  PrintingDialog_t(wxWindow* parent, const std::wstring& documentName, const std::wstring& printerName,
                   const std::wstring& portName, unsigned portFormatId);

  void OnInitDialog() override;
  virtual void OnCancel();
  // "Page <n>" (61507).
  void SetPage(unsigned page);
  bool IsCancelled() const { return m_cancelled; }

 private:
  void BuildControls();

  std::wstring m_documentName;
  std::wstring m_printerName;
  std::wstring m_portName;
  unsigned m_portFormatId;
  bool m_cancelled = false;
};

}  // namespace prt
