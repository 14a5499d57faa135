#pragma once
// The About box (template 100): the program's picture with the version and
// build texts, and the buttons Close, "Copyright Info..." and "USB Driver
// Versions..."; and the Copyright Info dialog (template 227).

#include <memory>

#include "afx/AFX_Dialog.h"
#include "gdi/GDI_DibSection.h"

namespace vd {

// The dialogs that follow one another from Help stand over the middle of
// the main window (the screen's without one).
void CentreOnMainWindow(wxWindow& window);

class AboutDialog_t : public afx::NoRegDialog_t {
 public:
  enum : int { kCopyrightInfo = 2627, kUsbDriverVersions = 2625 };
  explicit AboutDialog_t(wxWindow* parent);
  void OnInitDialog() override;
  // The height the template gives the dialog before the picture is added.
  int GetTemplateHeight() const { return m_templateHeight; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnUsbDriverVersions();
  void OnCopyrightInfo();

  std::unique_ptr<gdi::DibSection_t> m_banner;
  int m_templateHeight = 0;
};

class CopyrightDialog_t : public afx::NoRegDialog_t {
 public:
  enum : int { kNotice = 1474 };
  explicit CopyrightDialog_t(wxWindow* parent);
  void OnInitDialog() override;
};

}  // namespace vd
