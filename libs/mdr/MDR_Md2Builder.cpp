// The companion file of a trimmed search index, written section by section
// behind a header that is written first as a placeholder and last whole.
//
// The index is the trimmer's output but still read as outside input: every
// reference it gives is checked against its section before it is followed.

#include "mdr/MDR_Md2Builder.h"
#include "mpl/MDB_pub_mdr.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "glo/GLO_StringConv.h"
#include "trf/TRF_BitBuffer.h"

namespace md2 {

namespace {

constexpr std::uint16_t kMd2NameSize = 151;
constexpr std::uint16_t kPoiNameBuffer = 152;
// Names are compared and cut as bytes of the index's code page.
constexpr std::uint32_t kFoldOption = 0x100000 | MDB_TXT_NARROW;
constexpr std::uint32_t kStreetOption = 0x100006 | MDB_TXT_NARROW;
// Stands in the tables for a city or area without streets, and for a city whose street group has
// no prefix index.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// City groups with this many street entries or more get a prefix index; smaller ones do not.
constexpr std::uint32_t kLargeGroup = 2500;
// Label bit of an entry that starts a new name. It is relied on to skip repeats only where the
// list's flags say so.
constexpr std::uint32_t kNewName = 0x800000;
constexpr const char kPartNumber[] = "000-00000-00";

[[noreturn]] void Fail(unsigned line, const char* message = "") { throw mdr::Exception_t(__FILE__, line, message); }

using Md2Bits = UTL::bit_buffer<std::vector<std::uint8_t>>;

}  // namespace

builder_t::builder_t(const MDB_mdr_ctx& directory) : m_directory(directory) {
  // An empty section 15 makes build leave out the prefix lists, the region and country tables and
  // the POI names, and store 1 at header byte 23.
  m_no_strings = m_directory.sections[15].length == 0;
  const MDB_mdr_section_type* s = m_directory.sections;
  m_progress_total = s[20].count + s[7].count + s[21].count + s[22].count;
  // In range mode index_cities walks a street list per city group instead of section 20 in
  // sequence, so the total is raised by twice the region streets, or the country streets when
  // there are no regions.
  if (s[20].flags & 0x40000) m_progress_total += s[21].count ? 2 * s[21].count : 2 * s[22].count;
  // Returns false when the clock or the conversion fails, and build then raises an assertion.
  m_date_source = [](std::tm& now) {
    const std::time_t t = std::time(nullptr);
    return t != static_cast<std::time_t>(-1) && localtime_r(&t, &now) != nullptr;
  };
}

// Closes a file that an exception left open but does not delete it; such a file still has the
// placeholder header.
builder_t::~builder_t() {
  if (m_output.is_open()) m_output.close();
}

// --- output ---------------------------------------------------------------------

void builder_t::write(const void* data, std::size_t length) {
  if (length == 0) return;
  m_output.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
  if (!m_output.good()) Fail(__LINE__);
}

std::uint32_t builder_t::position() {
  const std::streamoff at = m_output.tellp();
  // tellp gives -1 on a failed stream, and the header holds offsets in 32 bits, so both cases are
  // refused before the cast.
  if (at < 0 || at > 0xFFFFFFFF) Fail(__LINE__);
  return static_cast<std::uint32_t>(at);
}

// The put functions change only the header in memory; build writes it over the placeholder at the
// end.
void builder_t::put_u16(unsigned at, std::uint32_t value) {
  MDR_CHECK(at + 2 <= kHeaderSize);
  m_header[at] = static_cast<std::uint8_t>(value);
  m_header[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void builder_t::put_u32(unsigned at, std::uint32_t value) {
  MDR_CHECK(at + 4 <= kHeaderSize);
  for (unsigned i = 0; i < 4; ++i) m_header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void builder_t::put_table(unsigned at, std::uint32_t offset, std::uint32_t length, std::uint32_t size,
                          std::uint32_t flags) {
  put_u32(at, offset);
  put_u32(at + 4, length);
  put_u32(at + 8, size);
  put_u32(at + 12, flags);
}

void builder_t::count_entry(std::uint32_t& last_percent) {
  if (!m_callback || m_progress_total == 0) return;
  ++m_visited;
  const auto percent = static_cast<std::uint32_t>(100.0 * m_visited / m_progress_total);
  // The callback runs only when the whole percent changes: with a total of 400 that is every
  // fourth entry. m_visited runs on through all passes, while each pass starts its own
  // last_percent at 0.
  if (percent == last_percent) return;
  last_percent = percent;
  if (!m_callback(percent, m_callback_context)) Fail(__LINE__, "User Cancellation");
}

void builder_t::add_prefix(prefix_list_t& list, const char* name, std::uint32_t index,
                           std::array<std::uint8_t, 3>& last, bool& have_last) {
  // The list gets an entry only where the first three bytes of the stripped name change. Stripped
  // names MAIN, MAINZ and MAPLE at indexes 4, 5 and 6 give MAI with 4 and MAP with 6. Only
  // neighbours are compared, so this relies on names arriving in list order. The zeroed buffer
  // keeps the cut copy terminated.
  char form[kMd2NameSize] = {};
  std::strncpy(form, name, kMd2NameSize - 1);
  MDB_mdr_strip_punctuation(form);
  prefix_t p;
  const std::size_t n = strnlen(form, 3);
  // A name with nothing left after stripping adds no entry and leaves the last prefix as it was.
  if (n == 0) return;
  std::memcpy(p.bytes.data(), form, n);
  if (have_last && p.bytes == last) return;
  p.index = index;
  list.push_back(p);
  last = p.bytes;
  have_last = true;
}

bool builder_t::differs(const MDB_mdr_street_type& entry, std::uint32_t list_flags, bool always_read, char* previous,
                        bool& have_previous, char* name, const char* failure) {
  // The list's flag 0x2 lets a repeat be told from the label alone, without a read. In that case
  // name keeps its old content, so callers may use it only after a true result.
  if (!always_read && (list_flags & 0x2) && !(entry.label & kNewName)) return false;
  name[0] = 0;
  if (MDB_mdr_read_record(&m_directory, &entry, 8, name, kMd2NameSize, kStreetOption) != MDB_OK)
    Fail(__LINE__, failure);
  name[kMd2NameSize - 1] = 0;
  const bool different = !have_previous || MDB_srt_strncmp(&m_directory.srt, name, previous, kNone, 2) != 0;
  // previous is replaced only on a difference, so it holds the first name of a run of equal ones.
  if (different) {
    std::memcpy(previous, name, kMd2NameSize);
    have_previous = true;
  }
  return different;
}

// --- the sections -----------------------------------------------------------------

void builder_t::write_map_table() {
  const MDB_mdr_section_type& s1 = m_directory.sections[1];
  const std::uint32_t at = position();
  std::vector<std::uint8_t> table(std::size_t{s1.count} * 4);
  // Only the first four bytes of each section 1 record are copied. The step is the source record
  // size, so with size 8 the reads are at 0, 8, 16 and so on from the section's offset.
  for (std::uint32_t i = 0; i < s1.count; ++i)
    // A failed read would leave a table shorter than its descriptor says.
    if (MDB_file_read(m_directory.file, std::int64_t{s1.offset} + std::int64_t{s1.record_size} * i, &table[4 * i],
                      4) != MDB_OK)
      Fail(__LINE__);
  write(table.data(), table.size());
  put_u32(11, at);
  put_u32(15, static_cast<std::uint32_t>(table.size()));
  put_u32(19, 4);
}

void builder_t::write_bits(std::vector<std::uint8_t>& bits, unsigned at) {
  // The offset must be taken before the write moves the stream.
  put_u32(at, position());
  put_u32(at + 4, static_cast<std::uint32_t>(bits.size()));
  write(bits.data(), bits.size());
  bits = {};
}

// Works in three passes: the cities are gathered into groups that share a street list, each
// group's streets are walked to write one bit per entry (1 where the name changes), and each city
// then gets the place of its group's first bit and prefix. The results for the cities wait in
// m_city_lloc and the two prefix lists until build writes them.
void builder_t::index_cities() {
  const MDB_mdr_section_type* s = m_directory.sections;
  const std::uint32_t f5 = s[5].flags, f20 = s[20].flags, n5 = s[5].count, n20 = s[20].count;
  const bool range_mode = (f20 & 0x40000) != 0;
  struct Group {
    std::uint32_t first = 0, end = 0;  // plain mode: entries [first, end)
    MDB_mdr_street_list_type list{};   // range mode
    std::uint32_t entries = 0, visited_before = 0, prefix_index = kNone;
  };
  std::vector<Group> groups;
  std::vector<std::int64_t> city_group(n5, -1);
  bool any_streets = false;
  std::array<std::uint8_t, 3> last_name{};
  bool have_name = false;
  for (std::uint32_t c = 1; c <= n5; ++c) {
    MDB_mdr_city_type city{};
    if (MDB_mdr_read_city(&m_directory, &city, c) != MDB_OK)
      Fail(__LINE__, any_streets ? "Error indexing city lloc table" : "Error fetching first city record");
    // A city that repeats the name before it shares that city's group and adds no prefix.
    // any_streets is set only by an earlier city, so c is at least 2 here and c - 2 cannot wrap.
    if (any_streets && (f5 & 0x10) && !(city.label & kNewName)) {
      city_group[c - 1] = city_group[c - 2];
      continue;
    }
    if (!m_no_strings) {
      char name[kMd2NameSize] = {};
      if (MDB_mdr_read_record(&m_directory, &city, 1, name, kMd2NameSize, kFoldOption) != MDB_OK)
        Fail(__LINE__, any_streets ? "Error indexing city lloc table" : "Error fetching first city record");
      name[kMd2NameSize - 1] = 0;
      add_prefix(m_city_name_prefixes, name, c - 1, last_name, have_name);
    }
    if (range_mode) {
      MDB_mdr_street_list_type list{};
      // In range mode only a principal city that starts a new name opens a group. A list that
      // cannot be fetched counts as no streets, not as a failure.
      if (city.principal_flag && (city.label & kNewName) &&
          MDB_mdr_city_street_list(&m_directory, c, &list) == MDB_OK && list.count != 0) {
        Group g;
        g.list = list;
        g.entries = list.count;
        groups.push_back(g);
        city_group[c - 1] = static_cast<std::int64_t>(groups.size() - 1);
        any_streets = true;
      }
      continue;
    }
    // In plain mode the link is the 1-based first street entry of the city; without flag 0x100
    // every city counts as having none.
    const std::uint32_t r = (f5 & 0x100) ? city.count_link : 0;
    if (r == 0) continue;
    // References outside the list, or before the open group, are refused.
    if (r > n20 || (!groups.empty() && r < groups.back().first)) Fail(__LINE__, "Error indexing city lloc table");
    // A new link closes the open group. Links 1, 1 and 40 with 90 street entries give the groups
    // [1, 40) and [40, 91), the first shared by two cities. Since links never go back, no group
    // gets a negative length.
    if (groups.empty() || r != groups.back().first) {
      if (!groups.empty()) groups.back().end = r;
      Group g;
      g.first = r;
      groups.push_back(g);
    }
    city_group[c - 1] = static_cast<std::int64_t>(groups.size() - 1);
    any_streets = true;
  }
  if (!range_mode && !groups.empty()) groups.back().end = n20 + 1;

  std::vector<std::uint8_t> bytes;
  Md2Bits bits(bytes);
  char previous[kMd2NameSize] = {}, name[kMd2NameSize] = {};
  bool have_previous = false;
  std::uint32_t last_percent = 0, visited = 0;
  for (Group& g : groups) {
    if (!range_mode) g.entries = g.end - g.first;
    // This is the place of the group's first bit in the bit table, not its entry number in section
    // 20: entries before the first group get no bit.
    g.visited_before = visited;
    const bool large = g.entries >= kLargeGroup;
    // The group's prefixes start at this place in the common list. last_prefix starts afresh
    // below, so a prefix is not dropped because the group before ended with the same one.
    if (large) g.prefix_index = static_cast<std::uint32_t>(m_city_street_prefixes.size());
    std::array<std::uint8_t, 3> last_prefix{};
    bool have_prefix = false;
    for (std::uint32_t k = 0; k < g.entries; ++k) {
      MDB_mdr_street_type entry{};
      // k + 1 counts within the group's own list in range mode; in plain mode the entry number
      // counts within the whole of section 20. The prefix index below follows the same split,
      // 0-based.
      const int st = range_mode ? MDB_mdr_read_name_entry(&m_directory, &entry, k + 1, 1, true, &g.list)
                                : MDB_mdr_read_name_entry(&m_directory, &entry, g.first + k, 1, false, nullptr);
      if (st != MDB_OK) Fail(__LINE__, "Error indexing city lloc table");
      if (differs(entry, f20, range_mode, previous, have_previous, name, "Error indexing city lloc table")) {
        bits.Write(1, 1);
        if (large && !m_no_strings)
          add_prefix(m_city_street_prefixes, name, range_mode ? k : g.first + k - 1, last_prefix, have_prefix);
      } else {
        bits.Write(0, 1);
      }
      ++visited;
      count_entry(last_percent);
    }
  }
  // One pair per city in section 5 order, also for cities without streets, because write_city_lloc
  // compares the counts. Cities of one group get equal pairs.
  for (std::uint32_t c = 0; c < n5; ++c) {
    if (city_group[c] < 0) {
      m_city_lloc.emplace_back(kNone, kNone);
      continue;
    }
    const Group& g = groups[static_cast<std::size_t>(city_group[c])];
    m_city_lloc.emplace_back(g.visited_before, g.prefix_index);
  }
  // Padding must come first: write_bits takes the size of the bytes and then empties them.
  bits.PadToByte();
  write_bits(bytes, 39);
}

// Serves regions (sections 28 and 21) and countries (29 and 22) with one walk. Unlike the city
// pass it gives every street entry a bit, so bit c - 1 belongs to entry c, and it accepts street
// links in any order.
void builder_t::index_places(bool regions) {
  const MDB_mdr_section_type* s = m_directory.sections;
  const std::uint32_t records = regions ? s[28].count : s[29].count;
  const std::uint32_t n = regions ? s[21].count : s[22].count;
  const std::uint32_t flags = regions ? s[21].flags : s[22].flags;
  prefix_list_t& prefixes = regions ? m_region_street_prefixes : m_country_street_prefixes;
  std::vector<std::uint32_t>& lloc = regions ? m_region_lloc : m_country_lloc;
  const char* first_message = regions ? "Error fetching first state record" : "Error fetching first country record";
  const char* later_message = regions ? "Error indexing state lloc table" : "Error indexing country lloc table";
  // Each record's street list start (0: none).
  std::vector<std::uint32_t> starts(records, 0);
  bool any = false;
  for (std::uint32_t r = 1; r <= records; ++r) {
    std::uint32_t link = 0;
    if (regions) {
      MDB_mdr_region_type region{};
      if (MDB_mdr_read_region(&m_directory, &region, r) != MDB_OK) Fail(__LINE__, any ? later_message : first_message);
      link = region.street_link;
    } else {
      MDB_mdr_country_type country{};
      if (MDB_mdr_read_country(&m_directory, &country, r) != MDB_OK)
        Fail(__LINE__, any ? later_message : first_message);
      link = country.street_link;
    }
    // Every link kept is 0 or within 1 to n, so the walk below meets each group start.
    if (link > n) Fail(__LINE__, later_message);
    starts[r - 1] = link;
    any = any || link != 0;
  }
  std::vector<std::uint32_t> group_starts;
  for (std::uint32_t link : starts)
    if (link) group_starts.push_back(link);
  // Several records may share a start and they need not ascend, while the walk needs each start
  // once and in order: links 50, 0, 1, 50 become 1, 50.
  std::sort(group_starts.begin(), group_starts.end());
  group_starts.erase(std::unique(group_starts.begin(), group_starts.end()), group_starts.end());
  std::vector<std::uint32_t> prefix_at_start(group_starts.size(), 0);

  std::vector<std::uint8_t> bytes;
  Md2Bits bits(bytes);
  char previous[kMd2NameSize] = {}, name[kMd2NameSize] = {};
  bool have_previous = false;
  std::array<std::uint8_t, 3> last_prefix{};
  bool have_prefix = false;
  std::uint32_t last_percent = 0;
  std::size_t next_group = 0;
  for (std::uint32_t c = 1; c <= n; ++c) {
    const bool group_start = next_group < group_starts.size() && group_starts[next_group] == c;
    MDB_mdr_street_type entry{};
    if (MDB_mdr_read_name_entry(&m_directory, &entry, c, regions ? 2 : 3, false, nullptr) != MDB_OK)
      Fail(__LINE__, later_message);
    bool one = false;
    if (group_start) {
      // Records where this group's prefixes begin, before its first entry can add one.
      prefix_at_start[next_group++] = static_cast<std::uint32_t>(prefixes.size());
      have_prefix = false;
      have_previous = false;
      // The result is not needed, as a group's first entry has its bit set in any case. The call
      // fills name for the prefix and previous for the next comparison.
      differs(entry, flags, true, previous, have_previous, name, later_message);
      one = true;
    } else {
      one = differs(entry, flags, false, previous, have_previous, name, later_message);
    }
    bits.Write(one ? 1 : 0, 1);
    if (one && !m_no_strings) add_prefix(prefixes, name, c - 1, last_prefix, have_prefix);
    count_entry(last_percent);
  }
  if (bits.TotalBits() != n) Fail(__LINE__, "Unexpected number of body change bits");
  // With no street entries the table stays empty, and write_lloc then writes nothing.
  if (n != 0)
    for (std::uint32_t link : starts) {
      if (link == 0) {
        lloc.push_back(kNone);
        continue;
      }
      // Each nonzero link is in group_starts, so the search finds it exactly. With links 50, 0, 1,
      // 50 and 12 prefixes from the first group, the table becomes 12, kNone, 0, 12.
      const auto at = std::lower_bound(group_starts.begin(), group_starts.end(), link) - group_starts.begin();
      lloc.push_back(prefix_at_start[static_cast<std::size_t>(at)]);
    }
  bits.PadToByte();
  write_bits(bytes, regions ? 51 : 63);
}

void builder_t::write_city_lloc() {
  // Readers find a city's pair by its number, so a count that differs from section 5 would shift
  // the pairs.
  if (m_city_lloc.size() != m_directory.sections[5].count)
    Fail(__LINE__, "The number of MD2 cities does not match the number of MDR cities");
  const std::uint32_t at = position();
  std::vector<std::uint8_t> out;
  for (const auto& [first, prefix] : m_city_lloc) mdr::append_le(out, first, 4), mdr::append_le(out, prefix, 4);
  write(out.data(), out.size());
  put_table(75, at, static_cast<std::uint32_t>(out.size()), 8, 3);
  m_city_lloc = {};
}

void builder_t::write_lloc(const std::vector<std::uint32_t>& lloc, std::uint32_t records, unsigned at,
                           const char* message) {
  // An empty table leaves its header fields untouched instead of failing the count check.
  if (lloc.empty()) return;
  if (lloc.size() != records) Fail(__LINE__, message);
  const std::uint32_t offset = position();
  std::vector<std::uint8_t> out;
  for (std::uint32_t v : lloc) mdr::append_le(out, v, 4);
  write(out.data(), out.size());
  put_table(at, offset, static_cast<std::uint32_t>(out.size()), 4, 2);
}

void builder_t::write_prefixes(prefix_list_t& list, unsigned at) {
  if (list.empty()) return;
  const std::uint32_t offset = position();
  std::vector<std::uint8_t> out;
  // Each record is three prefix bytes and a four-byte index, the 7 given as the record size below.
  for (const prefix_t& p : list) {
    out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    mdr::append_le(out, p.index, 4);
  }
  write(out.data(), out.size());
  put_table(at, offset, static_cast<std::uint32_t>(out.size()), 7, 3);
  list = {};
}

// Names go straight to the file, back to back without terminators, while the pairs of name offset
// and entry number wait in memory to follow them. Names of 5 and 3 bytes at entries 1 and 4 give
// the pairs (0, 1) and (5, 4) and a length of 8.
void builder_t::write_poi_names() {
  put_u32(204, position());
  std::vector<std::uint8_t> pairs;
  std::uint32_t length = 0, previous = 0;
  bool have_previous = false;
  for (std::uint32_t i = 1; i <= m_directory.sections[11].count; ++i) {
    MDB_mdr_feature_type poi{};
    // A failed read ends the names; what is written stays, without index.
    if (MDB_mdr_read_feature(&m_directory, &poi, i, false) != MDB_OK) {
      pairs.clear();
      break;
    }
    // Neighbouring entries with the same string reference are written once, under the first
    // entry's number.
    if (have_previous && poi.string == previous) continue;
    previous = poi.string;
    have_previous = true;
    char name[kPoiNameBuffer] = {};
    if (MDB_mdr_read_record(&m_directory, &poi.string, 6, name, kPoiNameBuffer, kFoldOption) != MDB_OK) {
      pairs.clear();
      break;
    }
    name[kPoiNameBuffer - 1] = 0;
    MDB_mdr_strip_punctuation(name);
    const std::size_t n = std::strlen(name);
    if (n == 0) continue;
    mdr::append_le(pairs, length, 4);
    mdr::append_le(pairs, i, 4);
    write(name, n);
    length += static_cast<std::uint32_t>(n);
    // Stored after every name, so the header gives the right length even when a failed read ends
    // the loop.
    put_u32(208, length);
  }
  if (pairs.empty()) return;
  put_u32(220, position());
  put_u32(224, static_cast<std::uint32_t>(pairs.size()));
  put_u32(228, 8);
  write(pairs.data(), pairs.size());
}

// --- the whole file -----------------------------------------------------------------

void builder_t::build(const std::wstring& path, mdr::progress_callback_t callback, void* context) {
  // The steps depend on their order: the index functions fill the lists that the write functions
  // after them store, and every table's offset is the stream position at the time it is written.
  m_output.open(glo::ToUtf8(path), std::ios::out | std::ios::binary | std::ios::trunc);
  MDR_CHECK(m_output.good());
  m_callback = callback;
  m_callback_context = context;
  if (m_callback && !m_callback(0, m_callback_context)) Fail(__LINE__, "User Cancellation");
  std::tm now{};
  MDR_CHECK(m_date_source && m_date_source(now));
  put_u16(0, kHeaderSize);
  // The C library counts years from 1900 and months from 0.
  put_u16(4, static_cast<std::uint32_t>(now.tm_year + 1900));
  m_header[6] = static_cast<std::uint8_t>(now.tm_mon + 1);
  m_header[7] = static_cast<std::uint8_t>(now.tm_mday);
  m_header[8] = static_cast<std::uint8_t>(now.tm_hour);
  m_header[9] = static_cast<std::uint8_t>(now.tm_min);
  m_header[10] = static_cast<std::uint8_t>(now.tm_sec);
  // sizeof counts the closing zero, so the 12 characters and the zero fill bytes 91 to 103, right
  // up to the next field.
  std::memcpy(m_header.data() + 91, kPartNumber, sizeof kPartNumber);
  put_u16(104, 2);
  put_u16(106, 0);
  put_u32(23, m_no_strings ? 1 : 0);
  // Reserves the header's bytes so that the first table starts behind them; the offsets are not
  // known yet.
  write(m_header.data(), m_header.size());

  write_map_table();
  index_cities();
  write_city_lloc();
  write_prefixes(m_city_street_prefixes, 108);
  index_places(true);
  index_places(false);
  if (!m_no_strings) {
    write_lloc(m_region_lloc, m_directory.sections[28].count, 124,
               "The number of MD2 states does not match the number of MDR states");
    write_prefixes(m_region_street_prefixes, 156);
    write_lloc(m_country_lloc, m_directory.sections[29].count, 140,
               "The number of MD2 countries does not match the number of MDR countries");
    write_prefixes(m_country_street_prefixes, 172);
    write_prefixes(m_city_name_prefixes, 188);
    write_poi_names();
  }
  // The final header has the same length as the placeholder, so it replaces that exactly and
  // leaves the tables alone. It is written only after every table has succeeded.
  m_output.seekp(0);
  write(m_header.data(), m_header.size());
  m_output.close();
}

}  // namespace md2
