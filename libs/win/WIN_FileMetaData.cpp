#include "win/WIN_FileMetaData.h"

#include "win/impl/WIN_LanguagePack.h"

namespace win {

FileMetaData_t::FileMetaData_t(const std::wstring& path) : m_fileName(path) {
  impl::LanguagePack_t pack = impl::ReadLanguagePack(path, true);
  m_version = pack.version;
  m_language = pack.language;
  m_codePage = pack.codePage;
  m_strings = std::move(pack.versionStrings);
}

glo::Optional_t<std::wstring> FileMetaData_t::GetString(const std::wstring& name) const {
  auto it = m_strings.find(name);
  if (it == m_strings.end()) return {};
  return it->second;
}

}  // namespace win
