/*
 * Checks how vd::ParseCommandLine splits parameters into switches, a web link file and a file to
 * open. One test reads the results back from CommandLineInfo_t, the other overrides the ParseParam
 * hook to see what the parser hands over for each parameter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/VD_CommandLineInfo.h"

namespace {

struct Case_t {
  std::vector<std::wstring> params;
  bool slave;
  bool debug;
  const wchar_t* webLink;  // null: none
  const wchar_t* fileToOpen;
};

TEST(CommandLine, SwitchesWebLinksAndTheFileToOpen) {
  // Switches match in any case but only as whole words. The first file named is the one to open,
  // while the last .wlx file becomes the web link: a.wlx followed by b.wlx opens a.wlx and links
  // b.wlx. A leading slash does not always make a switch, as the /home/user paths show.
  const Case_t cases[] = {
      {{}, false, false, nullptr, L""},
      {{L"/Slave"}, true, false, nullptr, L""},
      {{L"-SLAVE"}, true, false, nullptr, L""},
      {{L"/slave"}, true, false, nullptr, L""},
      {{L"Slave"}, false, false, nullptr, L"Slave"},
      {{L"/Debug"}, false, true, nullptr, L""},
      {{L"/DebugX"}, false, false, nullptr, L""},
      {{L"-debug", L"/Slave"}, true, true, nullptr, L""},
      {{L"a.wlx"}, false, false, L"a.wlx", L"a.wlx"},
      {{L"track.WLX"}, false, false, L"track.WLX", L"track.WLX"},
      {{L"a.wlx", L"b.wlx"}, false, false, L"b.wlx", L"a.wlx"},
      {{L"trip.vdb", L"links.wlx"}, false, false, L"links.wlx", L"trip.vdb"},
      {{L"/x.wlx"}, false, false, L"x.wlx", L""},
      {{L"/home/user/trip.vdb"}, false, false, nullptr, L"/home/user/trip.vdb"},
      {{L"/home/user/a.wlx", L"-Slave"}, true, false, L"/home/user/a.wlx", L"/home/user/a.wlx"},
      {{L"first.vdb", L"second.vdb"}, false, false, nullptr, L"first.vdb"},
  };
  for (const Case_t& c : cases) {
    std::wstring trace;
    for (const auto& p : c.params) trace += p + L" ";
    SCOPED_TRACE(std::string(trace.begin(), trace.end()));
    vd::CommandLineInfo_t info;
    vd::ParseCommandLine(c.params, info);
    EXPECT_EQ(info.IsSlave(), c.slave);
    EXPECT_EQ(info.IsDebug(), c.debug);
    // Asserted rather than expected, so that Get() below is not reached on an unset value.
    ASSERT_EQ(info.GetWebLinkFile().IsSet(), c.webLink != nullptr);
    if (c.webLink != nullptr) {
      EXPECT_EQ(info.GetWebLinkFile().Get(), c.webLink);
    }
    EXPECT_EQ(info.GetFileName(), c.fileToOpen);
    EXPECT_EQ(info.GetShellCommand(),
              *c.fileToOpen != 0 ? vd::ShellCommandLine_t::kFileOpen : vd::ShellCommandLine_t::kFileNew);
  }
}

TEST(CommandLine, SwitchesReachTheHookWithoutTheirMarkAndWithTheLastFlag) {
  struct Recorder_t : vd::ShellCommandLine_t {
    // The base class is not called, so parameters are only noted: "/Slave" arrives as "Slave" with
    // isSwitch set and isLast clear.
    void ParseParam(const std::wstring& param, bool isSwitch, bool isLast) override {
      seen.push_back(param + (isSwitch ? L" switch" : L"") + (isLast ? L" last" : L""));
    }
    std::vector<std::wstring> seen;
  } recorder;
  vd::ParseCommandLine({L"/Slave", L"-p", L"doc.vdb"}, recorder);
  EXPECT_EQ(recorder.seen, (std::vector<std::wstring>{L"Slave switch", L"p switch", L"doc.vdb last"}));
}

}  // namespace
