#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "VD_Registry.h"
#include "win/WIN_RegKey.h"

namespace {

using Bytes_t = std::vector<std::uint8_t>;

win::RegKey_t FreshSettings(const wchar_t* name) {
  win::GetCompanyKey().DeleteKeyTree(name);
  return win::RegKey_t(win::GetCompanyKey(), std::wstring(name) + L"\\Settings");
}

Bytes_t StoredVersion(const win::RegKey_t& settings, std::uint32_t type, std::uint32_t size) {
  Bytes_t bytes(size);
  win::RegKey_t(settings, L"ToolBars").GetValue(L"Version", type, bytes.data(), size);
  return bytes;
}

TEST(ToolBarLayout, AnythingButTheBinaryOneResetsTheKeyAndWritesVersionOne) {
  struct Case_t {
    const char* what;
    std::function<void(const win::RegKey_t& toolBars)> store;
    bool reset;
  };
  const std::uint8_t one[4] = {1, 0, 0, 0};
  const std::uint8_t two[4] = {2, 0, 0, 0};
  const Case_t cases[] = {
      {"version 1", [&](const win::RegKey_t& k) { k.SetValue(L"Version", win::kRegBinary, one, 4); }, false},
      {"missing", [](const win::RegKey_t&) {}, true},
      {"version 2", [&](const win::RegKey_t& k) { k.SetValue(L"Version", win::kRegBinary, two, 4); }, true},
      {"a DWORD 1", [&](const win::RegKey_t& k) { k.SetValue(L"Version", win::kRegDword, one, 4); }, true},
      {"two bytes", [&](const win::RegKey_t& k) { k.SetValue(L"Version", win::kRegBinary, one, 2); }, true},
      {"eight bytes",
       [](const win::RegKey_t& k) {
         const std::uint8_t wide[8] = {1, 0, 0, 0, 0, 0, 0, 0};
         k.SetValue(L"Version", win::kRegBinary, wide, 8);
       },
       true},
      {"a text", [](const win::RegKey_t& k) { k.SetStringValue(L"Version", L"1"); }, true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const win::RegKey_t settings = FreshSettings(L"ToolBarLayoutTest");
    const win::RegKey_t toolBars(settings, L"ToolBars");
    c.store(toolBars);
    win::RegKey_t(toolBars, L"DockState").SetStringValue(L"Bar0", L"saved");

    EXPECT_EQ(vd::CheckToolBarLayoutVersion(settings), c.reset);

    EXPECT_EQ(StoredVersion(settings, win::kRegBinary, 4), (Bytes_t{1, 0, 0, 0}));
    EXPECT_EQ(settings.SubKeyExists(L"ToolBars\\DockState"), !c.reset);
    EXPECT_EQ(win::RegKey_t(settings, L"ToolBars").GetValueCount(), 1u);
  }
}

TEST(ToolBarLayout, AMissingToolBarsKeyIsMade) {
  const win::RegKey_t settings = FreshSettings(L"ToolBarLayoutTest2");
  EXPECT_TRUE(vd::CheckToolBarLayoutVersion(settings));
  EXPECT_EQ(StoredVersion(settings, win::kRegBinary, 4), (Bytes_t{1, 0, 0, 0}));
  EXPECT_FALSE(vd::CheckToolBarLayoutVersion(settings));
}

TEST(Settings, StartUpValuesWithoutDefaultsStayUnsetAndUnwritten) {
  const win::RegKey_t settings = FreshSettings(L"StartUpSettingsTest");
  vd::Registry_t registry(settings);
  EXPECT_FALSE(registry.StartMaximized().IsSet());
  EXPECT_FALSE(registry.FrameRect().IsSet());
  EXPECT_FALSE(registry.ShowMiniMap().Get());
  EXPECT_FALSE(settings.HasValue(L"StartMaximized"));
  EXPECT_TRUE(settings.HasValue(L"ShowMiniMap"));
}

}  // namespace
