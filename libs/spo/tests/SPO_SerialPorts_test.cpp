#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "spo/SPO_SerialPortSettings.h"
#include "spo/SPO_SerialPorts.h"
#include "glo/GLO_NoCase.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

namespace fs = std::filesystem;

// A settings key of a store of its own.
struct SpoSettingsKey_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t key;
  explicit SpoSettingsKey_t(const char* name) {
    const auto path = vdtest::MakeTempDir(name) / "registry.sqlite";
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    key = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings");
  }
};

std::uint8_t StoredByte(const win::RegKey_t& key, const wchar_t* name) {
  std::uint8_t byte = 0xFF;
  key.GetValue(name, win::RegTraits_t<bool>::kType, &byte, 1);
  return byte;
}

TEST(SerialPortSettings, DefaultsAreWrittenAndStoredValuesRead) {
  SpoSettingsKey_t fresh("spo-fresh");
  {
    spo::SerialPortSettings_t settings(fresh.key);
    EXPECT_EQ(settings.SerialPort().Get(), L"Automatic");
    EXPECT_TRUE(settings.DoSerial().Get());
    EXPECT_TRUE(settings.DoAutoSerial().Get());
    settings.SerialPort().Set(L"/dev/ttyUSB1");
    settings.DoAutoSerial().Set(false);
  }
  spo::SerialPortSettings_t again(fresh.key);
  EXPECT_EQ(again.SerialPort().Get(), L"/dev/ttyUSB1");
  EXPECT_TRUE(again.DoSerial().Get());
  EXPECT_FALSE(again.DoAutoSerial().Get());
}

TEST(SerialPortSettings, ABooleanByteAboveOneReadsTrueAndIsSavedAgain) {
  const struct {
    std::uint8_t stored;
    bool value;
    std::uint8_t after;
  } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 1}, {0xFF, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    SpoSettingsKey_t store("spo-bytes");
    for (const wchar_t* name : {L"DoSerial", L"DoAutoSerial"}) {
      store.key.SetValue(name, win::RegTraits_t<bool>::kType, &c.stored, 1);
    }
    spo::SerialPortSettings_t settings(store.key);
    EXPECT_EQ(settings.DoSerial().Get(), c.value);
    EXPECT_EQ(settings.DoAutoSerial().Get(), c.value);
    EXPECT_EQ(StoredByte(store.key, L"DoSerial"), c.after);
    EXPECT_EQ(StoredByte(store.key, L"DoAutoSerial"), c.after);
  }
}

// A tty class folder: each entry with its "device" link and "type" file
// as given (-1: no type file).
fs::path TtyFolder(const std::vector<std::pair<std::string, int>>& entries, bool withDevice = true) {
  const fs::path folder = vdtest::MakeTempDir("spo-tty");
  for (const auto& [name, type] : entries) {
    fs::create_directories(folder / name);
    if (withDevice) fs::create_directories(folder / name / "device");
    if (type >= 0) std::ofstream(folder / name / "type") << type << "\n";
  }
  return folder;
}

TEST(SerialPorts, RealDevicesSortedWithoutCase) {
  const fs::path folder =
      TtyFolder({{"ttyUSB1", -1}, {"ttyS0", 4}, {"ttyS1", 0}, {"ttyACM0", -1}, {"TTYacm0", -1}, {"ttys2", 4}});
  // Consoles and pseudo terminals have no device link.
  fs::create_directories(folder / "tty0");
  fs::create_directories(folder / "console");
  const std::vector<std::wstring> ports = spo::EnumerateSerialPortsIn(folder, L"/dev/");
  ASSERT_EQ(ports.size(), 4u);
  EXPECT_TRUE(glo::NoCaseEqual_t()(ports[0], L"/dev/ttyacm0")) << ports[0];  // one of the two spellings, once
  EXPECT_EQ(ports[1], L"/dev/ttyS0");
  EXPECT_EQ(ports[2], L"/dev/ttys2");
  EXPECT_EQ(ports[3], L"/dev/ttyUSB1");
}

TEST(SerialPorts, AMissingFolderGivesNoPortAndTheMachineListIsSorted) {
  EXPECT_TRUE(spo::EnumerateSerialPortsIn(vdtest::MakeTempDir("spo-none") / "absent", L"/dev/").empty());
  const std::vector<std::wstring> ports = spo::EnumerateSerialPorts();
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), glo::NoCaseLess_t()));
  for (const std::wstring& port : ports) EXPECT_EQ(port.rfind(L"/dev/", 0), 0u) << port;
}

}  // namespace
