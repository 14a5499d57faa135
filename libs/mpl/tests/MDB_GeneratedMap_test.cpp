// A map of two levels and many subdivisions, written by mapkit's generator:
// the enumerations of points, lines and areas give exactly the objects put
// in, at the exact coordinates of their level.

#include <gtest/gtest.h>

#include "mapkit/MapKitGenerate.h"
#include "mpl/tests/MapFixture.h"

namespace {

using Coords_t = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct Seen {
  std::uint32_t id;
  std::uint16_t type;
  std::uint32_t label;
  bool direction;
  Coords_t points;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << std::hex << s.id << " type " << s.type << " label " << s.label << " points "
            << s.points.size();
}

std::vector<Seen> Expected(const std::vector<mapkit::GeneratedObject>& list) {
  std::vector<Seen> out;
  for (const auto& o : list) out.push_back({o.id, o.type, o.label, o.direction, o.points});
  return out;
}

Coords_t Of(const MDB_poly_type& p) {
  Coords_t out;
  for (std::uint32_t i = 0; i < p.count; ++i) out.push_back({p.points[i].lat, p.points[i].lon});
  return out;
}

class GeneratedMap : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    mapkit::GenerateOptions o;
    o.parents = 3;
    o.children = 4;
    o.pointsPerSubdivision = 5;
    o.linesPerSubdivision = 4;
    o.areasPerSubdivision = 3;
    m_generated = mapkit::Generate(o);
    ASSERT_EQ(m_map.Open(m_generated.map), MDB_OK);
    m_map->search.current_level = static_cast<std::uint8_t>(GetParam());
    const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000,
                              static_cast<std::int32_t>(0x80000000u)};
    MDB_set_search_box(m_map.get(), &world);
  }

  mapkit::GeneratedMap m_generated;
  mpltest::OpenMap m_map;
};

TEST_P(GeneratedMap, PointsAreExactlyThoseWritten) {
  std::vector<Seen> seen;
  MDB_point_type p{};
  int st = MDB_first_point(m_map.get(), &p, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 1000; ++guard) {
    seen.push_back({p.id, p.type, static_cast<std::uint32_t>(p.label), false, {{p.lat, p.lon}}});
    st = MDB_next_point(m_map.get(), &p, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  EXPECT_EQ(seen, Expected(m_generated.points[GetParam()]));
}

TEST_P(GeneratedMap, LinesAreExactlyThoseWritten) {
  std::vector<Seen> seen;
  MDB_uline_type l{};
  int st = MDB_first_line(m_map.get(), &l, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 1000; ++guard) {
    seen.push_back({l.poly.id, l.poly.type, l.poly.label, l.direction != 0, Of(l.poly)});
    st = MDB_next_line(m_map.get(), &l, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  EXPECT_EQ(seen, Expected(m_generated.lines[GetParam()]));
  MDB_poly_clear(&l.poly);
}

TEST_P(GeneratedMap, AreasAreExactlyThoseWritten) {
  std::vector<Seen> seen;
  MDB_poly_type a{};
  int st = MDB_first_area(m_map.get(), &a, 0x7FFF, nullptr);
  for (int guard = 0; st == MDB_OK && guard < 1000; ++guard) {
    seen.push_back({a.id, a.type, a.label, false, Of(a)});
    st = MDB_next_area(m_map.get(), &a, 0x7FFF, nullptr);
  }
  EXPECT_EQ(st, MDB_ABSENT);
  EXPECT_EQ(seen, Expected(m_generated.areas[GetParam()]));
  MDB_poly_clear(&a);
}

TEST_P(GeneratedMap, ObjectsReadByIdentifierMatchTheirEnumeration) {
  MDB_uline_type l{};
  // Backwards, so that every read rewinds its section.
  const auto& lines = m_generated.lines[GetParam()];
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    l.poly.id = it->id;
    ASSERT_EQ(MDB_get_line(m_map.get(), &l, 0x7FFF, nullptr), MDB_OK);
    EXPECT_EQ(Of(l.poly), it->points);
  }
  MDB_poly_clear(&l.poly);
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedMap, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
