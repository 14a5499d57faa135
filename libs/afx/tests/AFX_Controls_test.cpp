/*
 * Checks the helper that gives a file name the extension of the chosen filter entry, and the
 * message box shortcuts. The shortcuts run against a recorder that keeps the text, caption and
 * style of a box and answers with a preset button.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/AFX_Controls.h"
#include "win/WIN_MessageBox.h"

TEST(FileTypeExtension, ANameTakesTheExtensionOfTheChosenType) {
  // The filter alternates a description and its patterns, and the index counts these pairs from 1.
  // Index 2 is KML, whose first pattern gives .kml. Only the last suffix is replaced, and the dot
  // in the folder v1.2 is no suffix.
  const std::wstring filter = L"GPX files (*.gpx)|*.gpx|KML files (*.kml)|*.kml;*.kmz|All files (*.*)|*.*";
  const struct {
    const wchar_t* name;
    int index;
    const wchar_t* expected;
  } cases[] = {
      {L"track.gpx", 2, L"track.kml"},
      {L"track", 1, L"track.gpx"},
      {L"my.route.gpx", 2, L"my.route.kml"},
      {L"/home/u/v1.2/track", 2, L"/home/u/v1.2/track.kml"},
      {L"track.gpx", 3, L"track.gpx"},  // "*.*" names no type
      {L"track.gpx", 4, L"track.gpx"},  // no such type
      {L"track.gpx", 0, L"track.gpx"},
      {L"", 2, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(afx::ApplyTypeExtension(c.name, filter, c.index), c.expected) << c.name << " " << c.index;
  }
}

namespace {

struct ShownBox_t {
  std::wstring text;
  std::wstring caption;
  unsigned style;
};
std::vector<ShownBox_t> g_shownBoxes;
int g_boxAnswer = 0;

int RecordShownBox(void*, const std::wstring& text, const std::wstring& caption, unsigned style) {
  g_shownBoxes.push_back({text, caption, style});
  return g_boxAnswer;
}

}  // namespace

TEST(MessageBoxShortcuts, PassTheTextAndButtonsAndReturnThePressedButton) {
  win::SetMessageBoxFunction(&RecordShownBox);
  const struct {
    unsigned style;
    int answer;
    bool okCancel;
  } cases[] = {
      {win::kMbYesNo | win::kMbIconQuestion, win::kIdNo, false},
      {win::kMbIconError, win::kIdOk, false},
      {win::kMbOkCancel, win::kIdCancel, true},
      {win::kMbOkCancel, win::kIdOk, true},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so a size of 1 shows that this call opened exactly one box.
    g_shownBoxes.clear();
    g_boxAnswer = c.answer;
    const int pressed = c.okCancel ? afx::MessageBoxOkCancel(L"Delete 3 waypoints?")
                                   : afx::MessageBox(L"Delete 3 waypoints?", c.style);
    EXPECT_EQ(pressed, c.answer);
    ASSERT_EQ(g_shownBoxes.size(), 1u);
    EXPECT_EQ(g_shownBoxes[0].text, L"Delete 3 waypoints?");
    EXPECT_EQ(g_shownBoxes[0].style, c.style);
    EXPECT_FALSE(g_shownBoxes[0].caption.empty());  // the product name
  }
  win::SetMessageBoxFunction(nullptr);
}
