// The type indexes of the kept points of interest: MDR9 (each type's first
// MDR10 record) with MDR10 (the points of interest in type order), and
// MDR19 (the same by type key) with MDR18 (each key's first MDR19 record).
// The MDR10 pass also registers the kept types for the type tables.

#include <algorithm>

#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"

namespace mdr {

namespace {

constexpr std::uint32_t kTypeBlock = 1024;
constexpr std::uint16_t kLastKey = 0xFFFF;

}  // namespace

void trimmer_t::write_mdr9_mdr10(std::uint32_t position, std::uint32_t& mdr10_bytes, std::uint32_t& mdr9_bytes) {
  mdr10_bytes = mdr9_bytes = 0;
  MDR_REQUIRE(!m_is_version2 || m_mdr11_flag12);
  const std::vector<std::uint32_t>& pois = kept_pois();
  std::vector<std::uint32_t> kept;
  collect_map_records(kept, kListMdr10, 0);
  const auto n = static_cast<std::uint32_t>(pois.size());
  MDR_REQUIRE(kept.size() == n);
  m_type_refs.clear();
  if (kept.empty()) return;
  // Records that chains name are written behind the kept ones and count for
  // the widths the engine derives from the MDR11 record count.
  const std::uint32_t total = std::max(m_poi_records, n);
  const std::uint8_t first_width = byte_width(n + 1);
  const std::uint8_t reference_width = byte_width(2 * total);
  const unsigned record10 = 1u + reference_width;
  const std::uint32_t flag10 = 1u << (record10 * 8 - 9);
  set_descriptor_record_size(m_header, 9, first_width + 1u);
  set_descriptor_record_size(m_header, 18, first_width + 2u);
  set_descriptor_flags(m_header, 18, first_width + 3u);
  set_descriptor_record_size(m_header, 19, reference_width);
  set_descriptor_flags(m_header, 19, reference_width - 1u);

  // MDR9: the types with kept records, each with its running start.
  const std::uint32_t groups = source_section(9).count;
  const std::uint32_t entries10 = source_section(10).count;
  struct Group {
    std::uint8_t type;
    std::uint32_t count;
  };
  std::vector<Group> kept_groups;
  std::vector<std::uint8_t> out;
  std::size_t walked = 0;
  std::uint32_t start = 1;
  MDB_mdr_feature_group_type group{}, next{};
  if (groups != 0) MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &group, 1) == MDB_OK);
  for (std::uint32_t j = 1; j <= groups; ++j) {
    std::uint64_t end = std::uint64_t{entries10} + 1;
    if (j < groups) {
      MDR_REQUIRE(MDB_mdr_read_feature_group(&m_directory, &next, j + 1) == MDB_OK);
      end = next.first;
    }
    std::uint32_t count = 0;
    while (walked < kept.size() && kept[walked] < end) ++walked, ++count;
    if (count != 0) {
      out.push_back(group.type);
      append_le(out, start, first_width);
      kept_groups.push_back({group.type, count});
      start += count;
    }
    group = next;
  }
  // Every kept record lies in a type group.
  MDR_REQUIRE(walked == kept.size());
  if (!out.empty()) write_output(position, out.data(), out.size());
  mdr9_bytes = static_cast<std::uint32_t>(out.size());
  out.clear();

  // MDR10: each record with its new number; the flag starts a run.
  const std::uint32_t source_flag = 1u << (8 * (m_directory.w10 - 1u) - 1u);
  const std::uint32_t at10 = position + mdr9_bytes;
  std::uint32_t last_percent = 0xFFFFFFFFu;
  std::size_t g = 0;
  std::uint32_t left = kept_groups.empty() ? 0 : kept_groups[0].count;
  std::uint8_t previous_subtype = 0;
  std::uint32_t previous_string = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    bool new_group = i == 0;
    if (left == 0) {
      ++g;
      MDR_CHECK(g < kept_groups.size());
      left = kept_groups[g].count;
      new_group = true;
    }
    --left;
    MDB_mdr_feature_by_type_type entry{};
    MDR_REQUIRE(MDB_mdr_read_feature_by_type(&m_directory, &entry, kept[i]) == MDB_OK);
    std::uint32_t number = 0;
    MDR_CHECK(find_new_number(pois, entry.number & ~source_flag, number));
    MDB_mdr_feature_type poi{};
    MDR_CHECK(MDB_mdr_read_feature(&m_directory, &poi, entry.number & ~source_flag, false) == MDB_OK);
    const bool starts = new_group || entry.subtype != previous_subtype || poi.string != previous_string;
    const std::uint32_t reference = number | (starts ? flag10 : 0u);
    out.push_back(entry.subtype);
    append_le(out, reference, record10 - 1);
    previous_subtype = entry.subtype;
    previous_string = poi.string;
    const type_key_t key = type_key(kept_groups[g].type, entry.subtype, (poi.object & 0x8000) != 0);
    MDR_CHECK(key.group != kNoTypeGroup);
    m_kept_types.insert(key);
    const auto key16 = static_cast<std::uint16_t>((std::uint32_t{key.group} * 256 + key.type) * 32 + key.subtype);
    m_type_refs.emplace_back(key16, reference);
    if (out.size() >= 0x10000) {
      write_output(std::int64_t{at10} + mdr10_bytes, out.data(), out.size());
      mdr10_bytes += static_cast<std::uint32_t>(out.size());
      out.clear();
    }
    report_if_changed(std::uint64_t{at10} + mdr10_bytes + out.size(), last_percent);
  }
  if (!out.empty()) write_output(std::int64_t{at10} + mdr10_bytes, out.data(), out.size());
  mdr10_bytes += static_cast<std::uint32_t>(out.size());
}

void trimmer_t::write_mdr18_mdr19(std::uint32_t position, std::uint32_t& mdr18_bytes, std::uint32_t& mdr19_bytes) {
  mdr18_bytes = mdr19_bytes = 0;
  const std::uint32_t r = descriptor_record_size(m_header, 19);
  if (r == 0 || m_type_refs.empty()) return;
  MDR_CHECK(r <= 4);
  const std::uint32_t flag = 1u << (8 * r - 1);
  std::sort(m_type_refs.begin(), m_type_refs.end(), [flag](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return (a.second & ~flag) < (b.second & ~flag);
  });
  std::vector<std::pair<std::uint16_t, std::uint32_t>> starts;
  std::vector<std::uint8_t> block;
  const std::uint32_t per_block = std::max<std::uint32_t>(kTypeBlock / r, 1);
  std::uint32_t last_percent = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < m_type_refs.size(); ++i) {
    if (i == 0 || m_type_refs[i].first != m_type_refs[i - 1].first)
      starts.emplace_back(m_type_refs[i].first, static_cast<std::uint32_t>(i + 1));
    append_le(block, m_type_refs[i].second, r);
    if (block.size() / r >= per_block || i + 1 == m_type_refs.size()) {
      write_output(std::int64_t{position} + mdr19_bytes, block.data(), block.size());
      mdr19_bytes += static_cast<std::uint32_t>(block.size());
      block.clear();
      report_if_changed(std::uint64_t{position} + mdr19_bytes, last_percent);
    }
  }
  starts.emplace_back(kLastKey, static_cast<std::uint32_t>(m_type_refs.size() + 1));
  const std::uint32_t size18 = descriptor_record_size(m_header, 18);
  const unsigned width = (descriptor_flags(m_header, 18) & 3) + 1;
  MDR_CHECK(size18 == 2 + width);
  const std::uint32_t per_block18 = std::max<std::uint32_t>(kTypeBlock / size18, 1);
  const std::uint32_t at18 = position + mdr19_bytes;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    append_le(block, starts[i].first, 2);
    append_le(block, starts[i].second, width);
    if (block.size() / size18 >= per_block18 || i + 1 == starts.size()) {
      write_output(std::int64_t{at18} + mdr18_bytes, block.data(), block.size());
      mdr18_bytes += static_cast<std::uint32_t>(block.size());
      block.clear();
    }
  }
}

}  // namespace mdr
