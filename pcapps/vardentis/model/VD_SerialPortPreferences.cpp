/*
 * Works on a copy of the settings: OnInitDialog loads it, OnButton and OnSelect change it and mark
 * it dirty, and OnOK writes it back. The list index doubles as the choice, 0 for automatic search
 * and higher ones for a named port, so the automatic entry must stay first.
 */
#include "VD_SerialPortPreferences.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace vd {

SerialPortPreferences_t::SerialPortPreferences_t(spo::SerialPortSettings_t& settings, std::vector<std::wstring> ports)
    : m_settings(settings) {
  m_entries.push_back(win::ResourceString_t(9143, "SerialPortPreferences", __LINE__).Get());
  for (std::wstring& port : ports) m_entries.push_back(std::move(port));
}

void SerialPortPreferences_t::OnInitDialog() {
  m_search = m_settings.DoSerial().Get();
  const std::wstring& stored = m_settings.SerialPort().Get();
  m_selection = -1;
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i] == stored) {
      m_selection = static_cast<int>(i);
      break;
    }
  }
  // Runs after the search by name, so automatic mode wins even when the stored port is in the
  // list.
  if (m_settings.DoAutoSerial().Get()) m_selection = 0;
  m_dirty = false;
}

void SerialPortPreferences_t::OnButton(Control_t button) {
  glo::Assert(button == kIgnore || button == kSearch, "SerialPortPreferences", __LINE__);
  m_search = button == kSearch;
  m_dirty = true;
}

void SerialPortPreferences_t::OnSelect(int index) {
  m_selection = index >= 0 && static_cast<std::size_t>(index) < m_entries.size() ? index : -1;
  m_dirty = true;
}

void SerialPortPreferences_t::OnOK() {
  if (!m_dirty) return;
  if (m_search) {
    m_settings.DoSerial().Set(true);
    if (m_selection > 0) {
      m_settings.SerialPort().Set(m_entries[static_cast<std::size_t>(m_selection)]);
      m_settings.DoAutoSerial().Set(false);
    } else {
      // Index 0 and -1 both end here, and the stored port name is left as it was.
      m_settings.DoAutoSerial().Set(true);
    }
  } else {
    // The port choice is kept for the next time searching is switched on.
    m_settings.DoSerial().Set(false);
  }
  m_dirty = false;
}

}  // namespace vd
