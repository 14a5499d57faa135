/*
 * Finds the first program among the settings' candidates that exists and starts it on a file, one
 * lookup serving both the installed check and the opening.
 */
#include "kml/KML_GoogleEarth.h"

#include "kml/KML_Settings.h"
#include "net/NET_OpenUrl.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Process.h"
#include "win/WIN_ResourceString.h"

namespace kml {

namespace {

// Reads the settings anew on each call, so a changed program name counts without a restart; empty
// when no candidate is found.
std::wstring FindGoogleEarth() {
  for (const std::wstring& name : Settings_t().GetProgramCandidates()) {
    std::wstring program = win::FindProgram(name);
    if (!program.empty()) return program;
  }
  return {};
}

}  // namespace

GoogleEarth_t& GoogleEarth_t::GetInstance() {
  static GoogleEarth_t instance;
  return instance;
}

bool GoogleEarth_t::IsInstalled() const { return !FindGoogleEarth().empty(); }

void GoogleEarth_t::OpenFile(const std::wstring& path) const {
  const std::wstring failure = win::ResourceString_t(11650, __FILE__, __LINE__).Get();
  const std::wstring program = FindGoogleEarth();
  if (program.empty() || !win::StartProgram({program, path})) win::ShowMessageBox(failure, win::kMbIconWarning);
}

void OpenGoogleEarthSite() { net::OpenUrl(Settings_t().GetWebSite()); }

}  // namespace kml
