/*
 * Lists a folder once on construction and answers all name queries from that snapshot, so files
 * added later do not appear. Opening and copying join the folder and the name without consulting
 * the list.
 */
#include "mpl/MPL_MapsDatabaseBundle.h"

#include <filesystem>
#include <system_error>

#include "dsk/DSK_File.h"
#include "fil/FIL_CachedReadFile.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_MapsDatabaseImage.h"
#include "win/WIN_Error.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace mpl {

MapsDatabaseBundle_t::MapsDatabaseBundle_t(const std::wstring& folder) : m_folder(folder) {
  // Later paths are built by plain concatenation and rely on this separator.
  if (m_folder.empty() || m_folder.back() != L'/') m_folder += L'/';
  if (!win::FolderExists(m_folder)) throw fil::FileNotFound_t(__FILE__, __LINE__, folder);
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(win::ToSystemPath(m_folder), ec);
  for (std::size_t n = 0; !ec && it != fs::directory_iterator() && n < kMaxListed; it.increment(ec), ++n) {
    std::error_code kindError;
    // The separate error code keeps a failed kind query from ending the listing; such an entry
    // counts as a file.
    if (it->is_directory(kindError)) continue;
    const std::string stored = it->path().filename().string();
    const std::wstring name = win::FromSystemPath(stored);
    // A name that is not UTF-8 could not be opened again by its wide form.
    if (win::ToSystemPath(name) != stored) continue;
    m_files.insert(name);
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) continue;
    // The last dot decides: "a.b.tre" is kept as "a.b" under ".TRE". Names without a dot appear
    // only in m_files.
    m_extensions[glo::ToUpper(name.substr(dot), win::kLocaleUserDefault)].push_back(name.substr(0, dot));
  }
  // An error while opening or advancing the listing ends the loop and raises here, so a partial
  // listing is not taken for the whole folder.
  if (ec) throw fil::FileNotFound_t(__FILE__, __LINE__, folder);
  m_combined = m_extensions.count(L".KMP") != 0;
}

void MapsDatabaseBundle_t::CopyFileToImage(const std::wstring& name, dsk::DirectoryImpl_t& target) const {
  dsk::File_t copy(name, target, dsk::File_t::kWrite, target.GetPartition().GetDisk());
  copy.Open();
  dsk::CopyFileIn(m_folder + name, copy);
  copy.Close();
}

void MapsDatabaseBundle_t::CopyFileToPath(const std::wstring& name, const std::wstring& path) const {
  if (!win::CopyFile(m_folder + name, path, false)) throw win::Error_t(__FILE__, __LINE__);
}

// Expects the extension in upper case with its dot, as the keys are stored.
std::vector<std::wstring> MapsDatabaseBundle_t::NamesOf(const std::wstring& extension) const {
  const auto it = m_extensions.find(extension);
  return it == m_extensions.end() ? std::vector<std::wstring>() : it->second;
}

std::vector<std::wstring> MapsDatabaseBundle_t::ListMapFiles() const {
  return impl::TreOrKmpMaps(NamesOf(L".TRE"), NamesOf(L".KMP"), GetName());
}

glo::SmartPtr_t<fil::FileIntf_t> MapsDatabaseBundle_t::OpenFile(const std::wstring& name) const {
  return glo::SmartPtr_t<fil::FileIntf_t>(new fil::CachedReadFile_t(m_folder + name));
}

}  // namespace mpl
