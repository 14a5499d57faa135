/*
 * Checks what reaches the installed reporter from NonFatalError_t, FatalDialog_t and
 * ReportCurrentException. Each test puts a RecordingReporter_t on its stack, causes reports and
 * compares the copies it kept; the recorder's destructor then brings back the earlier reporter.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "err/ERR_FatalDialog.h"
#include "err/ERR_NonFatalError.h"
#include "err/ERR_RecordingReporter.h"

namespace {

TEST(Reporter, NonFatalErrorCarriesTheExceptionsLocationAndTexts) {
  err::RecordingReporter_t recorder;
  // Making the temporary sends the report; the expected source file has lost its directories and
  // extension.
  err::NonFatalError_t{glo::Exception_t("/src/libs/thr/THR_LocalPort.cpp", 42, L"Broken", "detail")};
  auto reports = recorder.GetReports();
  // ASSERT ends the test on a wrong count, so that reports[0] is not read from an empty vector.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].severity, err::Severity_t::kNonFatal);
  EXPECT_EQ(reports[0].sourceFile, "THR_LocalPort");
  EXPECT_EQ(reports[0].line, 42u);
  EXPECT_EQ(reports[0].message, L"Broken");
  EXPECT_EQ(reports[0].detail, "detail");
}

TEST(Reporter, FatalDialogReportsAtOnceOrThroughItsInterface) {
  err::RecordingReporter_t recorder;
  err::FatalDialog_t{glo::Exception_t("X.cpp", 7, L"m")};
  // Making this dialog reports nothing; the call through its interface gives the second of the two
  // expected reports.
  err::FatalDialog_t dialog;
  err::FatalDialogIntf_t& intf = dialog;
  intf.Report("Y", 8, L"n", "d", L"Unknown error.");
  auto reports = recorder.GetReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].severity, err::Severity_t::kFatal);
  EXPECT_EQ(reports[0].sourceFile, "X");
  EXPECT_EQ(reports[1].extra, L"Unknown error.");
}

TEST(Reporter, RecorderRestoresThePreviousReporter) {
  err::RecordingReporter_t outer;
  {
    // Takes over from outer for this block, so A goes to inner alone. The count of 1 in outer
    // after B shows that A did not reach it.
    err::RecordingReporter_t inner;
    err::NonFatalError_t{glo::Exception_t("A", 1)};
    EXPECT_EQ(inner.GetReports().size(), 1u);
  }
  err::NonFatalError_t{glo::Exception_t("B", 2)};
  ASSERT_EQ(outer.GetReports().size(), 1u);
  EXPECT_EQ(outer.GetReports()[0].sourceFile, "B");
}

TEST(Reporter, CurrentExceptionOfAnyKind) {
  err::RecordingReporter_t recorder;
  try {
    throw glo::Exception_t("Own", 3, L"own");
  } catch (...) {
    err::ReportCurrentException();
  }
  try {
    throw std::runtime_error("standard");
  } catch (...) {
    err::ReportCurrentException();
  }
  try {
    // An int carries no text, so a fixed message is expected for it.
    throw 7;
  } catch (...) {
    err::ReportCurrentException();
  }
  auto reports = recorder.GetReports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].message, L"own");
  EXPECT_EQ(reports[1].message, L"standard");
  EXPECT_EQ(reports[2].message, L"Caught unknown exception");
}

}  // namespace

TEST(Reporter, FatalDialogFormsTakeTheCatchSiteAndTheExtraText) {
  err::RecordingReporter_t recorder;
  err::FatalDialog_t{"/src/pcapps/vardentis/VD_Application.cpp", 77, glo::Exception_t("Deep", 3, L"m", "d"),
                     L"extra"};
  err::FatalDialog_t{"VD_Application.cpp", 78, std::length_error("too long")};
  err::FatalDialog_t{glo::Exception_t("Own", 5, L"own"), L"more"};
  auto reports = recorder.GetReports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].sourceFile, "VD_Application");
  EXPECT_EQ(reports[0].line, 77u);
  EXPECT_EQ(reports[0].message, L"m");
  EXPECT_EQ(reports[0].detail, "d");
  EXPECT_EQ(reports[0].extra, L"extra");
  EXPECT_EQ(reports[1].line, 78u);
  EXPECT_EQ(reports[1].message, L"too long");
  EXPECT_EQ(reports[2].sourceFile, "Own");
  EXPECT_EQ(reports[2].extra, L"more");
}
