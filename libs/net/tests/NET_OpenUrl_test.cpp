#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NET_OpenUrl.h"
#include "support/RecordingProgram.h"
#include "support/TestEnv.h"

namespace {

TEST(OpenUrl, TheDesktopHandlerGetsTheAddressAsItsOneArgument) {
  const auto folder = vdtest::MakeTempDir("bin");
  const vdtest::RecordingProgram_t handler(folder, "xdg-open");
  vdtest::PathPrefix_t path(folder);
  // The blank, the ampersand and the $(x) would be split or expanded by a shell; they must arrive
  // unchanged in one argument.
  ASSERT_TRUE(net::OpenUrl(L"https://example.org/a b?c=1&d=$(x)"));
  const auto arguments = handler.WaitForArguments();
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, std::vector<std::string>{"https://example.org/a b?c=1&d=$(x)"});
}

TEST(OpenUrl, TextsThatReadAsOptionsAreRefused) {
  const auto folder = vdtest::MakeTempDir("bin");
  const vdtest::RecordingProgram_t handler(folder, "xdg-open");
  vdtest::PathPrefix_t path(folder);
  for (const wchar_t* text : {L"--help", L"-x", L""}) EXPECT_FALSE(net::OpenUrl(text)) << text;
  EXPECT_FALSE(handler.HasRun());
}

TEST(OpenUrl, WithoutAHandlerNothingOpens) {
  const auto folder = vdtest::MakeTempDir("empty");
  vdtest::PathPrefix_t path(folder);
  const std::string old = getenv("PATH");
  // A prefix alone would still let a system-wide xdg-open be found, so the whole PATH is replaced
  // for this call.
  setenv("PATH", folder.c_str(), 1);
  EXPECT_FALSE(net::OpenUrl(L"https://example.org/"));
  setenv("PATH", old.c_str(), 1);
}

TEST(OpenUrl, AReplacedFunctionReceivesTheAddressInstead) {
  std::vector<std::wstring> opened;
  const net::OpenUrlFunction_t old = net::SetOpenUrlFunction([&opened](const std::wstring& url) {
    opened.push_back(url);
    return false;
  });
  EXPECT_FALSE(net::OpenUrl(L"https://example.org/"));
  // The lambda refers to the local vector, so it must be uninstalled before the test returns.
  net::SetOpenUrlFunction(old);
  EXPECT_EQ(opened, std::vector<std::wstring>{L"https://example.org/"});
}

}  // namespace
