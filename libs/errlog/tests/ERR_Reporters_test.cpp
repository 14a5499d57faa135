/*
 * Drives the fatal and non-fatal reporters and checks what lands in the XML log, what the dialog
 * is given and which program is started. Fakes stand in for the dialog, the launcher and the
 * message box and record their calls. These and the report settings are installed in global state,
 * so the fixtures put them in place before each test and restore or reset them afterwards. A
 * report normally goes to the log and then to the dialog; with the updater settings it goes to a
 * separate log, and an installed reporter program takes the dialog's place.
 */
#include "errlog/ERR_Reporters.h"

#include <gtest/gtest.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ErrlogTestSupport.h"
#include "err/ERR_FatalDialog.h"
#include "err/ERR_NonFatalError.h"
#include "errlog/ERR_Dialog.h"
#include "errlog/ERR_LogFile.h"
#include "glo/GLO_CallStack.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Product.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "support/TestProcess.h"

namespace {

namespace fs = std::filesystem;

// The two counters tell the outcomes apart: messages counts reports shown from a finished record
// with the log's text, errors counts bare failures shown from the raw arguments. The other members
// hold the latest call only.
struct Shown_t {
  int errors = 0;
  int messages = 0;
  std::string file;
  unsigned line = 0;
  std::wstring message;
  std::string detail;
  std::wstring summary;
  std::string logText;
};

class FakeDialog_t : public err::DialogIntf_t {
 public:
  void ShowError(const char* file, std::uint16_t line, const std::wstring& message,
                 const std::string& detail) override {
    ++shown.errors;
    shown.file = file;
    shown.line = line;
    shown.message = message;
    shown.detail = detail;
  }
  void ShowMessage(const err::ClientError_t& record, const std::string& logText) override {
    ++shown.messages;
    shown.summary = record.GetSummaryText();
    shown.logText = logText;
  }
  Shown_t shown;
};

class FakeLauncher_t : public err::ReporterLauncherIntf_t {
 public:
  bool Start(const std::wstring& program, const std::vector<std::wstring>& arguments) override {
    // Recorded before the result is returned, so a start that is told to fail still leaves its
    // program here.
    programs.push_back(program);
    this->arguments = arguments;
    return succeed;
  }
  bool succeed = true;
  std::vector<std::wstring> programs;
  std::vector<std::wstring> arguments;
};

// Global because the message box hook is a plain function pointer, which cannot carry a fixture
// with it. SetUp empties it for each test.
std::vector<std::wstring> g_boxes;
int RecordBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  g_boxes.push_back(text);
  return win::kIdOk;
}

struct ReporterFixture_t : ::testing::Test {
  errtest::FixedFactsScope_t facts;
  FakeDialog_t dialog;
  err::DialogIntf_t* previousDialog = nullptr;
  err::ReporterIntf_t* previousReporter = nullptr;
  std::string logPath;

  void SetUp() override {
    previousDialog = err::GetErrorDialog();
    err::GetErrorDialog() = &dialog;
    previousReporter = err::SetReporter(&err::GetLoggingReporter());
    logPath = glo::ToUtf8(win::GetAppTempFolder()) + "ErrorReport.xml";
    // Tests count the entries in this file, so each must begin without the reports of the one
    // before. Removing a file that does not exist is no error.
    fs::remove(logPath);
    g_boxes.clear();
  }
  void TearDown() override {
    err::GetErrorDialog() = previousDialog;
    err::SetReporter(previousReporter);
    // The updater tests leave a pointer to their own launcher in the settings, which must not be
    // used once the fixture is gone.
    err::SetReportSettings({});
    win::SetMessageBoxFunction(nullptr);
  }
  std::string LogText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Counts by searching again one character after each match, so overlapping matches would count
  // too.
  std::size_t Count(const std::string& text, const std::string& what) const {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// The parts are joined in the order products, extra text, message, with no separator before the
// last two. That is why a later test looks for "Noneit broke".
TEST_F(ReporterFixture_t, RecordTextWithoutProductsSaysNone) {
  EXPECT_EQ(err::BuildRecordText(L"[extra]", L"the message"), L"\nProducts Installed:\nNone[extra]the message");
}

// A version is a whole number with the minor part in its last two digits: 1002 is major 10 and
// minor 2. The product text writes this as 10.2, the active product text as 10.02, and 305 becomes
// 3.05 in the version text.
TEST_F(ReporterFixture_t, ProductTextsNameTheMakerAndShowTheVersionTwice) {
  tdb::ProductRecord_t record;
  record.key = 77;
  record.name = L"City Maps";
  record.version = 1002;
  record.folder = L"/maps/city/";
  const tdb::Product_t other(record);
  EXPECT_EQ(err::GetProductText(other), L"Name: City Maps\nId: 77\nVersion: 10.2\nType: Standard\n");
  EXPECT_EQ(err::GetActiveProductText(other),
            L"\nActive Map Product: City Maps\nVersion: 10.02\nData Path: /maps/city/\n\n");
  for (const wchar_t* text : {L"Copyright Korvex Ltd.", L"(c) KORVEX", L"data korVEX 2010"}) {
    SCOPED_TRACE(glo::ToUtf8(text));
    // The maker's name sits in the second entry, so the search has to go past the first, and the
    // three spellings show that upper and lower case are treated alike.
    record.copyright.entries = {tdb::Copyright_t::Entry_t{false, L"Other maker"}, tdb::Copyright_t::Entry_t{false, text}};
    record.cardProduct = true;
    EXPECT_EQ(err::GetProductText(tdb::Product_t(record)),
              L"Name: City Maps (KRVX)\nId: 77\nVersion: 10.2\nType: Card\n");
  }
  record.version = 305;
  EXPECT_EQ(err::GetProductVersionText(tdb::Product_t(record)), L"3.05");
}

TEST_F(ReporterFixture_t, AFatalReportLogsOnceAndShowsTheMessageOnce) {
  err::FatalDialog_t(glo::Exception_t("libs/x/fatal.cpp", 41, L"it broke"));
  EXPECT_EQ(dialog.shown.messages, 1);
  EXPECT_EQ(dialog.shown.errors, 0);
  const std::string text = LogText(logPath);
  EXPECT_EQ(Count(text, "<Error>"), 1u);
  // The dialog receives the whole log as it stands on disk, including the report being shown.
  EXPECT_EQ(dialog.shown.logText, text);
  EXPECT_NE(dialog.shown.summary.find(L"\nFATAL-41-"), std::wstring::npos);
  EXPECT_NE(dialog.shown.summary.find(L"Products Installed:\nNoneit broke"), std::wstring::npos)
      << glo::ToUtf8(dialog.shown.summary);
  EXPECT_EQ(errtest::ValidateWithXmllint(text), 0) << text;
}

TEST_F(ReporterFixture_t, AnUnopenableLogShowsTheBareFailure) {
  // Keeps the log open for the whole test, so that the report cannot open it. The reporter then
  // has no record to show and passes the file, line, message and detail straight to ShowError.
  err::LogFile_t holder(win::GetAppMetaData().GetProductName());
  err::ReportFatal("libs/x/a.cpp", 12, L"message", "detail", L"", {});
  EXPECT_EQ(dialog.shown.messages, 0);
  ASSERT_EQ(dialog.shown.errors, 1);
  EXPECT_EQ(dialog.shown.file, "libs/x/a.cpp");
  EXPECT_EQ(dialog.shown.line, 12u);
  EXPECT_EQ(dialog.shown.message, L"message");
  EXPECT_EQ(dialog.shown.detail, "detail");
}

// A null dialog is a valid setting: the log entry is still written and only the showing is left
// out.
TEST_F(ReporterFixture_t, WithoutADialogAReportIsLoggedAndNothingShown) {
  err::GetErrorDialog() = nullptr;
  err::ReportFatal("a.cpp", 1, L"quiet", "", L"", {});
  EXPECT_EQ(Count(LogText(logPath), "<Error>"), 1u);
}

// Non-fatal reports carry a fixed user description and leave out the list of installed products.
TEST_F(ReporterFixture_t, NonFatalErrorsAreLoggedWithTheirDescriptionAndNotShown) {
  err::NonFatalError_t(glo::Exception_t("b.cpp", 2, L"minor"));
  EXPECT_EQ(dialog.shown.messages + dialog.shown.errors, 0);
  const std::string text = LogText(logPath);
  EXPECT_NE(text.find("<UserDescription>Nonfatal error log</UserDescription>"), std::string::npos) << text;
  EXPECT_EQ(text.find("Products Installed"), std::string::npos);
}

// A log set aside by a non-fatal report, which nobody is shown, is named in
// the next report the user sees, once.
TEST_F(ReporterFixture_t, TheReportShownNextNamesALogSetAsideByANonFatalOne) {
  fs::create_directories(fs::path(logPath).parent_path());
  // The elements are never closed, so the existing log cannot be parsed and has to be set aside.
  std::ofstream(logPath, std::ios::binary) << "<ErrorReport><Error>damaged";
  err::NonFatalError_t(glo::Exception_t("b.cpp", 2, L"minor"));
  // This second report finds the new, readable log. It must neither use up nor repeat the note
  // still waiting for the user.
  err::NonFatalError_t(glo::Exception_t("b.cpp", 3, L"minor again"));
  EXPECT_EQ(dialog.shown.messages + dialog.shown.errors, 0);
  std::string aside;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(logPath).parent_path()))
    if (e.path().filename().string().find("-unreadable-") != std::string::npos) aside = e.path().string();
  ASSERT_NE(aside, "");
  err::FatalDialog_t(glo::Exception_t("libs/x/fatal.cpp", 41, L"it broke"));
  ASSERT_EQ(dialog.shown.messages, 1);
  const std::wstring note = L"\nThe error log " + glo::FromUtf8(logPath) +
                            L"\ncould not be read, because it is not a valid error log: ";
  EXPECT_EQ(Count(glo::ToUtf8(dialog.shown.summary), glo::ToUtf8(note)), 1u) << glo::ToUtf8(dialog.shown.summary);
  EXPECT_NE(dialog.shown.summary.find(L";\nit was kept as " + glo::FromUtf8(aside) + L"\nand a new log was begun."),
            std::wstring::npos);
  // The note was given with the report before, so this one must not carry it again.
  err::FatalDialog_t(glo::Exception_t("libs/x/fatal.cpp", 42, L"again"));
  EXPECT_EQ(dialog.shown.summary.find(L"could not be read"), std::wstring::npos);
  // Removed so that a later search of this folder cannot find it.
  fs::remove(aside);
}

// Compares three ways to report: calling Report on an existing reporter, constructing one with the
// place of the catch, and constructing one from the exception alone. Only the last makes a dump
// when the exception has none.
TEST_F(ReporterFixture_t, OnlyTheCatchSitesOfStartUpAndTheLoopWriteANewDump) {
  err::FatalDialog_t relayed;  // what a worker's report reaches
  relayed.Report("w.cpp", 1, L"relayed", "", L"");
  EXPECT_EQ(dialog.shown.summary.find(L"Attached File"), std::wstring::npos);
  err::FatalDialog_t("site.cpp", 2, glo::Exception_t("fault.cpp", 3, L"fault"));
  EXPECT_EQ(dialog.shown.summary.find(L"Attached File"), std::wstring::npos);
  err::FatalDialog_t{glo::Exception_t("start.cpp", 4, L"start-up")};
  EXPECT_NE(dialog.shown.summary.find(L"\nAttached File: MiniDump"), std::wstring::npos);
  // Only the newest report keeps its file, and no dump is left unzipped.
  EXPECT_EQ(Count(LogText(logPath), "<BinaryFile"), 1u);
  for (const auto& entry : fs::directory_iterator(win::GetAppTempFolder()))
    EXPECT_NE(entry.path().extension(), ".dmp") << entry.path();
}

// The archive takes the dump's name with the extension changed, report1.dmp becoming report1.zip,
// and only the archive remains.
TEST_F(ReporterFixture_t, ADumpIsZippedBesideItselfAndDeleted) {
  const std::string folder = glo::ToUtf8(win::GetTempFolder()) + "dumps/";
  fs::create_directories(folder);
  const std::string dump = folder + "report1.dmp";
  std::ofstream(dump, std::ios::binary) << std::string(5000, 'd');
  err::Attachments_t attachments;
  err::AttachMiniDump(glo::FromUtf8(dump), attachments);
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0].description, L"MiniDump");
  EXPECT_EQ(attachments[0].path, glo::FromUtf8(folder + "report1.zip"));
  EXPECT_FALSE(fs::exists(dump));
  // Has unzip test the archive, so that its contents are checked and not just its presence.
  EXPECT_EQ(std::system(("unzip -tq '" + folder + "report1.zip' >/dev/null").c_str()), 0);

  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  const err::ClientError_t record(meta, "a.cpp", 1, L"", "", attachments);
  const auto* binary =
      dynamic_cast<const bf1::BinaryFile_t*>(record.GetError().exception.extra.Get().elements.at(0).Get());
  ASSERT_NE(binary, nullptr);
  ASSERT_EQ(binary->files.size(), 1u);
  // The record holds the archive's bytes themselves, so their number must equal the file's size on
  // disk.
  EXPECT_EQ(binary->files[0].binary.Get().size(), fs::file_size(folder + "report1.zip"));
  const std::wstring summary = record.GetSummaryText();
  const std::wstring tail = L"\nAttached File: MiniDump";
  EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);
}

TEST_F(ReporterFixture_t, ADumpThatCannotBeZippedIsDeletedAndNotAttached) {
  const std::string folder = glo::ToUtf8(win::GetTempFolder()) + "dumps2/";
  // A folder with something in it occupies the archive's name, so the archive can neither be
  // created there nor put in place by a simple delete.
  fs::create_directories(folder + "report1.zip/occupied");
  const std::string dump = folder + "report1.dmp";
  std::ofstream(dump, std::ios::binary) << "dump";
  err::Attachments_t attachments;
  err::AttachMiniDump(glo::FromUtf8(dump), attachments);
  EXPECT_TRUE(attachments.empty());
  EXPECT_FALSE(fs::exists(dump));
}

TEST_F(ReporterFixture_t, AFatalReportOfAnExceptionWithADumpCarriesIt) {
  glo::Exception_t failure("c.cpp", 3, L"with dump");
  failure.AttachMiniDump(nullptr);
  // Taken before the report, which deletes the dump; the archive's expected name is derived from
  // it below.
  const std::string dump = glo::ToUtf8(failure.GetMiniDumpPath());
  ASSERT_FALSE(dump.empty());
  ASSERT_TRUE(fs::exists(dump));
  // The braces matter: with parentheses this line would declare a variable named failure instead
  // of reporting the exception.
  err::FatalDialog_t{failure};
  EXPECT_FALSE(fs::exists(dump));
  EXPECT_NE(dialog.shown.summary.find(L"\nAttached File: MiniDump"), std::wstring::npos);
  const std::string zipName = fs::path(dump).stem().string() + ".zip";
  EXPECT_NE(LogText(logPath).find("<FileName>" + zipName + "</FileName>"), std::string::npos);
}

// Adds the updater's settings to the base fixture. The reporter program's path is worked out but
// no file is made there, so each test decides whether the program counts as installed.
struct UpdaterFixture_t : ReporterFixture_t {
  FakeLauncher_t launcher;
  std::string updaterLog;
  std::string besideProgram;

  void SetUp() override {
    ReporterFixture_t::SetUp();
    err::ReportSettings_t settings;
    settings.logFolder = err::LogFile_t::kUpdaterFolder;
    settings.updater = true;
    settings.launcher = &launcher;
    settings.programFolder = win::GetTempFolder() + L"program/";
    err::SetReportSettings(settings);
    updaterLog = glo::ToUtf8(win::GetTempFolder()) + "Korvex Error Reporting/ErrorReport.xml";
    fs::remove(updaterLog);
    fs::create_directories(glo::ToUtf8(settings.programFolder));
    besideProgram = glo::ToUtf8(settings.programFolder) + "Faultwick.exe";
    win::SetMessageBoxFunction(&RecordBox);
  }
  void TearDown() override {
    // A file left here would make the program look installed to the next test.
    fs::remove(besideProgram);
    ReporterFixture_t::TearDown();
  }
};

TEST_F(UpdaterFixture_t, WithoutTheReporterProgramTheDialogShowsAnAddressRecord) {
  // The addresses are logged as decimal numbers and in the order given: 4096 as the program's
  // address, then 16 before 32. The ordinary log must stay untouched.
  err::ReportFatalWithAddresses("u.cpp", 5, L"upd", "", L"", glo::Optional_t<std::uint32_t>(4096u), {16u, 32u});
  EXPECT_TRUE(launcher.programs.empty());
  EXPECT_EQ(dialog.shown.messages, 1);
  const std::string text = LogText(updaterLog);
  EXPECT_NE(text.find("<ProgramAddress>4096</ProgramAddress>"), std::string::npos) << text;
  EXPECT_LT(text.find("<ReturnAddress>16</ReturnAddress>"), text.find("<ReturnAddress>32</ReturnAddress>"));
  EXPECT_EQ(text.find("BinaryFile"), std::string::npos);
  EXPECT_FALSE(fs::exists(logPath));
  EXPECT_EQ(errtest::ValidateWithXmllint(text), 0) << text;
}

TEST_F(UpdaterFixture_t, TheInstalledReporterProgramIsStartedInsteadOfTheDialog) {
  // The file only has to exist. The fake launcher never runs it.
  std::ofstream(besideProgram) << "#!/bin/sh\n";
  err::FatalDialog_t(glo::Exception_t("u.cpp", 6, L"upd"));
  ASSERT_EQ(launcher.programs.size(), 1u);
  EXPECT_EQ(glo::ToUtf8(launcher.programs[0]), besideProgram);
  const std::vector<std::wstring> expected{L"/Mode", L"0", L"/AppName", win::GetAppMetaData().GetProductName()};
  EXPECT_EQ(launcher.arguments, expected);
  EXPECT_EQ(dialog.shown.messages + dialog.shown.errors, 0);
  EXPECT_EQ(Count(LogText(updaterLog), "<Error>"), 1u);
  // The same constructor attaches a dump under the default settings; with the updater's settings
  // it must not.
  EXPECT_EQ(LogText(updaterLog).find("BinaryFile"), std::string::npos);
}

TEST_F(UpdaterFixture_t, TheMachineSettingNamesTheReporterProgramsFolder) {
  const std::string storePath = glo::ToUtf8(win::GetTempFolder()) + "machine-registry.sqlite";
  std::shared_ptr<win::RegStore_t> store;
  ASSERT_EQ(win::RegStore_t::Open(glo::FromUtf8(storePath), false, store), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", true);
  // Begins from the settings in force, so the launcher and the program folder set by the fixture
  // are kept.
  err::ReportSettings_t settings = err::GetReportSettings();
  settings.machineRoot = &root;
  err::SetReportSettings(settings);
  // Without the setting the program is looked for beside this one only.
  EXPECT_EQ(err::FindReporterProgram(), L"");
  std::ofstream(besideProgram) << "#!/bin/sh\n";
  EXPECT_EQ(glo::ToUtf8(err::FindReporterProgram()), besideProgram);
  win::RegKey_t(root, L"Software\\Korvex\\Faultwick").SetStringValue(L"InstallDir", L"/opt/korvex/faultwick");
  // The machine setting wins although the program beside this one still exists. The stored folder
  // has no final slash, so one is added before the program's name.
  EXPECT_EQ(err::FindReporterProgram(), L"/opt/korvex/faultwick/Faultwick.exe");
  err::ReportFatal("u.cpp", 8, L"upd", "", L"", {});
  ASSERT_EQ(launcher.programs.size(), 1u);
  EXPECT_EQ(launcher.programs[0], L"/opt/korvex/faultwick/Faultwick.exe");
}

// The log is written and the program found, but the start fails. The user gets one message box,
// then the bare failure through ShowError, not the full record.
TEST_F(UpdaterFixture_t, AFailedStartIsToldAndThenTheBareFailureShown) {
  std::ofstream(besideProgram) << "#!/bin/sh\n";
  launcher.succeed = false;
  err::ReportFatal("u.cpp", 7, L"upd", "d", L"", {});
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], L"Vardentis cannot start the error reporting application.  Please reinstall Vardentis.");
  EXPECT_EQ(dialog.shown.messages, 0);
  EXPECT_EQ(dialog.shown.errors, 1);
  EXPECT_EQ(dialog.shown.message, L"upd");
}

// Frames of their own, named for addr2line.
[[gnu::noinline]] glo::Assert_t FailInTheCheckedFunction() {
  try {
    glo::Assert(false, __FILE__, __LINE__);
  } catch (const glo::Assert_t& e) {
    // Returns a copy, which takes the call stack recorded at the throw out of this function.
    return e;
  }
  return glo::Assert_t(__FILE__, __LINE__);
}

// Where the program's first segment was linked: 0 for a program built to
// load anywhere, a fixed address otherwise. The stack's entries count from
// the program's start in memory, the symbol table from this address.
std::uintptr_t LinkedBase() {
  std::uintptr_t base = 0;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& lowest = *static_cast<std::uintptr_t*>(data);
        // Starts at the largest value so that the first loadable segment always replaces it; if
        // there is none, the result falls back to 0.
        lowest = UINTPTR_MAX;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD) lowest = std::min<std::uintptr_t>(lowest, info->dlpi_phdr[i].p_vaddr);
        if (lowest == UINTPTR_MAX) lowest = 0;
        // A nonzero result ends the walk, so the shared libraries that follow cannot change the
        // address.
        return 1;  // the first object is the program itself
      },
      &base);
  return base;
}

// Calls itself depth times and captures the stack at the bottom. With a depth of 200 there are
// more frames than a capture keeps, so the size returned must be exactly the limit.
[[gnu::noinline]] std::size_t CaptureDeep(int depth) {
  if (depth == 0) {
    glo::CallStack_t stack;
    glo::CaptureCurrentStack(stack);
    return stack.size();
  }
  const std::size_t size = CaptureDeep(depth - 1);
  // Keeps the call from becoming a jump.
  asm volatile("" ::: "memory");
  return size;
}

TEST_F(UpdaterFixture_t, AFailedCheckReportsWhereItCameFromAsAddressesInTheProgram) {
  glo::SetCallStackCapture(true);
  const glo::Assert_t failure = FailInTheCheckedFunction();
  const std::size_t deep = CaptureDeep(200);
  // Capture is a global switch. It is turned off before the checks, one of which needs a failure
  // made without it to have an empty stack.
  glo::SetCallStackCapture(false);
  EXPECT_EQ(deep, glo::kMostCallStackAddresses);
  const std::vector<std::uint32_t>& stack = failure.GetCallStack();
  ASSERT_GE(stack.size(), 3u);
  // The first entries, looked up in this program's symbols (a return
  // address points after its call; -i names the inlined frames too), name
  // the function that failed.
  std::vector<std::string> args{"addr2line", "-f", "-i", "-C", "-e", fs::read_symlink("/proc/self/exe").string()};
  // Looks at six entries at most, since the frames of the check itself may come before the
  // function sought.
  for (std::size_t i = 0; i < std::min<std::size_t>(stack.size(), 6); ++i) {
    std::ostringstream address;
    // With a base of 0x400000 and an entry of 0x1A2F0 this asks for 0x41A2EF, a byte inside the
    // call instruction instead of the one after it.
    address << "0x" << std::hex << LinkedBase() + stack[i] - 1;
    args.push_back(address.str());
  }
  const vdtest::ProgramResult_t names = vdtest::RunProgram(args);
  ASSERT_TRUE(names.started && names.exitCode == 0) << names.errors;
  EXPECT_NE(names.output.find("FailInTheCheckedFunction"), std::string::npos) << names.output;
  // Without capture nothing is recorded.
  EXPECT_TRUE(glo::Assert_t(__FILE__, __LINE__).GetCallStack().empty());

  err::FatalDialog_t{failure};
  const std::string text = LogText(updaterLog);
  EXPECT_NE(text.find("Stack Trace: "), std::string::npos) << text;
  EXPECT_NE(text.find("<ReturnAddress>" + std::to_string(stack[0]) + "</ReturnAddress>"), std::string::npos);
  EXPECT_EQ(errtest::ValidateWithXmllint(text), 0) << text;
  // The text for the user pads each address to eight hexadecimal digits, 16 becoming 0x00000010,
  // while the log writes decimal. An empty stack gives no heading at all.
  EXPECT_EQ(err::FormatStackTrace({0x1A2F0u, 16u}), L"\nStack Trace: \n0x0001A2F0\n0x00000010");
  EXPECT_EQ(err::FormatStackTrace({}), L"");
}

}  // namespace
