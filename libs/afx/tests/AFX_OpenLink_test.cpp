/*
 * Checks which links are opened, what the user is asked, and what reaches the desktop's opener. A
 * script named xdg-open stands first on PATH and records its arguments, while a replaced message
 * box records its text and gives a preset answer. Each test creates a Desktop_t first, since that
 * installs both, and its destructor removes them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "afx/AFX_OpenLink.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"

namespace {

std::vector<std::wstring> g_linkBoxes;
// Not reset by Desktop_t, so a test must set it before a link that may ask.
int g_linkAnswer = 0;

int RecordLinkBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  g_linkBoxes.push_back(text);
  return g_linkAnswer;
}

// A recording xdg-open first on PATH: it writes its arguments, one a line.
class Desktop_t {
 public:
  Desktop_t() : m_folder(vdtest::MakeTempDir("desktop")), m_record(m_folder / "record.txt") {
    const auto script = m_folder / "xdg-open";
    // The script writes to a temporary name and renames it when finished, so a record that exists
    // is complete.
    vdtest::WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                       m_record.string() + ".tmp\"\nmv \"" + m_record.string() + ".tmp\" \"" +
                                       m_record.string() + "\"\n");
    chmod(script.c_str(), 0755);
    m_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The old PATH stays behind the new folder because the script itself needs mv from there.
    setenv("PATH", (m_folder.string() + ":" + m_path).c_str(), 1);
    win::SetMessageBoxFunction(RecordLinkBox);
    g_linkBoxes.clear();
  }
  ~Desktop_t() {
    setenv("PATH", m_path.c_str(), 1);
    win::SetMessageBoxFunction(nullptr);
  }
  // What the stand-in was started with, waiting for it a while.
  std::string Recorded() const {
    // Waits at most 500 x 10 ms = 5 s, because the opener runs as a process of its own.
    for (int i = 0; i < 500 && !std::filesystem::exists(m_record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return vdtest::ReadFileBytes(m_record);
  }
  bool Started() const { return std::filesystem::exists(m_record); }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_record;
  std::string m_path;
};

}  // namespace

TEST(OpenLink, RefusedLinksShowTheMessageAndStartNothing) {
  Desktop_t desktop;
  const auto script = desktop.Folder() / "run.sh";
  vdtest::WriteFileBytes(script, "#!/bin/sh\n");
  chmod(script.c_str(), 0755);
  // Not made executable here; its extension alone, in any letter case, gets it refused.
  const auto launcher = desktop.Folder() / "Tool.Desktop";
  vdtest::WriteFileBytes(launcher, "[Desktop Entry]\n");
  const std::wstring refused[] = {L"javascript:x", L"file:///etc/passwd", script.wstring(), launcher.wstring(),
                                  L"notes.txt", (desktop.Folder() / "missing.pdf").wstring(),
                                  desktop.Folder().wstring(), L""};
  // Answering yes proves the refusal does not depend on the user.
  g_linkAnswer = win::kIdYes;
  for (const std::wstring& link : refused) {
    g_linkBoxes.clear();
    EXPECT_EQ(afx::ClassifyLink(link), afx::LinkKind_t::kRefused) << glo::ToUtf8(link);
    EXPECT_FALSE(afx::OpenLink(link));
    ASSERT_EQ(g_linkBoxes.size(), 1u);
    EXPECT_EQ(g_linkBoxes[0], L"The link, " + link + L",  could not be opened.");
  }
  EXPECT_FALSE(desktop.Started());
}

TEST(OpenLink, NoStartsNothingYesStartsXdgOpenWithTheLinkAsOneArgument) {
  Desktop_t desktop;
  const auto document = desktop.Folder() / "chart notes.pdf";
  vdtest::WriteFileBytes(document, "%PDF");
  EXPECT_EQ(afx::ClassifyLink(document.wstring()), afx::LinkKind_t::kFile);
  // The scheme is matched without regard to case.
  EXPECT_EQ(afx::ClassifyLink(L"MAILTO:harbour@example.org"), afx::LinkKind_t::kUrl);
  g_linkAnswer = win::kIdNo;
  EXPECT_FALSE(afx::OpenLink(L"https://example.org/a b"));
  EXPECT_EQ(g_linkBoxes, (std::vector<std::wstring>{L"Open the link https://example.org/a b?"}));
  // Gives a wrongly started script time to leave its record before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(desktop.Started());
  g_linkAnswer = win::kIdYes;
  EXPECT_TRUE(afx::OpenLink(L"https://example.org/a b"));
  // One line shows the link arrived as one argument; split at the space, it would have made two.
  EXPECT_EQ(desktop.Recorded(), "https://example.org/a b\n");
}
