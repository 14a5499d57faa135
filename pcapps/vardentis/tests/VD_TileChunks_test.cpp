#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VD_TileChunks.h"
#include "geo/GEO_Vector.h"

namespace {

// About 1.1 km of latitude per step along a meridian.
geo::Position_t Step(int i) { return geo::Position_t(0x08000000 + i * 0x1D000, 0x02000000); }

TEST(TileChunks, PointByPointAChunkEndsOnceItsEndsLieOverAHundredKilometresApart) {
  std::vector<geo::Polyline_t> chunks;
  vd::TileChunks_t chunker([&chunks](const geo::Polyline_t& c) { chunks.push_back(c); });
  constexpr int kPoints = 280;  // some 300 km
  for (int i = 0; i < kPoints; ++i) chunker.Append(Step(i));
  chunker.Finish();
  ASSERT_GE(chunks.size(), 3u);
  std::size_t seen = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const auto& points = chunks[c].GetPoints();
    seen += points.size();
    if (c + 1 == chunks.size()) break;  // the rest, however short
    EXPECT_GT(geo::GreatCircleDistance(points.front(), points.back()), vd::TileChunks_t::kChunkMetres) << c;
    // One point fewer and it would have gone on.
    EXPECT_LE(geo::GreatCircleDistance(points.front(), points[points.size() - 2]), vd::TileChunks_t::kChunkMetres) << c;
  }
  EXPECT_EQ(seen, static_cast<std::size_t>(kPoints));  // every point in exactly one chunk
}

TEST(TileChunks, AWholeLegIsOneAppendAndEmptyLegsAndAnEmptyFinishGiveNothing) {
  std::vector<std::size_t> sizes;
  vd::TileChunks_t chunker([&sizes](const geo::Polyline_t& c) { sizes.push_back(c.Size()); });
  chunker.Finish();
  chunker.AppendAll(geo::Polyline_t());
  chunker.Finish();
  EXPECT_TRUE(sizes.empty());
  geo::Polyline_t leg;
  for (int i = 0; i < 280; ++i) leg.Append(Step(i));
  chunker.AppendAll(leg);
  EXPECT_EQ(sizes, std::vector<std::size_t>{280});
  geo::Polyline_t shortLeg;
  shortLeg.Append(Step(0));
  shortLeg.Append(Step(3));
  chunker.AppendAll(shortLeg);
  EXPECT_EQ(sizes.size(), 1u);  // a few kilometres wait for more
  chunker.Finish();
  EXPECT_EQ(sizes, (std::vector<std::size_t>{280, 2}));
}

TEST(TileChunks, ADefinitionAreaLabelGivesTheDecimalMapIdAtItsStart) {
  struct Case_t {
    const wchar_t* label;
    std::optional<std::uint32_t> id;
  };
  const Case_t cases[] = {
      {L"63240001", 63240001u},       {L"12 Tile Name", 12u}, {L"0", 0u},
      {L"4294967295", 4294967295u},   {L"4294967296", std::nullopt},
      {L"Tile 12", std::nullopt},     {L"", std::nullopt},    {L" 12", std::nullopt},
  };
  for (const Case_t& c : cases) EXPECT_EQ(vd::ReadLeadingMapId(c.label), c.id) << std::wstring(c.label).size();
}

}  // namespace
