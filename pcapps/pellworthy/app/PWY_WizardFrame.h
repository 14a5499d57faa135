#pragma once
// The wizard frame: one modal dialog (template 202) with the banner down
// its side. A stand-in until the wizard's sheet and pages come: it says the
// wizard is not built yet and offers Cancel.

#include "afx/AFX_Dialog.h"

namespace app {

inline constexpr unsigned kWizardFrameTemplate = 202;
inline constexpr unsigned kBannerBitmap = 105;
inline constexpr unsigned kProgramIcon = 106;
inline constexpr int kIdcBanner = 1001;
inline constexpr int kIdcWizardText = 1002;
inline constexpr unsigned kWizardStandInMessage = 60100;

class WizardFrame_t : public afx::NoRegDialog_t {
 public:
  WizardFrame_t();
  void OnInitDialog() override;
  // A later copy of the program asked: the wizard is restored when it is
  // minimised and raised above the other windows.
  void BringForward();
};

}  // namespace app
