/*
 * Tests the registry that the win library keeps in an SQLite file: stores, keys, typed values,
 * batches and the application's well-known keys. Most tests start from a FreshStore_t, open keys
 * below its root and look at the stored bytes through StoredBytes, so that the layout on disk is
 * checked apart from the typed reading. Write and transaction counts from the store's statistics
 * show when a value is really written. The last test starts a second process on the same file to
 * check that committed values pass both ways.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "glo/GLO_StringConv.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegSettings.h"
#include "win/WIN_RegValue.h"

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A store of its own in a fresh folder, as a first start of the program
// would find it.
struct FreshStore_t {
  // Initialised before the constructor body runs, which needs the path to open the store.
  std::wstring path = (vdtest::MakeTempDir("reg") / "registry.sqlite").wstring();
  std::shared_ptr<win::RegStore_t> store;
  win::RegKey_t root;
  FreshStore_t() {
    // ASSERT macros return from the function with no value and so cannot be used in a constructor;
    // hence EXPECT.
    EXPECT_EQ(win::RegStore_t::Open(path, false, store), 0u);
    root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
  }
  std::uint64_t Writes() const { return store->GetStatistics().valueWrites; }
};

// Reads a value with an exact type and buffer size; a wrong type or a value larger than the buffer
// makes GetValue throw, which fails the test.
Bytes StoredBytes(const win::RegKey_t& key, const std::wstring& name, std::uint32_t type, std::uint32_t size) {
  Bytes bytes(size);
  key.GetValue(name, type, bytes.data(), size);
  return bytes;
}

enum class Units_t { kMetric = 2, kStatute = 7 };

TEST(Registry, FreshStoreGetsEachDefaultWrittenOnce) {
  FreshStore_t s;
  win::RegKey_t settings(s.root, L"Software\\Korvex\\Vardentis\\Settings");
  EXPECT_EQ(settings.GetPath(), L"HKEY_CURRENT_USER\\Software\\Korvex\\Vardentis\\Settings");
  EXPECT_EQ(settings.GetName(), L"Settings");
  {
    win::RegValue_t<bool> flag(settings, L"Flag", true);
    win::RegValue_t<Units_t> units(settings, L"Units", Units_t::kStatute);
    win::RegValue_t<double> scale(settings, L"Scale", 1.5);
    win::RegValue_t<std::wstring> name(settings, L"Name", std::wstring(L"x"));
    win::RegValue_t<int> noDefault(settings, L"Missing");
    // Four of the five values have a default, and each default is written on construction;
    // "Missing" has none and stays absent.
    EXPECT_EQ(s.Writes(), 4u);
    EXPECT_FALSE(noDefault.IsSet());
    EXPECT_EQ(units.Get(), Units_t::kStatute);
  }
  // Built again on the same store: the stored values are read, nothing written.
  win::RegValue_t<bool> flag(settings, L"Flag", false);
  // The defaults differ from those of the first round, so a value that ignored the store would
  // show up here.
  win::RegValue_t<Units_t> units(settings, L"Units", Units_t::kMetric);
  EXPECT_TRUE(flag.Get());
  EXPECT_EQ(units.Get(), Units_t::kStatute);
  // OptionalRegValue_t hands out its default without storing it, and ConstRegValue_t writes
  // nothing either, so the count stays at 4.
  win::OptionalRegValue_t<unsigned int> optional(settings, L"Optional", 5u);
  win::ConstRegValue_t<int> constant(settings, L"Constant");
  EXPECT_EQ(optional.Get(), 5u);
  EXPECT_FALSE(constant.IsSet());
  EXPECT_EQ(s.Writes(), 4u);
  EXPECT_FALSE(settings.HasValue(L"Optional"));
  // An enumeration is stored as its number in four bytes, lowest first: kStatute is 7.
  EXPECT_EQ(StoredBytes(settings, L"Units", win::kRegBinary, 4), (Bytes{7, 0, 0, 0}));

  flag.Set(false);
  EXPECT_EQ(s.Writes(), 5u);
  EXPECT_EQ(StoredBytes(settings, L"Flag", win::kRegBinary, 1), (Bytes{0}));
}

TEST(Registry, BatchedConstructionIsOneTransaction) {
  FreshStore_t s;
  win::RegKey_t settings(s.root, L"Software\\Korvex\\Vardentis\\Settings");
  // Taken after the key was created, so that only the batch is counted.
  auto before = s.store->GetStatistics().transactions;
  {
    // The batch must be declared before the values and outlive them; its transaction ends with
    // this block, and the count is read after it.
    win::RegBatch_t batch(settings);
    win::RegValue_t<int> a(settings, L"A", 1);
    win::RegValue_t<int> b(settings, L"B", 2);
    win::RegValue_t<short> c(settings, L"C", short{3});
  }
  EXPECT_EQ(s.store->GetStatistics().transactions, before + 1);
  EXPECT_EQ(s.Writes(), 3u);
  EXPECT_EQ(win::ConstRegValue_t<short>(settings, L"C").Get(), 3);
}

TEST(Registry, WrongSizeIsRepairedWithTheDefault) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"Software\\Korvex\\Test");
  const std::uint8_t three[] = {1, 2, 3};
  key.SetValue(L"Count", win::kRegBinary, three, 3);
  win::RegValue_t<int> count(key, L"Count", 42);
  EXPECT_EQ(count.Get(), 42);
  // The default was not only returned but also written over the three bytes.
  EXPECT_EQ(StoredBytes(key, L"Count", win::kRegBinary, 4), (Bytes{42, 0, 0, 0}));

  // Without a default the failure is reported.
  key.SetValue(L"Other", win::kRegBinary, three, 3);
  try {
    win::RegValue_t<int> other(key, L"Other");
    FAIL();
  } catch (const win::RegError_t& e) {
    // The read itself succeeded and just the size was wrong, so the error carries code 0 and the
    // message says "completed successfully".
    EXPECT_EQ(e.GetErrorCode(), 0u);
    EXPECT_EQ(e.GetMessage(), L"Reg name: 'HKEY_CURRENT_USER\\Software\\Korvex\\Test\\Other'; "
                              L"Windows Error Code: 0\nThe operation completed successfully.\r\n");
    EXPECT_EQ(e.GetDetails(), "0");
  }
}

TEST(Registry, GetValueCodes) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"K");
  const std::uint8_t five[] = {1, 2, 3, 4, 5};
  key.SetValue(L"Five", win::kRegBinary, five, 5);
  key.SetValue(L"Dword", win::kRegDword, five, 4);
  // "Five" holds 5 bytes for a buffer of 4 and gives 234, the Windows code for more data. "Dword"
  // would fit but has another type, which gives 0, and the absent "None" gives 2.
  struct Case {
    const wchar_t* name;
    std::uint32_t type;
    unsigned code;
  } cases[] = {{L"Five", win::kRegBinary, 234}, {L"Dword", win::kRegBinary, 0}, {L"None", win::kRegBinary, 2}};
  for (const auto& c : cases) {
    std::uint8_t buf[4];
    try {
      key.GetValue(c.name, c.type, buf, 4);
      FAIL() << c.name;
    } catch (const win::RegError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code) << c.name;
    }
  }
  // The typed value accepts the DWORD type that the raw binary read above refused. Its stored
  // bytes 01 02 03 04 are read lowest first, which gives 0x04030201.
  win::RegValue_t<unsigned long> dword(key, L"Dword");
  EXPECT_EQ(dword.Get(), 0x04030201u);
}

TEST(Registry, StringsAreUtf16WithTheirZero) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"K");
  win::RegValue_t<std::wstring> text(key, L"Text", std::wstring(L"Aé€"));
  // Three characters and the closing zero make four units of two bytes, so 8 bytes; the euro sign
  // U+20AC is stored as AC 20.
  EXPECT_EQ(StoredBytes(key, L"Text", win::kRegSz, 8), (Bytes{0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x00, 0x00}));
  EXPECT_EQ(key.GetStringValue(L"Text"), L"Aé€");

  // An unterminated value reads safely up to its end.
  const std::uint8_t raw[] = {0x48, 0x00, 0x69, 0x00};
  key.SetValue(L"Raw", win::kRegSz, raw, 4);
  EXPECT_EQ(key.GetStringValue(L"Raw"), L"Hi");

  key.SetValue(L"Expand", win::kRegExpandSz, raw, 4);
  try {
    key.GetStringValue(L"Expand");
    FAIL();
  } catch (const win::RegError_t& e) {
    EXPECT_EQ(e.GetErrorCode(), 0u);
    EXPECT_EQ(e.GetName(), L"Expand");
  }
  // A wrong type is reported even with a default at hand, whereas a wrong size in a binary value
  // is replaced by the default.
  EXPECT_THROW(win::RegValue_t<std::wstring>(key, L"Expand", std::wstring(L"d")), win::RegError_t);
}

TEST(Registry, NamesCompareWithoutCase) {
  FreshStore_t s;
  win::RegKey_t lower(s.root, L"software\\korvex\\ärger");
  // A KeyReader_t opens an existing key and does not create one, so this line succeeds only if the
  // two spellings name the same key.
  win::RegKey_t upper(s.root, L"SOFTWARE\\Korvex\\ÄRGER", win::RegKey_t::KeyReader_t());
  lower.SetStringValue(L"Größe", L"v");
  // Upper-casing may turn the sharp s into "SS" or leave it alone, so either form is accepted.
  EXPECT_TRUE(upper.HasValue(L"GRÖSSE") || upper.HasValue(L"GRÖßE"));
  EXPECT_EQ(upper.GetStringValue(L"größe"), L"v");
  // Still one subkey: the second spelling did not add a key of its own.
  EXPECT_EQ(s.root.GetSubKeyCount(), 1u);
  EXPECT_TRUE(s.root.SubKeyExists(L"SOFTWARE\\KORVEX"));
  EXPECT_FALSE(s.root.SubKeyExists(L"Software\\Other"));
  // The name keeps the case it was created with.
  EXPECT_EQ(win::RegKey_t(s.root, 0u).GetName(), L"software");
}

TEST(Registry, DialogPositionIsSixteenBytes) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"Software\\Korvex\\Vardentis\\Settings\\WaypointDialog");
  win::RegValue_t<win::Rect_t> position(key, L"Position", win::Rect_t{10, 20, 410, 320});
  // Four 32-bit numbers, lowest byte first: 410 is 0x19A, stored as 9A 01 00 00, and 320 is 0x140,
  // stored as 40 01 00 00.
  EXPECT_EQ(StoredBytes(key, L"Position", win::kRegBinary, 16),
            (Bytes{10, 0, 0, 0, 20, 0, 0, 0, 0x9A, 1, 0, 0, 0x40, 1, 0, 0}));
  position.Set(win::Rect_t{-1, 0, 0, 0});
  EXPECT_EQ(win::ConstRegValue_t<win::Rect_t>(key, L"Position").Get(), (win::Rect_t{-1, 0, 0, 0}));
}

TEST(Registry, MissingValueWithoutDefault) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"K");
  // Construction accepts a missing value; the exception comes only from Get.
  win::ConstRegValue_t<int> value(key, L"Gone");
  EXPECT_FALSE(value.IsSet());
  try {
    value.Get();
    FAIL();
  } catch (const win::RegException_t& e) {
    // This exception names the value without the path of its key and has no error code part,
    // unlike the message of a RegError_t.
    EXPECT_EQ(e.GetMessage(), L"Reg name: '\\Gone'; ");
  }
  EXPECT_THROW(key.DeleteValue(L"Gone"), win::RegError_t);
}

TEST(Registry, KeysEnumerateAndDeleteAsTrees) {
  FreshStore_t s;
  win::RegKey_t base(s.root, L"Base");
  // Creating a key makes the keys above it too, and they stay in the store after this temporary
  // object is gone.
  win::RegKey_t(base, L"b\\deep\\deeper").SetStringValue(L"v", L"1");
  win::RegKey_t(base, L"A");
  base.SetStringValue(L"second", L"2");
  base.SetStringValue(L"first", L"1");
  EXPECT_EQ(base.GetSubKeyCount(), 2u);
  // Subkeys are listed by name, not by age: "b" was made first but "A" has index 0. Values below
  // keep the order in which they were written.
  EXPECT_EQ(win::RegKey_t(base, 0u).GetName(), L"A");
  EXPECT_EQ(win::RegKey_t(base, 1u).GetPath(), L"HKEY_CURRENT_USER\\Base\\b");
  EXPECT_THROW(win::RegKey_t(base, 2u), glo::Assert_t);
  EXPECT_EQ(base.GetValueCount(), 2u);
  EXPECT_EQ(base.GetValueName(0), L"second");
  EXPECT_EQ(base.GetValueName(1), L"first");

  // A path deletes the key at its end with its tree and leaves the keys
  // above it; a path through a key that is not there deletes nothing.
  win::RegKey_t(base, L"b\\deep\\deeper\\deepest");
  base.DeleteKeyTree(L"B\\Deep\\Deeper");
  EXPECT_FALSE(base.SubKeyExists(L"b\\deep\\deeper"));
  EXPECT_TRUE(base.SubKeyExists(L"b\\deep"));
  base.DeleteKeyTree(L"b\\missing\\deeper");
  EXPECT_FALSE(base.SubKeyExists(L"b\\missing"));
  base.DeleteKeyTree(L"B");
  EXPECT_FALSE(base.SubKeyExists(L"b"));
  // Deleting a key that is not there is accepted silently, while DeleteValue throws for a missing
  // value.
  base.DeleteKeyTree(L"never-there");
  EXPECT_EQ(base.GetSubKeyCount(), 1u);
  EXPECT_THROW(win::RegKey_t(base, L"b", win::RegKey_t::KeyReader_t()), win::RegError_t);
  // A leading backslash is a malformed path and asserts, as does the use of a key object that was
  // never opened.
  EXPECT_THROW(win::RegKey_t(base, L"\\x"), glo::Assert_t);
  EXPECT_THROW(win::RegKey_t().GetSubKeyCount(), glo::Assert_t);
}

TEST(Registry, ReadOnlyKeysAndTheMachineRoot) {
  FreshStore_t s;
  // Creates the key first, because the reader below cannot.
  win::RegKey_t(s.root, L"Software\\Korvex");
  win::RegKey_t reader(s.root, L"Software\\Korvex", win::RegKey_t::KeyReader_t());
  try {
    reader.SetStringValue(L"x", L"y");
    FAIL();
  } catch (const win::RegError_t& e) {
    // Code 5 is the Windows code for access denied.
    EXPECT_EQ(e.GetErrorCode(), 5u);
  }
  // The test run has no machine store: the key is absent, not an error.
  EXPECT_FALSE(win::GetLocalMachineKey().SubKeyExists(L"Software\\Korvex"));
  EXPECT_FALSE(win::MachineCompanyKeyExists());
  // Opening without a KeyReader_t would have to create the key, which fails under the machine
  // root.
  EXPECT_THROW(win::RegKey_t(win::GetLocalMachineKey(), L"Software"), win::RegError_t);
}

TEST(Registry, WellKnownKeysAndTimeSettings) {
  EXPECT_EQ(win::GetSettingsKey().GetPath(),
            L"HKEY_CURRENT_USER\\Software\\Korvex\\" + win::GetAppMetaData().GetProductName() + L"\\Settings");
  EXPECT_EQ(win::GetCommonKey().GetPath(), L"HKEY_CURRENT_USER\\Software\\Korvex\\Common");
  EXPECT_EQ(win::GetSharedSettingsKey().GetPath(), L"HKEY_CURRENT_USER\\Software\\Korvex\\SharedSettings");

  FreshStore_t s;
  win::RegKey_t key(s.root, L"Software\\Korvex\\Vardentis\\Settings");
  // A stored bool should be 0 or 1, and 2 is neither. Constructing TimeSettings_t repairs that:
  // UseLocalTime becomes 1, while the bad ShowDebug value is removed and counts as not set. The
  // valid ShowUsbDebug is kept.
  const std::uint8_t two = 2;
  key.SetValue(L"UseLocalTime", win::kRegBinary, &two, 1);
  key.SetValue(L"ShowDebug", win::kRegBinary, &two, 1);
  const std::uint8_t one = 1;
  key.SetValue(L"ShowUsbDebug", win::kRegBinary, &one, 1);
  win::TimeSettings_t settings(key);
  EXPECT_TRUE(settings.UseLocalTime().Get());
  EXPECT_EQ(StoredBytes(key, L"UseLocalTime", win::kRegBinary, 1), (Bytes{1}));
  EXPECT_FALSE(key.HasValue(L"ShowDebug"));
  EXPECT_FALSE(settings.ShowDebug().IsSet());
  EXPECT_TRUE(settings.ShowUsbDebug().Get());
  EXPECT_EQ(settings.UserUtcOffset().Get(), glo::TimeSpan_t(0));
  // The offset has a default of zero, which construction stored as eight zero bytes; the time zone
  // has no default and stays unset.
  EXPECT_EQ(StoredBytes(key, L"UserUtcOffset", win::kRegBinary, 8), Bytes(8, 0));
  EXPECT_FALSE(settings.UserTimeZoneId().IsSet());
}

TEST(Registry, DebugLogSwitchFollowsShowDebug) {
  // These settings belong to the whole process and not to a fresh store, so the test ends by
  // resetting the switch.
  win::TimeSettings_t& settings = win::GetTimeSettings();
  settings.ShowDebug().Set(true);
  EXPECT_TRUE(win::ReadShowDebugSetting());
  settings.ShowDebug().Set(false);
  EXPECT_FALSE(win::ReadShowDebugSetting());
  settings.ShowDebug().ResetToDefault();
  EXPECT_FALSE(win::ReadShowDebugSetting());
}

TEST(Registry, StoreFileIsPrivate) {
  FreshStore_t s;
  struct stat st;
  ASSERT_EQ(stat(glo::ToUtf8(s.path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The far side of the two-process test.
VD_CHILD_TEST(RegistryPeer, ReadAndWrite) {
  // Set by the parent test; both processes open the same store file through it.
  const char* path = std::getenv("VD_REGISTRY_PEER_STORE");
  ASSERT_NE(path, nullptr);
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open(glo::FromUtf8(path), false, store), 0u);
  auto root = win::RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
  win::RegKey_t key(root, L"Software\\Korvex\\Shared");
  // Answer with what the first process committed, under a name of our own.
  key.SetStringValue(L"Answer", L"seen " + key.GetStringValue(L"Question"));
}

TEST(Registry, SecondProcessSeesCommittedValues) {
  FreshStore_t s;
  win::RegKey_t key(s.root, L"Software\\Korvex\\Shared");
  key.SetStringValue(L"Question", L"42");

  // The name must match the child test declared above, and the store path travels in the
  // environment.
  vdtest::ChildEnvironment env("RegistryPeer.ReadAndWrite", {"VD_REGISTRY_PEER_STORE=" + glo::ToUtf8(s.path)});
  // The child has ended by now and 0 means that its checks passed, so its answer must be in the
  // store.
  ASSERT_EQ(vdtest::RunChild(env), 0);
  // Our store stayed open all along and sees the other program's write.
  EXPECT_EQ(key.GetStringValue(L"Answer"), L"seen 42");
}

}  // namespace
