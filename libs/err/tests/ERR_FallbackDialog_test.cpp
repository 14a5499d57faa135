/*
 * Tests the product text and how FallbackDialog_t treats reports from two threads. A replacement
 * message box function records each box in g_boxes instead of showing it, so that what was shown
 * can be compared with what was kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "err/ERR_FallbackDialog.h"
#include "err/ERR_FatalDialog.h"
#include "win/WIN_MessageBox.h"

namespace {

std::vector<std::pair<std::wstring, unsigned>> g_boxes;

int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  g_boxes.emplace_back(text, style);
  return win::kIdOk;
}

TEST(FallbackDialog, ProductDescriptionHasTheThreeLinesAndTheVersionInHundredths) {
  struct Case_t {
    unsigned version;
    const wchar_t* text;
  };
  // The last two digits are the hundredths and are padded: 305 gives 3.05.
  for (const Case_t& c : {Case_t{305, L"3.05"}, Case_t{1000, L"10.00"}, Case_t{0, L"0.00"}}) {
    EXPECT_EQ(err::DescribeProduct(L"Topo Land", c.version, L"/maps/topo"),
              std::wstring(L"\nActive Map Product: Topo Land\nVersion: ") + c.text + L"\nData Path: /maps/topo\n\n");
  }
}

TEST(FallbackDialog, KeepsEveryReportAndShowsOnlyThoseOfItsOwnThread) {
  g_boxes.clear();
  win::SetMessageBoxFunction(&RecordBox);
  err::FallbackDialog_t dialog;
  dialog.Install();
  err::FatalDialog_t{glo::Exception_t("Here", 12, L"Broken", "7"), L"Active Map Product: No Map"};
  // The join puts the second report in place before the checks and fixes the order, Here then
  // There.
  std::thread([] { err::FatalDialog_t{glo::Exception_t("There", 13, L"Elsewhere")}; }).join();
  // Uninstalled while the dialog still exists, since the reporter slot does not own it.
  err::SetReporter(nullptr);
  win::SetMessageBoxFunction(nullptr);

  const auto reports = dialog.GetReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].sourceFile, "There");
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].first, L"Broken (7)\n\nSource: Here, line 12\nActive Map Product: No Map");
  EXPECT_EQ(g_boxes[0].second, win::kMbIconError);
}

}  // namespace
