#include "VD_Registry.h"

namespace vd {

Registry_t::Registry_t(const win::RegKey_t& settingsKey) : Registry_t(settingsKey, win::RegBatch_t(settingsKey)) {}

// The batch lives until every value is built and written back.
Registry_t::Registry_t(const win::RegKey_t& settingsKey, const win::RegBatch_t& /*batch*/)
    : m_startMaximized(settingsKey, L"StartMaximized"),
      m_frameRect(settingsKey, L"FrameRect"),
      m_showMiniMap(settingsKey, L"ShowMiniMap", false),
      m_fileOpenFormat(settingsKey, L"FileOpenFormat", short{1}),
      m_defaultDirectory(settingsKey, L"Default Directory", std::wstring()) {}

Registry_t& Registry_t::Instance() {
  static Registry_t registry(win::GetSettingsKey());
  return registry;
}

bool CheckToolBarLayoutVersion(const win::RegKey_t& settingsKey) {
  const wchar_t* const kToolBars = L"ToolBars";
  const wchar_t* const kVersion = L"Version";
  win::RegBatch_t batch(settingsKey);
  {
    const win::RegKey_t toolBars(settingsKey, kToolBars);
    glo::Optional_t<int> version;
    try {
      if (win::impl::ReadRegValue(toolBars, kVersion, version) && version.Get() == 1) return false;
    } catch (const win::RegError_t& e) {
      // 0: another type or fewer bytes; 234: more bytes. A damaged layout
      // value is reset like an old one instead of ending start-up.
      if (e.GetErrorCode() != 0 && e.GetErrorCode() != 234) throw;
    }
  }
  settingsKey.DeleteKeyTree(kToolBars);
  const win::RegKey_t toolBars(settingsKey, kToolBars);
  win::RegValue_t<int> version(toolBars, kVersion, 1);
  return true;
}

}  // namespace vd
