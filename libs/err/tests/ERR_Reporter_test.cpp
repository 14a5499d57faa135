#include <gtest/gtest.h>

#include <stdexcept>

#include "err/ERR_FatalDialog.h"
#include "err/ERR_NonFatalError.h"
#include "err/ERR_RecordingReporter.h"

namespace {

TEST(Reporter, NonFatalErrorCarriesTheExceptionsLocationAndTexts) {
  err::RecordingReporter_t recorder;
  err::NonFatalError_t{glo::Exception_t("/src/libs/thr/THR_LocalPort.cpp", 42, L"Broken", "detail")};
  auto reports = recorder.GetReports();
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
