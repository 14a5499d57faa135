#include "plm/PLM_Settings.h"

#include <map>
#include <memory>
#include <mutex>

#include "glo/GLO_StringConv.h"
#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"
#include "win/WIN_Locale.h"

namespace plm {

std::optional<std::wstring> Settings_t::GetTrackFileName() const {
  std::string text;
  std::uint32_t size = 260;
  const std::int32_t code = GetDesktop().GetSetting(m_userId, "TrackConduit", "FileName", text, size, "");
  if (code != 0) throw Error_t(__FILE__, __LINE__, code);
  if (text.empty()) return std::nullopt;
  return glo::ToWideString(text, win::GetAnsiCodePage());
}

Settings_t& GetSettings(const std::wstring& userName) {
  std::uint32_t id = 0;
  const std::int32_t code =
      GetDesktop().GetUserIdOf(glo::ToNarrowString(userName, win::GetAnsiCodePage()), id);
  if (code != 0) throw Error_t(__FILE__, __LINE__, code);
  static std::mutex lock;
  static std::map<std::uint32_t, std::unique_ptr<Settings_t>> settings;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = settings[id];
  if (!slot) slot = std::make_unique<Settings_t>(id);
  return *slot;
}

}  // namespace plm
