#pragma once
// Source indexes written by mapkit and served from memory, trimmers over
// them with a fixed clock, the written file read back through the engine,
// and a look at the trimmer's work containers.

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitMdr.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/MapFixture.h"
#include "support/TestEnv.h"

namespace mdr {
// What tests see of a trimmer besides its operations.
struct trimmer_probe_t {
  static bool OutputOpen(const trimmer_t& t) { return t.m_output.is_open(); }
  static bool ContainersEmpty(const trimmer_t& t) {
    return t.m_map_renumbering.empty() && t.m_map_entries.empty() && t.m_map_extra_entries.empty() &&
           t.m_kept_types.empty() && t.m_prefix_indexes.empty();
  }
  static void SetEstimate(trimmer_t& t, std::uint32_t bytes) { t.m_estimated_size = bytes; }
};
}  // namespace mdr

namespace mdrtest {

inline constexpr const char* kName = "FAMILY01";

// 2026-12-19 23:45:07, the written header's stamp.
inline bool FixedDate(std::tm& now) {
  now = std::tm{};
  now.tm_year = 126;
  now.tm_mon = 11;
  now.tm_mday = 19;
  now.tm_hour = 23;
  now.tm_min = 45;
  now.tm_sec = 7;
  return true;
}

// An engine context over bytes held in memory; closed on destruction.
class Index {
 public:
  // With `withSort`, the sort file of each letter its own weight, lower
  // case as upper (mapkit::MdrFoldingSortFile of sort 1, version 1).
  // `sortFlags` is the sort descriptor's flags word.
  explicit Index(const std::string& bytes, bool withSort = false, std::uint32_t sortFlags = 2) {
    MDB_mdr_ctx_clear(&m_ctx);
    m_files.Put(std::string(kName) + ".MDR", bytes);
    if (withSort) m_files.Put(std::string(kName) + ".SRT", mapkit::MdrFoldingSortFile(1, 1, {}, sortFlags));
    m_status = MDB_mdr_open(&m_ctx, kName, withSort ? kName : nullptr, m_files.GetPlatform());
  }
  explicit Index(const mapkit::Mdr& mdr, bool withSort = false) : Index(mapkit::WriteMdr(mdr), withSort) {}
  ~Index() { MDB_mdr_close(&m_ctx); }
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;
  int status() const { return m_status; }
  MDB_mdr_ctx& ctx() { return m_ctx; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_mdr_ctx m_ctx;
  int m_status = 1;
};

inline std::unique_ptr<mdr::trimmer_t> MakeTrimmer(Index& index) {
  EXPECT_EQ(index.status(), MDB_OK);
  auto t = std::make_unique<mdr::trimmer_t>(index.ctx());
  t->set_date_source(FixedDate);
  return t;
}

// A trimmer over a source index of its own, made as Index makes one: for
// tests of single passes. Reads as a pointer to the trimmer.
struct SourceTrimmer {
  template <class... Args>
  explicit SourceTrimmer(Args&&... args) : index(std::forward<Args>(args)...), trimmer(MakeTrimmer(index)) {}
  mdr::trimmer_t* operator->() const { return trimmer.get(); }
  mdr::trimmer_t& operator*() const { return *trimmer; }
  Index index;
  std::unique_ptr<mdr::trimmer_t> trimmer;
};

// `maps` maps of ids 100, 200, ...; map k (1-based) owns MDR7 records k and
// k + maps (named "STREET k-0" and "STREET k-1"), MDR5 record k ("CITY k"), MDR6 record k, MDR11 (and MDR10) record k, and
// MDR22 record k in its first list and k + maps in its second (MDR1 records
// of 12 bytes).
inline mapkit::Mdr ListFamily(std::size_t maps, std::uint16_t recordSize = 12) {
  mapkit::Mdr m;
  m.mapRecordSize = recordSize;
  m.strings.Add("");  // string offset 0 names nothing
  m.streetFlags = 1;  // string offsets
  m.cityFlags = 4 | 8;  // places, string offsets
  // Street record j lies in map (j - 1) mod maps + 1.
  for (int i = 0; i < 2; ++i)
    for (std::size_t k = 1; k <= maps; ++k)
      m.streets.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(0x100 * k),
                           m.strings.Add("STREET " + std::to_string(k) + "-" + std::to_string(i))});
  for (std::size_t k = 1; k <= maps; ++k) {
    const auto n = static_cast<std::uint32_t>(k);
    m.maps.push_back(100 * n);
    mapkit::MdrMapLists lists;
    lists.lists[mdr::kListMdr7] = {n, n + static_cast<std::uint32_t>(maps)};
    lists.lists[mdr::kListMdr5] = {n};
    lists.lists[mdr::kListMdr6] = {n};
    lists.lists[mdr::kListMdr11] = {n};
    lists.lists[mdr::kListMdr10] = {n};
    lists.lists[mdr::kListMdr22] = {n};
    lists.secondMdr22 = {n + static_cast<std::uint32_t>(maps)};
    m.mapLists.push_back(lists);
    mapkit::MdrCity c;
    c.map = n;
    c.string = m.strings.Add("CITY " + std::to_string(k));
    m.cities.push_back(c);
    m.postalCodes.push_back({n, 1, 0});
    mapkit::MdrFeature f;
    f.map = n;
    m.features.push_back(f);
    m.featuresByType.push_back({0, n});
  }
  // MDR22 record j lies in map (j - 1) mod maps + 1, as its lists say.
  // One type group over the points of interest.
  m.groups = {{2, 1}};
  // With the street names of MDR7 record j.
  m.byCountry.flags = 1;
  for (std::size_t j = 0; j < 2 * maps; ++j)
    m.byCountry.full.push_back({m.streets[j].map, 0x10 * m.streets[j].map, m.streets[j].string});
  return m;
}

inline std::vector<std::uint32_t> MapIds(const mapkit::Mdr& m) { return m.maps; }

// One map standing for every map of an index: what the index's map opener
// gives for any map number, so that names kept only as the maps' labels
// can be read.
class LabelMaps {
 public:
  int Open(const mapkit::Map& map) { return m_map.Open(map); }
  void Install(MDB_mdr_ctx* ctx) {
    MDB_mdr_set_map_opener(
        ctx,
        [](void* user, std::uint32_t, std::uint32_t, MDB_work_area_tag_type** map) {
          *map = static_cast<LabelMaps*>(user)->m_map.get();
          return int{MDB_OK};
        },
        this);
  }

 private:
  mpltest::OpenMap m_map;
};

// The little-endian words of a written file.
inline std::uint32_t FileU32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(b.at(at + i))} << (8 * i);
  return v;
}
inline std::uint32_t FileU16(const std::string& b, std::size_t at) {
  return std::uint32_t{static_cast<std::uint8_t>(b.at(at))} | (std::uint32_t{static_cast<std::uint8_t>(b.at(at + 1))} << 8);
}
// A table descriptor's four words.
inline std::vector<std::uint32_t> FileTable(const std::string& b, std::size_t at) {
  return {FileU32(b, at), FileU32(b, at + 4), FileU32(b, at + 8), FileU32(b, at + 12)};
}

// A folder of the test's own for written files.
inline std::filesystem::path OutFolder() { return vdtest::MakeTempDir("mdr"); }

// The bytes a pass writes into a fresh output of its own; the pass's result
// must be their count.
inline std::string Written(mdr::trimmer_t& t, const std::function<std::uint32_t()>& write) {
  const auto out = OutFolder() / "section.bin";
  t.open_output(out.wstring());
  const std::uint32_t bytes = write();
  t.close_output();
  const std::string all = vdtest::ReadFileBytes(out.string() + ".part");
  EXPECT_EQ(all.size(), bytes);
  return all;
}

}  // namespace mdrtest
