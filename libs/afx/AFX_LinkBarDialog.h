#pragma once
// The embedded "Links" bar of the waypoint, route and track dialogs: the
// record's links (files or URLs) in a list-editing combo box, a button that
// opens the current link, and Browse, which puts a chosen file in.

#include <string>
#include <vector>

#include "afx/AFX_ListEditingComboBox.h"
#include "afx/AFX_ToolBar.h"

class wxBitmapButton;
class wxButton;

namespace afx {

class LinkBarDialog_t : public EmbeddedDialog_t {
 public:
  enum : unsigned { kTemplateId = 4134 };
  enum : int { kIdGroup = 4111, kIdLabel = 4112, kIdCombo = 4108, kIdOpen = 4110, kIdBrowse = 4109 };
  enum : unsigned { kIdsOpenLink = 4133, kIdsAllFiles = 61442, kIconOpen = 4135, kIconOpenDisabled = 4136 };

  // Builds the bar on the host; Create puts it in the placeholder's place.
  explicit LinkBarDialog_t(wxWindow* host);
  void Create(int placeholderId);

  // Several records with different links are edited together.
  void SetVarious();
  // The links in and out; loading updates the open button.
  void Exchange(const DataExchange_t& dx, std::vector<std::wstring>& links);
  // Enabled exactly when the combo has text (blanks count).
  void UpdateOpenButton();
  // "Open Link <link>", trailing blanks trimmed.
  std::wstring GetOpenToolTip() const;
  ListEditingComboBox_t& GetCombo() { return m_combo; }

 protected:
  // The file chosen in the open-file dialog with that filter; empty when
  // cancelled. Tests answer it.
  virtual std::wstring RunBrowseDialog(const std::wstring& filter);
  // Opens the current link (afx::OpenLink).
  virtual void OpenCurrentLink();

 private:
  void BuildControls();
  void OnOpen(wxCommandEvent& event);
  void OnBrowse(wxCommandEvent& event);

  ListEditingComboBox_t m_combo{4140};
};

}  // namespace afx
