// Directory indexes cut short at every length, and with every byte of their
// header changed, read through every reader: each read stays inside the
// file (the sanitizer pass checks it) and ends in a status; a record that a
// cut file still reads is the whole file's record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrExercise.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;

// What a directory's map table, cities and street names read as, by
// section and record, for the records that read well.
std::map<std::pair<int, std::uint32_t>, std::string> RecordsRead(MDB_mdr_ctx* ctx) {
  std::map<std::pair<int, std::uint32_t>, std::string> read;
  MDB_mdr_load_code_table(ctx);  // compressed names need it
  char text[151];
  mpltest::ForRecords(ctx, 1, [&](std::uint32_t n) {
    std::uint32_t id = 0;
    if (MDB_mdr_get_map_id(ctx, n, &id) == MDB_OK) read[{1, n}] = std::to_string(id);
  });
  mpltest::ForRecords(ctx, 5, [&](std::uint32_t n) {
    MDB_mdr_city_type city{};
    if (MDB_mdr_read_city(ctx, &city, n) == MDB_OK &&
        MDB_mdr_read_record(ctx, &city, 1, text, sizeof text, MDB_TXT_NARROW) == MDB_OK)
      read[{5, n}] = text;
  });
  mpltest::ForRecords(ctx, 7, [&](std::uint32_t n) {
    MDB_mdr_street_type street{};
    if (MDB_mdr_read_name_entry(ctx, &street, n, 0, false, nullptr) == MDB_OK &&
        MDB_mdr_read_record(ctx, &street, 2, text, sizeof text, MDB_TXT_NARROW) == MDB_OK)
      read[{7, n}] = text;
  });
  return read;
}

// Opens the file cut at every `step` bytes and runs `exercise` over each
// cut that opens: a record a cut file still reads is the whole file's
// record (`expected`), and some cut reads some. The number of cuts opened.
std::size_t HoldCutsToTheWhole(const mapkit::Bytes& whole,
                               const std::map<std::pair<int, std::uint32_t>, std::string>& expected,
                               std::size_t step, void (*exercise)(MDB_mdr_ctx*)) {
  std::size_t opened = 0, read_in_cuts = 0;
  for (std::size_t length = 0; length < whole.size(); length += step) {
    OpenDirectory dir(7);
    if (dir.OpenBytes(whole.substr(0, length)) != MDB_OK) continue;
    ++opened;
    exercise(dir.get());
    for (const auto& [at, value] : RecordsRead(dir.get())) {
      const auto it = expected.find(at);
      EXPECT_NE(it, expected.end()) << length << ": section " << at.first << " record " << at.second;
      if (it == expected.end()) continue;
      EXPECT_EQ(value, it->second) << length << ": section " << at.first << " record " << at.second;
      ++read_in_cuts;
    }
  }
  EXPECT_GT(read_in_cuts, 0u);
  return opened;
}

TEST(MdrCuts, EveryShorterFileReadsWithinBounds) {
  for (mapkit::Mdr m : {mpltest::RichFamily(), mpltest::CompressedFamily(), mpltest::PackedListFamily({1, 2, 3}, {4}),
                        mpltest::PackedFamily()}) {
    // Without the blocks that lie at the end of the file, the cut files open.
    m.common.headerLength = 704;
    m.survey.reset();
    m.surveyRecords.reset();
    const mapkit::Bytes whole = mapkit::WriteMdr(m);
    OpenDirectory all(7);
    ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
    const auto expected = RecordsRead(all.get());
    // The map table holds the family's maps in order (where the family has
    // one: the packed list family names its maps elsewhere).
    for (std::size_t k = 0; all->sections[1].count != 0 && k < m.maps.size(); ++k) {
      const auto it = expected.find({1, static_cast<std::uint32_t>(k + 1)});
      ASSERT_NE(it, expected.end()) << k;
      EXPECT_EQ(it->second, std::to_string(m.maps[k])) << k;
    }
    EXPECT_GT(HoldCutsToTheWhole(whole, expected, 1, mpltest::ExerciseDirectory), 100u);
  }
}

// The bit-packed records read straight from the file's bytes: each field
// of its width, the bits of each byte from the lowest, within the table's
// claimed bits (count x record bits from its offset) and within the file.
// A field past either ends the record: it is refused.
class PackedOracle {
 public:
  PackedOracle(const mapkit::Bytes& file, std::uint64_t offset, std::uint64_t claimed_bits, std::uint64_t start)
      : m_file(file), m_offset(offset), m_bit(start) {
    const std::uint64_t size = file.size();
    m_ok = offset <= size;
    m_limit = m_ok ? std::min(claimed_bits, (size - offset) * 8) : 0;
    m_ok = m_ok && start <= m_limit;
  }
  std::uint32_t Next(std::uint32_t width) {
    if (!m_ok || m_bit + width > m_limit) {
      m_ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < width; ++i, ++m_bit) {
      const auto byte = static_cast<std::uint8_t>(m_file[m_offset + m_bit / 8]);
      v |= std::uint64_t{(byte >> (m_bit % 8)) & 1u} << i;
    }
    return static_cast<std::uint32_t>(v);
  }
  bool ok() const { return m_ok; }

 private:
  const mapkit::Bytes& m_file;
  std::uint64_t m_offset, m_bit, m_limit = 0;
  bool m_ok;
};

// Binary digits of a count (at least 1; `or_none` gives 0 for a count of 0).
std::uint32_t Digits(std::uint32_t n, bool or_none = false) {
  if (n == 0) return or_none ? 0 : 1;
  std::uint32_t d = 0;
  for (; n; n >>= 1) ++d;
  return d;
}

// The packed tables as a directory's header gives them.
struct PackedLayout {
  MDB_mdr_section_type sections[4];  // 35-38
  MDB_mdr_survey_table_type survey[5];
  std::uint32_t maps, regions, countries, w_str;
};

PackedLayout LayoutOf(const MDB_mdr_ctx* ctx) {
  PackedLayout l{};
  for (int k = 0; k < 4; ++k) l.sections[k] = ctx->sections[35 + k];
  for (int k = 0; k < 5; ++k) l.survey[k] = ctx->survey[k];
  l.maps = ctx->sections[1].count;
  l.regions = ctx->sections[28].count;
  l.countries = ctx->sections[29].count;
  l.w_str = ctx->w_str;
  return l;
}

using Fields = std::vector<std::uint32_t>;

// The last record looked at in a table: one past its count, at most 41.
std::uint32_t LastLooked(std::uint32_t count) { return std::min<std::uint32_t>(count, 40) + 1; }
constexpr const char* kRefused = "refused";

std::string Show(bool ok, const Fields& f) {
  if (!ok) return kRefused;
  std::string out;
  for (std::uint32_t v : f) out += std::to_string(v) + " ";
  return out;
}

// What every record of the packed tables must read as, record 0 to one past
// the claimed count (at most 40), keyed by table and record.
std::map<std::pair<int, std::uint32_t>, std::string> OracleRecords(const mapkit::Bytes& file, const PackedLayout& l) {
  std::map<std::pair<int, std::uint32_t>, std::string> out;
  auto section = [&](int k, std::uint32_t index) {  // 0-based
    const MDB_mdr_section_type& t = l.sections[k];
    return PackedOracle(file, t.offset, index < t.count && t.record_size ? std::uint64_t{t.count} * t.record_size : 0,
                        std::uint64_t{index} * t.record_size);
  };
  auto point = [&](std::uint32_t index, Fields* f) {
    PackedOracle b = section(1, index);
    if (index >= l.sections[1].count || !l.sections[1].record_size) return false;
    f->push_back(b.Next(Digits(l.maps)));
    f->push_back(b.Next((l.sections[1].flags & 0x1F) + 1));
    f->push_back(b.Next(Digits((l.sections[1].flags & 0x20) ? l.countries : l.regions, true)));
    return b.ok();
  };
  for (std::uint32_t n = 0; n <= LastLooked(l.sections[0].count); ++n) {
    Fields f;
    bool ok = n != 0 && l.sections[1].count != 0 && n <= l.sections[0].count && l.sections[0].record_size;
    if (ok) {
      PackedOracle b = section(0, n - 1);
      const std::uint32_t at = b.Next(Digits(l.sections[1].count - 1));
      f = {at, b.Next(8)};
      if (l.sections[0].flags & 1) f.push_back(b.Next(8 * l.w_str));
      if (l.sections[0].flags & 2) f.push_back(b.Next(1));
      ok = b.ok() && point(at, &f);
    }
    out[{35, n}] = Show(ok, f);
  }
  for (std::uint32_t i = 0; i <= LastLooked(l.sections[1].count); ++i) {
    Fields f;
    const bool ok = point(i, &f);
    out[{36, i}] = Show(ok, f);
  }
  for (int k : {2, 3})
    for (std::uint32_t n = 0; n <= LastLooked(l.sections[k].count); ++n) {
      const bool in = n != 0 && n <= l.sections[k].count && l.sections[k].record_size;
      PackedOracle b = section(k, in ? n - 1 : l.sections[k].count);
      const std::uint32_t v = b.Next(l.sections[k].record_size);
      out[{35 + k, n}] = Show(in && b.ok(), {v});
    }
  const std::uint32_t value_bits = (l.survey[MDB_PLS_AREA].flags & 0x0F) + 1;
  for (int level = MDB_PLS_STATE; level <= MDB_PLS_AREA; ++level) {
    const MDB_mdr_survey_table_type& t = l.survey[level];
    for (std::uint32_t n = 0; n <= LastLooked(t.count); ++n) {
      const bool in = n != 0 && n <= t.count && t.record_bits;
      PackedOracle b(file, t.offset, std::uint64_t{t.count} * t.record_bits, in ? std::uint64_t{n - 1} * t.record_bits : 0);
      Fields f;
      const std::uint32_t children = level < MDB_PLS_AREA ? l.survey[level + 1].count : 0;
      switch (level) {
        case MDB_PLS_STATE:
          if (l.survey[MDB_PLS_STATE].flags & 1) f.push_back(b.Next(8 * l.w_str));
          f.push_back(b.Next(7));
          f.push_back(b.Next(Digits(l.maps)));
          f.push_back(b.Next(value_bits));
          f.push_back(b.Next(Digits(children)));
          break;
        case MDB_PLS_TOWNSHIP:
          for (std::uint32_t w : {1u, 2u, 9u, Digits(children)}) f.push_back(b.Next(w));
          break;
        case MDB_PLS_RANGE:
          for (std::uint32_t w : {1u, 2u, 1u, 9u, Digits(children)}) f.push_back(b.Next(w));
          break;
        case MDB_PLS_SECTION:
          for (std::uint32_t w : {10u, Digits(children)}) f.push_back(b.Next(w));
          break;
        default:
          f.push_back(b.Next(Digits(l.maps)));
          for (int c = 0; c < 4; ++c) f.push_back(b.Next(24) << 8);  // south, west, north, east
          f.push_back(b.Next(value_bits));
      }
      out[{100 + level, n}] = Show(in && b.ok(), f);
    }
  }
  return out;
}

// The same records through the directory's readers.
std::map<std::pair<int, std::uint32_t>, std::string> ReaderRecords(const MDB_mdr_ctx* ctx, const PackedLayout& l) {
  std::map<std::pair<int, std::uint32_t>, std::string> out;
  for (std::uint32_t n = 0; n <= LastLooked(l.sections[0].count); ++n) {
    MDB_mdr_epcode_type c{};
    const bool ok = MDB_mdr_read_section35(ctx, &c, n) == MDB_OK;
    Fields f = {c.point, c.element};
    if (l.sections[0].flags & 1) f.push_back(c.string);
    if (l.sections[0].flags & 2) f.push_back(c.flag);
    f.insert(f.end(), {c.postal_point.map, c.postal_point.offset, c.postal_point.place});
    out[{35, n}] = Show(ok, f);
  }
  for (std::uint32_t i = 0; i <= LastLooked(l.sections[1].count); ++i) {
    MDB_mdr_postal_point_type p{};
    const bool ok = MDB_mdr_read_section36(ctx, &p, i) == MDB_OK;
    out[{36, i}] = Show(ok, {p.map, p.offset, p.place});
  }
  for (int k : {2, 3})
    for (std::uint32_t n = 0; n <= LastLooked(l.sections[k].count); ++n) {
      std::uint32_t v = 0;
      const bool ok = (k == 2 ? MDB_mdr_read_section37(ctx, n, &v) : MDB_mdr_read_section38(ctx, n, &v)) == MDB_OK;
      out[{35 + k, n}] = Show(ok, {v});
    }
  for (int level = MDB_PLS_STATE; level <= MDB_PLS_AREA; ++level)
    for (std::uint32_t n = 0; n <= LastLooked(l.survey[level].count); ++n) {
      Fields f;
      bool ok = false;
      switch (level) {
        case MDB_PLS_STATE: {
          MDB_mdr_pls_state_type r{};
          ok = MDB_mdr_read_pls_state(ctx, n, &r) == MDB_OK;
          if (l.survey[MDB_PLS_STATE].flags & 1) f.push_back(r.string);
          f.insert(f.end(), {r.meridian, r.map, r.area_reference, r.first_township});
          break;
        }
        case MDB_PLS_TOWNSHIP: {
          MDB_mdr_pls_township_type r{};
          ok = MDB_mdr_read_pls_township(ctx, n, &r) == MDB_OK;
          f = {r.direction, r.fraction, r.number, r.first_range};
          break;
        }
        case MDB_PLS_RANGE: {
          MDB_mdr_pls_range_type r{};
          ok = MDB_mdr_read_pls_range(ctx, n, &r) == MDB_OK;
          f = {r.direction, r.fraction, r.alternate, r.number, r.first_section};
          break;
        }
        case MDB_PLS_SECTION: {
          MDB_mdr_pls_section_type r{};
          ok = MDB_mdr_read_pls_section(ctx, n, &r) == MDB_OK;
          f = {r.number, r.first_area};
          break;
        }
        default: {
          MDB_mdr_pls_area_type r{};
          ok = MDB_mdr_read_pls_area(ctx, n, &r) == MDB_OK;
          f = {r.map, static_cast<std::uint32_t>(r.bounds.south), static_cast<std::uint32_t>(r.bounds.west),
               static_cast<std::uint32_t>(r.bounds.north), static_cast<std::uint32_t>(r.bounds.east), r.value};
        }
      }
      out[{100 + level, n}] = Show(ok, f);
    }
  return out;
}

// The land-survey tables and the bit-packed sections with counts, sizes
// and offsets that claim more than the file holds: every record reads as
// the file's bits say within the claim and the file, and is refused past
// either. Unchanged, they read as the family was written.
TEST(MdrCuts, PackedTablesThatClaimTooMuchReadWithinBounds) {
  const mapkit::Mdr family = mpltest::PackedFamily();
  const mapkit::Bytes whole = mapkit::WriteMdr(family);
  {
    OpenDirectory dir;
    ASSERT_EQ(dir.OpenBytes(whole), MDB_OK);
    const auto read = ReaderRecords(dir.get(), LayoutOf(dir.get()));
    auto expect = [&](int table, std::uint32_t n, const Fields& f) {
      const auto it = read.find({table, n});
      ASSERT_NE(it, read.end()) << table << " " << n;
      EXPECT_EQ(it->second, Show(true, f)) << "table " << table << " record " << n;
    };
    const mapkit::MdrSurvey& v = *family.surveyRecords;
    for (std::uint32_t i = 0; i < family.postalPoints.size(); ++i) {
      const mapkit::MdrPostalPoint& p = family.postalPoints[i];
      expect(36, i, {p.map, p.offset, p.place});
    }
    for (std::uint32_t n = 1; n <= family.euroPostalCodes.size(); ++n) {
      const mapkit::MdrEuroPostalCode& c = family.euroPostalCodes[n - 1];
      const mapkit::MdrPostalPoint& p = family.postalPoints[c.point];
      expect(35, n, {c.point, c.element, c.string, c.flag, p.map, p.offset, p.place});
    }
    for (std::uint32_t n = 1; n <= family.euroByRegion.size(); ++n) expect(37, n, {family.euroByRegion[n - 1]});
    for (std::uint32_t n = 1; n <= family.euroByCountry.size(); ++n) expect(38, n, {family.euroByCountry[n - 1]});
    for (std::uint32_t n = 1; n <= v.states.size(); ++n) {
      const mapkit::MdrSurveyState& r = v.states[n - 1];
      expect(100, n, {r.string, r.meridian, r.map, r.areaReference, r.firstTownship});
    }
    for (std::uint32_t n = 1; n <= v.townships.size(); ++n) {
      const mapkit::MdrSurveyTownship& r = v.townships[n - 1];
      expect(101, n, {r.direction, r.fraction, r.number, r.firstRange});
    }
    for (std::uint32_t n = 1; n <= v.ranges.size(); ++n) {
      const mapkit::MdrSurveyRange& r = v.ranges[n - 1];
      expect(102, n, {r.direction, r.fraction, r.alternate, r.number, r.firstSection});
    }
    for (std::uint32_t n = 1; n <= v.sections.size(); ++n) expect(103, n, {v.sections[n - 1].number, v.sections[n - 1].firstArea});
    for (std::uint32_t n = 1; n <= v.areas.size(); ++n) {
      const mapkit::MdrSurveyArea& r = v.areas[n - 1];
      expect(104, n, {r.map, static_cast<std::uint32_t>(r.south), static_cast<std::uint32_t>(r.west),
                      static_cast<std::uint32_t>(r.north), static_cast<std::uint32_t>(r.east), r.value});
    }
    // Record 0 and the one past each table are refused.
    for (int table : {35, 37, 38, 100, 101, 102, 103, 104}) EXPECT_EQ(read.at({table, 0}), kRefused) << table;
    EXPECT_EQ(read.at({36, static_cast<std::uint32_t>(family.postalPoints.size())}), kRefused);
    EXPECT_EQ(read.at({104, static_cast<std::uint32_t>(v.areas.size() + 1)}), kRefused);
  }
  std::size_t refused = 0, read_back = 0;
  for (std::uint32_t factor : {1u, 7u, 1000u, 0x10000u})
    for (std::uint32_t shift : {0u, 1u, 13u, 0x7FFFFFFFu}) {
      SCOPED_TRACE("count x " + std::to_string(factor) + ", offset + " + std::to_string(shift));
      OpenDirectory dir;
      ASSERT_EQ(dir.OpenBytes(whole), MDB_OK);
      for (MDB_mdr_survey_table_type& t : dir->survey) {
        t.count *= factor;
        t.offset += shift;
        t.record_bits = static_cast<std::uint16_t>(t.record_bits + shift % 5);
      }
      for (int section : {35, 36, 37, 38}) {
        dir->sections[section].count *= factor;
        dir->sections[section].offset += shift;
      }
      const PackedLayout layout = LayoutOf(dir.get());
      const auto expected = OracleRecords(whole, layout);
      const auto read = ReaderRecords(dir.get(), layout);
      ASSERT_EQ(read.size(), expected.size());
      for (const auto& [at, value] : expected) {
        EXPECT_EQ(read.at(at), value) << "table " << at.first << " record " << at.second;
        (value == kRefused ? refused : read_back) += 1;
      }
      mpltest::ExerciseDirectory(dir.get());
    }
  // Both outcomes occur: records inside the file read, those past it do not.
  EXPECT_GT(refused, 100u);
  EXPECT_GT(read_back, 100u);
}

// Header bytes that no reader of the directory interprets: the common
// subfile fields (14-20), the two bytes after the sort version (27-28), and
// the descriptors of the sections other programs use (2-4 at 43-84, 30-33
// at 426-497, 39-40 at 568-599).
bool Uninterpreted(std::size_t at) {
  return (at >= 14 && at < 21) || (at >= 27 && at < 29) || (at >= 43 && at < 85) || (at >= 426 && at < 498) ||
         (at >= 568 && at < 600);
}

// Every header byte changed to 0, 1, 0x7F and 0xFF: a byte no reader
// interprets changes no record; any other either has the file refused or
// every record read is one the header counts, and the map table, whose
// descriptor alone (29-42) places its records, still reads its three maps.
TEST(MdrCuts, ChangedHeaderBytesReadWithinBounds) {
  const mapkit::Mdr family = mpltest::RichFamily();
  const mapkit::Bytes whole = mapkit::WriteMdr(family);
  OpenDirectory all;
  ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
  const auto expected = RecordsRead(all.get());
  const std::map<std::pair<int, std::uint32_t>, std::string> maps = {{{1, 1}, "100"}, {{1, 2}, "200"}, {{1, 3}, "300"}};
  auto section = [](const std::map<std::pair<int, std::uint32_t>, std::string>& read, int s) {
    std::map<std::pair<int, std::uint32_t>, std::string> out;
    for (const auto& [at, value] : read)
      if (at.first == s) out[at] = value;
    return out;
  };
  ASSERT_EQ(section(expected, 1), maps);
  ASSERT_EQ(section(expected, 5).size(), family.cities.size());
  ASSERT_EQ(section(expected, 7).size(), family.streets.size());
  EXPECT_EQ(expected.at({5, 1}), "AMSTERDAM");
  std::size_t refused = 0, changed = 0;
  for (std::size_t at = 14; at < 708; ++at)
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(value));
      mapkit::Bytes bytes = whole;
      bytes[at] = static_cast<char>(value);
      OpenDirectory dir;
      const int st = dir.OpenBytes(bytes);
      if (Uninterpreted(at)) {
        ASSERT_EQ(st, MDB_OK);
        EXPECT_EQ(RecordsRead(dir.get()), expected);
      } else if (st != MDB_OK) {
        ++refused;
        continue;
      } else {
        const auto read = RecordsRead(dir.get());
        for (const auto& [where, text] : read)
          EXPECT_TRUE(where.second >= 1 && where.second <= dir->sections[where.first].count)
              << "section " << where.first << " record " << where.second << " of " << dir->sections[where.first].count;
        if (at < 29 || at >= 43) {
          EXPECT_EQ(section(read, 1), maps);
        }
        if (read != expected) ++changed;
      }
      mpltest::ExerciseDirectory(dir.get());
    }
  // Some changes are refused and some read other records.
  EXPECT_GT(refused, 0u);
  EXPECT_GT(changed, 0u);
}

}  // namespace

namespace {

// A family of generated names with regions and prefix sub-tables, small
// enough to be changed byte by byte.
mapkit::Mdr SmallNameFamily() {
  const mapkit::MdrNames streets = mapkit::MdrGenerateNames(120, 3), cities = mapkit::MdrGenerateNames(40, 4);
  mapkit::Mdr m = mapkit::MdrNameFamily(streets, cities);
  mapkit::MdrAddRegions(m, streets, 3);
  return m;
}

TEST(MdrCuts, ChangedSubTableBytesNeverLeadOutsideTheOrder) {
  const mapkit::Mdr m = SmallNameFamily();
  std::map<int, std::uint32_t> offsets;
  const mapkit::Bytes whole = mapkit::WriteMdr(m, &offsets);
  const std::size_t from = offsets[17], to = from + m.subTables.size();
  for (std::size_t at = from; at < to; ++at)
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      mapkit::Bytes bytes = whole;
      bytes[at] = static_cast<char>(value);
      OpenDirectory dir;
      ASSERT_EQ(dir.OpenBytes(bytes), MDB_OK);
      const std::uint32_t streets = dir->sections[7].count, cities = dir->sections[5].count;
      for (const char* key : {"A", "BE", "NS", "SSA"}) {
        char name[151];
        std::strcpy(name, key);
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(std::strlen(key));
        q.size = sizeof name;
        q.flags = 1;
        for (int st = MDB_mdr_street_first(dir.get(), key, &q, 0), i = 0; st == MDB_OK && i < 8;
             st = MDB_mdr_street_next(dir.get(), &q), ++i)
          ASSERT_LE(q.current + q.run_length - 1, streets) << at;
        MDB_mdr_city_sws_type r{};
        r.name = name;
        r.size = sizeof name;
        r.key_length = q.name_length;
        r.options = 1;
        for (int st = MDB_mdr_city_first(dir.get(), key, &r, 0), i = 0; st == MDB_OK && i < 8;
             st = MDB_mdr_city_next(dir.get(), &r), ++i)
          ASSERT_LE(r.record + r.run_length - 1, cities) << at;
      }
      mpltest::ExerciseSearches(dir.get());
    }
}

TEST(MdrCuts, ShorterNameFamiliesSearchWithinBounds) {
  mapkit::Mdr m = SmallNameFamily();
  m.common.headerLength = 704;
  const mapkit::Bytes whole = mapkit::WriteMdr(m);
  OpenDirectory all(7);
  ASSERT_EQ(all.OpenBytes(whole), MDB_OK);
  const auto expected = RecordsRead(all.get());
  EXPECT_GT(HoldCutsToTheWhole(whole, expected, 7, mpltest::ExerciseSearches), 10u);
}

}  // namespace
