// The points of interest of a version-2 index. A source whose MDR11 flags
// have bit 12 keeps the classic form; otherwise only the points of type
// group 1 are kept, in the order of their MDR10 entries, and MDR9 and MDR10
// are rebuilt for that one group. A record's link names another point of
// its map: the link target's new number is written once that target is
// written, and stays 0 for a target that is not.

#include <algorithm>
#include <cstring>
#include <map>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint16_t kV2PoiNameSize = 151;
constexpr std::uint32_t kV2PoiNameOption = 0x800000;
// An index number goes into MDR11's descriptor flags shifted left by 5, so the limit of 7 keeps it
// within three bits, 5 to 7.
constexpr unsigned kMaxPrefixIndexes = 7;

// One item per written point, held back until the loop ends because the byte width of an MDR10
// entry depends on the final number of points.
struct TypeItem {
  std::uint8_t type = 0;
  std::uint32_t number = 0;  // bit 31: the first of a new (type, name) run
};

}  // namespace

// On entry pos is where MDR11 starts; on return it lies behind the last byte written for these
// sections. Both branches release the kept-point list once they have written points, so a later
// call to kept_pois() collects it afresh.
void trimmer_t::write_v2_pois(std::uint32_t& pos) {
  if (m_mdr11_flag12) {
    // The classic passes; their work list lives only while they run.
    try {
      // write_mdr11 also stores MDR34 behind MDR11 but leaves it out of its result, hence the next
      // step adds both descriptor lengths.
      store_section(11, pos, write_mdr11(pos));
      pos += descriptor_length(m_header, 11) + descriptor_length(m_header, 34);
      report_progress(pos);
      const std::uint32_t bytes12 = write_mdr12(pos);
      store_section(12, pos, bytes12);
      pos += bytes12;
      report_progress(pos);
      std::uint32_t bytes10 = 0, bytes9 = 0;
      // MDR9 lies first and MDR10 behind it, although the byte counts come back in the opposite
      // argument order.
      write_mdr9_mdr10(pos, bytes10, bytes9);
      store_section(9, pos, bytes9);
      store_section(10, pos + bytes9, bytes10);
      pos += bytes9 + bytes10;
    } catch (...) {
      m_kept_pois = {};
      m_kept_pois_done = false;
      throw;
    }
    m_kept_pois = {};
    m_kept_pois_done = false;
    return;
  }
  // The version-2 form has no point-of-interest prefix blocks.
  store_section(12, pos, 0);
  const poi_layout_t layout = poi_layout();
  const MDB_mdr_section_type& s11 = source_section(11);
  const std::uint32_t f = s11.flags;
  set_descriptor_record_size(m_header, 11, layout.record_size);
  // Gives the four sections length 0 at the current position, so that their descriptors are set
  // even when there is no group of type 1 to write.
  const auto empty_all = [&] {
    for (unsigned section : {11u, 9u, 10u, 34u}) store_section(section, pos, 0);
  };
  const std::uint32_t groups = source_section(9).count;
  if (groups == 0) return empty_all();
  MDB_mdr_feature_group_type group{};
  MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &group, 1) == MDB_OK);
  if (group.type != 1) return empty_all();
  // Exclusive bound of the first group's MDR10 entries, which are numbered from 1. With 10 entries
  // and one group it is 11; if a second group starts at 5, entries 1 to 4 belong to the first.
  std::uint32_t end = source_section(10).count + 1;
  if (groups >= 2) {
    MDB_mdr_feature_group_type next{};
    MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &next, 2) == MDB_OK);
    end = next.first;
  }
  std::vector<std::uint32_t> kept10;
  collect_map_records(kept10, kListMdr10, 0);
  const std::vector<std::uint32_t>& kept = kept_pois();
  // The layout is checked only when at least one record will be built with it. The test on front()
  // relies on the list being in ascending order, as does the loop, which stops at the first entry
  // at or past the bound.
  if (!kept10.empty() && kept10.front() < end) check_poi_layout(layout);
  std::uint8_t reference_width = 0;
  // The width is taken for twice the count because the top bit of an MDR10 reference is a flag,
  // not part of the number. A 2-byte reference therefore has the mask 0x7FFF.
  MDR_REQUIRE(MDB_mdr_width_of_count(std::uint64_t{s11.count} * 2, &reference_width) == MDB_OK);
  const std::uint32_t reference_mask =
      reference_width >= 4 ? 0x7FFFFFFFu : (1u << (8 * reference_width - 1)) - 1u;

  const std::uint32_t start = pos;
  mdr34_numbers_t mdr34;
  std::vector<std::uint8_t> out;
  std::vector<TypeItem> types;
  prefix_index_t index;
  using link_key_t = std::pair<std::uint32_t, std::uint32_t>;
  // Both maps are keyed by the new map index or map value of the record and a source MDR11 number.
  // The first gives a target's new number; the second holds offsets of link fields still waiting
  // for it. Offsets stay valid when the output vector grows, where pointers would not.
  std::map<link_key_t, std::uint32_t> targets;
  std::map<link_key_t, std::vector<std::size_t>> pending;
  const unsigned link_width = layout.next_width;
  const auto put_link = [&](std::size_t at, std::uint32_t value) {
    for (unsigned i = 0; i < link_width; ++i) out[at + i] = static_cast<std::uint8_t>(i < 4 ? value >> (8 * i) : 0);
  };
  std::uint32_t previous_type = 0, previous_string = 0, last_percent = 0xFFFFFFFFu;
  char name[kV2PoiNameSize] = {};
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < kept10.size() && kept10[i] < end; ++i, ++u) {
    MDB_mdr_feature_by_type_type entry{};
    MDR_REQUIRE(MDB_mdr_read_feature_by_type(&m_directory, &entry, kept10[i]) == MDB_OK);
    const std::uint32_t poi = entry.number & reference_mask;
    std::uint32_t unused = 0;
    // Each kept MDR10 entry must lead to a kept MDR11 point. The number found is dropped, since
    // records here are numbered by their place in MDR10 order, u + 1.
    MDR_CHECK(!kept.empty() && find_new_number(kept, poi, unused));
    const std::size_t record_start = out.size();
    const poi_fields_t fields = append_poi_fields(layout, poi, out, mdr34);
    if (!m_no_prefix_tables) {
      // The reader takes the string number by pointer, so it gets a copy and the original stays
      // intact for the run test below.
      std::uint32_t string = fields.string;
      MDR_REQUIRE(MDB_mdr_read_record(&m_directory, &string, 6, name, kV2PoiNameSize, kV2PoiNameOption) == MDB_OK);
      name[kV2PoiNameSize - 1] = 0;
      char last[5] = {};
      if (!index.items.empty()) std::memcpy(last, index.items.back().prefix.data(), 4);
      // A new prefix starts when the first four characters differ from the last stored prefix
      // under the directory's sort order, not byte by byte. The fifth byte of the buffer stays
      // zero to end the string.
      if (u == 0 || MDB_srt_strncmp(&m_directory.srt, name, last, 4, 0) != 0) {
        prefix_item_t item;
        std::memcpy(item.prefix.data(), name, strnlen(name, 4));
        item.record = u + 1;
        index.items.push_back(item);
      }
    }
    if (link_width) {
      // The link of the record written here (not of the u-th kept point,
      // which may be another record).
      const std::size_t at = out.size();
      out.resize(at + link_width, 0);
      // A record without a link is a possible target and is entered under its source number; a
      // record with a link is not entered. If record 3 links to a point written later as record 7,
      // the offset of its field waits here and 7 is written into it then.
      if (fields.next == 0) {
        const link_key_t key{fields.map, poi};
        targets[key] = u + 1;
        const auto waiting = pending.find(key);
        if (waiting != pending.end()) {
          for (std::size_t field : waiting->second) put_link(field, u + 1);
          pending.erase(waiting);
        }
      } else {
        const auto target = targets.find({fields.map, fields.next});
        if (target != targets.end())
          put_link(at, target->second);
        else
          pending[{fields.map, fields.next}].push_back(at);
      }
    }
    out.insert(out.end(), fields.extra.begin(), fields.extra.end());
    MDR_CHECK(out.size() - record_start == layout.record_size);
    // A run starts at the first record and wherever the type or the string number changes from the
    // record before. Points with the same type and string in a row share one run bit, on the first
    // of them.
    const bool run = u == 0 || entry.subtype != previous_type || fields.string != previous_string;
    types.push_back({entry.subtype, (u + 1) | (run ? 0x80000000u : 0u)});
    previous_type = entry.subtype;
    previous_string = fields.string;
    report_if_changed(std::uint64_t{pos} + out.size(), last_percent);
  }
  // The section is written in one piece after the loop, because link fields of earlier records may
  // still change until the last point is done.
  if (!out.empty()) write_output(start, out.data(), out.size());
  store_section(11, start, static_cast<std::uint32_t>(out.size()));
  pos += static_cast<std::uint32_t>(out.size());
  if (u == 0) {
    for (unsigned section : {9u, 10u, 34u}) store_section(section, pos, 0);
    return;
  }
  if (!index.items.empty()) {
    MDR_REQUIRE(m_prefix_indexes.size() < kMaxPrefixIndexes);
    index.flags = prefix_index_flags(static_cast<std::uint32_t>(kept.size()), 4, 4);
    index.kind = 255;
    const std::uint32_t number = register_prefix_index(std::move(index));
    set_descriptor_flags(m_header, 11, descriptor_flags(m_header, 11) | (number << 5));
  }
  // MDR9: the one group.
  const std::uint8_t b = std::max<std::uint8_t>(byte_width(u), 1);
  // The section is a single record: group type 1, then the number of its first MDR10 entry, which
  // is also 1. With b = 2 the bytes are 01 01 00.
  std::vector<std::uint8_t> bytes{1};
  append_le(bytes, 1, b);
  write_output(pos, bytes.data(), bytes.size());
  store_section(9, pos, static_cast<std::uint32_t>(bytes.size()));
  set_descriptor_record_size(m_header, 9, b + 1u);
  pos += static_cast<std::uint32_t>(bytes.size());
  // MDR10: one entry per written point, in the same order.
  std::uint8_t d = 0;
  // Doubling the count leaves the top bit of the d-byte number free for the run flag.
  MDR_REQUIRE(MDB_mdr_width_of_count(std::uint64_t{u} * 2, &d) == MDB_OK);
  const std::uint32_t top = d >= 4 ? 0x80000000u : 1u << (8 * d - 1);
  const bool extended = ((f >> 8) & 1) != 0;
  bytes.clear();
  for (const TypeItem& item : types) {
    const type_key_t key = type_key(1, item.type, extended);
    MDR_CHECK(key.group != kNoTypeGroup);
    m_kept_types.insert(key);
    bytes.push_back(item.type);
    // Moves the run flag from bit 31 to the top bit of the stored width: 0x80000005 with d = 2
    // becomes 0x8005.
    append_le(bytes, (item.number & 0x7FFFFFFFu) | ((item.number & 0x80000000u) ? top : 0u), d);
  }
  write_output(pos, bytes.data(), bytes.size());
  store_section(10, pos, static_cast<std::uint32_t>(bytes.size()));
  pos += static_cast<std::uint32_t>(bytes.size());
  report_progress(pos);
  // MDR34 can be written only now, as its numbers were gathered while the records were built.
  pos += write_mdr34(pos, mdr34);
  m_kept_pois = {};
  m_kept_pois_done = false;
}

}  // namespace mdr
