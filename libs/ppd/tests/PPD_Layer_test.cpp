// The connection, the remote call and the exceptions against a scripted
// remote API; the handheld's files and folders on the folder back end.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Device.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_Rapi.h"
#include "ppd/tests/PPD_HandheldFolder.h"

namespace {

// Answers the start as told and every call with the reply it is given;
// files are not served.
class ScriptedRapi_t : public ppd::FolderRapi_t {
 public:
  // The empty root means that calls not overridden below reach a folder back end with no handheld
  // behind it.
  ScriptedRapi_t() : ppd::FolderRapi_t(std::filesystem::path()) {}
  std::int32_t InitEx(ppd::RapiInit_t& init) override {
    ++inits;
    // A start can fail in two places: in the value InitEx returns, and in the result left in the
    // record, which counts once the wait is signalled. Each has its own knob.
    init.result = startResult;
    return initResult;
  }
  std::uint32_t WaitForInit(const ppd::RapiInit_t&, std::uint32_t milliseconds) override {
    waited = milliseconds;
    return waitResult;
  }
  std::int32_t Uninit() override {
    ++uninits;
    return 0;
  }
  std::uint32_t GetLastError() override { return 5; }
  std::int32_t Invoke(const std::wstring&, const std::wstring& function, const std::vector<std::uint8_t>&,
                      std::vector<std::uint8_t>& reply) override {
    calls.push_back(function);
    if (function == L"GetZelRAPIVersion") {
      // The version goes out as four little-endian bytes of which only the low two are filled: 105
      // becomes 105, 0, 0, 0.
      reply = {static_cast<std::uint8_t>(version), static_cast<std::uint8_t>(version >> 8), 0, 0};
      return 0;
    }
    if (function == L"GetUnitInfo") {
      // The name starts at offset 4, so "Zel Nova" takes bytes 4 to 11 and the zeros behind it end
      // the text.
      reply.assign(44, 0);
      const std::string name = "Zel Nova";
      std::copy(name.begin(), name.end(), reply.begin() + 4);
      return 0;
    }
    // The parameter hides the member, hence this->. The scripted bytes replace the buffer whatever
    // size was offered, which lets a test answer with too many or too few.
    reply = this->reply;
    return invokeResult;
  }

  int inits = 0;
  int uninits = 0;
  std::int32_t initResult = 0;
  std::int32_t startResult = 0;
  std::uint32_t waitResult = ppd::kWaitSignalled;
  std::uint32_t waited = 0;
  std::int32_t invokeResult = 0;
  std::int32_t version = 100;
  std::vector<std::uint8_t> reply;
  std::vector<std::wstring> calls;
};

// Each test gets a fresh scripted back end, but the connection behind GetConnection outlives the
// tests, so its use count has to be brought back to 0 after each one.
class ScriptedLayer : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = ppd::SetRapi(&rapi); }
  // Leftover uses are closed while the scripted back end is still installed, so their Uninit calls
  // reach it and not the back end put back afterwards.
  void TearDown() override {
    while (ppd::GetConnection().GetUseCount() > 0) ppd::GetConnection().Close();
    ppd::SetRapi(m_previous);
  }
  ScriptedRapi_t rapi;

 private:
  ppd::RapiIntf_t* m_previous = nullptr;
};

TEST_F(ScriptedLayer, UsesKeepTheConnectionUntilTheLastCloses) {
  ppd::Connection_t& connection = ppd::GetConnection();
  // Two opens share one InitEx. The first Close takes the count from 2 to 1 and leaves the link
  // up; the next takes it to 0 and calls Uninit.
  connection.Open();
  connection.Open();
  connection.Close();
  EXPECT_EQ(rapi.inits, 1);
  EXPECT_EQ(rapi.uninits, 0);
  EXPECT_EQ(connection.GetUseCount(), 1);
  EXPECT_EQ(connection.GetDeviceName(), L"Pocket PC");
  connection.Close();
  EXPECT_EQ(rapi.uninits, 1);
  // A surplus Close leaves the count at 0 instead of making it negative, yet it still reaches
  // Uninit, which brings uninits to 2.
  connection.Close();
  EXPECT_EQ(connection.GetUseCount(), 0);
  EXPECT_EQ(rapi.uninits, 2);
}

TEST_F(ScriptedLayer, APendingResetConnectsAgainWhileUsesAreOpen) {
  ppd::Connection_t& connection = ppd::GetConnection();
  connection.Open();
  // With the reset pending, the next Open ends the old link (one Uninit) and starts a new one (the
  // second InitEx). The use already open stays counted, so the count goes from 1 to 2.
  connection.SetResetPending(true);
  connection.Open();
  EXPECT_EQ(rapi.inits, 2);
  EXPECT_EQ(rapi.uninits, 1);
  EXPECT_FALSE(connection.ResetPending());
  EXPECT_EQ(connection.GetUseCount(), 2);
}

TEST_F(ScriptedLayer, FailedStartsAreInitializationErrorsAndCountNoUse) {
  struct Case {
    std::int32_t initResult;
    std::uint32_t waitResult;
    std::int32_t startResult;
    int uninits;
    const wchar_t* message;
  };
  // A start that got past InitEx must be undone with Uninit, whether the wait timed out or the
  // record holds a failure; one refused by InitEx itself must not. Only failures with a result
  // code add "Result:" to the message.
  const Case cases[] = {
      {0, ppd::kWaitTimeout, 0, 1, L"Pocket PC"},
      {0, ppd::kWaitSignalled, -7, 1, L"Pocket PCResult: -7"},
      {-3, ppd::kWaitSignalled, 0, 0, L"Pocket PCResult: -3"},
  };
  for (const Case& c : cases) {
    rapi.uninits = 0;
    rapi.initResult = c.initResult;
    rapi.waitResult = c.waitResult;
    rapi.startResult = c.startResult;
    try {
      // A constructor that throws runs no destructor, so the count of 0 checked below has to come
      // from the failed open itself.
      ppd::ConnectionUse_t use;
      ADD_FAILURE() << "connected";
    } catch (const ppd::InitializationError_t& error) {
      EXPECT_EQ(error.GetMessage(), c.message);
      EXPECT_EQ(error.GetDeviceName(), L"Pocket PC");
    }
    // The wait length is compared only where InitEx succeeded; in the third case no wait is
    // expected and the value is compared with itself.
    EXPECT_EQ(rapi.waited, c.initResult == 0 ? ppd::kConnectTimeout : rapi.waited);
    EXPECT_EQ(rapi.uninits, c.uninits);
    EXPECT_EQ(ppd::GetConnection().GetUseCount(), 0);
  }
}

TEST_F(ScriptedLayer, AReplyLongerThanOfferedOverflows) {
  // Nine bytes against a buffer of 8 overflow. The 3-byte reply further down fits, and the return
  // value tells how much of the buffer is filled, but InvokeForValue refuses it with an assertion.
  rapi.reply.assign(9, 1);
  ppd::ConnectionUse_t use;
  std::vector<std::uint8_t> buffer(8);
  EXPECT_THROW(ppd::Invoke(ppd::kLibrary, L"GetUnitId", buffer), ppd::MemoryOverflow_t);
  rapi.reply.assign(3, 1);
  EXPECT_EQ(ppd::Invoke(ppd::kLibrary, L"GetUnitId", buffer), 3u);
  EXPECT_THROW(ppd::InvokeForValue(ppd::kLibrary, L"GetUnitId"), glo::Assert_t);
}

TEST_F(ScriptedLayer, AFailedCallNamesTheFunctionLibraryAndInputSize) {
  rapi.invokeResult = -2;
  ppd::ConnectionUse_t use;
  std::vector<std::uint8_t> buffer(4);
  // The input has 6 bytes and the reply buffer 4, so the size in the message can only be that of
  // the input.
  const std::uint8_t input[6] = {};
  try {
    ppd::Invoke(ppd::kLibrary, L"PutTrack", sizeof input, input, buffer);
    ADD_FAILURE() << "no failure";
  } catch (const ppd::Error_t& error) {
    EXPECT_EQ(error.GetLastError(), 5u);
    const std::wstring& message = error.GetMessage();
    EXPECT_NE(message.find(L"Invoke Result: -2"), std::wstring::npos);
    // The pattern stops right after ZelRAPI, so the rest of the library's name may be anything.
    EXPECT_NE(message.find(L"Calling 'PutTrack' on 'ZelRAPI"), std::wstring::npos);
    EXPECT_NE(message.find(L"Input Size: 6"), std::wstring::npos);
  }
}

TEST_F(ScriptedLayer, VersionsPickTheDeviceClass) {
  rapi.version = 100;
  std::unique_ptr<ppd::Device_t> device = ppd::OpenDevice();
  EXPECT_EQ(device->GetApiVersion(), 100);
  // Opening the device replaces the general "Pocket PC" with the name of the class picked for
  // version 100. The device holds one use, given back when it is destroyed.
  EXPECT_EQ(ppd::GetConnection().GetDeviceName(), L"Korvex Zel");
  EXPECT_EQ(ppd::GetConnection().GetUseCount(), 1);
  device.reset();
  EXPECT_EQ(ppd::GetConnection().GetUseCount(), 0);

  // A version without a class is refused. The error carries the name from the scripted unit
  // information, and the use taken for asking is given back.
  rapi.version = 105;
  try {
    ppd::OpenDevice();
    ADD_FAILURE() << "opened";
  } catch (const ppd::UnknownApiVersion_t& error) {
    EXPECT_NE(error.GetMessage().find(L"Version: 105"), std::wstring::npos);
    EXPECT_EQ(error.GetDeviceName(), L"Zel Nova");
  }
  EXPECT_EQ(ppd::GetConnection().GetUseCount(), 0);
}

TEST_F(ScriptedLayer, BuildingAFailureTakesNoUse) {
  // A connection attempt would both fail and be counted in inits, so building the exception is
  // shown to leave the back end alone.
  rapi.initResult = -1;
  const ppd::MemoryOverflow_t failure(__FILE__, __LINE__);
  EXPECT_EQ(rapi.inits, 0);
  EXPECT_EQ(ppd::GetConnection().GetUseCount(), 0);
}

TEST(HandheldFolder, PathsMatchWithoutCaseAndStayInsideTheFolder) {
  ppd::test::HandheldFolder_t folder(false);
  folder.Write("Storage Card/Korvex/kmapsupp.img", "maps");
  // The result has the spelling on disk, not the one asked for.
  EXPECT_EQ(folder.rapi->Resolve(L"\\STORAGE CARD\\korvex\\KMAPSUPP.IMG"),
            folder.root / "Storage Card/Korvex/kmapsupp.img");
  // Only the existing first component takes the disk's spelling; New and x.gpx do not exist and
  // are kept as given.
  EXPECT_EQ(folder.rapi->Resolve(L"/storage card/New/x.gpx"), folder.root / "Storage Card/New/x.gpx");
  EXPECT_TRUE(folder.rapi->Resolve(L"/Storage Card/../../etc").empty());
  // The link is refused although its target lies inside the folder: being a link is enough.
  std::filesystem::create_directory_symlink(folder.root / "Storage Card", folder.root / "Link");
  EXPECT_TRUE(folder.rapi->Resolve(L"/Link/Korvex").empty());

  ppd::FoundFile_t found;
  found.FindFirst(L"\\storage card\\KORVEX\\");
  EXPECT_TRUE(found.IsFound());
  found.FindFirst(L"/Storage Card/Missing");
  EXPECT_FALSE(found.IsFound());
}

TEST(HandheldFolder, FilesReadWriteAndTellMissingFromOtherFailures) {
  ppd::test::HandheldFolder_t folder(false);
  folder.Write("Korvex/Current.gpx", "0123456789");
  ppd::File_t file;
  file.Open(L"/korvex/current.GPX", ppd::kGenericRead, ppd::kOpenExisting, ppd::kFileAttributeNormal, 0);
  EXPECT_EQ(file.GetSize(), 10u);
  std::uint8_t buffer[16] = {};
  // Position 4 of 10 leaves 6 bytes, so the first read comes back short, and the one at the end
  // gives 0 without an exception.
  file.Seek(4, ppd::kFileBegin);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 6u);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
  file.Close();
  // A missing file is told by its own exception type; a missing parent folder and a folder opened
  // as a file are checked as FileError_t.
  EXPECT_THROW(file.Open(L"/Korvex/None.gpx", ppd::kGenericRead, ppd::kOpenExisting, 0, 0), ppd::FileNotFound_t);
  EXPECT_THROW(file.Open(L"/Nowhere/New.gpx", ppd::kGenericWrite, ppd::kCreateAlways, 0, 0), ppd::FileError_t);
  EXPECT_THROW(file.Open(L"/Korvex", ppd::kGenericRead, ppd::kOpenExisting, 0, 0), ppd::FileError_t);

  file.Open(L"/Korvex/New.tmp", ppd::kGenericWrite, ppd::kCreateAlways, 0, 0);
  const std::string text = "new";
  EXPECT_EQ(file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), 3), 3u);
  file.Close();
  // The target exists under another spelling: it is matched without case and replaced, not joined
  // by a second file.
  ppd::MoveFile(L"/Korvex/New.tmp", L"/KORVEX/Current.gpx");
  EXPECT_EQ(folder.Read("Korvex/Current.gpx"), "new");
  EXPECT_FALSE(std::filesystem::exists(folder.root / "Korvex/New.tmp"));
  ppd::DeleteFile(L"/Korvex/Current.gpx");
  // Deleting a file that is already gone is no error.
  ppd::DeleteFile(L"/Korvex/Current.gpx");
  EXPECT_FALSE(std::filesystem::exists(folder.root / "Korvex/Current.gpx"));
}

TEST(HandheldFolder, CreateDirectoriesMakesEachFolderInTurn) {
  ppd::test::HandheldFolder_t folder(false);
  EXPECT_TRUE(ppd::CreateDirectories(L"/Storage/Korvex/GPX/"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.root / "Storage/Korvex/GPX"));
  // False means that nothing had to be made, here because the folders exist in another case. A
  // path without a leading separator also gives false and creates nothing.
  EXPECT_FALSE(ppd::CreateDirectories(L"/storage/korvex/gpx/"));
  EXPECT_FALSE(ppd::CreateDirectories(L"Korvex"));
  EXPECT_FALSE(std::filesystem::exists(folder.root / "Korvex"));
  EXPECT_TRUE(ppd::CreateDirectory(L"/Korvex"));
  EXPECT_FALSE(ppd::CreateDirectory(L"/Korvex"));
  // Unlike an existing folder, which gives false, a missing parent throws.
  EXPECT_THROW(ppd::CreateDirectory(L"/Missing/Deeper"), ppd::Error_t);
}

TEST(HandheldFolder, FreeSpaceIsTheVolumesAndStartsAreOnlyRecorded) {
  ppd::test::HandheldFolder_t folder(false);
  // The program file may be empty, but it has to exist: the start of Missing.exe throws and leaves
  // no record.
  folder.Write("Korvex/Zel.exe", "");
  // /Storage Card does not exist in this folder, and the question is still answered.
  const std::optional<std::uint64_t> free = ppd::GetDiskFreeSpace(L"/Storage Card");
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  ppd::CreateProcess(L"/Korvex/Zel.exe", L"-entergpximport");
  EXPECT_THROW(ppd::CreateProcess(L"/Korvex/Missing.exe", L""), ppd::Error_t);
  const auto starts = folder.rapi->GetProcessStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].first, L"/Korvex/Zel.exe");
  EXPECT_EQ(starts[0].second, L"-entergpximport");
}

TEST(HandheldFolder, WithoutALibraryTheMapLibraryCallsFail) {
  ppd::test::HandheldFolder_t folder(false);
  // The connection itself succeeds because the folder exists. Declared after folder, the use is
  // closed before the former back end is put back.
  ppd::ConnectionUse_t use;
  EXPECT_THROW(ppd::InvokeForValue(ppd::kLibrary, L"GetZelRAPIVersion"), ppd::Error_t);
}

TEST(HandheldFolder, AnUnsetOrMissingFolderConnectsNothing) {
  // Braces are needed: with parentheses this line would declare a function. Both objects are
  // called directly and never installed.
  ppd::FolderRapi_t none{std::filesystem::path()};
  ppd::RapiInit_t init;
  EXPECT_NE(none.InitEx(init), 0);
  ppd::FolderRapi_t missing{std::filesystem::temp_directory_path() / "ppd-no-such-handheld"};
  EXPECT_NE(missing.InitEx(init), 0);
}

}  // namespace
