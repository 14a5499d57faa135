// The map access layer over the engine: file callbacks over a maps
// database, the choice of map by position, map objects and their search
// ranges, the exceptions and conversions, and the state saver.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>

#include "fil/FIL_FileError.h"
#include "mapkit/MapKitGenerate.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapStateSaver.h"
#include "win/WIN_StructuredException.h"

namespace {

using mapsdb::MemoryMapsDatabase_t;

// Callers keep the returned pointer, so a test can read the counters of the database after the
// handles and maps built on it are gone.
glo::SmartPtr_t<MemoryMapsDatabase_t> Database() { return new MemoryMapsDatabase_t; }

TEST(MapAccess, FileCallbacksOverADatabase) {
  glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
  db->Put("A.TRE", std::string(300, 'a'));
  MDB_user_hndl_type_struct handle;
  handle.database = mpl::MapsDatabase_t(db);
  // The slot has to start zeroed, because an open into an occupied slot is refused with 1, as the
  // second call shows.
  MDB_file_hndl_type slot{};
  ASSERT_EQ(MDB_file_open(&handle.platform, &slot, "A.TRE"), 0);
  void* const opened = slot.file;
  EXPECT_EQ(MDB_file_open_db(&handle, &slot, "A.TRE"), 1);  // occupied
  EXPECT_EQ(slot.file, opened);
  MDB_file_hndl_type other{};
  EXPECT_EQ(MDB_file_open_db(&handle, &other, "B.TRE"), 1);
  EXPECT_EQ(MDB_file_open_db(&handle, nullptr, "A.TRE"), 1);
  // Four opens were tried and one succeeded. A count of 1 shows that the refused ones left no file
  // open behind them.
  EXPECT_EQ(db->GetOpenCount(), 1);

  char buffer[16];
  EXPECT_EQ(MDB_file_read(slot, 0, buffer, 16), 0);
  EXPECT_EQ(MDB_file_read(slot, 301, buffer, 1), 1);   // starts past the end
  EXPECT_EQ(MDB_file_read(slot, 290, buffer, 16), 1);  // runs past the end
  // The third argument is the origin: 0 counts from the start and 2 from the end, so offset 0 with
  // origin 2 gives 300. A negative offset is answered with -1 for both, even from the end, where
  // 300 - 1 would still lie in the file. Origin 7 is refused too.
  EXPECT_EQ(MDB_file_seek(slot, 0, 2), 300);
  EXPECT_EQ(MDB_file_seek(slot, -1, 2), -1);
  EXPECT_EQ(MDB_file_seek(slot, -1, 0), -1);
  EXPECT_EQ(MDB_file_seek(slot, 0, 7), -1);
  EXPECT_EQ(MDB_file_seek(slot, 100, 0), 100);
  EXPECT_EQ(MDB_file_tell(slot), 100);
  // Asking for the size must not move the read position, which is why the position is read both
  // before and after.
  EXPECT_EQ(MDB_file_size(slot), 300);
  EXPECT_EQ(MDB_file_tell(slot), 100);

  EXPECT_EQ(MDB_file_close(&slot), 0);
  EXPECT_EQ(MDB_file_close(&slot), 1);
  EXPECT_EQ(db->GetOpenCount(), 0);
}

TEST(MapAccess, OnlyOrdinaryFileFailuresBecomeResults) {
  // `passes` is true where the exception must come out of MDB_file_read unchanged, and false where
  // the callback must turn it into the result 1.
  struct Case_t {
    const char* what;
    std::function<void()> fault;
    bool passes;
  };
  const std::vector<Case_t> cases{
      {"medium", [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Drive: D:"); }, true},
      {"structured", [] { throw win::StructuredException_t(__FILE__, __LINE__, 0xC0000005u, nullptr); }, true},
      {"check", [] { throw glo::Assert_t(__FILE__, __LINE__); }, true},
      {"file error", [] { throw fil::FileError_t(__FILE__, __LINE__, L"A.TRE"); }, false},
  };
  for (const Case_t& c : cases) {
    glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
    db->Put("A.TRE", std::string(300, 'a'));
    // The fault concerns reading alone: the open below still succeeds, and the exception first
    // appears in MDB_file_read.
    db->SetReadFault("A.TRE", c.fault);
    MDB_user_hndl_type_struct handle;
    handle.database = mpl::MapsDatabase_t(db);
    MDB_file_hndl_type slot{};
    ASSERT_EQ(MDB_file_open(&handle.platform, &slot, "A.TRE"), 0);
    char buffer[4];
    if (c.passes) {
      EXPECT_ANY_THROW(MDB_file_read(slot, 0, buffer, 4)) << c.what;
    } else {
      EXPECT_EQ(MDB_file_read(slot, 0, buffer, 4), 1) << c.what;
    }
    MDB_file_close(&slot);
  }
}

TEST(MapAccess, FindMapAtChoosesByRangeAndPosition) {
  using Extent_t = mpl::MapsDatabaseImpl_t::MapExtent_t;
  // Boxes are given as north, south, east, west. A half circle is 1 << 31 units, so 1 << 29 is 45
  // degrees and the position (0, 0) lies well inside both maps. That leaves the resolution to
  // decide.
  const geo::Box_t world(1 << 29, -(1 << 29), 1 << 29, -(1 << 29));
  const std::vector<Extent_t> two{{L"A", world, 14, 20}, {L"B", world, 18, 24}};
  const geo::Position_t here(0, 0);
  // 22 lies in the range of B alone and 16 in that of A alone. 19 lies in both, and the later
  // entry B is taken. 26 and 10 lie in neither: 26 gives B, whose range ends nearer to it, and 10
  // gives A, whose range begins nearer.
  for (const auto& [r, name] : std::vector<std::pair<int, std::wstring>>{
           {22, L"B"}, {16, L"A"}, {19, L"B"}, {26, L"B"}, {10, L"A"}})
    EXPECT_EQ(mpl::MapsDatabaseImpl_t::ChooseMap(two, here, static_cast<std::uint8_t>(r)).name, name) << r;
  // A box across the 180-degree meridian.
  const std::vector<Extent_t> wrapped{{L"first", geo::Box_t(), 0, 0},
                                      {L"across", geo::Box_t(100, -100, static_cast<std::int32_t>(0x81000000u), 0x7F000000), 10, 20}};
  // The second box runs from west 0x7F000000 over 0x80000000 to east 0x81000000, which is negative
  // as a signed number, so its east is below its west. A plain comparison west <= longitude <=
  // east would find nothing in it. Longitude 0x81000000 is the edge itself and still counts as
  // inside.
  auto at = [&](std::uint32_t lon) {
    return mpl::MapsDatabaseImpl_t::ChooseMap(wrapped, geo::Position_t(0, static_cast<std::int32_t>(lon)), 16).name;
  };
  EXPECT_EQ(at(0x80000000u), L"across");
  EXPECT_EQ(at(0x81000000u), L"across");
  EXPECT_EQ(at(0x7E000000u), L"first");  // outside every box: the first map

  // A database of one map answers without opening it.
  glo::SmartPtr_t<MemoryMapsDatabase_t> one = Database();
  one->PutMap(mapkit::SmallMap());
  EXPECT_EQ(mpl::MapsDatabase_t(one).FindMapAt(1, here, 16), L"12345678");
  EXPECT_EQ(one->GetOpensSoFar(), 0);
  // Two maps are opened once each to learn their extents, then closed.
  glo::SmartPtr_t<MemoryMapsDatabase_t> several = Database();
  // The copy differs from the first map in its name alone, so neither extent nor resolution range
  // can decide between the two.
  mapkit::Map second = mapkit::SmallMap();
  second.name = "22222222";
  several->PutMap(mapkit::SmallMap());
  several->PutMap(second);
  const mpl::MapsDatabase_t handle(several);
  const geo::Position_t inside(0x11000000, 0x0A100000);
  EXPECT_EQ(handle.FindMapAt(1, inside, 24), L"22222222");  // equal ranges: the later one
  // The number of opens after the first question is kept. The same question again must not raise
  // it, since the extents are then already known to the database behind the handle.
  const int opens = several->GetOpensSoFar();
  EXPECT_GT(opens, 0);
  EXPECT_EQ(handle.FindMapAt(1, inside, 24), L"22222222");
  EXPECT_EQ(several->GetOpensSoFar(), opens);
  EXPECT_EQ(several->GetOpenCount(), 0);

  EXPECT_THROW(mpl::MapsDatabase_t().GetName(), glo::Assert_t);
}

TEST(MapAccess, AFailedOpenLeavesNoPartialExtentTable) {
  glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
  db->PutMap(mapkit::SmallMap());
  // The name makes this entry count as a map of the database, but its content cannot be opened as
  // one, so building the extent table fails part of the way.
  db->Put("99999999.TRE", "not a map");
  const mpl::MapsDatabase_t handle(db);
  EXPECT_THROW(handle.FindMapAt(1, geo::Position_t(0, 0), 24), mpl::MdbException_t);
  db->Put("99999999.TRE", "");
  // The repaired map has the extent and range of the other one, so as the later of two equal maps
  // it must be the answer. A table kept from the failed attempt, holding just 12345678, would give
  // that name instead.
  mapkit::Map fixed = mapkit::SmallMap();
  fixed.name = "99999999";
  db->PutMap(fixed);
  // Built again from the start, now complete.
  EXPECT_EQ(handle.FindMapAt(1, geo::Position_t(0x11000000, 0x0A100000), 24), L"99999999");
}

TEST(MapAccess, CopiesShareTheWorkAreaAndTheLastClosesEverySubfile) {
  glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
  db->PutMap(mapkit::SmallMap());
  {
    mpl::Map_t closed;
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_THROW(closed.GetMapId(), glo::Assert_t);
    EXPECT_THROW(closed.GetSearchArea(), glo::Assert_t);
    // A closed map takes settings without complaint, whereas the getters above need an open map
    // and fail their check.
    closed.SetResolution(20);
    closed.SetSearchArea(geo::Box_t(10, 0, 10, 0));
    closed.SetAreaFilter(mpl::GetBackgroundAreaFilter());
    EXPECT_EQ(db->GetOpensSoFar(), 0);
  }
  auto first = std::make_unique<mpl::Map_t>(0x10001, mpl::MapsDatabase_t(db), L"12345678");
  // The id is not the name read as a number: 12345678 would be 0xBC614E.
  EXPECT_EQ(first->GetMapId(), 0x0123456u);
  EXPECT_EQ(first->GetName(), L"12345678");
  EXPECT_EQ(first->GetMapsDatabase().GetName(), L"memory");
  EXPECT_EQ(first->GetEngineHandle()->familyId, 1);
  EXPECT_EQ(first->GetCodePage(), 1252);
  const int open = db->GetOpenCount();
  EXPECT_GT(open, 0);
  {
    mpl::Map_t copy(*first);
    // Copies hold the same context pointer, not a duplicate of it. When this copy goes out of
    // scope, the map must stay open for `first`.
    EXPECT_EQ(copy.GetMdbContext(), first->GetMdbContext());
  }
  EXPECT_TRUE(first->IsOpen());
  EXPECT_EQ(first->GetMapId(), 0x0123456u);
  mpl::Map_t second(*first);
  // The map the files were opened with is destroyed here, yet the count of open files stays the
  // same because `second` still shares them. They are closed when the last sharer closes.
  first.reset();
  EXPECT_EQ(db->GetOpenCount(), open);
  const MDB_map_info_type& info = second.GetMapInfo();
  // The structure is read as raw bytes, since its layout is part of the contract: 48 bytes, with
  // the level count at offset 0, level_byte at 14 and date_code at 40. Inserting or reordering a
  // field breaks these checks.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&info);
  EXPECT_EQ(sizeof info, 48u);
  EXPECT_EQ(bytes[0], 4);  // levels
  EXPECT_EQ(bytes[14], info.level_byte);
  EXPECT_EQ(offsetof(MDB_map_info_type, date_code), 40u);
  second.Close();
  EXPECT_EQ(db->GetOpenCount(), 0);
}

// A common form for areas, lines and points, so that what a search yields can be compared with
// what was put in by a single ==, including the order of the objects and of their points.
struct Seen_t {
  std::uint32_t id;
  std::uint16_t type;
  std::uint32_t label;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;
  bool operator==(const Seen_t&) const = default;
};

template <class Item_t>
std::vector<Seen_t> WalkRange(const mpl::SearchRange_t<Item_t>& range) {
  std::vector<Seen_t> seen;
  for (const Item_t& item : range) {
    Seen_t s{item.id, item.type, static_cast<std::uint32_t>(item.label), {}};
    // `if constexpr` drops the branch that is not taken, so Point_t needs no `polygon` and the
    // other types need no `position`.
    if constexpr (std::is_same_v<Item_t, mpl::Point_t>) {
      s.points.push_back({item.position.GetLatitude(), item.position.GetLongitude()});
    } else {
      for (const geo::Position_t& p : item.polygon) s.points.push_back({p.GetLatitude(), p.GetLongitude()});
    }
    seen.push_back(s);
  }
  return seen;
}

std::vector<Seen_t> ExpectedObjects(const std::vector<mapkit::GeneratedObject>& list) {
  std::vector<Seen_t> out;
  for (const auto& o : list) out.push_back({o.id, o.type, o.label, o.points});
  return out;
}

TEST(MapAccess, SearchRangesYieldExactlyTheObjectsPutIn) {
  const mapkit::GeneratedMap generated = mapkit::Generate({});
  glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
  db->PutMap(generated.map);
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  // The engine chooses among the levels below the top one: here level 0.
  mpl::Criteria_t c;
  c.resolution = 24;
  EXPECT_EQ(WalkRange(map.FindAreas(c)), ExpectedObjects(generated.areas[0]));
  EXPECT_EQ(WalkRange(map.FindLines(c)), ExpectedObjects(generated.lines[0]));
  EXPECT_EQ(WalkRange(map.FindPoints(c)), ExpectedObjects(generated.points[0]));
  // The search applies its criteria to the map itself: the resolution asked for in `c` can be read
  // back from the map afterwards.
  EXPECT_EQ(map.GetResolution(), 24);
  mpl::Criteria_t none;
  // The filter lets through type 0x7F alone, which none of the generated areas has. The range is
  // then empty, with begin equal to end, and no exception is thrown.
  none.filter = mpl::FeatureTypeFilter_t(mpl::FeatureType_t(0x7F), mpl::FeatureTypeFilter_t::kInclude);
  const auto range = map.FindAreas(none);
  EXPECT_TRUE(range.begin() == range.end());
}

// Classic objects have no extended fields: their search records carry no
// marine records; the product code is the map information's.
TEST(MapAccess, ClassicObjectsHaveNoRecordsAndTheMapItsProductCode) {
  struct Case {
    std::uint32_t flags2;
    std::uint16_t code;
  };
  // The product code is the upper half of flags2: 29 << 16 gives 29, and in the third case the low
  // bits 0xFF00 must not leak into the 31.
  for (const Case& c : {Case{0, 0}, Case{29u << 16, 29}, Case{(31u << 16) | 0xFF00u, 31}}) {
    mapkit::GeneratedMap generated = mapkit::Generate({});
    generated.map.tre.flags2 = c.flags2;
    glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
    db->PutMap(generated.map);
    mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
    EXPECT_EQ(map.GetProductId(), c.code) << std::hex << c.flags2;
    mpl::Criteria_t all;
    for (const mpl::Area_t& a : map.FindAreas(all)) {
      EXPECT_EQ(a.fillKind, 0);
      EXPECT_EQ(a.linkedRecord, -1);
      EXPECT_EQ(a.clearance, -1);
      EXPECT_EQ(map.GetAreaColourClass(a), std::nullopt);
    }
    for (const mpl::Line_t& l : map.FindLines(all)) {
      EXPECT_EQ(l.styleKind, 0);
      EXPECT_FALSE(map.HasDepthRecord(l));
      EXPECT_EQ(map.GetLinkedLineCodes(l), std::nullopt);
    }
    for (const mpl::Point_t& p : map.FindPoints(all)) {
      EXPECT_FALSE(p.HasLinkedRecord());
      EXPECT_EQ(p.detailReference, 0xFFFFFFFFu);
      EXPECT_EQ(p.detail.kind, 0);
      EXPECT_EQ(p.extendedValue, -1);
      EXPECT_FALSE(p.symbolCode.has_value());
    }
  }
}

TEST(MapAccess, SearchAreaExclusionBoxAndTheStateSaver) {
  glo::SmartPtr_t<MemoryMapsDatabase_t> db = Database();
  db->PutMap(mapkit::SmallMap());
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  const geo::Box_t area(0x12000000, 0x10000000, 0x0B000000, 0x0A000000);
  map.SetExclusionBox(geo::Box_t(0x11000000, 0x10800000, 0x0A800000, 0x0A400000));
  EXPECT_TRUE(map.GetExclusionBox().IsSet());
  // Setting the search area drops the exclusion box, so a caller who wants both must set the area
  // first.
  map.SetSearchArea(area);
  EXPECT_FALSE(map.GetExclusionBox().IsSet());
  map.SetExclusionBox({});
  // "No box" is stored in the engine's record as a degenerate box. North and south are 0xBFFFFFFF,
  // which as a signed number is -(1 << 30) - 1, one unit beyond the south pole, a latitude no
  // place on the globe has.
  const MDB_rect_type& stored = map.GetMdbContext()->search.exclusion;
  EXPECT_EQ(std::vector<std::uint32_t>({static_cast<std::uint32_t>(stored.north), static_cast<std::uint32_t>(stored.east),
                                        static_cast<std::uint32_t>(stored.south), static_cast<std::uint32_t>(stored.west)}),
            std::vector<std::uint32_t>({0xBFFFFFFF, 0x7FFFFFFF, 0xBFFFFFFF, 0x7FFFFFFF}));
  EXPECT_FALSE(map.GetExclusionBox().IsSet());

  const geo::Box_t exclusion(0x11000000, 0x10800000, 0x0A800000, 0x0A400000);
  map.SetResolution(20);
  map.SetExclusionBox(exclusion);
  const std::uint8_t resolution = map.GetResolution();
  // The state every saver below has to bring back. The filters are expected empty because they are
  // never set on the map directly, just through a saver.
  auto same = [&] {
    EXPECT_EQ(map.GetResolution(), resolution);
    EXPECT_EQ(map.GetSearchArea().GetNorth(), area.GetNorth());
    ASSERT_TRUE(map.GetExclusionBox().IsSet());
    EXPECT_EQ(map.GetExclusionBox().Get().GetWest(), exclusion.GetWest());
    EXPECT_TRUE(map.GetAreaFilter().IsEmpty());
    EXPECT_TRUE(map.GetLineFilter().IsEmpty());
    EXPECT_TRUE(map.GetPointFilter().IsEmpty());
  };
  {
    mpl::MapStateSaver_t saver(map);
    saver.SetResolution(24);
    saver.SetSearchArea(geo::Box_t(1, 0, 1, 0));
    saver.SetExclusionBox(glo::Optional_t<geo::Box_t>());
    saver.SetAreaFilter(mpl::GetBackgroundAreaFilter());
    saver.SetLineFilter(mpl::GetContourLineFilter());
    saver.SetPointFilter(mpl::GetCityPointFilter());
  }
  same();
  try {
    mpl::MapStateSaver_t saver(map);
    // The scope is left by an exception this time, so the restoring has to happen in the saver's
    // destructor.
    saver.SetPointFilter(mpl::GetExtendedPointFilter());
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  same();
  {
    // Nothing but the search area is set through this saver, yet the exclusion box must come back
    // as well. The saver therefore has to restore more than was set through it, and the area
    // before the box, since setting the area clears the box.
    mpl::MapStateSaver_t saver(map);
    saver.SetSearchArea(geo::Box_t(5, 0, 5, 0));  // clears the exclusion box on the map side
  }
  same();
}

TEST(MapAccess, EngineCodesExceptionsAndConversions) {
  struct Case_t {
    int code, tolerance;
    bool throws;
  };
  // Code 0 passes. Tolerance 1 lets 3 and 4 through but not 2, tolerance 2 lets 7 through but not
  // 1, and tolerances 0 and 9 let through none of the failures tried with them.
  for (const Case_t& c : {Case_t{0, 0, false}, Case_t{4, 1, false}, Case_t{3, 1, false}, Case_t{2, 1, true},
                          Case_t{1, 2, true}, Case_t{7, 2, false}, Case_t{3, 0, true}, Case_t{1, 9, true}}) {
    if (c.throws) {
      EXPECT_THROW(mpl::ThrowOnMdbError(c.code, __FILE__, __LINE__, c.tolerance), mpl::MdbException_t) << c.code;
    } else {
      EXPECT_NO_THROW(mpl::ThrowOnMdbError(c.code, __FILE__, __LINE__, c.tolerance)) << c.code;
    }
  }
  try {
    mpl::ThrowOnMdbError(5, "MPL_Map", 12, 0, 12345678);
    FAIL();
  } catch (const mpl::MdbException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Map: 12345678\nError code: 5\n");
    EXPECT_EQ(e.GetDetails(), "5");
    EXPECT_EQ(e.GetCode(), 5);
  }
  EXPECT_EQ(mpl::SearchException_t("MPL", 1, 3, L"OAK").GetMessage(), L"Error code: 3\nString: OAK\n");

  // The second argument is the unit: 4 is fathoms (10 * 1.8288), 1 tenths of a foot (12.3 *
  // 0.3048), 0 feet, 2 metres and 3 tenths of a metre. An unknown unit throws.
  EXPECT_NEAR(mpl::MdbUnitsToMeters(10, 4), 18.288, 1e-12);
  EXPECT_NEAR(mpl::MdbUnitsToMeters(123, 1), 3.74904, 1e-12);
  EXPECT_NEAR(mpl::MdbUnitsToMeters(10, 0), 3.048, 1e-12);
  EXPECT_EQ(mpl::MdbUnitsToMeters(7, 2), 7);
  EXPECT_NEAR(mpl::MdbUnitsToMeters(7, 3), 0.7, 1e-12);
  EXPECT_THROW(mpl::MdbUnitsToMeters(7, 9), mpl::MapException_t);

  // The arguments are the code page wanted, the user's code page and the user's locale. UTF-8
  // gives 1024, the user default. If the two pages agree, the user's language is taken with its
  // default sublanguage, so Swiss German 0x0807 becomes 0x0407. Otherwise the page decides alone:
  // 932 gives Japanese, 1252 US English, 1250 Polish.
  EXPECT_EQ(mpl::CodePageToLocale(65001, 1252, 0x0407), 1024u);
  EXPECT_EQ(mpl::CodePageToLocale(932, 1252, 0x0407), 1041u);
  EXPECT_EQ(mpl::CodePageToLocale(1252, 1250, 0x0415), 1033u);
  EXPECT_EQ(mpl::CodePageToLocale(1252, 1252, 0x0807), 0x0407u);  // the user's own language
  EXPECT_EQ(mpl::CodePageToLocale(1250, 1250, 0x0415), 0x0415u);
  EXPECT_EQ(mpl::CodePageToLocale(1250, 1252, 0x0407), 1045u);
  EXPECT_EQ(mpl::CodePageToLocale(65001), 1024u);
}

}  // namespace
