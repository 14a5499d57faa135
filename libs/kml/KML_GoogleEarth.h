#pragma once
// Google Earth, the desktop globe, as the program reaches it: a program
// named by the settings (KML_Settings.h), started with a file to show. There
// is no automation interface on this system, so the program cannot be asked
// to bring its window to the front; it shows the file as it opens it.

#include <string>

namespace kml {

class GoogleEarth_t {
 public:
  static GoogleEarth_t& GetInstance();

  // True when the Google Earth program of the settings exists.
  bool IsInstalled() const;
  // Starts Google Earth with the file as its argument (no shell). When it
  // cannot be started, shows "There was an error viewing in Google Earth"
  // (11650) with the warning icon.
  void OpenFile(const std::wstring& path) const;

 private:
  GoogleEarth_t() = default;
};

// Opens the Google Earth web site of the settings with the desktop's
// handler; what the install prompt's first button does.
void OpenGoogleEarthSite();

}  // namespace kml
