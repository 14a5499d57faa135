#pragma once
// The model of the "Transfer" preference page (template 170): whether
// devices are searched on serial ports, and on which. The list offers
// "Auto" (every port) and the machine's ports. The settings are written
// only from OnOK after a change on the page.

#include <string>
#include <vector>

#include "spo/SPO_SerialPortSettings.h"

namespace vd {

class SerialPortPreferences_t {
 public:
  static constexpr unsigned kTemplateId = 170;
  enum Control_t : int { kIgnore = 1468, kSearch = 1470, kPortList = 1471 };

  // The ports in the order the list shows them.
  SerialPortPreferences_t(spo::SerialPortSettings_t& settings, std::vector<std::wstring> ports);
  SerialPortPreferences_t(const SerialPortPreferences_t&) = delete;
  SerialPortPreferences_t& operator=(const SerialPortPreferences_t&) = delete;

  // Checks a button, fills the list and selects the stored port, or "Auto"
  // when every port is searched.
  void OnInitDialog();
  // "Auto" first, then the ports.
  const std::vector<std::wstring>& GetEntries() const { return m_entries; }
  // -1 when no entry is selected.
  int GetSelection() const { return m_selection; }
  bool IsSearchChecked() const { return m_search; }
  bool IsListEnabled() const { return m_search; }

  // The user clicks a button (kIgnore or kSearch) or picks an entry.
  void OnButton(Control_t button);
  void OnSelect(int index);
  // The sheet's OK or Apply. Searching with no entry selected (the stored
  // port is not on this machine) searches every port rather than none.
  void OnOK();
  bool IsDirty() const { return m_dirty; }

 private:
  spo::SerialPortSettings_t& m_settings;
  std::vector<std::wstring> m_entries;
  int m_selection = -1;
  bool m_search = true;
  bool m_dirty = false;
};

}  // namespace vd
