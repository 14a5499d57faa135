#include "spo/SPO_SerialPortSettings.h"

namespace spo {

// The value objects write back a stored value whose bytes differ from the
// value's own encoding, which is what a boolean byte above 1 needs.
SerialPortSettings_t::SerialPortSettings_t(const win::RegKey_t& key)
    : m_serialPort(key, L"SerialPort", std::wstring(L"Automatic")),
      m_doSerial(key, L"DoSerial", true),
      m_doAutoSerial(key, L"DoAutoSerial", true) {}

SerialPortSettings_t& GetSerialPortSettings() {
  static SerialPortSettings_t settings(win::GetSettingsKey());
  return settings;
}

}  // namespace spo
