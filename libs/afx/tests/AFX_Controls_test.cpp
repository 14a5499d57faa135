#include <gtest/gtest.h>

#include "afx/AFX_Controls.h"

TEST(FileTypeExtension, ANameTakesTheExtensionOfTheChosenType) {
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
