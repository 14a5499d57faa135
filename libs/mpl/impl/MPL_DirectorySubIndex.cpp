// Sub-index walks over a copy of a directory's context.

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_DirectorySubIndex.h"

#include "glo/GLO_StringConv.h"
#include "mpl/MPL_MapDirectory.h"

namespace mpl {

namespace {

constexpr std::uint32_t kLinkFlag = 0x20;
constexpr std::uint32_t kNoEntryName = 0xFFFFFFFFu;
constexpr std::uint32_t kNoEntryCoordinate = 0xBFFFFFFFu;

}  // namespace

DirectorySubIndex_t::DirectorySubIndex_t(MapDirectory_t& directory) : m_ctx(*directory.GetContext()) {
  // A directory without section 41 leaves an empty table: every search
  // and read then fails.
  MDB_mdr_load_subindexes(Context(), &m_table);
}

MDB_mdr_ctx* DirectorySubIndex_t::Context() {
  // The directory replaces its current map whenever either context asks
  // for another, so the copy never trusts the map it last saw.
  m_ctx.current_map = nullptr;
  m_ctx.current_map_number = 0;
  return &m_ctx;
}

bool DirectorySubIndex_t::FindFirst(const std::wstring& text, std::uint32_t subIndex, std::uint32_t first,
                                    std::uint32_t last, std::uint32_t& entry, bool skipFiltered) {
  m_text = glo::ToNarrowString(text, m_ctx.srt.code_page);
  m_table.ctx = Context();
  m_table.first = first;
  m_table.last = last;
  m_table.subindex = subIndex;
  m_table.text = m_text.c_str();
  m_table.filter_enabled = skipFiltered ? 0 : 1;
  m_table.skip_marked = 1;
  m_table.filter_list = nullptr;
  m_table.filter_count = 0;
  const int status = MDB_mdr_subindex_search(&m_table);
  // No name matches an empty text, yet it names the range from its first
  // entry on: a level is walked that way.
  const bool whole = status == MDB_ABSENT && text.empty() && m_table.result >= m_table.first &&
                     m_table.result <= m_table.last;
  if (status != MDB_OK && !whole) return false;
  entry = m_table.result;
  return true;
}

bool DirectorySubIndex_t::FindNext(std::uint32_t& entry) {
  m_table.ctx = Context();
  if (MDB_mdr_subindex_next(&m_table) != MDB_OK) return false;
  entry = m_table.result;
  return true;
}

std::uint32_t DirectorySubIndex_t::GetChildCount(std::uint32_t subIndex, std::uint32_t entry) {
  if (subIndex == 0 || entry == 0) {
    const std::uint32_t k = subIndex == 0 ? 1 : subIndex;
    return k <= m_table.count && k <= MDB_MDR_SUBINDEXES ? m_table.subindexes[k - 1].count : 0;
  }
  m_table.ctx = Context();
  MDB_mdr_subindex_entry e{};
  if (MDB_mdr_read_subindex_entry(&m_table, entry, subIndex, &e) != MDB_OK) return 0;
  if ((e.flags & kLinkFlag) && e.item != 0) {
    // The linked entry's count (the status of its read is no count).
    MDB_mdr_subindex_entry linked{};
    if (MDB_mdr_read_subindex_entry(&m_table, e.item, subIndex, &linked) != MDB_OK) return 0;
    return linked.value;
  }
  return e.value;
}

bool DirectorySubIndex_t::ReadText(std::uint32_t map, std::uint32_t label, std::wstring& text) {
  char buffer[152] = {};
  const std::uint32_t ref[2] = {map, label};
  if (MDB_mdr_read_record(Context(), ref, 7, buffer, sizeof buffer, MDB_TXT_NARROW) != MDB_OK) return false;
  buffer[sizeof buffer - 1] = 0;
  text = glo::ToWideString(buffer, m_ctx.srt.code_page);
  return true;
}

bool DirectorySubIndex_t::ReadEntry(std::uint32_t subIndex, std::uint32_t entry, std::wstring& firstText,
                                    std::wstring& secondText, std::uint32_t& target, std::uint32_t& childCount,
                                    std::uint8_t& kind, bool& flag, glo::Optional_t<geo::Position_t>& position,
                                    bool follow) {
  m_table.ctx = Context();
  MDB_mdr_subindex_entry e{};
  if (MDB_mdr_read_subindex_entry(&m_table, entry, subIndex, &e) != MDB_OK) return false;
  if (follow && (e.flags & kLinkFlag) && e.item != 0) {
    MDB_mdr_subindex_entry linked{};
    return MDB_mdr_read_subindex_entry(&m_table, e.item, subIndex, &linked) == MDB_OK;
  }
  target = e.item;
  kind = static_cast<std::uint8_t>(e.flags & 7);
  childCount = e.value;
  flag = (e.flags >> 3) & 1;
  if (e.lat == kNoEntryCoordinate)
    position = glo::Optional_t<geo::Position_t>();
  else
    position = geo::Position_t(static_cast<std::int32_t>(e.lat), static_cast<std::int32_t>(e.lon));
  if (MDB_mdr_open_map(Context(), e.map, 1) != MDB_OK) return false;
  if (e.first_name != kNoEntryName && !ReadText(e.map, e.first_name, firstText)) return false;
  if (e.second_name != kNoEntryName && !ReadText(e.map, e.second_name, secondText)) return false;
  return true;
}

}  // namespace mpl
