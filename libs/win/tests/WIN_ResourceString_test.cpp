/*
 * Exercises text lookup, language pack loading and module registration against zip files written
 * into temporary folders. Where a fixture test needs texts of its own, it builds a pack with
 * WritePack, loads it with LoadLanguagePack and registers it with SetResourceModule;
 * ResourceString_t then reads from whichever module is registered. That registration outlives a
 * test body, so the fixture resets it. The LanguagePack tests register nothing: they query the
 * loaded pack directly or expect the load to throw FileError_t.
 */
#include <gtest/gtest.h>

#include "WIN_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "support/TestEnv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileMetaData.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_ResourceString.h"

namespace {

// Registers a module for one test and puts the program's table back after.
class ResourceStringTest : public ::testing::Test {
 protected:
  // Null selects the program's own table again. gtest calls this even after an ASSERT has left the
  // test body early, so a failed test does not leave its pack registered for the next one.
  void TearDown() override { ASSERT_TRUE(win::SetResourceModule(nullptr)); }
};

// Relies on no pack being registered. Get returns the pattern with its placeholder untouched,
// while Format puts the argument in place of %1$@.
TEST_F(ResourceStringTest, LoadsAndFormatsTheProgramsTexts) {
  EXPECT_EQ(win::ResourceString_t(4004, __FILE__, __LINE__).Get(), L"%1$@ second(s)");
  EXPECT_EQ(win::ResourceString_t(4004, __FILE__, __LINE__).Format(L"45", __FILE__, __LINE__), L"45 second(s)");
  EXPECT_EQ(win::ResourceString_t(4002, __FILE__, __LINE__).FormatArgs({L"1", L"2"}, __FILE__, __LINE__),
            L"1 hour(s), 2 minute(s)");
}

TEST_F(ResourceStringTest, LongStringsLoadWhole) {
  // Lengths around the first 256-character buffer and past the second one.
  const std::size_t lengths[] = {1, 252, 253, 254, 255, 256, 509, 510, 600};
  std::string table;
  // Each text's id is derived from its length, so length 600 is stored under 70600. The lengths
  // must stay distinct, because a pack with a duplicate id is refused.
  for (std::size_t n : lengths) {
    std::string text(n, 'a');
    text.back() = 'Z';  // a cut text would lose it
    table += std::to_string(70000 + n) + "\t" + text + "\n";
  }
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(wintest::WritePack(table).wstring())));
  for (std::size_t n : lengths) {
    SCOPED_TRACE(n);
    std::wstring expected(n, L'a');
    expected.back() = L'Z';
    EXPECT_EQ(win::ResourceString_t(static_cast<unsigned>(70000 + n), __FILE__, __LINE__).Get(), expected);
  }
}

// 5002 is in the pack with an empty text and 5003 is not there at all; both must raise the same
// error, so an empty text counts as missing.
TEST_F(ResourceStringTest, MissingOrEmptyStringRaisesWithTheCallersLocation) {
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(wintest::WritePack("5001\tfull\n5002\t\n").wstring())));
  EXPECT_EQ(win::ResourceString_t(5001, __FILE__, __LINE__).Get(), L"full");
  for (unsigned id : {5002u, 5003u}) {
    SCOPED_TRACE(id);
    // Points at the constructor call two lines further down. The same variable is passed in and
    // compared later, so the check is that the location travels through unchanged.
    unsigned line = __LINE__ + 2;
    try {
      win::ResourceString_t s(id, __FILE__, line);
      ADD_FAILURE() << "no exception";
    } catch (const win::Error_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorResourceNameNotFound);
      // __FILE__ may carry a directory and has an extension; the exception keeps only the bare
      // name.
      EXPECT_EQ(e.GetSourceFile(), "WIN_ResourceString_test");
      EXPECT_EQ(e.GetLine(), line);
      EXPECT_EQ(e.GetMessage(),
                L"Windows Error Code: 1814\nThe specified resource name cannot be found in the image file.\r\n");
      EXPECT_EQ(e.GetDetails(), "1814");
    }
  }
}

TEST_F(ResourceStringTest, PackEscapesFollowTheStringTableFormat) {
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack(
      wintest::WritePack("# comment\r\n6001\ta\\tb\\u00e9\\x41\\n\\\\\\\"\\101\r\n6002\tGr\xc3\xbc\xc3\x9f" "e\n")
          .wstring())));
  EXPECT_EQ(win::ResourceString_t(6001, __FILE__, __LINE__).Get(), L"a\tb\u00e9A\n\\\"A");
  EXPECT_EQ(win::ResourceString_t(6002, __FILE__, __LINE__).Get(), L"Gr\u00fc\u00dfe");
}

TEST_F(ResourceStringTest, PackWhoseVersionDiffersIsRefusedAndTheRegistrationStays) {
  auto good = win::LoadLanguagePack(wintest::WritePack("7001\tgood\n").wstring());
  ASSERT_TRUE(win::SetResourceModule(good));
  const auto& v = win::GetAppMetaData().GetVersion();
  auto text = [](int a, int b, int c, int d) {
    return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
  };
  // Each variant raises just one of the four parts, so a comparison that skipped any part would
  // let one of them through.
  const std::string others[] = {text(v.major + 1, v.minor, v.build, v.revision),
                                text(v.major, v.minor + 1, v.build, v.revision),
                                text(v.major, v.minor, v.build + 1, v.revision),
                                text(v.major, v.minor, v.build, v.revision + 1)};
  for (const auto& version : others) {
    SCOPED_TRACE(version);
    // Loading succeeds whatever the version; the comparison with the program's version happens at
    // registration, which reports refusal by returning false.
    auto pack = win::LoadLanguagePack(wintest::WritePack("7001\tother\n", version).wstring());
    EXPECT_FALSE(win::SetResourceModule(pack));
    EXPECT_EQ(win::GetResourceModule(), good);
    EXPECT_EQ(win::ResourceString_t(7001, __FILE__, __LINE__).Get(), L"good");
  }
}

TEST_F(ResourceStringTest, RegistrationAndModulePaths) {
  auto path = wintest::WritePack("7101\tx\n");
  auto pack = win::LoadLanguagePack(path.wstring());
  ASSERT_TRUE(win::SetResourceModule(pack));
  EXPECT_EQ(win::GetResourceModulePath(), path.wstring());
  // Registering the program's module explicitly is allowed as well. Its path is checked only for
  // being non-empty, as there is no fixed path to compare it with.
  ASSERT_TRUE(win::SetResourceModule(win::GetProgramModule()));
  EXPECT_EQ(win::GetResourceModule(), win::GetProgramModule());
  EXPECT_FALSE(win::GetResourceModulePath().empty());
}

TEST_F(ResourceStringTest, TheProgramsOwnTableIsEnglish) {
  ASSERT_TRUE(win::SetResourceModule(nullptr));
  // 0x0409 is the Windows language id for English (United States).
  EXPECT_EQ(win::GetResourceLanguageId(), 0x0409);
}

TEST_F(ResourceStringTest, RejectedInputNamedByResourceCarriesItsText) {
  // The exception is given a string id here instead of the input itself, and it reports the raw
  // pattern with the placeholder unfilled.
  glo::InvalidInput_t e(4004, __FILE__, __LINE__);
  EXPECT_EQ(e.GetInput(), L"%1$@ second(s)");
}

TEST(LanguagePack, DialogsAndVersionStringsAreRead) {
  // Translation packs two four-digit hex numbers: 040904b0 is language 0x0409 followed by code
  // page 0x04b0. The unrelated readme.txt must not cause the pack to be refused.
  auto path = vdtest::MakeTempDir("pack") / "dialogs.zip";
  wintest::WriteZip(path, {{"version.txt", wintest::ProgramVersionText() +
                                               "\nTranslation\t040904b0\nProductName\tVardentis\n"},
                           {"strings.txt", "1\tone\n"},
                           {"dialogs/IDD_ABOUT.xrc", "<resource/>"},
                           {"readme.txt", "ignored"}});
  auto pack = win::LoadLanguagePack(path.wstring());
  // Dialogs are looked up by file name without the folder and the .xrc extension.
  EXPECT_EQ(win::FindDialogResource(pack, "IDD_ABOUT"), glo::Optional_t<std::string>("<resource/>"));
  EXPECT_FALSE(win::FindDialogResource(pack, "IDD_OTHER").IsSet());
  // Reads the version data from the file by path, independently of the pack loaded above. A name
  // that is absent gives an unset optional, not an exception.
  win::FileMetaData_t meta(path.wstring());
  EXPECT_EQ(meta.GetVersion(), win::GetAppMetaData().GetVersion());
  EXPECT_EQ(meta.GetLanguage(), 0x0409);
  EXPECT_EQ(meta.GetCodePage(), 0x04b0);
  EXPECT_EQ(meta.GetString(L"ProductName"), glo::Optional_t<std::wstring>(L"Vardentis"));
  EXPECT_FALSE(meta.GetString(L"BuildType").IsSet());
}

TEST(LanguagePack, PicturesAreReadByTheirIdAndOnlyAsDirectPngEntries) {
  auto path = vdtest::MakeTempDir("pack") / "images.zip";
  // Eight signature bytes plus the six of "banner" make 14. This is no complete picture, so the
  // lookup must hand the bytes back without decoding them.
  const std::string png("\x89PNG\r\n\x1a\nbanner", 14);
  wintest::WriteZip(path, {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040904b0\n"},
                           {"strings.txt", "1\tone\n"},
                           {"images/105.png", png},
                           {"images/deeper/106.png", png},
                           {"images/107.bmp", png}});
  auto pack = win::LoadLanguagePack(path.wstring());
  EXPECT_EQ(win::FindImageResource(pack, "105"), glo::Optional_t<std::string>(png));
  // 106 lies in a subfolder, 107 has another extension and 108 does not exist. Asking with the
  // subfolder in the id does not help either.
  for (const char* absent : {"106", "deeper/106", "107", "108"})
    EXPECT_FALSE(win::FindImageResource(pack, absent).IsSet()) << absent;
  // The program's own module carries its pictures compiled in, not here.
  EXPECT_FALSE(win::FindImageResource(win::GetProgramModule(), "105").IsSet());
}

TEST(LanguagePack, MalformedPacksAreRefused) {
  const std::string v = wintest::ProgramVersionText();
  const std::string translation = "\nTranslation\t040904b0\n";
  struct Case_t {
    const char* name;
    wintest::ZipEntries_t entries;
  };
  const Case_t cases[] = {
      {"no version.txt", {{"strings.txt", "1\ta\n"}}},
      {"no strings.txt", {{"version.txt", v + translation}}},
      {"three-part version", {{"version.txt", "6.16.3" + translation}, {"strings.txt", ""}}},
      {"version part too big", {{"version.txt", "6.16.3.65536" + translation}, {"strings.txt", ""}}},
      {"no translation", {{"version.txt", v + "\n"}, {"strings.txt", ""}}},
      {"two translations", {{"version.txt", v + translation + "Translation\t040704b0\n"}, {"strings.txt", ""}}},
      {"short translation", {{"version.txt", v + "\nTranslation\t0409\n"}, {"strings.txt", ""}}},
      {"line without tab", {{"version.txt", v + translation}, {"strings.txt", "1 a\n"}}},
      {"bad id", {{"version.txt", v + translation}, {"strings.txt", "x1\ta\n"}}},
      {"id too big", {{"version.txt", v + translation}, {"strings.txt", "4294967296\ta\n"}}},
      {"duplicate id", {{"version.txt", v + translation}, {"strings.txt", "1\ta\n1\tb\n"}}},
      {"unknown escape", {{"version.txt", v + translation}, {"strings.txt", "1\ta\\q\n"}}},
      {"surrogate escape", {{"version.txt", v + translation}, {"strings.txt", "1\t\\ud800\n"}}},
      {"escape at end", {{"version.txt", v + translation}, {"strings.txt", "1\ta\\\n"}}},
      {"not UTF-8", {{"version.txt", v + translation}, {"strings.txt", "1\t\xff\n"}}},
      {"version.txt too big", {{"version.txt", v + translation + std::string(70000, '#')}, {"strings.txt", ""}}},
      {"duplicate entry", {{"version.txt", v + translation}, {"version.txt", v + translation}, {"strings.txt", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = vdtest::MakeTempDir("bad") / "pack.zip";
    wintest::WriteZip(path, c.entries);
    // Caught by hand because the error code and path are checked too; EXPECT_THROW would only
    // confirm the type.
    try {
      win::LoadLanguagePack(path.wstring());
      ADD_FAILURE() << "accepted";
    } catch (const win::FileError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidData);
      EXPECT_EQ(e.GetPath(), path.wstring());
    }
  }
}

TEST(LanguagePack, FilesThatAreNoPackAreRefused) {
  auto dir = vdtest::MakeTempDir("bad");
  // Starts with the signature of a zip entry, so looking at the first bytes alone would not be
  // enough to refuse it.
  vdtest::WriteFileBytes(dir / "text.zip", "PK\x03\x04 not really a zip");
  EXPECT_THROW(win::LoadLanguagePack((dir / "text.zip").wstring()), win::FileError_t);
  EXPECT_THROW(win::LoadLanguagePack((dir / "missing.zip").wstring()), win::FileError_t);
  EXPECT_THROW(win::LoadLanguagePack(dir.wstring()), win::FileError_t);
  EXPECT_THROW(win::FileMetaData_t((dir / "missing.zip").wstring()), win::FileError_t);
}

TEST(LanguagePack, DamagedEntryIsRefused) {
  auto path = vdtest::MakeTempDir("bad") / "pack.zip";
  // The final true stores the entries uncompressed, which is what lets PAYLOAD be found literally
  // in the file's bytes.
  wintest::WriteZip(path,
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040904b0\n"},
                     {"strings.txt", "1\tPAYLOAD\n"}},
                    true);
  // Shows that the pack loads while intact, so the later refusal can only come from the changed
  // byte.
  ASSERT_NO_THROW(win::LoadLanguagePack(path.wstring()));
  std::string bytes = vdtest::ReadFileBytes(path);
  auto at = bytes.find("PAYLOAD");
  ASSERT_NE(at, std::string::npos);
  // Replaces the final D. The length stays the same, so the offsets and sizes recorded in the zip
  // still hold and only the checksum is wrong.
  bytes[at + 6] = 'X';  // the stored CRC no longer matches
  vdtest::WriteFileBytes(path, bytes);
  try {
    win::LoadLanguagePack(path.wstring());
    FAIL() << "accepted";
  } catch (const win::FileError_t& e) {
    EXPECT_EQ(e.GetErrorCode(), win::kErrorInvalidData);
  }
}

}  // namespace
