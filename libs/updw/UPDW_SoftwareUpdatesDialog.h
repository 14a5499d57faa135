#pragma once
// Dialog 9802, "Software Update Available": what the offered build is, what
// changed, and whether to install it. "Yes" saves the documents, downloads
// the installer, checks it and puts it in place.

#include <exception>
#include <string>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_SizeGrip.h"
#include "upd/UPD_Update.h"
#include "updw/UPDW_Updater.h"
#include "win/WIN_TempFile.h"

namespace upd {

enum : int {
  kIddSoftwareUpdates = 9802,
  kIdcUpdateInformation = 9803,
  kIdcChangeDescription = 9804,
  kIdcUpdateQuestion = 9806,
  kIdcChangesLabel = 9820,
};

// LF becomes CR LF, so that a text control shows every line (an existing
// CR LF gains a second CR).
std::wstring ToDialogLineBreaks(const std::wstring& text);
// String 9811 for the offered build: the size in bytes as the file-size
// text writes it and the time at 4608 bytes a second as the long duration.
std::wstring GetInformationText(const UpdateAvailability_t& outcome);

class SoftwareUpdatesDialog_t : public afx::Dialog_t {
 public:
  // The outcome must offer exactly one build.
  SoftwareUpdatesDialog_t(const UpdateAvailability_t& outcome, SaveAllModifiedFunction_t saveAllModified,
                          wxWindow* parent = nullptr);
  ~SoftwareUpdatesDialog_t() override;

  void OnInitDialog() override;
  using wxDialog::Layout;
  void Layout(const afx::Size_t& newClientSize) override;

  // After "Yes": whether the installer is in place.
  bool HasDownloadedFile() const { return m_installed; }
  // A failure of "Yes", for the updater to handle once the dialog is closed.
  const std::exception_ptr& GetFailure() const { return m_failure; }

 private:
  void BuildControls();
  void LayOutControls(const afx::Size_t& newClientSize);
  void OnOK();
  void Install();

  UpdateAvailability_t m_outcome;
  SaveAllModifiedFunction_t m_saveAllModified;
  win::SmartTempFileList_t m_downloaded;
  afx::SizeGrip_t* m_grip = nullptr;
  bool m_initialised = false;
  bool m_installed = false;
  std::exception_ptr m_failure;
};

}  // namespace upd
