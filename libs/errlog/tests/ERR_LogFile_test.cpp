#include "errlog/ERR_LogFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <sys/types.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cwchar>
#include <functional>
#include <iostream>
#include <random>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "ErrlogTestSupport.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace {

namespace fs = std::filesystem;
using err::ClientError_t;
using err::LogFile_t;

struct LogFixture_t : ::testing::Test {
  errtest::FixedFactsScope_t facts;
  const win::AppMetaData_t meta{errtest::BuildOf("Release")};
  std::string path;

  void SetUp() override {
    path = glo::ToUtf8(win::GetTempFolder()) + "LogTests/ErrorReport.xml";
    fs::remove(path);
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(path).parent_path(), ignored))
      if (e.path().filename().string().find("-unreadable-") != std::string::npos) fs::remove(e.path());
  }
  ClientError_t Record(const std::wstring& extra, const err::Attachments_t& files = {}) const {
    return ClientError_t(meta, "log.cpp", 9, extra, "", files);
  }
  std::wstring Attachment(const char* name) const {
    const std::wstring p = win::GetTempFolder() + glo::FromUtf8(name);
    std::ofstream(glo::ToUtf8(p), std::ios::binary) << "dump bytes of " << name;
    return p;
  }
  std::string FileText() const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The text of a log holding one report of this extra text.
  std::string OneReportText(const std::wstring& extra) const {
    LogFile_t log(L"LogTests");
    log.AddError(Record(extra));
    const std::string text = log.GetText();
    log.Delete();
    return text;
  }
  void WriteFile(const std::string& text) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(LogFixture_t, NoFileGivesAnEmptyOneThatTheDestructorDeletes) {
  {
    LogFile_t log(L"LogTests");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(log.GetReport(), nullptr);
    EXPECT_EQ(log.GetText(), "");
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(LogFixture_t, AddErrorWritesAValidDocumentThatTheNextOpenerReads) {
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"first"));
    EXPECT_EQ(FileText(), log.GetText());
  }
  EXPECT_EQ(errtest::ValidateWithXmllint(FileText()), 0) << FileText();
  LogFile_t log(L"LogTests");
  log.AddError(Record(L"second"));
  ASSERT_EQ(log.GetReport()->errors.size(), 2u);
  EXPECT_EQ(log.GetReport()->errors[0].exception.extra.Get().texts.at(0), L"first");
  EXPECT_EQ(log.GetLatestError().GetError().exception.extra.Get().texts.at(0), L"second");
  EXPECT_EQ(errtest::ValidateWithXmllint(FileText()), 0);
}

TEST_F(LogFixture_t, ForeignOrDamagedFilesAreEmptiedAndReplaced) {
  std::string valid;
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"old report"));
    valid = log.GetText();
  }
  std::string noComputer = valid;
  noComputer.erase(noComputer.find("<Computer>"), noComputer.find("</Computer>") + 11 - noComputer.find("<Computer>"));
  const std::string cases[] = {
      "<?xml version=\"1.0\"?><ErrorResponse xmlns=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\">"
      "<ResponseCode>0</ResponseCode></ErrorResponse>",
      "<?xml version=\"1.0\"?><BinaryFile xmlns=\"http://www.korvex.com/xmlschemas/BinaryFile/v1\"/>",
      "<ErrorReport><Error>not closed",
      noComputer,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    WriteFile(text);
    {
      LogFile_t log(L"LogTests");
      EXPECT_EQ(log.GetReport(), nullptr);
      EXPECT_EQ(fs::file_size(path), 0u);
      log.AddError(Record(L"new"));
      ASSERT_EQ(log.GetReport()->errors.size(), 1u);
    }
    EXPECT_EQ(FileText().find("old report"), std::string::npos);
    EXPECT_NE(FileText().find("new"), std::string::npos);
    EXPECT_EQ(errtest::ValidateWithXmllint(FileText()), 0);
  }
}

std::vector<fs::path> SetAsideFiles(const std::string& logPath) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(logPath).parent_path()))
    if (e.path().filename().string().find("-unreadable-") != std::string::npos) out.push_back(e.path());
  return out;
}

TEST_F(LogFixture_t, AnUnreadableLogIsKeptUnderANewNameNotDeleted) {
  std::string valid;
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"old"));
    valid = log.GetText();
  }
  const std::string damaged = valid.substr(0, valid.size() / 2);
  // Past the log's own bound of 32 MB: set aside unread.
  const std::string large = valid + std::string((std::size_t(32) << 20) - valid.size() + 1, ' ');
  for (const std::string* text : {&damaged, &large}) {
    SCOPED_TRACE(text->size());
    WriteFile(*text);
    {
      LogFile_t log(L"LogTests");
      EXPECT_EQ(log.GetReport(), nullptr);
      EXPECT_EQ(fs::file_size(path), 0u);
      const std::vector<fs::path> aside = SetAsideFiles(path);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(glo::ToUtf8(log.GetSetAsidePath()), aside[0].string());
      std::ifstream in(aside[0], std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *text);
      fs::remove(aside[0]);
    }
  }
  LogFile_t readable(L"LogTests");
  EXPECT_EQ(readable.GetSetAsidePath(), L"");
}

TEST_F(LogFixture_t, AnAttachmentUpToWhatTheReaderTakesReadsBackAndALargerOneIsLeftOut) {
  // base64: 4 characters for every 3 bytes or part of them, and a line
  // break (CR LF) after every 76 characters; one text of at most the
  // reader's bound.
  const auto characters = [](std::size_t bytes) { return (bytes + 2) / 3 * 4 + bytes / 57 * 2; };
  std::size_t limit = 0;
  while (characters(limit + 1) <= xml::kMaxValueChars) ++limit;
  for (const std::size_t size : {limit, limit + 1}) {
    SCOPED_TRACE(size);
    fs::remove(path);
    const std::wstring dump = win::GetTempFolder() + L"LogTests-dump.bin";
    {
      std::ofstream out(glo::ToUtf8(dump), std::ios::binary);
      const std::string chunk(1 << 16, 'x');
      for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
    }
    {
      LogFile_t log(L"LogTests");
      log.AddError(Record(L"with dump", {{L"MiniDump", dump}}));
    }
    LogFile_t log(L"LogTests");
    EXPECT_EQ(log.GetSetAsidePath(), L"");
    ASSERT_NE(log.GetReport(), nullptr);
    std::size_t attached = 0;
    const ae1::Error_t& error = log.GetReport()->errors.Get().at(0);
    if (error.exception.extra.IsSet())
      for (const xml::WildcardPtr_t& element : error.exception.extra.Get().elements)
        if (const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get()))
          for (const bf1::File_t& file : binary->files) attached += file.binary.Get().size();
    EXPECT_EQ(attached, size <= limit ? size : 0u);
    // The file left out is named with its size and the bound, in the log
    // and in what the dialog shows.
    const std::wstring note = L"\nThe attached file LogTests-dump.bin was left out: its " + std::to_wstring(size) +
                              L" bytes are more than the " + std::to_wstring(limit) + L" bytes a report can carry.";
    EXPECT_EQ(log.GetLatestError().GetSummaryText().find(note) != std::wstring::npos, size > limit);
    fs::remove(glo::ToUtf8(dump));
  }
}

TEST_F(LogFixture_t, AReportWithFilesStripsOlderFilesOnly) {
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"one", {{L"MiniDump", Attachment("one.zip")}}));
  }
  // An element of another kind beside the older file must stay.
  std::string text = FileText();
  text.insert(text.find("<Extra>one") + 10, "<x:Other xmlns:x=\"urn:other\">keep</x:Other>");
  WriteFile(text);
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"plain"));  // no files: the older file stays
    EXPECT_NE(log.GetText().find("one.zip"), std::string::npos);
    log.AddError(Record(L"three", {{L"MiniDump", Attachment("three.zip")}}));
    const std::string after = log.GetText();
    EXPECT_EQ(after.find("one.zip"), std::string::npos) << after;
    EXPECT_NE(after.find("three.zip"), std::string::npos);
    EXPECT_NE(after.find("<x:Other xmlns:x=\"urn:other\">keep</x:Other>"), std::string::npos) << after;
    const ae1::Extra_t& first = log.GetReport()->errors[0].exception.extra.Get();
    ASSERT_FALSE(first.texts.empty());
    EXPECT_EQ(first.texts[0], L"one");
    EXPECT_EQ(errtest::ValidateWithXmllint(after), 0) << after;
  }
}

TEST_F(LogFixture_t, ReplaceLatestChangesOnlyTheLastAndEmailStaysInMemory) {
  LogFile_t log(L"LogTests");
  log.AddError(Record(L"a"));
  log.AddError(Record(L"b"));
  ClientError_t latest = log.GetLatestError();
  latest.SetUserDescription(std::wstring(L"typed by the user"));
  log.ReplaceLatestError(latest);
  ASSERT_EQ(log.GetReport()->errors.size(), 2u);
  EXPECT_FALSE(log.GetReport()->errors[0].userDescription.IsSet());
  EXPECT_EQ(log.GetReport()->errors[1].userDescription.Get().Get(), L"typed by the user");
  EXPECT_NE(FileText().find("typed by the user"), std::string::npos);

  const std::string before = FileText();
  log.SetUserEmail(L"user@example.org");
  EXPECT_EQ(FileText(), before);
  for (const ae1::Error_t& e : log.GetReport()->errors) EXPECT_EQ(e.userEmail.Get().Get(), L"user@example.org");
  EXPECT_NE(log.GetText().find("user@example.org"), std::string::npos);
}

TEST_F(LogFixture_t, ALoggedRecordReadsBackWithTheSameSummary) {
  const ClientError_t record = Record(L"\nProducts Installed:\nNone\nthe message", {{L"MiniDump", Attachment("s.zip")}});
  {
    LogFile_t log(L"LogTests");
    log.AddError(record);
  }
  LogFile_t log(L"LogTests");
  EXPECT_EQ(log.GetLatestError().GetSummaryText(), record.GetSummaryText());
  EXPECT_EQ(log.GetLatestError().GetVersionText(), record.GetVersionText());
}

TEST_F(LogFixture_t, EmptyLogRefusesTheLatestError) {
  LogFile_t log(L"LogTests");
  EXPECT_THROW(log.GetLatestError(), glo::Assert_t);
  EXPECT_THROW(log.ReplaceLatestError(Record(L"x")), glo::Assert_t);
}

TEST_F(LogFixture_t, DeleteLeavesNoFileBehind) {
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"x"));
    log.Delete();
    EXPECT_FALSE(fs::exists(path));
    log.Delete();
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(LogFixture_t, AReadOnlyLogIsMadeWritableAndUsed) {
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"x"));
  }
  fs::permissions(path, fs::perms::owner_read);
  LogFile_t log(L"LogTests");
  ASSERT_NE(log.GetReport(), nullptr);
  log.AddError(Record(L"y"));
  EXPECT_EQ(log.GetReport()->errors.size(), 2u);
}

TEST_F(LogFixture_t, ASecondOpenerWaitsForTheLockThenFails) {
  LogFile_t first(L"LogTests");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(LogFile_t second(L"LogTests"), win::FileError_t);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(LogFile_t::kLockWaitMilliseconds / 2));
}

TEST_F(LogFixture_t, ASecondOpenerGetsTheLogWhenTheFirstLetsGoInTime) {
  std::promise<void> opened;
  std::thread holder([&] {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"held"));
    opened.set_value();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  opened.get_future().wait();
  LogFile_t log(L"LogTests");  // waits for the holder rather than failing
  ASSERT_NE(log.GetReport(), nullptr);
  EXPECT_EQ(log.GetReport()->errors.size(), 1u);
  holder.join();
}

TEST_F(LogFixture_t, AFailedSaveKeepsTheReportsAlreadyLogged) {
  LogFile_t log(L"LogTests");
  log.AddError(Record(L"kept"));
  const std::string before = FileText();
  // Files may not grow beyond the present log (this holds for every user,
  // unlike permissions): the save's write fails half way, and the log keeps
  // its last good content.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = before.size();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(log.AddError(Record(L"lost")), win::FileError_t);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(FileText(), before);
  const auto names = fs::directory_iterator(fs::path(path).parent_path());
  for (const auto& entry : names)  // no temporary file is left behind
    EXPECT_TRUE(entry.path().extension() == ".xml" || entry.path().extension() == ".lock") << entry.path();
}

}  // namespace

namespace {

// The log's own text with its one report repeated: what many reports of
// an earlier build would have left, without writing them one by one.
std::string Repeated(const std::string& oneReport, std::size_t count, const std::string& insertInExtra = {}) {
  const std::size_t begin = oneReport.find("<Error>");
  const std::size_t end = oneReport.find("</Error>") + 8;
  std::string error = oneReport.substr(begin, end - begin);
  if (!insertInExtra.empty()) error.insert(error.find("</Extra>"), insertInExtra);
  std::string out = oneReport.substr(0, begin);
  out.reserve(out.size() + count * error.size() + 32);
  for (std::size_t n = 0; n < count; ++n) out += error;
  return out + oneReport.substr(end);
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

// Whatever the program logs reads back: the oldest reports give way to
// keep the log within the reader's bounds, and what a report had to leave
// out is said in it.
TEST_F(LogFixture_t, TheWriterKeepsTheLogWithinWhatTheReaderTakes) {
  const std::string one = OneReportText(L"report");
  // At the bound of reports, a new one pushes out the oldest.
  std::string full = Repeated(one, LogFile_t::kMaxReports);
  full.replace(full.find("<Extra>report"), 13, "<Extra>oldest");
  WriteFile(full);
  {
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr);
    EXPECT_EQ(log.GetReport()->errors.size(), LogFile_t::kMaxReports);
    log.AddError(Record(L"newest"));
  }
  {
    LogFile_t log(L"LogTests");
    EXPECT_EQ(log.GetSetAsidePath(), L"");
    ASSERT_NE(log.GetReport(), nullptr);
    EXPECT_EQ(log.GetReport()->errors.size(), LogFile_t::kMaxReports);
    EXPECT_EQ(log.GetReport()->errors.Get().front().exception.extra.Get().texts.at(0), L"report");
    // The report that pushed the oldest out says so.
    EXPECT_EQ(log.GetLatestError().GetError().exception.extra.Get().texts.at(0),
              L"newest\nOlder reports that gave way to keep the error log within what it may hold: 1.");
  }

  // Five dumps each as large as a report carries: one report that alone
  // would pass the bound of bytes. Its largest files give way, each named.
  fs::remove(path);
  const auto characters = [](std::size_t bytes) { return (bytes + 2) / 3 * 4 + bytes / 57 * 2; };
  std::size_t largest = 0;
  while (characters(largest + 1) <= xml::kMaxValueChars) ++largest;
  err::Attachments_t dumps;
  for (int n = 0; n < 5; ++n) {
    const std::wstring dump = win::GetTempFolder() + L"LogTests-dump" + std::to_wstring(n) + L".bin";
    std::ofstream out(glo::ToUtf8(dump), std::ios::binary);
    const std::string bytes(largest - static_cast<std::size_t>(n), static_cast<char>('a' + n));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    dumps.push_back({L"Dump " + std::to_wstring(n), dump});
  }
  {
    LogFile_t log(L"LogTests");
    log.AddError(Record(L"older"));
    log.AddError(Record(L"with dumps", dumps));
  }
  EXPECT_LE(fs::file_size(path), std::uintmax_t(32) << 20);
  {
    LogFile_t log(L"LogTests");
    EXPECT_EQ(log.GetSetAsidePath(), L"");
    ASSERT_NE(log.GetReport(), nullptr);
    ASSERT_EQ(log.GetReport()->errors.size(), 2u);  // leaving out two files was enough
    const ClientError_t latest = log.GetLatestError();
    const ae1::Extra_t& extra = latest.GetError().exception.extra.Get();
    std::vector<std::wstring> kept;
    for (const xml::WildcardPtr_t& element : extra.elements)
      if (const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get()))
        for (const bf1::File_t& file : binary->files) {
          kept.push_back(file.fileName.Get().Get());
          const std::size_t n = static_cast<std::size_t>(kept.back()[13] - L'0');
          EXPECT_EQ(file.binary.Get(), std::vector<std::uint8_t>(largest - n, static_cast<std::uint8_t>('a' + n)));
        }
    // 32 MiB holds three such files in base64; the two largest went.
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"LogTests-dump2.bin", L"LogTests-dump3.bin", L"LogTests-dump4.bin"}));
    std::wstring texts;
    for (const std::wstring& t : extra.texts) texts += t;
    EXPECT_EQ(texts, L"with dumps"
                     L"\nThe attached file LogTests-dump0.bin was left out to keep the error log within what it may hold."
                     L"\nThe attached file LogTests-dump1.bin was left out to keep the error log within what it may hold.");
    EXPECT_EQ(errtest::ValidateWithXmllint(FileText()), 0);
  }
  for (const err::Attachment_t& dump : dumps) fs::remove(glo::ToUtf8(dump.path));
}

// A log past any of the reader's bounds is set aside unread, and the next
// report names where it went and why.
TEST_F(LogFixture_t, ALogPastTheBoundsIsSetAsideAndTheNextReportSaysWhy) {
  const std::string one = OneReportText(L"report");
  // 1,500 nodes in each of three Extras: each within what one Extra could
  // keep before, the three past what one log keeps.
  std::string foreign;
  for (int n = 0; n < 750; ++n) foreign += "<x:E xmlns:x=\"urn:o\">v</x:E>";
  // 2,600 empty elements in each of 40 reports: 104,000, few bytes and no
  // foreign node kept, since the pass over the text refuses it first.
  std::string empties;
  for (int n = 0; n < 2600; ++n) empties += "<x:E xmlns:x=\"urn:o\"/>";
  struct Case_t {
    const char* name;
    std::string text;
    std::wstring why;
  };
  const Case_t cases[] = {
      {"one report too many", Repeated(one, LogFile_t::kMaxReports + 1),
       L"it holds 1001 reports, more than the 1000 an error log may hold"},
      {"foreign content spread over reports", Repeated(one, 3, foreign),
       L"it is not a valid error log: Too much foreign content in the error log."},
      {"elements past the bound", Repeated(one, 40, empties),
       L"more than the 100000 an error log may hold"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.text);
    std::wstring aside;
    {
      LogFile_t log(L"LogTests");
      EXPECT_EQ(log.GetReport(), nullptr);
      aside = log.GetSetAsidePath();
      ASSERT_NE(aside, L"");
      log.AddError(Record(L"next"));
    }
    std::ifstream in(glo::ToUtf8(aside), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr);
    const std::wstring summary = log.GetLatestError().GetSummaryText();
    const std::wstring start = L"\nnext\nThe error log " + glo::FromUtf8(path) + L"\ncould not be read, because ";
    EXPECT_EQ(summary.find(start), summary.size() - summary.substr(summary.find(L"\nnext")).size())
        << glo::ToUtf8(summary);
    EXPECT_NE(summary.find(c.why), std::wstring::npos) << glo::ToUtf8(summary);
    EXPECT_NE(summary.find(L";\nit was kept as " + aside + L"\nand a new log was begun."), std::wstring::npos);
    // Said once: the report after it carries no such note.
    log.AddError(Record(L"after"));
    EXPECT_EQ(Occurrences(glo::ToUtf8(log.GetLatestError().GetSummaryText()), "could not be read"), 0u);
    log.Delete();
    fs::remove(glo::ToUtf8(aside));
  }
}

// Only elements count against the log's bound: markup-like text in a CDATA
// section, a comment or a processing instruction does not, nor does a '>'
// in an attribute value; real elements past the bound do.
TEST(LogBounds, OnlyElementsCountAgainstTheBound) {
  std::string many;
  for (int n = 0; n < 150000; ++n) many += "<a>";
  const std::string head = "<ErrorReport xmlns=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\"><Error>";
  const std::string tail = "</Error></ErrorReport>";
  struct Case_t {
    const char* name;
    std::string inside;
    bool refused;
  };
  const Case_t cases[] = {
      {"CDATA", "<![CDATA[" + many + "]]>", false},
      {"comment", "<!--" + many + "-->", false},
      {"processing instruction", "<?pi " + many + "?>", false},
      {"attribute", "<x:E xmlns:x=\"urn:o\" a=\"" + std::string(150000, '>') + "\"/>", false},
      {"elements", many + std::string(), true},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring why = err::WhyLogRefused(head + c.inside + tail);
    EXPECT_EQ(!why.empty(), c.refused) << glo::ToUtf8(why);
    // The root and its report are elements too.
    if (c.refused) {
      EXPECT_EQ(why, L"it holds 150002 elements, more than the 100000 an error log may hold");
    }
  }
}

namespace {

// Start tags: the elements of a log that holds no comment or CDATA section.
std::size_t StartTags(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    if (at + 1 < text.size() && (std::isalpha(static_cast<unsigned char>(text[at + 1])) || text[at + 1] == '_')) ++n;
  return n;
}

std::wstring Joined(const std::vector<std::wstring>& pieces) {
  std::wstring all;
  for (const std::wstring& piece : pieces) all += piece;
  return all;
}

std::vector<std::wstring> KeptFileNames(const ae1::Error_t& error) {
  std::vector<std::wstring> names;
  if (error.exception.extra.IsSet())
    for (const xml::WildcardPtr_t& element : error.exception.extra.Get().elements)
      if (const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(element.Get()))
        for (const bf1::File_t& file : binary->files) names.push_back(file.fileName.Get().Get());
  return names;
}

constexpr const wchar_t* kToKeep = L" was left out to keep the error log within what it may hold.";
constexpr const wchar_t* kRest = L"\n(The rest of this text was left out to keep the error log within what it may hold.)";
// The reader's bound on one text (2^23 characters) and what the writer keeps
// of a longer one (1 MiB of characters).
constexpr std::size_t kTextBound = std::size_t(1) << 23;
constexpr std::size_t kKept = std::size_t(1) << 20;

}  // namespace

// The writer's cases, each opened again as the next start does: every
// report the bounds allow is kept, every loss is said in the report, and no
// log is written that the reader refuses.
TEST_F(LogFixture_t, EveryWriterCaseReadsBackWithEveryLossSaid) {
  const std::string one = OneReportText(L"older");
  // Five dumps of 6,130,137 bytes: three fit beside a thousand small reports.
  err::Attachments_t five;
  for (int n = 0; n < 5; ++n) {
    const std::wstring dump = win::GetTempFolder() + L"LogTests-five" + std::to_wstring(n) + L".bin";
    std::ofstream out(glo::ToUtf8(dump), std::ios::binary);
    const std::string bytes(6130137, static_cast<char>('a' + n));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    five.push_back({L"Dump " + std::to_wstring(n), dump});
  }
  // Forty thousand one-byte files: 159,995 elements in one report.
  const fs::path many = fs::path(glo::ToUtf8(win::GetTempFolder())) / "LogTests-many";
  fs::create_directories(many);
  err::Attachments_t tiny;
  for (int n = 0; n < 40000; ++n) {
    const fs::path file = many / ("f" + std::to_string(n));
    if (!fs::exists(file)) std::ofstream(file, std::ios::binary) << 'x';
    tiny.push_back({L"", glo::FromUtf8(file.string())});
  }
  // A foreign element of 256 attributes whose prefix the root declares: the
  // reader takes it, and the writer would declare the prefix on it again.
  std::string wide = "<f:Wide";
  for (int n = 0; n < 256; ++n) wide += " f:a" + std::to_string(n) + "=\"v\"";
  wide += "/>";
  std::string foreignLog = one;
  foreignLog.insert(foreignLog.find("<Extra>older") + 12, wide);
  foreignLog.insert(foreignLog.find("<ErrorReport ") + 13, "xmlns:f=\"urn:foreign\" ");

  // Foreign content of elements only, in a log of no mixed content, the
  // foreign nodes within the reader's budget: the writer lays such a log
  // out with line breaks, each a text node more when it is read again.
  const auto elementsOnly = [&](int items) {
    std::string list = "<f:List xmlns:f=\"urn:foreign\">";
    for (int n = 0; n < items; ++n) list += "<f:Item/>";
    std::string log = one;
    return log.replace(log.find("<Extra>older</Extra>") + 7, 5, list + "</f:List>");
  };
  // 2,100 items and as many line breaks and more pass the budget; 2,000
  // and theirs stay within it.
  const std::string layoutLog = elementsOnly(2100), layoutKeptLog = elementsOnly(2000);
  const ClientError_t bare = Record(L"");
  const ClientError_t longText = Record(std::wstring(kTextBound + 1, L'x'));
  const ClientError_t nearBound = Record(std::wstring(kTextBound - 10, L'y'));
  const ClientError_t longDetail(meta, "log.cpp", 9, L"detail", std::string(9000000, 'd'), {});
  ClientError_t longDescription = Record(L"description");
  longDescription.SetUserDescription(std::wstring(9000000, L'u'));

  struct Case_t {
    const char* name;
    std::string older;  // the log the next start finds; empty: none
    const ClientError_t* record;
    std::size_t reports;                // read back
    std::vector<std::wstring> files;    // the newest report keeps
    std::vector<std::wstring> said;     // in the newest report's summary
    std::vector<std::wstring> notSaid;  // nor this
  };
  const ClientError_t withFive = Record(L"five", five);
  const ClientError_t withTiny = Record(L"tiny", tiny);
  const ClientError_t plain = Record(L"plain");
  const std::vector<std::wstring> threeKept{L"LogTests-five2.bin", L"LogTests-five3.bin", L"LogTests-five4.bin"};
  const std::vector<std::wstring> twoLeftOut{L"\nThe attached file LogTests-five0.bin" + std::wstring(kToKeep),
                                             L"\nThe attached file LogTests-five1.bin" + std::wstring(kToKeep)};
  const Case_t cases[] = {
      {"five dumps beside 1 older report", Repeated(one, 1), &withFive, 2, threeKept, twoLeftOut, {L"gave way"}},
      {"five dumps beside 10", Repeated(one, 10), &withFive, 11, threeKept, twoLeftOut, {L"gave way"}},
      {"five dumps beside 999", Repeated(one, 999), &withFive, 1000, threeKept, twoLeftOut, {L"gave way"}},
      {"a report beside 1000", Repeated(one, 1000), &plain, 1000, {},
       {L"\nOlder reports that gave way to keep the error log within what it may hold: 1."}, {}},
      {"a text of 2^23 + 1 characters", "", &longText, 1, {}, {kRest}, {}},
      {"a text just under 2^23 and the set-aside note", "<ErrorReport", &nearBound, 1, {},
       {std::wstring(kRest) + L"\nThe error log ", L"could not be read"}, {}},
      {"a detail of 9 MB", "", &longDetail, 1, {}, {}, {}},
      {"a user description of 9 MB", Repeated(one, 3), &longDescription, 4, {}, {}, {}},
      {"40,000 one-byte files", "", &withTiny, 1, {}, {L"more attached files were left out"}, {}},
      {"a foreign element of 256 attributes", foreignLog, &plain, 2, {}, {}, {}},
      {"foreign elements the layout would take past the reader's budget", layoutLog, &bare, 2, {}, {}, {}},
      {"foreign elements the layout keeps within the reader's budget", layoutKeptLog, &bare, 2, {}, {}, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path);
    if (!c.older.empty()) WriteFile(c.older);
    {
      LogFile_t log(L"LogTests");
      EXPECT_NO_THROW(log.AddError(*c.record));
    }
    const std::string written = FileText();
    EXPECT_EQ(err::WhyLogRefused(written), L"");
    LogFile_t log(L"LogTests");
    EXPECT_EQ(log.GetSetAsidePath(), L"") << "the writer left a log its reader refuses";
    for (const fs::path& aside : SetAsideFiles(path)) fs::remove(aside);
    if (log.GetReport() == nullptr) {
      ADD_FAILURE() << "no report read back";
      continue;
    }
    EXPECT_EQ(log.GetReport()->errors.size(), c.reports);
    const ae1::Error_t& newest = log.GetReport()->errors.Get().back();
    if (!c.files.empty()) {
      EXPECT_EQ(KeptFileNames(newest), c.files);
    }
    const std::wstring summary = log.GetLatestError().GetSummaryText();
    for (const std::wstring& text : c.said) {
      EXPECT_NE(summary.find(text), std::wstring::npos) << glo::ToUtf8(text.substr(0, 80));
    }
    for (const std::wstring& text : c.notSaid) {
      EXPECT_EQ(summary.find(text), std::wstring::npos) << glo::ToUtf8(text);
    }
    if (c.record == &longDetail) {
      // A token: the line breaks of the note read back as blanks.
      const std::wstring subId = newest.exception.subId.Get().Get();
      // Compared without printing: a failure would print megabytes.
      EXPECT_TRUE(subId.substr(0, kKept + 1) == std::wstring(kKept, L'd') + L" ") << subId.size();
      EXPECT_NE(subId.find(L"(The rest of this text was left out"), std::wstring::npos);
    }
    if (c.record == &longText || c.record == &nearBound) {
      // Cut at 1 MiB of characters, the cut said right after them.
      const std::wstring texts = Joined(newest.exception.extra.Get().texts);
      const wchar_t kept = c.record == &longText ? L'x' : L'y';
      EXPECT_TRUE(texts.compare(0, kKept, std::wstring(kKept, kept)) == 0 &&
                  texts.compare(kKept, std::wcslen(kRest), kRest) == 0)
          << texts.find_first_not_of(kept);
    }
    if (c.record == &longDescription) {
      EXPECT_TRUE(newest.userDescription.Get().Get() == std::wstring(kKept, L'u') + kRest)
          << newest.userDescription.Get().Get().size();
    }
    if (c.record == &withTiny) {
      // Files give way only as far as the bound of elements asks: one more
      // would not fit.
      const std::size_t kept = KeptFileNames(newest).size();
      EXPECT_GT(kept, 0u);
      EXPECT_LE(StartTags(written), 100000u);
      EXPECT_GT(StartTags(written) + 4, 100000u) << kept;  // File, Binary, FileName, Description
      EXPECT_NE(summary.find(L"\n" + std::to_wstring(40000 - kept - 10) + L" more attached files were left out"),
                std::wstring::npos);
    }
    if (c.older == foreignLog || c.older == layoutLog || c.older == layoutKeptLog) {
      const ae1::Error_t& older = log.GetReport()->errors.Get().front();
      const bool lost = c.older != layoutKeptLog;
      EXPECT_EQ(Joined(older.exception.extra.Get().texts).find(L"\n1 elements of other formats were left out") !=
                    std::wstring::npos,
                lost);
      EXPECT_EQ(older.exception.extra.Get().elements.empty(), lost);
    }
  }
  for (const err::Attachment_t& dump : five) fs::remove(glo::ToUtf8(dump.path));
  fs::remove_all(many);
}

// Older reports give way to the bound of elements as much as to that of
// bytes: reports of long call stacks fill the log, and a new one with a
// longer stack pushes out as many as it must, and no more.
TEST_F(LogFixture_t, OlderReportsGiveWayToTheBoundOfElements) {
  const auto stackRecord = [&](std::size_t addresses, const wchar_t* text) {
    return ClientError_t(meta, "log.cpp", 9, text, "", glo::Optional_t<std::uint32_t>(),
                         std::vector<std::uint32_t>(addresses, 0x401000u));
  };
  std::string one;
  {
    LogFile_t log(L"LogTests");
    log.AddError(stackRecord(100, L"older"));
    one = log.GetText();
  }
  const std::size_t each = StartTags(one) - 1;  // without the root
  const std::size_t older = (100000 - 1) / each;
  const std::string full = Repeated(one, older);
  ASSERT_LE(StartTags(full), 100000u);
  WriteFile(full);
  {
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr);
    log.AddError(stackRecord(3000, L"newest"));
  }
  const std::string written = FileText();
  LogFile_t log(L"LogTests");
  EXPECT_EQ(log.GetSetAsidePath(), L"");
  ASSERT_NE(log.GetReport(), nullptr);
  const std::size_t kept = log.GetReport()->errors.size() - 1;
  EXPECT_LT(kept, older);
  EXPECT_LE(StartTags(written), 100000u);
  EXPECT_GT(StartTags(written) + each, 100000u) << "an older report went that the bound had room for";
  EXPECT_NE(log.GetLatestError().GetSummaryText().find(
                L"\nOlder reports that gave way to keep the error log within what it may hold: " +
                std::to_wstring(older - kept) + L"."),
            std::wstring::npos);
}

// A character XML 1.0 cannot hold costs no report: it is written as its
// code, which the reader gives back, and the report says so.
TEST_F(LogFixture_t, ACharacterXmlCannotHoldIsWrittenAsItsCode) {
  const std::wstring said = L" characters of this report that an error log cannot hold were written as their code";
  const wchar_t characters[] = {0x1, 0x8, 0xB, 0x1F, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF};
  std::mt19937 order(241);
  std::vector<int> fields{0, 1, 2};
  for (const wchar_t c : characters) {
    std::shuffle(fields.begin(), fields.end(), order);
    for (const int field : fields) {
      // The detail is narrow text in code page 1252; file names are UTF-8.
      if (field == 1 && c >= 0x80) continue;
      if (field == 2 && c >= 0xD800 && c <= 0xDFFF) continue;
      wchar_t code[16];
      std::swprintf(code, 16, L"[U+%04X]", static_cast<unsigned>(c));
      SCOPED_TRACE(glo::ToUtf8(code) + " in field " + std::to_string(field));
      fs::remove(path);
      const std::wstring text = std::wstring(L"a") + c + L"b";
      std::wstring file;
      ClientError_t record = Record(L"plain");
      if (field == 0) record = Record(text);
      if (field == 1) record = ClientError_t(meta, "log.cpp", 9, L"x", std::string("a") + char(c) + "b", {});
      if (field == 2) {
        file = win::GetTempFolder() + text;
        std::ofstream(glo::ToUtf8(file), std::ios::binary) << "dump";
        record = Record(L"x", {{L"Dump", file}});
      }
      {
        LogFile_t log(L"LogTests");
        ASSERT_NO_THROW(log.AddError(record));
      }
      LogFile_t log(L"LogTests");
      ASSERT_NE(log.GetReport(), nullptr);
      const ae1::Error_t& back = log.GetReport()->errors.Get().back();
      const std::wstring expected = std::wstring(L"a") + code + L"b";
      if (field == 0) {
        EXPECT_EQ(back.exception.extra.Get().texts.at(0).substr(0, expected.size()), expected);
      }
      if (field == 1) {
        EXPECT_EQ(back.exception.subId.Get().Get(), expected);
      }
      if (field == 2) {
        EXPECT_EQ(KeptFileNames(back), std::vector<std::wstring>{expected});
      }
      EXPECT_NE(log.GetLatestError().GetSummaryText().find(L"\n1" + said), std::wstring::npos);
      // The address typed for an upload travels in the text the same way.
      log.SetUserEmail(text);
      std::string sent;
      EXPECT_NO_THROW(sent = log.GetText());
      EXPECT_NE(sent.find("<UserEmail>a" + glo::ToUtf8(code) + "b</UserEmail>"), std::string::npos);
      if (!file.empty()) fs::remove(glo::ToUtf8(file));
    }
  }
  // Damaged logs whose declaration holds a control byte: the parser's
  // message quotes it, and the note that says where the log went is logged.
  for (const std::string declaration :
       {"<?xml version=\"1.0\" encoding=\"UTF-\x18\"?>", "<?xml version=\"1\x0F" "0\"?>",
        "<?xml version=\"1.0\" standalone=\"\x01\"?>"}) {
    SCOPED_TRACE(declaration);
    WriteFile(declaration + "<ErrorReport/>");
    std::wstring aside;
    {
      LogFile_t log(L"LogTests");
      aside = log.GetSetAsidePath();
      ASSERT_NE(aside, L"");
      ASSERT_NO_THROW(log.AddError(Record(L"next")));
    }
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr);
    EXPECT_NE(log.GetLatestError().GetSummaryText().find(L";\nit was kept as " + aside), std::wstring::npos);
    log.Delete();
    fs::remove(glo::ToUtf8(aside));
  }
}

// Something other than a plain file in the log's place is moved aside,
// never followed or waited on, and the next report says what it was.
TEST_F(LogFixture_t, AFolderLinkOrPipeInTheLogsPlaceIsSetAside) {
  const std::string target = glo::ToUtf8(win::GetTempFolder()) + "elsewhere.txt";
  struct Case_t {
    const char* name;
    std::function<void()> plant;
    const wchar_t* kind;
  };
  const Case_t cases[] = {
      {"folder", [&] { fs::create_directories(path + "/inside"); }, L"a folder"},
      {"link to a file", [&] { std::ofstream(target) << "not a log"; fs::create_symlink(target, path); },
       L"a symbolic link"},
      {"dangling link", [&] { fs::create_symlink(target + ".missing", path); }, L"a symbolic link"},
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, L"a named pipe"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(fs::path(path).parent_path());
    fs::remove(path);
    c.plant();
    auto opened = std::async(std::launch::async, [&] {
      LogFile_t log(L"LogTests");
      log.AddError(Record(L"after"));
      return log.GetSetAsidePath();
    });
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the log's open hangs";
    const std::wstring aside = opened.get();
    ASSERT_NE(aside, L"");
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr);
    EXPECT_NE(log.GetLatestError().GetSummaryText().find(std::wstring(L"because it is ") + c.kind +
                                                         L", not a plain file;\nit was kept as " + aside),
              std::wstring::npos)
        << glo::ToUtf8(log.GetLatestError().GetSummaryText());
    log.Delete();
    fs::remove_all(glo::ToUtf8(aside));
  }
  std::ifstream in(target);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "not a log");
  fs::remove(target);
}

// The pass over the text takes an element that closes itself as closed:
// reports holding such elements are counted one by one.
TEST(LogBounds, ElementsThatCloseThemselvesEndThere) {
  std::string reports;
  for (int n = 0; n < 1001; ++n) reports += "<Error><x:E xmlns:x=\"urn:o\"/><Extra/></Error>";
  const std::string text =
      "<ErrorReport xmlns=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\">" + reports + "</ErrorReport>";
  EXPECT_EQ(err::WhyLogRefused(text), L"it holds 1001 reports, more than the 1000 an error log may hold");
}

// Reports of every kind in a random order (fixed seed), each log opened
// again as the next start does: never set aside, and every report that
// went is counted in the report that pushed it out, every file left out
// named.
TEST_F(LogFixture_t, ARandomRunOfReportsKeepsEveryReportItDoesNotSayIsGone) {
  std::mt19937 random(241);
  const std::size_t sizes[] = {6000000, 4500000, 2000000, 300000, 10};
  err::Attachments_t pool;
  for (std::size_t n = 0; n < std::size(sizes); ++n) {
    const std::wstring dump = win::GetTempFolder() + L"LogTests-pool" + std::to_wstring(n) + L".bin";
    std::ofstream out(glo::ToUtf8(dump), std::ios::binary);
    const std::string bytes(sizes[n], static_cast<char>('p' + n));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    pool.push_back({L"Pool " + std::to_wstring(n), dump});
  }
  std::size_t reports = 0, gone = 0, filesLeftOut = 0, textsCut = 0;
  for (int step = 0; step < 16; ++step) {
    SCOPED_TRACE(step);
    err::Attachments_t files;
    for (const err::Attachment_t& a : pool)
      if (random() % 3 == 0) files.push_back(a);
    const std::size_t length = random() % 4 == 0 ? random() % 9000000 : random() % 200;
    ClientError_t record = Record(std::wstring(length, L'a' + static_cast<wchar_t>(step % 26)) + L"!", files);
    if (random() % 3 == 0) record.SetUserDescription(std::wstring(err::kNonFatalDescription));
    {
      LogFile_t log(L"LogTests");
      ASSERT_NO_THROW(log.AddError(record));
    }
    LogFile_t log(L"LogTests");
    ASSERT_EQ(log.GetSetAsidePath(), L"");
    ASSERT_NE(log.GetReport(), nullptr);
    const std::wstring texts = Joined(log.GetReport()->errors.Get().back().exception.extra.Get().texts);
    const std::wstring said = L"\nOlder reports that gave way to keep the error log within what it may hold: ";
    const std::size_t at = texts.find(said);
    const std::size_t gaveWay = at == std::wstring::npos ? 0 : std::stoul(texts.substr(at + said.size()));
    EXPECT_EQ(log.GetReport()->errors.size(), reports + 1 - gaveWay);
    reports = log.GetReport()->errors.size();
    gone += gaveWay;
    const std::size_t leftOut = Occurrences(glo::ToUtf8(texts), "\nThe attached file ");
    EXPECT_EQ(KeptFileNames(log.GetReport()->errors.Get().back()).size() + leftOut, files.size());
    filesLeftOut += leftOut;
    textsCut += Occurrences(glo::ToUtf8(texts), "(The rest of this text was left out");
  }
  // The run's figures, for the record of what it went through.
  std::cout << "reports kept " << reports << ", gave way " << gone << ", files left out " << filesLeftOut
            << ", texts cut " << textsCut << "\n";
  for (const err::Attachment_t& dump : pool) fs::remove(glo::ToUtf8(dump.path));
}

namespace {

// The reports as the tree gives them back (written again, so every field
// counts), or the failure's message.
std::string ReadThroughTheTree(const std::string& text) {
  try {
    xml::IStringStream_t in(text, L"String Stream", ae1::GetLogSchemas());
    xml::WildcardPtr_t root;
    root.Read(in);
    const auto* report = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
    if (report == nullptr) return "not a report";
    xml::OStringStream_t out;
    report->WriteDocument(out);
    return out.GetString();
  } catch (const xml::Exception_t& e) {
    return "failed: " + glo::ToUtf8(e.GetMessage());
  }
}

// The text of a File's Binary with white space put between its characters
// as a document may hold it, or damaged.
std::string Reflowed(std::string base64, std::mt19937& random) {
  static const char* const kSpaces[] = {" ", "\n", "\r\n", "\t", "  \n  ", "&#xD;\n", "&#32;"};
  for (std::size_t at = base64.find("&#xD;"); at != std::string::npos; at = base64.find("&#xD;"))
    base64.erase(at, 5);
  std::string out;
  for (const char c : base64) {
    if (c == '\r' || c == '\n') continue;
    if (random() % 9 == 0) out += kSpaces[random() % std::size(kSpaces)];
    out += c;
  }
  if (random() % 2) out += "\n";
  return out;
}

}  // namespace

// The open takes each attached file's members from the parse itself, not
// from the tree: every report, field and file reads back as the tree reads
// it, for files of any size (empty, groups cut by padding, past the piece
// the open decodes at once), names past the Basic Multilingual Plane or
// holding markup, members left out, extensions, white space anywhere in the
// base64, damaged base64, and logs whose comments, CDATA sections or
// processing instructions keep the open on the tree.
TEST_F(LogFixture_t, AttachedFilesReadBackAsTheTreeReadsThem) {
  err::RegisterErrorSchemas();
  const ae1::Error_t base = Record(L"note").GetError();
  std::mt19937 random(241);
  const std::size_t sizes[] = {0, 1, 2, 3, 4, 57, 1000, 12287, 12288, 12289, 40000, 200001};
  std::size_t streamed = 0;
  for (int round = 0; round < 60; ++round) {
    std::vector<ae1::Error_t> errors;
    const std::size_t reports = 1 + random() % 3;
    for (std::size_t r = 0; r < reports; ++r) {
      ae1::Error_t error = base;
      std::vector<bf1::File_t> files;
      const std::size_t count = random() % 4;
      for (std::size_t f = 0; f < count; ++f) {
        std::vector<std::uint8_t> bytes(sizes[random() % std::size(sizes)]);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        std::wstring name = L"f" + std::to_wstring(f) + (random() % 3 == 0 ? L"\U0001F600 <&> \u00E9" : L".bin");
        bf1::File_t file(std::move(bytes), name, random() % 4 == 0 ? std::wstring() : L"Log " + name);
        if (random() % 4 == 0) file.fileName.Reset();
        if (random() % 4 == 0) file.description.Reset();
        files.push_back(std::move(file));
      }
      if (count > 0) {
        ae1::Extra_t extra = error.exception.extra.Get();
        extra.elements.push_back(xml::WildcardPtr_t(new bf1::BinaryFile_t(std::move(files))));
        error.exception.extra.Set(extra);
      }
      errors.push_back(std::move(error));
    }
    xml::OStringStream_t out;
    ae1::ErrorReport_t(std::move(errors)).WriteDocument(out);
    std::string text = out.GetString();
    // Each Binary's text reflowed; in some rounds one damaged, or markup
    // put beside it that the tree keeps apart.
    const int change = static_cast<int>(random() % 8);
    bool otherMarkup = false;
    for (std::size_t at = text.find("<Binary>"); at != std::string::npos; at = text.find("<Binary>", at + 1)) {
      const std::size_t begin = at + 8, end = text.find("</Binary>", begin);
      std::string content = Reflowed(text.substr(begin, end - begin), random);
      if (change == 1 && !content.empty()) content.insert(random() % content.size(), "*");
      if (change == 2 && content.size() > 4) content.erase(content.size() / 2, 1);
      if (change == 3) content.insert(0, "<!-- c -->"), otherMarkup = true;
      if (change == 4) content = "<![CDATA[" + content + "]]>", otherMarkup = true;
      if (change == 5) content += "<?pi x?>", otherMarkup = true;
      text.replace(begin, end - begin, content);
    }
    if (change == 6) {
      const std::size_t at = text.find("</File>");
      if (at != std::string::npos) text.insert(at, "<Extensions><x:E xmlns:x=\"urn:o\" a=\"1\">v</x:E></Extensions>");
    }
    ASSERT_EQ(bf1::LogStream_t::CanTakeFiles(text), !otherMarkup);
    streamed += otherMarkup ? 0 : 1;

    const std::string expected = ReadThroughTheTree(text);
    WriteFile(text);
    LogFile_t log(L"LogTests");
    if (expected.rfind("failed: ", 0) == 0) {
      EXPECT_EQ(log.GetReport(), nullptr) << "round " << round;
      EXPECT_NE(log.GetSetAsideNote().find(glo::FromUtf8(expected.substr(8))), std::wstring::npos)
          << "round " << round << ": " << expected << "\n" << glo::ToUtf8(log.GetSetAsideNote());
    } else {
      ASSERT_NE(log.GetReport(), nullptr) << "round " << round << ": " << glo::ToUtf8(log.GetSetAsideNote());
      EXPECT_EQ(log.GetText(), expected) << "round " << round;
    }
    log.Delete();
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(path).parent_path(), ignored))
      if (e.path().filename().string().find("-unreadable-") != std::string::npos) fs::remove(e.path());
  }
  EXPECT_GT(streamed, 30u);
  // Markup looked for as ASCII is not found in UTF-16: such a log is read
  // from the tree.
  for (const std::string& start : {std::string("\xFF\xFE<\0?\0", 6), std::string("<\0?\0x\0", 6),
                                   std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>")})
    EXPECT_FALSE(bf1::LogStream_t::CanTakeFiles(start));
  // The markups that split a text, wherever they stand, and the declaration
  // allowed only at the start.
  const struct {
    const char* text;
    bool takes;
  } kMarkups[] = {{"<?xml version=\"1.0\"?><a>x</a>", true},
                  {"<a>x<!x</a>", true},
                  {"<a>x</a><", true},
                  {"<!DOCTYPE a><a/>", false},
                  {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", false},
                  {"<!-- c --><a/>", false},
                  {"<a>x<!-- c --></a>", false},
                  {"<a><![CDATA[x]]></a>", false},
                  {"<a>x</a><?pi?>", false},
                  {"<a><?pi?></a>", false}};
  for (const auto& c : kMarkups) EXPECT_EQ(bf1::LogStream_t::CanTakeFiles(c.text), c.takes) << c.text;
}

// The open takes each report's Extra texts from the parse, not from the
// tree: each reads back as the tree reads it, text by text (not only
// joined), with texts between and after its elements, references, line
// ends, characters past the Basic Multilingual Plane, a text past the
// parser's buffer, and none at all; an Extra that is not a report's keeps
// its texts in the tree and the reports' own.
TEST_F(LogFixture_t, ExtraTextsReadBackAsTheTreeReadsThem) {
  err::RegisterErrorSchemas();
  const std::string file = "<b:BinaryFile xmlns:b=\"http://www.korvex.com/xmlschemas/BinaryFile/v1\"><b:File>"
                           "<b:Binary>QUJD</b:Binary></b:File></b:BinaryFile>";
  const std::string foreign = "<x:E xmlns:x=\"urn:o\">in foreign <x:F>deeper</x:F> text</x:E>";
  const std::string kContents[] = {
      "",
      "one",
      "one" + file,
      "one" + file + "two",
      file + "two" + foreign + "three",
      "&lt;a&gt; &amp; &#x1F600; &#233;\r\nline\rend" + file + " ",
      "\xF0\x9F\x98\x80 \xC3\xA9" + foreign,
      std::string(70000, 'q') + file + std::string(3, 'r'),
      file + foreign,
      "a<x:E xmlns:x=\"urn:o\"><r:Extra xmlns:r=\"http://www.korvex.com/xmlschemas/ApplicationErrors/v1\">t</r:Extra>"
      "</x:E>b",
  };
  const std::string base = [&] {
    xml::OStringStream_t out;
    ae1::ErrorReport_t({Record(L"note").GetError(), Record(L"other").GetError()}).WriteDocument(out);
    return out.GetString();
  }();
  const auto textsOf = [](const ae1::ErrorReport_t& report) {
    std::vector<std::vector<std::wstring>> texts;
    for (const ae1::Error_t& error : report.errors.Get())
      texts.push_back(error.exception.extra.IsSet() ? error.exception.extra.Get().texts
                                                    : std::vector<std::wstring>{L"(no Extra)"});
    return texts;
  };
  // Each as an Extra's content, and an Extra that closes itself, whose
  // texts (none) the parse is never asked to take.
  std::vector<std::string> extras;
  for (const std::string& content : kContents) extras.push_back("<Extra>" + content + "</Extra>");
  extras.push_back("<Extra/>");
  for (const std::string& content : extras) {
    std::string text = base;
    const std::size_t at = text.find("<Extra>note</Extra>");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 19, content);
    ASSERT_TRUE(bf1::LogStream_t::CanTakeFiles(text));
    xml::IStringStream_t in(text, L"String Stream", ae1::GetLogSchemas());
    xml::WildcardPtr_t root;
    root.Read(in);
    const auto* expected = dynamic_cast<const ae1::ErrorReport_t*>(root.Get());
    ASSERT_NE(expected, nullptr);
    WriteFile(text);
    LogFile_t log(L"LogTests");
    ASSERT_NE(log.GetReport(), nullptr) << content << ": " << glo::ToUtf8(log.GetSetAsideNote());
    EXPECT_EQ(textsOf(*log.GetReport()), textsOf(*expected)) << content;
    log.Delete();
  }
}
