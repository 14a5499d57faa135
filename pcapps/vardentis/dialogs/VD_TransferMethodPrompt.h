#pragma once
// The notice before Receive From Device fills a document that already holds
// data (template 218): everything received is added to the document. OK
// goes on, Cancel backs out; "Don't show this again" with OK switches the
// notice off ("ShowNewTransferMethodPrompt"), with Cancel it changes nothing.

#include <wx/dialog.h>

namespace vd {

class TransferMethodPrompt_t : public wxDialog {
 public:
  static constexpr unsigned kTemplateId = 218;
  static constexpr int kIdText = 1452;
  static constexpr int kIdDontShowAgain = 1453;

  TransferMethodPrompt_t();

  int DoModal() { return ShowModal(); }

 private:
  void BuildControls();
  void OnInit(wxInitDialogEvent& event);
  void OnOk();
};

}  // namespace vd
