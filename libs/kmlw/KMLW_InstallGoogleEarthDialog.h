#pragma once
// "Google Earth required": the prompt shown instead of the view when
// Google Earth is missing. Its first button opens the Google Earth web site
// of the settings (kml::OpenGoogleEarthSite) and ends the dialog with OK;
// Cancel and the close box end it without opening anything.

#include "afx/AFX_Dialog.h"

namespace kmlw {

class InstallGoogleEarthDialog_t : public afx::NoRegDialog_t {
 public:
  static constexpr unsigned kTemplateId = 11651;
  // The buttons' ids, which are also the results of DoModal.
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;

  // Owned by no window, as the prompt stands on its own.
  InstallGoogleEarthDialog_t();

 private:
  void BuildControls();
  void OnVisit(wxCommandEvent& event);
};

}  // namespace kmlw
