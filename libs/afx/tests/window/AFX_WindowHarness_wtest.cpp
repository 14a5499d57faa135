// The harness's answers to modal dialogs: an empty action drops the ones still
// waiting, so a test that cleans up after itself leaves no answer behind for
// the next dialog. And the windows a test measures are the same whatever
// desktop settings the caller's environment carries.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "support/RealInput.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "win/WIN_Library.h"

namespace {

// What a window test reads of a shown frame: its scale, the width of a text
// in the default font, the window colour of the theme and the type GTK's
// MIME data gives a PNG's first bytes; one line each.
std::string ReadWindowSettings() {
  wxFrame frame(nullptr, wxID_ANY, "Settings");
  frame.Show();
  vdtest::PumpUntil([&] { return frame.IsShownOnScreen(); }, 5000);
  std::string read = "scale " + std::to_string(frame.GetContentScaleFactor()) + "\n";
  wxClientDC dc(&frame);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  read += "text " + std::to_string(dc.GetTextExtent("Window tests measure this").GetWidth()) + "\n";
  read += "window " + wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW).GetAsString(wxC2S_HTML_SYNTAX).ToStdString() + "\n";
  using Guess_t = char* (*)(const char*, const unsigned char*, std::size_t, int*);
  using Free_t = void (*)(void*);
  static const auto guess = win::FindLoadedFunction<Guess_t>("g_content_type_guess");
  static const auto release = win::FindLoadedFunction<Free_t>("g_free");
  if (guess != nullptr && release != nullptr) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    char* type = guess(nullptr, kPng, sizeof kPng, nullptr);
    read += std::string("png ") + (type != nullptr ? type : "") + "\n";
    release(type);
  }
  frame.Destroy();
  return read;
}

constexpr const char* kExpectedSettings = "VD_HARNESS_EXPECTED_SETTINGS";

// The window test program started again under a caller's desktop settings:
// it reads what the first one read.
VD_CHILD_TEST(HarnessPeer, ReadUnderTheCallersSettings) {
  const char* expected = std::getenv(kExpectedSettings);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(ReadWindowSettings(), expected);
  // The program's switch that closes its main window after the first view.
  EXPECT_EQ(std::getenv("VD_CLOSE_AFTER_FIRST_VIEW"), nullptr);
}

TEST(WindowHarness, ACallersScaleFontResolutionThemeAndDesktopFoldersDoNotReachTheWindows) {
  const std::string read = ReadWindowSettings();
  ASSERT_NE(read.find("png image/png"), std::string::npos) << read;
  // A desktop's own GTK settings, with a large font, in a configuration
  // folder of its own; its data folders hold none of the system's.
  const std::filesystem::path desktop = vdtest::MakeTempDir("desktop");
  std::filesystem::create_directories(desktop / "config" / "gtk-3.0");
  std::ofstream(desktop / "config" / "gtk-3.0" / "settings.ini") << "[Settings]\ngtk-font-name = Sans 24\n";
  std::filesystem::create_directories(desktop / "data");
  vdtest::ChildEnvironment env("HarnessPeer.ReadUnderTheCallersSettings",
                               {std::string(kExpectedSettings) + "=" + read, "GDK_SCALE=2", "GDK_DPI_SCALE=1.5",
                                "GTK_THEME=Adwaita:dark", "XDG_DATA_DIRS=" + (desktop / "data").string(),
                                "XDG_CONFIG_DIRS=" + (desktop / "config").string(), "VD_CLOSE_AFTER_FIRST_VIEW=1"},
                               {"GDK_SCALE=", "GDK_DPI_SCALE=", "GTK_THEME=", "XDG_DATA_DIRS=", "XDG_CONFIG_DIRS="});
  EXPECT_EQ(vdtest::RunChild(env), 0);
}

TEST(WindowHarness, AnEmptyActionDropsTheWaitingOnesAndTheNextDialogGetsOnlyTheLaterOne) {
  std::string answered;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    answered += "early;";
    d.EndModal(wxID_CANCEL);
  });
  vdwx::WhenModalDialogShows({});
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    answered += "later;";
    d.EndModal(wxID_OK);
  });
  wxDialog dialog(nullptr, wxID_ANY, "Harness");
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(answered, "later;");
}

}  // namespace

// A child run whose test makes GTK log a critical: GTK is asked for the
// scale of a widget that is none.
VD_CHILD_TEST(HarnessPeer, ProvokeAToolkitCritical) {
  using ScaleFactor_t = int (*)(void*);
  static const auto scale = win::FindLoadedFunction<ScaleFactor_t>("gtk_widget_get_scale_factor");
  ASSERT_NE(scale, nullptr);
  scale(nullptr);
}

TEST(WindowHarness, ATestDuringWhichGtkLogsACriticalFailsAndTheLineIsInTheLog) {
  const std::size_t mark = vdwx::MarkErrorCopy();
  vdtest::ChildEnvironment env("HarnessPeer.ProvokeAToolkitCritical", {});
  EXPECT_EQ(vdtest::RunChild(env), 1);
  // The child's standard error is this program's: its critical is in the
  // copy, and fails only the child, whose line names another process.
  const std::vector<std::string> criticals = vdwx::ToolkitCriticals(vdwx::ErrorLinesSince(mark));
  ASSERT_EQ(criticals.size(), 1u);
  EXPECT_NE(criticals[0].find("Gtk-CRITICAL **"), std::string::npos) << criticals[0];
  EXPECT_NE(criticals[0].find("gtk_widget_get_scale_factor"), std::string::npos) << criticals[0];
}

TEST(WindowHarness, TheToolkitsCriticalsAreTheCriticalLinesOfGtkGdkAndGLib) {
  const std::pair<const char*, bool> cases[] = {
      {"(window-tests:12): Gtk-CRITICAL **: 22:14:29.774: gtk_box_gadget_distribute: assertion 'size >= 0' failed", true},
      {"(window-tests:12): GLib-GObject-CRITICAL **: 10:00:00.000: g_object_ref: assertion 'G_IS_OBJECT (object)' failed",
       true},
      {"(window-tests:12): GLib-CRITICAL **: 10:00:00.000: g_source_remove: assertion 'tag > 0' failed", true},
      {"(window-tests:12): Gdk-CRITICAL **: 10:00:00.000: gdk_window_get_scale_factor: assertion failed", true},
      {"(window-tests:12): Gtk-WARNING **: 10:00:00.000: no trigger event for menu popup", false},
      {"(window-tests:12): dconf-CRITICAL **: 10:00:00.000: unable to create directory", false},
      {"a test's own line that mentions Gtk-CRITICAL", false},
      {"", false},
  };
  for (const auto& [line, critical] : cases)
    EXPECT_EQ(vdwx::ToolkitCriticals({line}).size(), critical ? 1u : 0u) << line;
}

TEST(WindowHarness, WhatTheProgramAndItsChildrenWriteToTheStandardErrorIsReadBackInOrder) {
  const std::size_t mark = vdwx::MarkErrorCopy();
  std::fprintf(stderr, "first line\n");
  ASSERT_EQ(std::system("echo 'from a child' >&2"), 0);
  std::fprintf(stderr, "last line\n");
  std::size_t end = 0;
  EXPECT_EQ(vdwx::ErrorLinesSince(mark, &end), (std::vector<std::string>{"first line", "from a child", "last line"}));
  EXPECT_TRUE(vdwx::ErrorLinesSince(end).empty());
}

