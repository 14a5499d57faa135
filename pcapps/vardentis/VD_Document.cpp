/*
 * Keeps the document's path and derives its title from it; an empty path means untitled.
 */
#include "VD_Document.h"

#include <filesystem>
#include <system_error>

#include "fil/FIL_FileError.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace vd {

void Document_t::OnNewDocument() { m_path.clear(); }

void Document_t::OnOpenDocument(const std::wstring& path) {
  std::error_code ec;
  // A folder or a failed query also counts as missing. The throw comes before the assignment, so
  // the earlier path stays.
  if (!std::filesystem::is_regular_file(glo::ToUtf8(path), ec)) throw fil::FileNotFound_t(__FILE__, __LINE__, path);
  m_path = path;
}

std::wstring Document_t::GetTitle() const {
  if (m_path.empty()) return win::ResourceString_t(61440, __FILE__, __LINE__).Get();
  return win::SplitPath_t(m_path).GetFullFileName();
}

}  // namespace vd
