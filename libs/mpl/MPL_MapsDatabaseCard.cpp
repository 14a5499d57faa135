/*
 * Picks one map's files out of a card that holds many. The constructor walks the directory of
 * partition 0 once and fills a set of stored names and a table of extensions, and the file and
 * extension queries answer from these. OpenFile goes back to the partition and does not check the
 * name against the set.
 */
#include "mpl/MPL_MapsDatabaseCard.h"

#include "dsk/DSK_File.h"
#include "glo/GLO_Char.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapsDatabaseImage.h"
#include "win/WIN_Locale.h"

namespace mpl {

MapsDatabaseCard_t::MapsDatabaseCard_t(const glo::SmartPtr_t<dsk::Disk_t>& disk, const std::wstring& mapName)
    : m_disk(disk), m_partition(&impl::FirstPartition(disk)) {
  for (const dsk::DirectoryImpl_t::Entry_t& e : m_partition->GetDirectory()) {
    if (e.isDirectory) continue;
    const std::wstring upper = glo::ToUpper(e.name, win::kLocaleUserDefault);
    const std::size_t dot = upper.rfind(L'.');
    // With mapName "ABC", "abc.tre" has its last dot at 3 and is kept, while "ABC.1.TRE" has it at
    // 5 and is skipped.
    if (dot == std::wstring::npos || upper.compare(0, dot, mapName) != 0 || dot != mapName.size()) continue;
    m_files.insert(e.name);
    // The key keeps its dot and is upper-cased, unlike the stored name, so NameOf must be asked
    // for ".TRE", not "TRE".
    m_extensions[upper.substr(dot)] = mapName;
  }
  m_combined = m_extensions.count(L".KMP") != 0;
}

void MapsDatabaseCard_t::CopyFileToImage(const std::wstring&, dsk::DirectoryImpl_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

void MapsDatabaseCard_t::CopyFileToPath(const std::wstring&, const std::wstring&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::vector<std::wstring> MapsDatabaseCard_t::NameOf(const std::wstring& extension) const {
  const auto it = m_extensions.find(extension);
  if (it == m_extensions.end()) return {};
  return {it->second};
}

std::vector<std::wstring> MapsDatabaseCard_t::ListMapFiles() const {
  return impl::TreOrKmpMaps(NameOf(L".TRE"), NameOf(L".KMP"), GetName());
}

glo::SmartPtr_t<fil::FileIntf_t> MapsDatabaseCard_t::OpenFile(const std::wstring& name) const {
  return impl::OpenContainerFile(*m_disk, *m_partition, name);
}

}  // namespace mpl
