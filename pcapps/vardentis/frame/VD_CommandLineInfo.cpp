#include "frame/VD_CommandLineInfo.h"

#include "glo/GLO_NoCase.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace vd {

void ShellCommandLine_t::ParseParam(const std::wstring& param, bool isSwitch, bool /*isLast*/) {
  // Switches the framework does not know are ignored; the first plain
  // parameter is the file to open.
  if (isSwitch || !m_fileName.empty()) return;
  m_fileName = param;
  m_shellCommand = kFileOpen;
}

void CommandLineInfo_t::ParseParam(const std::wstring& param, bool isSwitch, bool isLast) {
  const glo::NoCaseEqual_t equal(win::GetLocaleUserDefault());
  // Every parameter is looked at, switches too: "/x.wlx" names a link file.
  if (equal(win::SplitPath_t(param).GetExtension(), L".wlx")) m_webLinkFile = param;
  if (isSwitch) {
    if (equal(param, L"Slave")) {
      m_slave = true;
    } else if (equal(param, L"Debug")) {
      m_debug = true;
    }
  }
  ShellCommandLine_t::ParseParam(param, isSwitch, isLast);
}

void ParseCommandLine(const std::vector<std::wstring>& params, ShellCommandLine_t& info) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::wstring& p = params[i];
    const bool isLast = i + 1 == params.size();
    const bool isSwitch =
        !p.empty() && (p[0] == L'-' || (p[0] == L'/' && p.find(L'/', 1) == std::wstring::npos));
    info.ParseParam(isSwitch ? p.substr(1) : p, isSwitch, isLast);
  }
}

}  // namespace vd
