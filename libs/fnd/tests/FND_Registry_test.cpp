/*
 * Runs the settings class and the recent-entry functions against real registry keys. A settings
 * case fills the "Find" subkey with raw values first and only then constructs `Registry_t`,
 * because construction is what writes the defaults and replaces unusable values. The outcome is
 * then read from the registry itself as well as from the object, so a default held only in memory
 * would fail. The recent-entry cases need no settings object: they open the entry key, create
 * subkeys named by time and look at which names remain.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fnd/FND_Registry.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

// A settings key of its own for each case, in the test process's own
// per-user registry.
struct FindRegistry_t {
  win::RegKey_t settings;

  // The counter is shared by the whole process, so a loop that builds one fixture per row gets
  // FndTest1, FndTest2 and so on, and no row sees what an earlier one stored.
  FindRegistry_t() {
    static int next = 0;
    settings = win::RegKey_t(win::GetSettingsKey(), L"FndTest" + std::to_wstring(++next));
  }
  win::RegKey_t Find() const { return win::RegKey_t(settings, L"Find"); }
};

// Stores the object's bytes as they lie in memory, so the type of the argument decides the size of
// the stored value: `std::uint32_t{20}` makes four bytes, a plain double eight.
template <class T>
void StoreBinary(const win::RegKey_t& key, const std::wstring& name, const T& value) {
  key.SetValue(name, win::kRegBinary, &value, sizeof value);
}

template <class T>
T ReadBinary(const win::RegKey_t& key, const std::wstring& name) {
  // Zeroed first, so a read that fills nothing compares as 0 and not as leftover memory.
  T value{};
  key.GetValue(name, win::kRegBinary, &value, sizeof value);
  return value;
}

std::vector<std::wstring> SubKeyNames(const win::RegKey_t& key) {
  std::vector<std::wstring> names;
  for (std::uint32_t i = 0; i < key.GetSubKeyCount(); ++i) names.push_back(win::RegKey_t(key, i).GetName());
  return names;
}

TEST(FndRegistryTest, AFreshAccountGetsEveryValueButTheNearestDistance) {
  FindRegistry_t reg;
  fnd::Registry_t settings(reg.settings);
  const win::RegKey_t find = reg.Find();
  std::uint32_t dword = 0;
  // The two match limits are DWORD values; the numbers checked through `ReadBinary` are raw binary
  // of their own width.
  find.GetValue(L"FindMaxAddressMatches", win::kRegDword, &dword, 4);
  EXPECT_EQ(dword, 100u);
  find.GetValue(L"FindMaxNameMatches", win::kRegDword, &dword, 4);
  EXPECT_EQ(dword, 50u);
  EXPECT_EQ(ReadBinary<std::uint16_t>(find, L"MaxAutoComplete"), 5);
  EXPECT_EQ(ReadBinary<std::int32_t>(find, L"NearestType"), 206);
  EXPECT_EQ(ReadBinary<std::int32_t>(find, L"NearestSubtype"), 250);
  // The search distance has no default to write: the value stays absent and the member reports
  // itself unset.
  EXPECT_FALSE(find.HasValue(L"NearestSearchDistance"));
  EXPECT_FALSE(settings.nearestSearchDistance.IsSet());
  EXPECT_EQ(ReadBinary<std::uint16_t>(find, L"MaxResults"), 50);
  EXPECT_EQ(ReadBinary<std::uint16_t>(find, L"MaxRecent"), 10);
  EXPECT_EQ(ReadBinary<std::int32_t>(find, L"NameType"), 206);
  EXPECT_EQ(ReadBinary<std::int32_t>(find, L"NameSubtype"), 250);
  for (const wchar_t* text : {L"NearestContaining", L"FeatureCityName", L"AddressCityName", L"StateEditName",
                              L"CountryEditName", L"FeatureName", L"StreetNumber", L"FirstStreetFullName",
                              L"FirstStreetBaseName", L"SecondStreetFullName", L"SecondStreetBaseName",
                              L"PostalCode", L"EuroPostalCode"})
    EXPECT_EQ(find.GetStringValue(text), L"") << text;
  EXPECT_TRUE(find.SubKeyExists(L"RecentResults"));
  EXPECT_EQ(win::RegKey_t(find, L"RecentResults").GetSubKeyCount(), 0u);
  const win::RegKey_t favorites(find, L"Favorites");
  EXPECT_EQ(ReadBinary<std::uint8_t>(favorites, L"DefaultsAdded"), 0);
  EXPECT_EQ(ReadBinary<std::int32_t>(favorites, L"ValuesVersion"), 1);
}

// Each row stores one number and expects it back or the default, 206 for a type and 250 for a
// subtype. The ranges belong to the value: 203 is kept as NameType but replaced as NearestType.
// For NameSubtype 383 is still accepted and 384 is not.
TEST(FndRegistryTest, StoredCategoriesOutsideTheirRangeTakeTheDefault) {
  struct Case_t {
    const wchar_t* name;
    std::int32_t stored, expected;
  } cases[] = {
      {L"NameType", 203, 203},     {L"NearestType", 203, 206},  {L"NearestType", 237, 206},
      {L"NameSubtype", 384, 250},  {L"NearestType", 201, 201},  {L"NearestSubtype", 249, 250},
      {L"NameType", 200, 206},     {L"NameSubtype", 383, 383},
  };
  for (const Case_t& c : cases) {
    FindRegistry_t reg;
    StoreBinary(reg.Find(), c.name, c.stored);
    fnd::Registry_t settings(reg.settings);
    EXPECT_EQ(ReadBinary<std::int32_t>(reg.Find(), c.name), c.expected) << c.name << " " << c.stored;
  }
}

TEST(FndRegistryTest, ValuesOfTheWrongSizeOrByteAreWrittenAgain) {
  FindRegistry_t reg;
  // Four bytes where two are expected: the 20 is not converted but replaced by the default 50.
  StoreBinary(reg.Find(), L"MaxResults", std::uint32_t{20});
  // Here the size is right and the content is not: a stored 2 is replaced by 0.
  const std::uint8_t two = 2;
  win::RegKey_t(reg.Find(), L"Favorites").SetValue(L"DefaultsAdded", win::kRegBinary, &two, 1);
  StoreBinary(reg.Find(), L"NearestSearchDistance", 1500.0);
  StoreBinary(reg.Find(), L"FeatureName", std::int32_t{7});
  fnd::Registry_t settings(reg.settings);
  EXPECT_EQ(settings.maxResults.Get(), 50);
  // Read past the settings object, to show that the stored value was replaced too.
  std::uint16_t stored = 0;
  reg.Find().GetValue(L"MaxResults", win::kRegBinary, &stored, 2);
  EXPECT_EQ(stored, 50);
  EXPECT_FALSE(settings.favorites.defaultsAdded.Get());
  EXPECT_EQ(ReadBinary<std::uint8_t>(win::RegKey_t(reg.Find(), L"Favorites"), L"DefaultsAdded"), 0);
  EXPECT_EQ(settings.nearestSearchDistance.Get(), 1500.0);
  EXPECT_EQ(settings.featureName.Get(), L"");
  EXPECT_EQ(reg.Find().GetStringValue(L"FeatureName"), L"");
}

TEST(FndRegistryTest, SetWritesAtOnceAndDefaultsStayReadable) {
  FindRegistry_t reg;
  fnd::Registry_t settings(reg.settings);
  settings.featureName.Set(L"Harbour");
  settings.maxRecent.Set(5);
  EXPECT_EQ(reg.Find().GetStringValue(L"FeatureName"), L"Harbour");
  EXPECT_EQ(ReadBinary<std::uint16_t>(reg.Find(), L"MaxRecent"), 5);
  EXPECT_EQ(settings.maxRecent.GetDefault().Get(), 10);
  // A second object on the same key sees both values, so `Set` needs no later save step.
  fnd::Registry_t again(reg.settings);
  EXPECT_EQ(again.featureName.Get(), L"Harbour");
  EXPECT_EQ(again.maxRecent.Get(), 5);
}

// With 100, 20, 3000 and 400 and two to keep, 20 and 100 go. In the last row 2147483648, one more
// than a signed 32-bit number holds, does not count as a time and goes before the 5.
TEST(FndRecentResultsTest, TrimDeletesTheOldestFirst) {
  struct Case_t {
    std::vector<std::wstring> names;
    std::uint32_t keep;
    std::vector<std::wstring> left;
  } cases[] = {
      {{L"100", L"20", L"3000", L"400"}, 2, {L"3000", L"400"}},
      {{L"100", L"20", L"3000"}, 3, {L"100", L"20", L"3000"}},
      {{L"100", L"20"}, 0, {}},
      // Names this store never writes go before any time, and end the loop.
      {{L"abc", L"100", L"99999999999", L"200"}, 2, {L"100", L"200"}},
      {{L"2147483648", L"5"}, 1, {L"5"}},
  };
  for (const Case_t& c : cases) {
    FindRegistry_t reg;
    const win::RegKey_t recent = fnd::OpenRecentResultsKey(reg.Find());
    for (const std::wstring& name : c.names) win::RegKey_t(recent, name).SetStringValue(L"Name", name);
    fnd::TrimRecentResults(recent, c.keep);
    EXPECT_EQ(SubKeyNames(recent), c.left) << c.keep;
  }
}

TEST(FndRecentResultsTest, TwoPlacesInOneSecondGetTheirOwnEntries) {
  FindRegistry_t reg;
  const win::RegKey_t recent = fnd::OpenRecentResultsKey(reg.Find());
  win::RegKey_t first = fnd::CreateRecentEntry(recent, 1700000000);
  first.SetStringValue(L"Name", L"first");
  const std::uint8_t address = 1;
  first.SetValue(L"Address", win::kRegBinary, &address, 1);
  // The name 1700000000 is taken, so the second entry moves on to 1700000001. Reusing the first
  // would have left its Address value in the new place.
  const win::RegKey_t second = fnd::CreateRecentEntry(recent, 1700000000);
  EXPECT_EQ(first.GetName(), L"1700000000");
  EXPECT_EQ(second.GetName(), L"1700000001");
  EXPECT_FALSE(second.HasValue(L"Address"));
  EXPECT_EQ(win::RegKey_t(recent, L"1700000000").GetStringValue(L"Name"), L"first");
}

}  // namespace
