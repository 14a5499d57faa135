#pragma once
// The user's serial search settings on the program's settings key: whether
// serial ports are searched for devices at all, and whether every port is
// searched or only the one named.

#include <string>

#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"

namespace spo {

class SerialPortSettings_t {
 public:
  // Reads the three values; a missing one takes its default. A stored
  // boolean whose byte is neither 0 nor 1 reads as true and is saved again
  // as 1, so other readers find a clean value.
  explicit SerialPortSettings_t(const win::RegKey_t& key);
  SerialPortSettings_t(const SerialPortSettings_t&) = delete;
  SerialPortSettings_t& operator=(const SerialPortSettings_t&) = delete;

  // The one port searched when automatic search is off (default "Automatic").
  win::RegValue_t<std::wstring>& SerialPort() { return m_serialPort; }
  // Search serial ports at all (default true).
  win::RegValue_t<bool>& DoSerial() { return m_doSerial; }
  // Search every port of the machine rather than SerialPort (default true).
  win::RegValue_t<bool>& DoAutoSerial() { return m_doAutoSerial; }

 private:
  win::RegValue_t<std::wstring> m_serialPort;
  win::RegValue_t<bool> m_doSerial;
  win::RegValue_t<bool> m_doAutoSerial;
};

// The program's settings on win::GetSettingsKey, made on first use.
SerialPortSettings_t& GetSerialPortSettings();

}  // namespace spo
