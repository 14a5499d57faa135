#pragma once
// The storage-location window of the handheld devices: "Storage Location:"
// over a two-column list (the location's name, the room a new map set has
// there or the space the present one takes), one row selected.

#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_NonCopyable.h"
#include "ppd/PPD_SettingsWindow.h"

class wxListCtrl;
class wxPanel;
class wxWindow;

namespace ppd {

class SettingsDialog_t : public SettingsWindowIntf_t, public glo::NonCopyable_t {
 public:
  static constexpr int kIdd = 8261;
  static constexpr int kIdcList = 8262;

  // Made as a child of the parent with the control id 8261, filled.
  SettingsDialog_t(wxWindow* parent, std::vector<const LocationIntf_t*> locations, bool freeSpaceMode,
                   std::wstring remembered);
  // The parent destroys the window when it goes first.
  ~SettingsDialog_t() override;

  wxWindow* GetWindow() override;
  void Refresh() override;
  void Clear() override;
  bool IsListEnabled() const override;
  std::optional<std::size_t> GetSelection() const override;

 private:
  wxPanel* m_panel;
  wxListCtrl* m_list = nullptr;
  std::vector<const LocationIntf_t*> m_locations;
  bool m_freeSpaceMode;
  std::wstring m_remembered;
};

// Installs the window as the devices' storage-location window.
void InstallSettingsWindows();

}  // namespace ppd
