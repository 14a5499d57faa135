/*
 * Runs vd::CheckToolBarLayoutVersion and vd::Registry_t on registry keys under the company key and
 * then looks at what they left there. A test gets an emptied Settings key, stores good or damaged
 * values through win::RegKey_t, calls the code and reads the result back as raw bytes of an exact
 * type and size. Constructing Registry_t is itself the step that writes defaults and repairs
 * values, so seeding has to come before it and checking after it. The keys stay behind when a test
 * ends; clearing them is the first step of the next use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <set>
#include <string>
#include <functional>
#include <vector>

#include "VD_Registry.h"
#include "win/WIN_RegKey.h"

namespace {

using Bytes_t = std::vector<std::uint8_t>;

// Deletes the whole tree before making the key again, so nothing stored by an earlier run, or by
// the previous turn of a loop using the same name, can satisfy a check. Tests use different names
// and so do not share state.
win::RegKey_t FreshSettings(const wchar_t* name) {
  win::GetCompanyKey().DeleteKeyTree(name);
  return win::RegKey_t(win::GetCompanyKey(), std::wstring(name) + L"\\Settings");
}

// Opens ToolBars anew, so the answer does not depend on a handle from before a reset. The buffer
// starts as zeros: bytes that were never read cannot pass for the leading 1 the tests expect.
Bytes_t StoredVersion(const win::RegKey_t& settings, std::uint32_t type, std::uint32_t size) {
  Bytes_t bytes(size);
  win::RegKey_t(settings, L"ToolBars").GetValue(L"Version", type, bytes.data(), size);
  return bytes;
}

TEST(ToolBarLayout, AnythingButTheBinaryOneResetsTheKeyAndWritesVersionOne) {
  struct Case_t {
    const char* what;
    std::function<void(const win::RegKey_t& toolBars)> store;
    // Expected return value, and also whether the DockState subkey must be gone afterwards.
    bool reset;
  };
  const std::uint8_t one[4] = {1, 0, 0, 0};
  const std::uint8_t two[4] = {2, 0, 0, 0};
  // Type, size and content must all match for the layout to be kept. The DWORD has the same four
  // bytes as the good value but another type, and the eight-byte value begins with the good four
  // bytes; both still count as foreign.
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
    // Stands for a saved layout. It is written in the "missing" case too, so there the reset has
    // something to delete although no version was ever stored.
    win::RegKey_t(toolBars, L"DockState").SetStringValue(L"Bar0", L"saved");

    EXPECT_EQ(vd::CheckToolBarLayoutVersion(settings), c.reset);

    // Holds for both outcomes: a kept key still has the bytes the case stored, a reset key has
    // them newly written.
    EXPECT_EQ(StoredVersion(settings, win::kRegBinary, 4), (Bytes_t{1, 0, 0, 0}));
    EXPECT_EQ(settings.SubKeyExists(L"ToolBars\\DockState"), !c.reset);
    EXPECT_EQ(win::RegKey_t(settings, L"ToolBars").GetValueCount(), 1u);
  }
}

TEST(ToolBarLayout, AMissingToolBarsKeyIsMade) {
  const win::RegKey_t settings = FreshSettings(L"ToolBarLayoutTest2");
  EXPECT_TRUE(vd::CheckToolBarLayoutVersion(settings));
  EXPECT_EQ(StoredVersion(settings, win::kRegBinary, 4), (Bytes_t{1, 0, 0, 0}));
  // The version written by the first call satisfies the second. Without that, each start would
  // throw away the layout saved by the one before.
  EXPECT_FALSE(vd::CheckToolBarLayoutVersion(settings));
}

TEST(Settings, StartUpValuesWithoutDefaultsStayUnsetAndUnwritten) {
  const win::RegKey_t settings = FreshSettings(L"StartUpSettingsTest");
  vd::Registry_t registry(settings);
  EXPECT_FALSE(registry.StartMaximized().IsSet());
  EXPECT_FALSE(registry.FrameRect().IsSet());
  // ShowMiniMap is the contrast: it has a default, so it reads as true and is in the key as soon
  // as the registry object exists.
  EXPECT_TRUE(registry.ShowMiniMap().Get());
  EXPECT_FALSE(settings.HasValue(L"StartMaximized"));
  EXPECT_TRUE(settings.HasValue(L"ShowMiniMap"));
}

// The stored bytes of a value, which must have exactly this type and size.
Bytes_t Stored(const win::RegKey_t& key, const wchar_t* name, std::uint32_t type, std::uint32_t size) {
  Bytes_t bytes(size);
  key.GetValue(name, type, bytes.data(), size);
  return bytes;
}

TEST(Settings, AnEmptyKeyGetsEveryDefaultInItsStoredForm) {
  const win::RegKey_t settings = FreshSettings(L"EmptySettingsTest");
  // The constructor fills the key and its subkeys; the table below finds the defaults without any
  // setting having been read through the object.
  vd::Registry_t registry(settings);
  const win::RegKey_t dxf(settings, L"ExportDXF");
  const win::RegKey_t transfer(settings, L"Transfer");
  const Bytes_t one{1}, zero{0}, int0{0, 0, 0, 0};
  // The double 1.0 as it lies in memory, lowest byte first, so sign and exponent are in the last
  // two bytes.
  const Bytes_t double1{0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  struct Case_t {
    const win::RegKey_t* key;
    const wchar_t* name;
    Bytes_t bytes;
  };
  const Case_t cases[] = {
      {&settings, L"ActivePage", int0},
      {&settings, L"ShowCrossHair", zero},
      {&settings, L"ShowMiniMap", one},
      {&settings, L"LargeMiniMap", zero},
      {&settings, L"FileOpenFormat", {1, 0}},
      {&dxf, L"DegreesToDUs", double1},
      {&dxf, L"MajorUnitsToDUs", double1},
      {&dxf, L"MinorUnitsToDUs", double1},
      {&dxf, L"TextUnitsToDUs", double1},
      {&dxf, L"IncludeElevInfo", one},
      {&dxf, L"AdjustWestern", zero},
      {&dxf, L"ExportDXFSymbols", one},
      {&dxf, L"CoordFormat", int0},
      {&transfer, L"TransferMaps", one},
      {&transfer, L"TransferRoutes", one},
      {&transfer, L"TransferTracks", one},
      {&transfer, L"TransferWaypoints", one},
      {&transfer, L"ShowNewTransferMethodPrompt", one},
      {&settings, L"DistanceFilterThreshold", {0, 0, 0, 0, 0, 0, 0x59, 0x40}},
      {&settings, L"TimeFilterThreshold", {0, 0, 0, 0, 0, 0, 0x3E, 0x40}},
      {&settings, L"AutoFilterThreshold", int0},
      {&settings, L"DouglasFilterThreshold", {100, 0, 0, 0}},
      {&settings, L"FilterMethod", {3, 0, 0, 0}},
      {&settings, L"MoreWptDetails", zero},
      {&settings, L"ShowingFormView", one},
  };
  for (const Case_t& c : cases) {
    // Narrows the name one character at a time, which is enough because the names in the table are
    // plain ASCII.
    SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
    // The size comes from the expected bytes, so a flag stored in four bytes instead of one fails
    // even if its value is right.
    EXPECT_EQ(Stored(*c.key, c.name, win::kRegBinary, static_cast<std::uint32_t>(c.bytes.size())), c.bytes);
  }
  EXPECT_EQ(settings.GetStringValue(L"Default Directory"), L"");
  EXPECT_TRUE(settings.SubKeyExists(L"Find"));
  for (const wchar_t* absent : {L"StartMaximized", L"FrameRect", L"SplitSize", L"CurrentTool"}) {
    EXPECT_FALSE(settings.HasValue(absent));
  }
  EXPECT_EQ(registry.Transfer().GetSelectedKinds(), (std::set<int>{5, 6, 7, 8}));
}

TEST(Settings, ValuesOfTheWrongFormAreRepairedOrDropped) {
  const win::RegKey_t settings = FreshSettings(L"DamagedSettingsTest");
  const std::uint8_t fourBytes[4] = {1, 0, 0, 0};
  // The flag's stored form is a single byte, so four bytes are the wrong form even though the
  // first is 1. Having a default, it is rewritten rather than dropped.
  settings.SetValue(L"ShowMiniMap", win::kRegBinary, fourBytes, 4);
  // Values without default in a form that cannot be read.
  settings.SetValue(L"FrameRect", win::kRegBinary, fourBytes, 4);
  settings.SetStringValue(L"StartMaximized", L"yes");
  settings.SetValue(L"SplitSize", win::kRegBinary, fourBytes, 2);
  settings.SetValue(L"CurrentTool", win::kRegDword, fourBytes, 4);
  win::RegKey_t transfer(settings, L"Transfer");
  const std::uint8_t no[1] = {0};
  transfer.SetValue(L"TransferRoutes", win::kRegBinary, no, 1);
  {
    // The inner scope destroys the registry object before the key is examined, so the checks below
    // see what remains after its whole lifetime.
    vd::Registry_t registry(settings);
    EXPECT_TRUE(registry.ShowMiniMap().Get());
    EXPECT_FALSE(registry.FrameRect().IsSet());
    EXPECT_FALSE(registry.StartMaximized().IsSet());
    EXPECT_FALSE(registry.SplitSize().IsSet());
    EXPECT_FALSE(registry.CurrentTool().IsSet());
    // TransferRoutes was stored in good form as 0 and is respected: kind 7 is missing, while the
    // three flags that were absent took their default and are selected.
    EXPECT_EQ(registry.Transfer().GetSelectedKinds(), (std::set<int>{5, 6, 8}));
  }
  EXPECT_EQ(Stored(settings, L"ShowMiniMap", win::kRegBinary, 1), Bytes_t{1});
  for (const wchar_t* dropped : {L"FrameRect", L"StartMaximized", L"SplitSize", L"CurrentTool"}) {
    EXPECT_FALSE(settings.HasValue(dropped));
  }
  // The next start reads them as absent too.
  vd::Registry_t again(settings);
  EXPECT_FALSE(again.FrameRect().IsSet());
}

TEST(Settings, AFilterMethodOutOfRangeBecomesAutomatic) {
  for (const std::int32_t stored : {7, -1, 4}) {
    SCOPED_TRACE(stored);
    const win::RegKey_t settings = FreshSettings(L"FilterMethodTest");
    // Splits the number into four bytes, lowest first: 7 becomes 7, 0, 0, 0 and -1 becomes four
    // bytes of 0xFF.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(stored), static_cast<std::uint8_t>(stored >> 8),
                                   static_cast<std::uint8_t>(stored >> 16), static_cast<std::uint8_t>(stored >> 24)};
    settings.SetValue(L"FilterMethod", win::kRegBinary, bytes, 4);
    vd::Registry_t registry(settings);
    // 4 is within the range and is kept; 7 and -1 fall back to 3, the value an empty key gets as
    // well.
    const std::uint8_t expected = stored == 4 ? 4 : 3;
    EXPECT_EQ(Stored(settings, L"FilterMethod", win::kRegBinary, 4), (Bytes_t{expected, 0, 0, 0}));
    EXPECT_EQ(registry.FilterMethod().Get(), expected);
  }
}

}  // namespace
