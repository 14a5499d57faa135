/*
 * Checks the phone layer through its public operations over two kinds of back end: one that
 * answers with scripted result codes and logs its calls, and one that works on real files in a
 * temporary folder. Both are installed through SetConnApi by objects that put the previous back
 * end back when they end. A swap destroys the current NokiaApi_t, so a reference from Instance()
 * is used only until the next swap. Where a case needs both kinds, the one installed last is
 * undone first.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "sym/SYM_ConnApi.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_NokiaApi.h"
#include "sym/tests/SYM_PhoneFolder.h"
#include "sym/tests/SYM_ScriptedApi.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace {

namespace fs = std::filesystem;
using sym::NokiaApi_t;
using sym::test::PhoneFolder_t;
using sym::test::ScriptedApi_t;

std::string ReadWhole(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The scripted back end installed while it lives.
struct Scripted_t {
  Scripted_t() : api(std::make_shared<ScriptedApi_t>()), previous(sym::SetConnApi(api)) {}
  ~Scripted_t() { sym::SetConnApi(previous); }
  // Has to stay declared before previous: members are initialized in declaration order, and the
  // initializer of previous hands this pointer to SetConnApi.
  std::shared_ptr<ScriptedApi_t> api;
  std::shared_ptr<sym::ConnApiIntf_t> previous;
};

// Records the positions the copy reports.
class Positions_t : public thr::Progress_t {
 public:
  void SetPosition(unsigned position) override {
    seen.push_back(position);
    // The base is still told, so its own position keeps up with the recorded ones.
    thr::Progress_t::SetPosition(position);
  }
  std::vector<unsigned> seen;
};

TEST(PhoneLayer, NoPhoneGivesAnEmptyListAfterOneCount) {
  Scripted_t scripted;
  EXPECT_TRUE(NokiaApi_t::Instance().FindDevices().empty());
  EXPECT_EQ(scripted.api->Count("GetDeviceCount"), 1);
  // DeviceList_t returns early on a count of zero, so there are no records to fetch or to free.
  EXPECT_EQ(scripted.api->Count("GetDevices"), 0);
  EXPECT_EQ(scripted.api->Count("FreeDevices"), 0);
  // The library was started as the Part of the maker asks.
  EXPECT_EQ(scripted.api->calls.front(), "Initialize(Nokia)");
}

TEST(PhoneLayer, APhoneWithoutTheDescriptionIsNotListedAndKeepsTheFixedName) {
  PhoneFolder_t phones;
  phones.AddPhone("A100", "Anna's phone");
  phones.AddPhone("B200", "Bare phone", false);
  phones.AddPhone("C300", "Carl's phone");
  NokiaApi_t& api = NokiaApi_t::Instance();
  // B200 is connected but drops out at the description check, before its name is recorded, so
  // below it reads the same as a serial number that was never seen.
  EXPECT_EQ(api.FindDevices(), (std::vector<std::wstring>{L"A100", L"C300"}));
  EXPECT_EQ(api.GetDeviceName(L"A100"), L"Anna's phone");
  EXPECT_EQ(api.GetDeviceName(L"B200"), L"Korvex Wayfell");
  EXPECT_EQ(api.GetDeviceName(L"never seen"), L"Korvex Wayfell");
  // A phone found earlier keeps its name after it is gone.
  fs::remove_all(phones.root / "A100");
  // The second search adds to the name table without clearing it, which is why A100 can leave the
  // list and still have its name.
  EXPECT_EQ(api.FindDevices(), (std::vector<std::wstring>{L"C300"}));
  EXPECT_EQ(api.GetDeviceName(L"A100"), L"Anna's phone");
  EXPECT_EQ(api.GetRootPath(L"C300"), L"\\\\E:");
}

TEST(PhoneLayer, TheRecordsGoBackAlsoWhenASearchFails) {
  Scripted_t scripted;
  scripted.api->devices = {{L"S1", L"One"}, {L"S2", L"Two"}};
  // The query for the first phone, S1, throws inside FindDevices while the list still holds both
  // records.
  scripted.api->codes["GetFileInfo"] = sym::kFailed;
  EXPECT_THROW(NokiaApi_t::Instance().FindDevices(), sym::Exception_t);
  // Unwinding destroys the DeviceList_t, which returns both records in one call.
  EXPECT_EQ(scripted.api->Count("FreeDevices"), 1);
  // FileInfo_t's constructor throws after its file system member was opened, and that member still
  // closes the handle.
  EXPECT_EQ(scripted.api->Count("OpenFileSystem"), scripted.api->Count("CloseFileSystem"));
}

TEST(PhoneLayer, AStartThatFailsIsTriedAgainByTheNextCall) {
  Scripted_t scripted;
  scripted.api->codes["OpenDeviceManagement"] = sym::kFailed;
  // The library starts but device management does not open, so the constructor throws and no
  // instance is stored.
  EXPECT_THROW(NokiaApi_t::Instance(), sym::Exception_t);
  scripted.api->codes.erase("OpenDeviceManagement");
  EXPECT_NO_THROW(NokiaApi_t::Instance());
  // One call comes from the failed start and one from the retry; a stored half-started instance
  // would have left the count at 1.
  EXPECT_EQ(scripted.api->Count("Initialize"), 2);
}

TEST(PhoneLayer, AMissingFileIsAbsentAndAnyOtherAnswerFails) {
  struct Row_t {
    std::int32_t code;
    bool throws;
    bool exists;
  };
  // An existing folder is an ordinary answer when creating one, but to a file query it counts as a
  // failure like kFailed. In the rows that throw, the last value is not looked at.
  for (const Row_t& row : {Row_t{0, false, true}, Row_t{sym::kFileNotFound, false, false},
                           Row_t{sym::kFolderNotFound, false, false}, Row_t{sym::kFolderExists, true, false},
                           Row_t{sym::kFailed, true, false}}) {
    SCOPED_TRACE(row.code);
    Scripted_t scripted;
    scripted.api->fileSize = 1234;
    scripted.api->codes["GetFileInfo"] = row.code;
    NokiaApi_t& api = NokiaApi_t::Instance();
    if (row.throws) {
      EXPECT_THROW(api.FileExists(L"S1", L"\\\\E:\\Korvex\\a.gpx"), sym::Exception_t);
      EXPECT_THROW(api.GetFileSize(L"S1", L"\\\\E:\\Korvex\\a.gpx"), sym::Exception_t);
    } else {
      EXPECT_EQ(api.FileExists(L"S1", L"\\\\E:\\Korvex\\a.gpx"), row.exists);
      const auto size = api.GetFileSize(L"S1", L"\\\\E:\\Korvex\\a.gpx");
      EXPECT_EQ(size.has_value(), row.exists);
      // Reading an empty optional is undefined, so the size is compared only when there is one.
      if (size) {
        EXPECT_EQ(*size, 1234u);
      }
    }
    // Each query opened and closed its own file system and freed its record.
    EXPECT_EQ(scripted.api->Count("OpenFileSystem"), 2);
    EXPECT_EQ(scripted.api->Count("CloseFileSystem"), 2);
    // One record belongs to FileExists and one to GetFileSize. In the failing rows the constructor
    // frees it, in the others the destructor, so the count is 2 either way.
    EXPECT_EQ(scripted.api->Count("FreeFileInfo"), 2);
    // Entries 0 and 1 are the start, Initialize and OpenDeviceManagement, so the first query
    // begins at entry 2.
    EXPECT_EQ(scripted.api->calls[2], "OpenFileSystem(S1,1,0)");
    EXPECT_EQ(scripted.api->calls[3], "GetFileInfo(a.gpx,\\\\E:\\Korvex\\)");
  }
}

TEST(PhoneLayer, FoldersAreCreatedFromTheTopOneCallALevelWithEitherSeparator) {
  for (const std::wstring path : {L"\\\\E:\\Korvex\\GPX\\x.gpx", L"//E:/Korvex/GPX/x.gpx", L"\\\\E:/Korvex\\GPX/x.gpx"}) {
    SCOPED_TRACE(ScriptedApi_t::U(path));
    Scripted_t scripted;
    // With each level reported as existing, the calls must still go down to the last folder, and
    // the result is false.
    scripted.api->codes["CreateFolder"] = sym::kFolderExists;
    EXPECT_FALSE(NokiaApi_t::Instance().CreateFolder(L"S1", path));
    std::vector<std::string> creates;
    // Searching backwards from position 0 matches only at the start of the text, so this keeps the
    // CreateFolder calls in their order and drops the rest.
    for (const std::string& call : scripted.api->calls)
      if (call.rfind("CreateFolder(", 0) == 0) creates.push_back(call);
    EXPECT_EQ(creates, (std::vector<std::string>{"CreateFolder(Korvex,\\\\E:\\)", "CreateFolder(GPX,\\\\E:\\Korvex\\)"}));
  }
  Scripted_t scripted;
  EXPECT_TRUE(NokiaApi_t::Instance().CreateFolder(L"S1", L"\\\\E:\\Korvex\\GPX\\x.gpx"));
  // A path on the root has no folder to make.
  EXPECT_FALSE(NokiaApi_t::Instance().CreateFolder(L"S1", L"\\\\E:\\x.gpx"));
  scripted.api->codes["CreateFolder"] = sym::kFailed;
  EXPECT_THROW(NokiaApi_t::Instance().CreateFolder(L"S1", L"\\\\E:\\Korvex\\x.gpx"), sym::Exception_t);
}

TEST(PhoneLayer, TheParentSplitFollowsItsRules) {
  struct Row_t {
    const wchar_t* folder;
    bool result;
    const wchar_t* parent;
    const wchar_t* last;
  };
  // The false rows cover an empty folder, a single character, a parent made of backslashes alone
  // and a name without a backslash. The GPX row ends in two backslashes to show that all trailing
  // ones are cut.
  for (const Row_t& row : {Row_t{L"", false, L"", L""}, Row_t{L"\\", false, L"", L""},
                           Row_t{L"\\\\E:\\", false, L"", L""}, Row_t{L"Korvex", false, L"", L""},
                           Row_t{L"\\\\E:\\Korvex\\", true, L"\\\\E:\\", L"Korvex"},
                           Row_t{L"\\\\E:\\Korvex\\GPX\\\\", true, L"\\\\E:\\Korvex\\", L"GPX"},
                           Row_t{L"C:\\Maps", true, L"C:\\", L"Maps"}}) {
    SCOPED_TRACE(ScriptedApi_t::U(row.folder));
    std::wstring parent;
    std::wstring last;
    EXPECT_EQ(sym::SplitParentFolder(row.folder, parent, last), row.result);
    if (row.result) {
      EXPECT_EQ(parent, row.parent);
      EXPECT_EQ(last, row.last);
    }
  }
  EXPECT_EQ(sym::NormalizePath(L"//E:/a/b.gpx"), L"\\\\E:\\a\\b.gpx");
}

TEST(PhoneLayer, ACopyToAFileInUseRaisesFileBusyAndLeavesIt) {
  PhoneFolder_t phones;
  phones.AddPhone("A100", "Anna's phone");
  phones.Write("A100", "Korvex/GPX/Current.gpx", "old");
  const fs::path source = phones.root / "new.gpx";
  std::ofstream(source, std::ios::binary) << "new data";
  thr::Progress_t progress(100);
  thr::CancelRequestedFunctor_t cancel;
  NokiaApi_t& api = NokiaApi_t::Instance();
  const fs::path target = phones.root / "A100/Korvex/GPX/Current.gpx";
  {
    // An application on the phone holds the file.
    const int held = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The lock from flock belongs to the open file description, so it conflicts with another open
    // of the same file even within this one process. Closing the descriptor releases it, and the
    // second copy can then succeed.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_THROW(api.CopyToDevice(L"A100", source.wstring(), L"\\\\E:\\Korvex\\GPX\\Current.gpx", progress, cancel),
                 sym::FileBusy_t);
    ::close(held);
  }
  EXPECT_EQ(ReadWhole(target), "old");
  api.CopyToDevice(L"A100", source.wstring(), L"//E:/Korvex/GPX/Current.gpx", progress, cancel);
  EXPECT_EQ(ReadWhole(target), "new data");
  // The text "new data" has 8 bytes, so the last position told is 8.
  EXPECT_EQ(progress.GetPosition(), 8u);
  // Only the copy to the phone tells a busy file apart.
  Scripted_t scripted;
  scripted.api->codes["CopyFile"] = sym::kFileInUse;
  EXPECT_THROW(NokiaApi_t::Instance().CopyToDevice(L"S1", L"/tmp/x", L"\\\\E:\\x.gpx", progress, cancel),
               sym::FileBusy_t);
  // Handlers are tried in order, so FileBusy_t is listed first to catch the wrong kind before the
  // general handler, which is the expected end, can take it.
  try {
    NokiaApi_t::Instance().CopyFromDevice(L"S1", L"\\\\E:\\x.gpx", L"/tmp/x", progress, cancel);
    ADD_FAILURE() << "no failure";
  } catch (const sym::FileBusy_t&) {
    ADD_FAILURE() << "busy on a copy from the phone";
  } catch (const sym::Exception_t&) {
  }
  // Copy opens the file system before the listener, so closing it comes last, also when the copy
  // throws.
  EXPECT_EQ(scripted.api->calls.back(), "CloseFileSystem()");
}

TEST(PhoneLayer, ACancelDuringACopyEndsTheThreadAndKeepsTheOldFile) {
  PhoneFolder_t phones;
  phones.AddPhone("A100", "Anna's phone");
  phones.Write("A100", "Korvex/kmapsupp.img", "old image");
  const fs::path source = phones.root / "big.img";
  // Longer than three chunks, so a copy that ignored the cancel would report more than one
  // position.
  std::ofstream(source, std::ios::binary) << std::string(3 * sym::FolderConnApi_t::kChunk + 5, 'x');
  Positions_t progress;
  thr::CancelRequestedFunctor_t cancel;
  // Signalled before the copy starts, so the first notification already answers kCancelled.
  cancel.Signal();
  EXPECT_THROW(NokiaApi_t::Instance().CopyToDevice(L"A100", source.wstring(), L"\\\\E:\\Korvex\\kmapsupp.img",
                                                   progress, cancel),
               glo::ExitThread_t);
  EXPECT_EQ(ReadWhole(phones.root / "A100/Korvex/kmapsupp.img"), "old image");
  // Notify passes the position on before it asks for a cancel, so exactly one chunk is seen.
  EXPECT_EQ(progress.seen, (std::vector<unsigned>{sym::FolderConnApi_t::kChunk}));
  // Nothing but the old file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(phones.root / "A100/Korvex"), fs::directory_iterator()), 2);
  // A library answer of its own.
  Scripted_t scripted;
  // Nobody asks for a cancel here: the result code alone has to lead to ExitThread_t.
  scripted.api->codes["CopyFile"] = sym::kCancelled;
  thr::CancelRequestedFunctor_t none;
  EXPECT_THROW(NokiaApi_t::Instance().CopyFromDevice(L"S1", L"\\\\E:\\a", L"/tmp/a", progress, none),
               glo::ExitThread_t);
}

TEST(PhoneLayer, TheListenerTellsPositionsAndANotificationStopThatFailsOnlyAfterAGoodCopy) {
  Scripted_t scripted;
  scripted.api->positions = {10, 20};
  Positions_t progress;
  progress.SetTotal(100, false);
  // Drops anything SetTotal may have reported, so that only the copy's positions are compared.
  progress.seen.clear();
  thr::CancelRequestedFunctor_t cancel;
  NokiaApi_t& api = NokiaApi_t::Instance();
  api.CopyFromDevice(L"S1", L"//E:/Korvex/a.gpx", L"/tmp/a.gpx", progress, cancel);
  EXPECT_EQ(progress.seen, (std::vector<unsigned>{10, 20}));
  // StopListening and CloseFileSystem follow the copy, which puts CopyFile third from the end. The
  // phone folder stands before the PC path because the phone is the source.
  EXPECT_EQ(scripted.api->calls[scripted.api->calls.size() - 3], "CopyFile(18,a.gpx,\\\\E:\\Korvex\\,/tmp/a.gpx)");
  scripted.api->codes["StopListening"] = sym::kFailed;
  // The copy itself succeeds, so no exception is in flight and the listener's destructor may throw
  // its own.
  EXPECT_THROW(api.CopyToDevice(L"S1", L"/tmp/a.gpx", L"\\\\E:\\a.gpx", progress, cancel), sym::Exception_t);
  // The copy's own failure wins over the stop's.
  scripted.api->codes["CopyFile"] = sym::kFileInUse;
  // FileBusy_t is thrown inside the listener's scope, so its destructor finds one more uncaught
  // exception than at its start and does not throw.
  EXPECT_THROW(api.CopyToDevice(L"S1", L"/tmp/a.gpx", L"\\\\E:\\a.gpx", progress, cancel), sym::FileBusy_t);
  // Every copy closed what it opened.
  EXPECT_EQ(scripted.api->Count("OpenFileSystem"), scripted.api->Count("CloseFileSystem"));
  EXPECT_EQ(scripted.api->Count("StartListening"), scripted.api->Count("StopListening"));
}

TEST(PhoneLayer, ACopyTheLibraryFailsPartWayLeavesThePhonesOldFile) {
  PhoneFolder_t phones;
  phones.AddPhone("A100", "Anna's phone");
  phones.Write("A100", "Korvex/kmapsupp.img", "old image");
  const fs::path source = phones.root / "big.img";
  std::ofstream(source, std::ios::binary) << std::string(3 * sym::FolderConnApi_t::kChunk, 'y');
  const auto failing = std::make_shared<sym::test::FailingCopyApi_t>(phones.root, 2);
  // Works over the same folder as the phones, so the old image is still there to be checked once
  // the copy has failed.
  const auto previous = sym::SetConnApi(failing);
  thr::Progress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_THROW(NokiaApi_t::Instance().CopyToDevice(L"A100", source.wstring(), L"\\\\E:\\Korvex\\kmapsupp.img",
                                                   progress, cancel),
               sym::Exception_t);
  sym::SetConnApi(previous);
  EXPECT_EQ(ReadWhole(phones.root / "A100/Korvex/kmapsupp.img"), "old image");
  // Again the description and the old image, with no partial copy beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(phones.root / "A100/Korvex"), fs::directory_iterator()), 2);
}

TEST(PhoneLayer, TheFolderBackEndKeepsToTheCardAndTellsItsRoom) {
  PhoneFolder_t phones;
  phones.AddPhone("A100", "Anna's phone");
  phones.Write("A100", "Korvex/GPX/Current.gpx", "12345");
  // Lies next to the phone's card folder, so a path that climbed out of the card would find a real
  // file and answer true instead of throwing.
  std::ofstream(phones.root / "outside.gpx") << "secret";
  NokiaApi_t& api = NokiaApi_t::Instance();
  EXPECT_GT(api.GetFreeMemory(L"A100"), 0u);
  EXPECT_EQ(api.GetFileSize(L"A100", L"\\\\E:\\Korvex\\GPX\\Current.gpx"), std::optional<std::uint64_t>(5));
  EXPECT_THROW(api.FileExists(L"A100", L"\\\\E:\\..\\outside.gpx"), sym::Exception_t);
  EXPECT_THROW(api.FileExists(L"A100", L"C:\\outside.gpx"), sym::Exception_t);
  EXPECT_THROW(api.FileExists(L"..", L"\\\\E:\\outside.gpx"), sym::Exception_t);
  EXPECT_THROW(api.GetFreeMemory(L"Z999"), sym::Exception_t);
  // A link on the card leads nowhere.
  fs::create_directory_symlink(phones.root, phones.root / "A100/Link");
  // The link points to the folder above the card, where outside.gpx exists, so following it would
  // also answer true.
  EXPECT_THROW(api.FileExists(L"A100", L"\\\\E:\\Link\\outside.gpx"), sym::Exception_t);
  // Korvex is already there while Maps and Sub are new; the result speaks for Sub alone, so the
  // same call gives false the second time.
  EXPECT_TRUE(api.CreateFolder(L"A100", L"\\\\E:\\Korvex\\Maps\\Sub\\x.img"));
  EXPECT_TRUE(fs::is_directory(phones.root / "A100/Korvex/Maps/Sub"));
  EXPECT_FALSE(api.CreateFolder(L"A100", L"\\\\E:\\Korvex\\Maps\\Sub\\x.img"));
  thr::Progress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  const fs::path back = phones.root / "back.gpx";
  api.CopyFromDevice(L"A100", L"\\\\E:\\Korvex\\GPX\\Current.gpx", back.wstring(), progress, cancel);
  EXPECT_EQ(ReadWhole(back), "12345");
  // A missing file is a plain no to a query, but a copy that needs it fails.
  EXPECT_THROW(api.CopyFromDevice(L"A100", L"\\\\E:\\Korvex\\GPX\\None.gpx", back.wstring(), progress, cancel),
               sym::Exception_t);
  // No setting: no phone is connected.
  const auto previous = sym::SetConnApi(std::make_shared<sym::FolderConnApi_t>(fs::path()));
  EXPECT_TRUE(NokiaApi_t::Instance().FindDevices().empty());
  sym::SetConnApi(previous);
}

}  // namespace
