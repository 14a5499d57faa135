/*
 * Checks the waypoint settings kept in the registry: the preferences with their defaults and
 * permitted ranges, and the sixteen category names with their listeners. Tests that need a
 * registry open a store in a temporary folder through Settings_t, put values into it where needed,
 * and only then build the object under test. They compare what the object holds with what the
 * store contains afterwards, because a value that was replaced on loading also has to be written
 * back. The last test needs no store and maps a waypoint's category bits to names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "vdb/records/VDB_WaypointPreferences.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

// A settings key of a store of its own, as a first start finds it.
struct Settings_t {
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  win::RegKey_t key;
  explicit Settings_t(const char* name) {
    const auto path = vdtest::MakeTempDir(name) / "registry.sqlite";
    // A fatal ASSERT cannot be used in a constructor, so a failed open is reported here but does
    // not stop the set-up.
    EXPECT_EQ(win::RegStore_t::Open(path.wstring(), false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
    key = win::RegKey_t(root, L"Software\\Korvex\\Vardentis\\Settings");
  }
  // The classes under test are given the Settings key and use a subkey of their own below it; this
  // reaches the same subkey to prepare or inspect its values.
  win::RegKey_t Sub(const std::wstring& name) const { return win::RegKey_t(key, name); }
};

// A number is stored as its four raw bytes under the binary type, in the byte order of the
// machine.
void PutNumber(const win::RegKey_t& key, const wchar_t* name, std::int32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  key.SetValue(name, win::kRegBinary, bytes, 4);
}

// A missing value gives nullopt, so that it cannot be mistaken for a stored 0.
std::optional<std::int32_t> StoredNumber(const win::RegKey_t& key, const wchar_t* name) {
  if (!key.HasValue(name)) return std::nullopt;
  std::uint8_t bytes[4];
  key.GetValue(name, win::kRegBinary, bytes, 4);
  std::int32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

TEST(WaypointPreferences, FirstRunWritesEveryDefault) {
  Settings_t settings("wptprefs1");
  vdb::WaypointPreferences_t prefs(settings.key);
  const win::RegKey_t key = settings.Sub(L"Waypoint");
  // Checks that the value exists, because a text default has to be written out just like the
  // numbers.
  EXPECT_TRUE(key.HasValue(L"Name"));
  EXPECT_EQ(prefs.namePrefix.Get(), L"");
  // No setter was called, so building prefs must have written these defaults.
  EXPECT_EQ(StoredNumber(key, L"Symbol"), 141);
  EXPECT_EQ(StoredNumber(key, L"ViaSymbol"), 18);
  EXPECT_EQ(StoredNumber(key, L"Display"), 1);
  EXPECT_EQ(StoredNumber(key, L"User's Options"), 1);
  EXPECT_EQ(StoredNumber(key, L"Waypoint Name Length"), 32);
}

TEST(WaypointPreferences, ValuesOutOfRangeAreReplacedAndRewritten) {
  // The cases sit on both sides of each limit. A symbol may be 248, 500 or 563, but 249, 499 and
  // 564 fall outside the built-in and custom ranges. Display takes 4 and not 5, and a name length
  // takes 3 and not 2. A rejected value becomes the default of its own setting, so 249 turns into
  // 141 for Symbol but 18 for ViaSymbol.
  struct Case {
    const wchar_t* name;
    std::int32_t stored, kept;
  } cases[] = {
      {L"Symbol", 249, 141},    {L"Symbol", 564, 141},      {L"Symbol", 499, 141},
      {L"Symbol", 500, 500},    {L"Symbol", 563, 563},      {L"Symbol", 248, 248},
      {L"ViaSymbol", 249, 18},  {L"ViaSymbol", 500, 500},   {L"Display", 5, 1},
      {L"Display", -1, 1},      {L"Display", 4, 4},         {L"User's Options", 2, 1},
      {L"User's Options", 0, 0}, {L"Waypoint Name Length", 2, 32}, {L"Waypoint Name Length", 0, 32},
      {L"Waypoint Name Length", 3, 3},
  };
  for (const Case& c : cases) {
    Settings_t settings("wptprefs2");
    const win::RegKey_t key = settings.Sub(L"Waypoint");
    // Must be stored before prefs is built, since that is when the values are read and corrected.
    PutNumber(key, c.name, c.stored);
    vdb::WaypointPreferences_t prefs(settings.key);
    const std::wstring name = c.name;
    const std::int32_t held = name == L"Symbol"                 ? prefs.symbol.Get()
                              : name == L"ViaSymbol"            ? prefs.viaSymbol.Get()
                              : name == L"Display"              ? prefs.display.Get()
                              : name == L"User's Options"       ? prefs.choices.Get()
                                                                : static_cast<std::int32_t>(prefs.nameLength.Get());
    EXPECT_EQ(held, c.kept) << name << " " << c.stored;
    // The store has to agree with the object, or the rejected value would be back at the next
    // start.
    EXPECT_EQ(StoredNumber(key, c.name), c.kept) << name << " " << c.stored;
  }
}

struct CountingListener_t : vdb::WptCatNamesListener_t {
  // Does not register itself; the test calls AddListener. The names object must outlive the
  // listener's use of it.
  explicit CountingListener_t(vdb::WaypointCategoryNames_t& names) : names(names) {}
  void OnCategoryNamesChanged() override {
    ++calls;
    // Reading the names and changing the listener set from inside a
    // notification must not deadlock.
    names.GetNames(seen);
    // Leaves the set at the first notification, so calls stays at 1 however many changes follow.
    names.RemoveListener(this);
  }
  vdb::WaypointCategoryNames_t& names;
  int calls = 0;
  std::vector<std::wstring> seen;
};

TEST(WaypointCategoryNames, FirstRunDefaults) {
  Settings_t settings("catnames1");
  vdb::WaypointCategoryNames_t names(settings.key);
  std::vector<std::wstring> out{L"stale"};
  names.GetNames(out);
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0], L"Category 1");
  EXPECT_EQ(out[15], L"Category 16");
  const win::RegKey_t key = settings.Sub(L"WaypointCategoryNames");
  // The registry value names have no space, unlike the names shown to the user, "Category 1" to
  // "Category 16".
  EXPECT_TRUE(key.HasValue(L"Category1"));
  EXPECT_TRUE(key.HasValue(L"Category16"));
  std::vector<std::wstring> defaults;
  names.GetDefaultNames(defaults);
  EXPECT_EQ(defaults, out);
}

TEST(WaypointCategoryNames, LongStoredNamesAreReplacedAtTheFirstLoadOnly) {
  Settings_t settings("catnames2");
  const win::RegKey_t key = settings.Sub(L"WaypointCategoryNames");
  // Sixteen characters is the limit: this name has seventeen and is replaced, the next has exactly
  // sixteen and stays. Value names count from 1 and the vector from 0, so Category3 is out[2].
  key.SetStringValue(L"Category3", L"Seventeen chars!!");
  key.SetStringValue(L"Category4", L"Sixteen chars!!!");
  vdb::WaypointCategoryNames_t names(settings.key);
  std::vector<std::wstring> out;
  names.GetNames(out);
  EXPECT_EQ(out[2], L"Category 3");
  EXPECT_EQ(out[3], L"Sixteen chars!!!");
  // The replacement was written back.
  std::vector<std::wstring> again;
  // A second object reads the store afresh, so it sees only what the first one wrote.
  vdb::WaypointCategoryNames_t(settings.key).GetNames(again);
  EXPECT_EQ(again[2], L"Category 3");

  // A long name set now stays for this table; the next load replaces it.
  names.SetName(4, L"A name of twenty....");
  names.GetNames(out);
  EXPECT_EQ(out[4], L"A name of twenty....");
  vdb::WaypointCategoryNames_t next(settings.key);
  next.GetNames(out);
  EXPECT_EQ(out[4], L"Category 5");
}

TEST(WaypointCategoryNames, ListenersAreToldOnceOutsideTheLock) {
  Settings_t settings("catnames3");
  vdb::WaypointCategoryNames_t names(settings.key);
  std::vector<std::wstring> out;
  names.GetNames(out);
  CountingListener_t a(names), b(names);
  names.AddListener(&a);
  // Adding the same listener twice must not lead to two notifications.
  names.AddListener(&a);
  names.AddListener(&b);
  EXPECT_THROW(names.AddListener(nullptr), glo::Assert_t);
  names.SetName(0, L"Food");
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  // The listener read the names during the call, so the new name has to be in place before anyone
  // is told.
  EXPECT_EQ(a.seen[0], L"Food");
  // Both removed themselves.
  names.SetName(0, L"Drink");
  EXPECT_EQ(a.calls, 1);
  names.GetNames(out);
  EXPECT_EQ(out[0], L"Drink");
}

TEST(WaypointCategoryNames, AWaypointNamesItsCategoriesInOrder) {
  std::vector<std::wstring> all;
  for (int i = 1; i <= 16; ++i) all.push_back(L"C" + std::to_wstring(i));
  vdb::Waypoint_t w;
  // 0x8005 has the bits 0, 2 and 15 set, and bit n stands for the name at index n: C1, C3 and C16.
  w.categories = 0x8005;
  EXPECT_EQ(w.GetCategoryNames(all), (std::vector<std::wstring>{L"C1", L"C3", L"C16"}));
  all.pop_back();
  // With fifteen names left, bit 15 has no name to go with it, and this asserts instead of quietly
  // dropping the category.
  EXPECT_THROW(w.GetCategoryNames(all), glo::Assert_t);
}

}  // namespace
