// The areas of a version-2 index (regions in state mode, countries in
// country mode): each kept area's source ranges, their ranges among the
// kept records, the areas' street-name prefix tables and MDR43, the table
// of country pairs.
//
// The ranges come from the source records: each must lie inside its
// section and never run backwards.

#include <algorithm>
#include <cstring>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint16_t kAreaNameSize = 151;
constexpr std::uint32_t kAreaNameOption = 0x800006;

// The first `length` bytes (at most 16) of a name, zeros after.
prefix_item_t AreaPrefix(const char* name, unsigned length, std::uint32_t number) {
  prefix_item_t item;
  const std::size_t n = strnlen(name, std::min(length, 16u));
  std::memcpy(item.prefix.data(), name, n);
  item.record = number;
  return item;
}

// A range [first, first + count) ending where the next area's starts or,
// for the last, at `limit` (the section's count + 1).
std::uint32_t RangeCount(std::uint32_t first, std::uint32_t next, std::uint32_t limit) {
  // Numbers are 1-based, so 0 means no range. For a section of 10 records the limit is 11: first 5
  // with next 9 gives 4 records, first 5 with no later start gives 6, and a start of 11 is an
  // allowed empty range.
  if (first == 0) return 0;
  MDR_REQUIRE(first <= limit);
  const std::uint32_t end = next ? next : limit;
  // A source range that runs backwards or past its section.
  MDR_REQUIRE(end >= first && end <= limit);
  return end - first;
}

}  // namespace

namespace {

// The range starts of the records after `number` that begin a range of
// their own: a street list (own records only), a first-part list
// (countries) and an MDR37 or MDR38 list.
struct NextStarts {
  std::uint32_t street = 0, first_part = 0, list = 0;
};

// The overloads let the templates below take both record types; for a region the 0 leaves
// first_part unset.
std::uint32_t FirstPartLink(const MDB_mdr_country_type& c) { return c.second_street_link; }
std::uint32_t FirstPartLink(const MDB_mdr_region_type&) { return 0; }

// A source record holds the start of a range but no length, so the range ends at the nearest later
// record with a start of the same kind. The kinds are looked for separately, as their next starts
// may lie in different records; a field left at 0 makes RangeCount run to the section's end.
template <typename Record, typename Read>
NextStarts FindNextStarts(const MDB_mdr_ctx& ctx, Read read, std::uint32_t number, std::uint32_t count,
                          bool first_parts) {
  NextStarts next;
  // Regions have no first-part start, so without the first_parts test their loop would read on to
  // the last record each time.
  for (std::uint32_t n = number + 1; n <= count && !(next.street && (next.first_part || !first_parts) && next.list);
       ++n) {
    Record d{};
    MDR_REQUIRE(read(&ctx, &d, n) == MDB_OK);
    if (!next.street && d.principal_flag && d.street_link) next.street = d.street_link;
    if (!next.first_part && FirstPartLink(d)) next.first_part = FirstPartLink(d);
    if (!next.list && d.first_postal) next.list = d.first_postal;
  }
  return next;
}

// The fields regions and countries share.
template <typename Record>
void FillAreaEntry(area_entry_t& entry, const Record& r, const NextStarts& next, std::uint32_t street_limit,
                   std::uint32_t list_limit) {
  // The principal flag goes to bit 7, the second flag to bit 6 and value6 below them: 1, 0 and 5
  // pack to 0x85. find_split_prefix_entry tests bit 7.
  entry.flags = static_cast<std::uint8_t>((r.principal_flag << 7) | (r.second_flag << 6) | (r.value6 & 0x3F));
  if (r.principal_flag) {
    entry.street_first = r.street_link;
    entry.street_count = RangeCount(r.street_link, next.street, street_limit);
  } else {
    // Still a source number here; link_area_ranges resolves it once all entries exist.
    entry.shared_area = r.principal;
  }
  entry.list_first = r.first_postal;
  entry.list_count = RangeCount(r.first_postal, next.list, list_limit);
}

}  // namespace

// The kept sorted entries (m_kept_mdr24 or m_kept_mdr23) must be filled and ascending before the
// call, since a binary search in them leads to the labels. The order of calls matters too: an
// entry's 1-based position becomes the area's new number in the sections written later, and
// link_area_ranges expects the source ranges to ascend.
void trimmer_t::add_area_entry(std::uint32_t number) {
  area_entry_t entry;
  entry.source_number = number;
  if (m_no_regions) {
    const std::uint32_t count = source_section(29).count;
    MDR_REQUIRE(number >= 1 && number <= count);
    MDB_mdr_country_type c{};
    MDR_REQUIRE(MDB_mdr_read_country(&m_directory, &c, number) == MDB_OK);
    const NextStarts next = FindNextStarts<MDB_mdr_country_type>(m_directory, MDB_mdr_read_country, number, count, true);
    FillAreaEntry(entry, c, next, source_section(22).count + 1, source_section(38).count + 1);
    // The label cities name the country by (a string offset), through its
    // first kept sorted entry; 0 when the index cannot tell.
    const auto sorted = std::lower_bound(m_kept_mdr24.begin(), m_kept_mdr24.end(), c.first_map_record);
    MDB_mdr_map_country_type lookup{};
    std::uint32_t own = 0, city = 0;
    // Bit 0x4000 is added to the country number for the name lookup, so the number itself must
    // stay below it. A failed lookup puts the label back to 0, which lets the fallback below
    // apply.
    if (sorted != m_kept_mdr24.end() && MDB_mdr_read_sorted_country(&m_directory, &lookup, *sorted) == MDB_OK &&
        lookup.country != 0 && lookup.country < 0x4000 &&
        MDB_mdr_get_name_ref(&m_directory, lookup.map, 0x4000u | lookup.country, &own, &city, &entry.country_label,
                             0) != MDB_OK)
      entry.country_label = 0;
    // A record that holds its own name gives it when the lookups cannot.
    if (entry.country_label == 0 && (source_section(29).flags & 1)) entry.country_label = c.string;
    // Header word 640 bounds the first-part streets of the source; link_area_ranges stores the
    // kept total in the same word of the new header.
    entry.first_part_first = c.second_street_link;
    entry.first_part_count = RangeCount(c.second_street_link, next.first_part, get_u32(m_source_header, 640) + 1);
  } else {
    const std::uint32_t count = source_section(28).count;
    MDR_REQUIRE(number >= 1 && number <= count);
    MDB_mdr_region_type r{};
    MDR_REQUIRE(MDB_mdr_read_region(&m_directory, &r, number) == MDB_OK);
    const NextStarts next = FindNextStarts<MDB_mdr_region_type>(m_directory, MDB_mdr_read_region, number, count, false);
    FillAreaEntry(entry, r, next, source_section(21).count + 1, source_section(37).count + 1);
    const auto sorted = std::lower_bound(m_kept_mdr23.begin(), m_kept_mdr23.end(), r.first_map_record);
    MDB_mdr_map_region_type lookup{};
    std::uint32_t own = 0;
    // One lookup gives both labels, so a failure clears both; the record itself can then replace
    // the region's label but not the country's.
    if (sorted != m_kept_mdr23.end() && MDB_mdr_read_sorted_region(&m_directory, &lookup, *sorted) == MDB_OK &&
        lookup.region != 0 && lookup.region < 0x4000 &&
        MDB_mdr_get_name_ref(&m_directory, lookup.map, lookup.region, &own, &entry.region_label, &entry.country_label,
                             0) != MDB_OK)
      entry.region_label = entry.country_label = 0;
    if (entry.region_label == 0 && (source_section(28).flags & 1)) entry.region_label = r.string;
    entry.mdr42_index = r.section44;
  }
  m_area_entries.push_back(entry);
}

// Returns a 0-based place in m_area_entries, unlike the 1-based numbers written to the index. The
// first entry with streets of its own and matching labels wins, and the region is ignored in
// country mode. Finding none is a failure, not a return value.
std::uint32_t trimmer_t::find_split_prefix_entry(std::uint32_t country, std::uint32_t region) const {
  for (std::size_t i = 0; i < m_area_entries.size(); ++i) {
    const area_entry_t& e = m_area_entries[i];
    if (!(e.flags & 0x80)) continue;
    if (m_no_regions ? e.country_label == country : e.country_label == country && e.region_label == region)
      return static_cast<std::uint32_t>(i);
  }
  MDR_FAIL();
}

namespace {

// Counts the kept numbers from the cursor on that lie below `end`, moving
// the cursor past them; the 1-based position of the first (0 when none).
std::uint32_t TakeBelow(const std::vector<std::uint32_t>& kept, std::size_t& cursor, std::uint64_t end,
                        std::uint32_t& count) {
  // With kept numbers 2, 5, 9, 12 and the cursor at 0, an end of 9 returns position 1 and count 2;
  // a following call with end 13 returns position 3 and count 2. The kept numbers and the
  // successive ends must ascend, as the cursor does not go back.
  const std::size_t from = cursor;
  while (cursor < kept.size() && kept[cursor] < end) ++cursor;
  count = static_cast<std::uint32_t>(cursor - from);
  return count ? static_cast<std::uint32_t>(from + 1) : 0;
}

}  // namespace

// Turns source ranges into ranges of kept positions. It needs the kept streets and the kept MDR37
// or MDR38 entries, and must run before the prefix tables and the cities, which use the new
// ranges.
void trimmer_t::link_area_ranges() {
  const bool country_mode = m_no_regions;
  const std::vector<std::uint32_t>& streets = country_mode ? m_kept_mdr22 : m_kept_mdr21;
  const std::vector<std::uint32_t>& lists = country_mode ? m_kept_mdr38 : m_kept_mdr37;
  // The street cursor runs on from the first-part pass into the pass over the areas' own ranges;
  // resetting it between them would count the first-part streets twice.
  std::size_t street_cursor = 0, list_cursor = 0;
  if (country_mode) {
    std::uint32_t total = 0;
    for (area_entry_t& e : m_area_entries) {
      if (e.first_part_first == 0) continue;
      std::uint32_t count = 0;
      e.new_first_part_first =
          TakeBelow(streets, street_cursor, std::uint64_t{e.first_part_first} + e.first_part_count, count);
      e.new_first_part_count = count;
      total += count;
    }
    set_u32(m_header, 640, total);
  }
  // Sharing areas are left out, so a shared_area cannot resolve to an entry that itself borrows
  // its streets.
  std::map<std::uint32_t, std::uint32_t> position_of;
  for (std::size_t i = 0; i < m_area_entries.size(); ++i)
    if (m_area_entries[i].shared_area == 0)
      position_of.emplace(m_area_entries[i].source_number, static_cast<std::uint32_t>(i + 1));
  for (area_entry_t& e : m_area_entries) {
    if (e.street_count != 0) {
      std::uint32_t count = 0;
      e.new_street_first = TakeBelow(streets, street_cursor, std::uint64_t{e.street_first} + e.street_count, count);
      // An area whose kept streets all lie outside its range keeps its bits.
      if (count) e.street_bits = static_cast<std::uint8_t>(bits_for_count(count));
      e.new_street_count = count;
    }
    if (e.list_count != 0) {
      std::uint32_t count = 0;
      e.new_list_first = TakeBelow(lists, list_cursor, std::uint64_t{e.list_first} + e.list_count, count);
      e.new_list_count = count;
    } else if (country_mode) {
      e.new_list_first = e.new_list_count = 0;
    }
  }
  for (area_entry_t& e : m_area_entries) {
    if (e.shared_area == 0) continue;
    const auto at = position_of.find(e.shared_area);
    // 0 means the owning area was not kept; write_v2_cities refuses a city with streets in such an
    // area.
    e.shared_area_index = at == position_of.end() ? 0 : at->second;
  }
}

// Walks each area's kept streets in order and stores an item wherever the first p characters of
// the name change. The result is the size in bytes of all tables together, with each entry holding
// the offset of its own.
std::uint32_t trimmer_t::build_area_prefix_tables() {
  const bool country_mode = m_no_regions;
  const unsigned kind = country_mode ? kListMdr22 : kListMdr21;
  const std::vector<std::uint32_t>& kept = country_mode ? m_kept_mdr22 : m_kept_mdr21;
  prefix_index_t index;
  index.flags = 0x8000;
  index.second = 1;
  index.kind = static_cast<std::uint8_t>(kind);
  std::uint64_t total = 0;
  m_area_prefix_blocks.clear();
  char name[kAreaNameSize] = {};
  char last[kAreaNameSize] = {};
  for (area_entry_t& e : m_area_entries) {
    std::uint32_t first = e.new_street_first, n = e.new_street_count;
    // An area with no kept streets of its own is indexed by its first-part streets instead.
    if (n == 0 && e.new_first_part_count != 0) first = e.new_first_part_first, n = e.new_first_part_count;
    const std::uint8_t p = width_for_length(n);
    if (n > 0 && !m_no_prefix_tables) {
      MDR_REQUIRE(first >= 1 && std::uint64_t{first} - 1 + n <= kept.size());
      std::uint32_t items = 0;
      for (std::uint32_t j = 0; j < n; ++j) {
        MDB_mdr_street_type record{}, street{};
        MDR_REQUIRE(read_street_record(record, kept[first - 1 + j], kind) == MDB_OK);
        MDR_REQUIRE(MDB_mdr_read_street(&m_directory, &street, record.target) == MDB_OK);
        MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &street, 8, name, kAreaNameSize, kAreaNameOption) == MDB_OK);
        name[kAreaNameSize - 1] = 0;
        // The comparison is with the last name stored, not the last one read. The first street of
        // an area gets an item regardless, because `last` still holds a name from the area before.
        if (j == 0 || MDB_srt_strncmp(&m_directory.srt, name, last, p, 0) != 0) {
          index.items.push_back(AreaPrefix(name, p, j));
          std::memcpy(last, name, kAreaNameSize);
          ++items;
        }
      }
      // Items number the streets from 0 within the area, so n - 1 is the largest value to hold; a
      // single street still gets one byte.
      const std::uint8_t width = std::max<std::uint8_t>(byte_width(n - 1), 1);
      e.prefix_number_width = width;
      e.prefix_count = items;
      e.prefix_length = p;
      MDR_REQUIRE(total <= 0xFFFFFFFFu);
      e.prefix_offset = static_cast<std::uint32_t>(total);
      // Three items with a one-byte number and a prefix of 4 take 3 * (1 + 4) = 15 bytes, which is
      // where the next area's table starts.
      total += std::uint64_t{items} * (width + p);
    } else {
      e.prefix_length = 0;
      MDR_REQUIRE(total <= 0xFFFFFFFFu);
      e.prefix_offset = static_cast<std::uint32_t>(total);
      e.prefix_count = 0;
    }
    // Pushed for areas without a table too, so that blocks and entries keep the same index.
    m_area_prefix_blocks.push_back(
        {e.prefix_length, e.prefix_offset, e.prefix_length ? e.prefix_number_width : std::uint32_t{0}});
  }
  MDR_REQUIRE(total <= 0xFFFFFFFFu);
  if (!index.items.empty()) {
    const std::uint32_t number = register_prefix_index(std::move(index));
    const unsigned section = country_mode ? 22 : 21;
    set_descriptor_flags(m_header, section,
                         descriptor_flags(m_header, section) | (number << (country_mode ? 18 : 13)));
  }
  m_split_prefix_total = static_cast<std::uint32_t>(total);
  return m_split_prefix_total;
}

// Copies the source pairs with both numbers replaced by new positions. With countries 2, 5 and 9
// kept, in that order, the pair (5, 9) is written as (2, 3), while (5, 7) is left out.
std::uint32_t trimmer_t::write_mdr43(std::uint32_t position) {
  std::uint8_t w = 0;
  MDR_REQUIRE(MDB_mdr_width_of_count(m_area_entries.size(), &w) == MDB_OK);
  set_descriptor_record_size(m_header, 43, 2u * w);
  set_descriptor_flags(m_header, 43, 3);
  std::map<std::uint32_t, std::uint32_t> position_of;
  for (std::size_t i = 0; i < m_area_entries.size(); ++i)
    position_of.emplace(m_area_entries[i].source_number, static_cast<std::uint32_t>(i + 1));
  const MDB_mdr_section_type& s = source_section(43);
  require_in_source(s.offset, s.length);
  std::vector<std::uint8_t> out;
  std::uint32_t written = 0;
  for (std::uint32_t d = 1; d <= s.count; ++d) {
    std::uint32_t first = 0, second = 0;
    MDR_REQUIRE(MDB_mdr_read_mdr43(&m_directory, d, &first, &second) == MDB_OK);
    const auto a = position_of.find(first), b = position_of.find(second);
    if (a == position_of.end() || b == position_of.end()) continue;
    out.clear();
    append_le(out, a->second, w);
    append_le(out, b->second, w);
    write_output(std::int64_t{position} + written, out.data(), out.size());
    written += static_cast<std::uint32_t>(out.size());
  }
  return written;
}

}  // namespace mdr
