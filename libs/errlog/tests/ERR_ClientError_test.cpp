/*
 * Builds error records from fixed system facts and made-up build data, then checks the fields, the
 * summary text and the version text that come out. Two ways of building a record are covered: one
 * takes a list of files to attach, the other a program address and a list of return addresses.
 * Expected texts are spelled out in full, so a change of wording or order in a record shows up
 * here.
 */
#include "errlog/ERR_ClientError.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ErrlogTestSupport.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"

namespace {

using err::ClientError_t;

// The facts are a member so that they are in place before a test body starts and last until it
// ends; the exact computer texts expected below depend on them.
struct RecordFixture_t : ::testing::Test {
  errtest::FixedFactsScope_t facts;
};

TEST_F(RecordFixture_t, SourceFileNameIsUpperCasedWithoutFolders) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  const ClientError_t record(meta, "libs/x/application.cpp", 17, L"", "", {});
  EXPECT_EQ(record.GetError().exception.sourceCodeLocation.sourceFileName.Get(), L"APPLICATION.CPP");
  EXPECT_EQ(record.GetError().exception.sourceCodeLocation.sourceFileLine.Get(), 17);
}

TEST_F(RecordFixture_t, DetailBecomesSubIdInCodePage1252) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  EXPECT_FALSE(ClientError_t(meta, "a.cpp", 1, L"", "", {}).GetError().exception.subId.IsSet());
  // The detail is a narrow string. The single byte 0xE9 is U+00E9 in code page 1252, while in
  // UTF-8 it would be a cut sequence, so the result shows which decoding was used.
  const ClientError_t record(meta, "a.cpp", 1, L"", "caf\xE9", {});
  ASSERT_TRUE(record.GetError().exception.subId.IsSet());
  EXPECT_EQ(record.GetError().exception.subId.Get().Get(), L"caf\u00E9");
}

TEST_F(RecordFixture_t, ComputerComesFromTheSystemTexts) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  const ClientError_t record(meta, "a.cpp", 1, L"", "", {});
  EXPECT_EQ(record.GetError().computer.operatingSystem.Get(),
            L"Debian GNU/Linux 13 (trixie), Linux 6.12.1-amd64 (64-bit)");
  EXPECT_EQ(record.GetError().computer.processor.Get(), L"x64, Processor Level: 6, Processors:8, Model: 23 Stepping: 10");
  // The size is in KiB: 8 << 20 is 8388608 KiB, which is 8 GiB.
  EXPECT_EQ(record.GetError().computer.ramSize.Get(), 8u << 20);
}

// The location line is file, line and version joined by hyphens. Release leaves out the fourth
// version part and the type name; the other types show both, though the type name appears only in
// the version text. Alpha adds a line with the build time, and Internal puts a name in parentheses
// behind it.
TEST_F(RecordFixture_t, SummaryAndVersionTextByBuildType) {
  struct Case_t {
    const char* type;
    std::wstring locationLine;
    std::wstring buildLine;
    std::wstring version;
  };
  const Case_t cases[] = {
      {"Release", L"\nA.CPP-5-6.16.3", L"", L"6.16.3"},
      {"Beta", L"\nA.CPP-5-6.16.3.1234", L"", L"6.16.3.1234 Beta"},
      {"Alpha", L"\nA.CPP-5-6.16.3.1234", L"\nOct 14 2010, 08:33:45", L"6.16.3.1234 Alpha"},
      {"Internal", L"\nA.CPP-5-6.16.3.1234", L"\nOct 14 2010, 08:33:45(tester)", L"6.16.3.1234 Internal"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.type);
    const win::AppMetaData_t meta(errtest::BuildOf(c.type));
    const ClientError_t record(meta, "a.cpp", 5, L"", "", {});
    const std::wstring summary = record.GetSummaryText();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(summary.rfind(L"\nApp: Vardentis\nAt: ", 0), 0u) << glo::ToUtf8(summary);
    const std::wstring tail = c.locationLine + c.buildLine;
    ASSERT_GE(summary.size(), tail.size());
    // Comparing the end of the summary also proves that nothing follows: for Release and Beta the
    // location line must be the last one.
    EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail) << glo::ToUtf8(summary);
    EXPECT_EQ(record.GetVersionText(), c.version);
  }
}

TEST_F(RecordFixture_t, AtLineOfTheZeroOffsetEndsInUtc) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  const std::wstring summary = ClientError_t(meta, "a.cpp", 5, L"", "", {}).GetSummaryText();
  const std::size_t at = summary.find(L"\nAt: ");
  // The match at "at" itself begins with a newline, so the search for the end of the line has to
  // start one character later.
  const std::size_t end = summary.find(L'\n', at + 1);
  ASSERT_NE(end, std::wstring::npos);
  EXPECT_EQ(summary.substr(end - 5, 5), L"(UTC)") << glo::ToUtf8(summary);
}

TEST_F(RecordFixture_t, BadPartNumbersAndBuildTypesAreRefused) {
  // Each entry breaks the form in one place: a lower-case letter, then a first, a middle and a
  // last group that is one character short.
  for (const char* part : {"006-a0123-00", "06-A0123-00", "006-A012-00", "006-A0123-0"}) {
    SCOPED_TRACE(part);
    const win::AppMetaData_t meta(errtest::BuildOf("Release", part));
    EXPECT_THROW(ClientError_t(meta, "a.cpp", 1, L"", "", {}), glo::OutOfRange_t);
  }
  // Letters may stand where the usual part number has digits, as long as they are upper case and
  // the groups keep their lengths of 3, 5 and 2.
  const win::AppMetaData_t good(errtest::BuildOf("Release", "0A6-A0B23-Z0"));
  EXPECT_NO_THROW(ClientError_t(good, "a.cpp", 1, L"", "", {}));
  // Build types are compared with their case, so "release" is not "Release".
  const win::AppMetaData_t badType(errtest::BuildOf("release"));
  EXPECT_THROW(ClientError_t(badType, "a.cpp", 1, L"", "", {}), glo::OutOfRange_t);
}

TEST_F(RecordFixture_t, ExtraHoldsTheTextThenTheReadableAttachments) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  EXPECT_FALSE(ClientError_t(meta, "a.cpp", 1, L"", "", {}).GetError().exception.extra.IsSet());

  const std::wstring dir = win::GetTempFolder();
  const std::wstring path = dir + L"attached.zip";
  {
    // The inner scope closes the stream, so the bytes are on disk before the record reads the
    // file.
    std::ofstream out(glo::ToUtf8(path), std::ios::binary);
    out << "PK\x03\x04zip";
  }
  // The second file does not exist. It is left out without an exception, and the readable one is
  // still attached.
  const ClientError_t record(meta, "a.cpp", 1, L"the extra", "",
                             {{L"MiniDump", path}, {L"Missing", dir + L"no-such-file.zip"}});
  const ae1::Extra_t& extra = record.GetError().exception.extra.Get();
  ASSERT_EQ(extra.texts.size(), 1u);
  EXPECT_EQ(extra.texts[0], L"the extra");
  ASSERT_EQ(extra.elements.size(), 1u);
  const auto* binary = dynamic_cast<const bf1::BinaryFile_t*>(extra.elements[0].Get());
  ASSERT_NE(binary, nullptr);
  ASSERT_EQ(binary->files.size(), 1u);
  EXPECT_EQ(binary->files[0].fileName.Get().Get(), L"attached.zip");
  // Seven bytes: P, K, the values 3 and 4, and the three letters of "zip".
  EXPECT_EQ(binary->files[0].binary.Get().size(), 7u);
  const std::wstring summary = record.GetSummaryText();
  // The summary names an attachment by its description, not by its file name, and puts it after
  // the extra text.
  const std::wstring tail = L"\nthe extra\nAttached File: MiniDump";
  EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);

  // None readable: the BinaryFile is there all the same, with no File.
  const ClientError_t none(meta, "a.cpp", 1, L"", "", {{L"Missing", dir + L"no-such-file.zip"}});
  const auto* empty = dynamic_cast<const bf1::BinaryFile_t*>(none.GetError().exception.extra.Get().elements.at(0).Get());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->files.empty());
  EXPECT_EQ(none.GetSummaryText().find(L"Attached File"), std::wstring::npos);
}

TEST_F(RecordFixture_t, UpdaterRecordsCarryAddressesAndNeverAFile) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  const ClientError_t record(meta, "a.cpp", 1, L"extra", "", glo::Optional_t<std::uint32_t>(0x401000u),
                             {0x401234u, 0x402000u, 0x10u});
  const ae1::Exception_t& e = record.GetError().exception;
  ASSERT_TRUE(e.programAddress.IsSet());
  EXPECT_EQ(e.programAddress.Get().Get(), 0x401000u);
  ASSERT_TRUE(e.stackTrace.IsSet());
  ASSERT_EQ(e.stackTrace.Get().returnAddresses.size(), 3u);
  EXPECT_EQ(e.stackTrace.Get().returnAddresses[0].Get(), 0x401234u);
  EXPECT_EQ(e.stackTrace.Get().returnAddresses[2].Get(), 0x10u);
  // The Extra is present because of its text alone; this way of building a record adds no
  // BinaryFile to it.
  EXPECT_TRUE(e.extra.Get().elements.empty());

  // An empty address list leaves out the StackTrace element altogether, and with no text there is
  // no Extra either, unlike the attachment form, where a list of unreadable files still produces
  // one.
  const ClientError_t bare(meta, "a.cpp", 1, L"", "", glo::Optional_t<std::uint32_t>(), {});
  EXPECT_FALSE(bare.GetError().exception.programAddress.IsSet());
  EXPECT_FALSE(bare.GetError().exception.stackTrace.IsSet());
  EXPECT_FALSE(bare.GetError().exception.extra.IsSet());
}

TEST_F(RecordFixture_t, UserDescriptionIsSetAndRemoved) {
  const win::AppMetaData_t meta(errtest::BuildOf("Release"));
  ClientError_t record(meta, "a.cpp", 1, L"", "", {});
  EXPECT_FALSE(record.GetError().userDescription.IsSet());
  record.SetUserDescription(std::wstring(L"what I did"));
  EXPECT_EQ(record.GetError().userDescription.Get().Get(), L"what I did");
  // Empty braces remove the element; they do not store an empty description.
  record.SetUserDescription({});
  EXPECT_FALSE(record.GetError().userDescription.IsSet());
  EXPECT_EQ(record.GetApplicationName().Get(), L"Vardentis");
}

}  // namespace
