#pragma once
// The settings of the Google Earth view: which program is Google Earth, its
// web site, and the servers of the icons the view file refers to. Kept under
// the program's settings key, sub-key "GoogleEarth"; a value that is missing
// is written with its default, so the user can find and change it.

#include <string>
#include <vector>

namespace kml {

class Settings_t {
 public:
  Settings_t();

  // "Program": the Google Earth program, a command name or a path; empty
  // (the default) stands for the usual command names.
  const std::wstring& GetProgram() const { return m_program; }
  // The names tried in order for the program.
  std::vector<std::wstring> GetProgramCandidates() const;
  // "WebSite": the home page offered when Google Earth is missing.
  const std::wstring& GetWebSite() const { return m_webSite; }
  // "MapIconServer" and "StartIconServer": scheme and host of the two icon
  // services (a trailing "/" is ignored).
  std::wstring GetCircleIconAddress() const;
  std::wstring GetPushpinIconAddress() const;
  std::wstring GetViaPointIconAddress() const;
  std::wstring GetStartIconAddress() const;

 private:
  std::wstring m_program;
  std::wstring m_webSite;
  std::wstring m_mapIconServer;
  std::wstring m_startIconServer;
};

}  // namespace kml
