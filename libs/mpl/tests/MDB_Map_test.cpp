// Opening and closing maps: separate subfiles and the container, the
// container directory, failures, and the map id.

#include <gtest/gtest.h>

#include <sstream>

#include "MapFixture.h"
#include "mpl/MPL_DirectoryFiles.h"
#include "support/TestEnv.h"

namespace {

using mapkit::Bytes;
using mpltest::OpenMap;
using mpltest::Storage;

// Fills the optional subfiles and sections of a small map, so that Describe has more than empty
// sections to print. The result is a plain value: a test changes fields of its own copy before it
// opens the map.
mapkit::Map FullMap() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.common.date.year = 2009;
  m.tre.flags = 0x0002001F;
  m.tre.extRecordSize = 4;
  m.tre.extFlags = 0x400;
  // Three records of 4 bytes, in step with extRecordSize above; a record of another length would
  // no longer match the size the header announces.
  m.tre.extRecords = {Bytes(4, '\x01'), Bytes(4, '\x02'), Bytes(4, '\x03')};
  m.tre.extPoints = {{0x05, 0, 3}, {0x39, 0, 0}};
  m.tre.levelSelection = {0, 23};
  m.tre.references = {0x010203, 0x040506};
  m.rgn.common.headerLength = 125;
  m.rgn.extAreas.data = "areas";
  m.rgn.extLines.data = "lines";
  m.rgn.extPoints = {"points", 1, 2, 3, 4, 5};
  m.rgn.fifth = "fifth";
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{7, 8, 9};
  m.lbl.common.headerLength = 236;
  m.lbl.sections[59] = {"CITY", 2, 1};
  m.lbl.sections[73] = {"IDXIDX", 3, {}};
  m.lbl.sections[208] = {Bytes(92, 'd'), 46, 0};
  m.lbl.codePage = 1250;
  m.lbl.sortId1 = 7;
  m.lbl.sortId2 = 0x8003;
  m.net = mapkit::Net{};
  m.net->roads = "ROADS";
  m.net->roads2 = "R2";
  // The lengths here are whole multiples of their record sizes: 10 index bytes in records of 2
  // make 5 records, and the 8 bytes of the last section in records of 4 make 2.
  m.net->index = "0123456789";
  m.net->indexRecordSize = 2;
  m.net->packed = "PACK";
  m.net->last = "LASTLAST";
  m.net->lastRecordSize = 4;
  m.nod = mapkit::Nod{};
  m.nod->common.headerLength = 141;
  m.nod->section1 = "NODE";
  m.nod->flags = 0x100;
  m.nod->section5 = "55";
  m.nod->section5RecordSize = 1;
  // The explicit length of 14 is needed because the literal holds zero bytes, and a plain C string
  // conversion would stop at the first of them.
  m.nod->extraBlock = Bytes("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x04\x00\x00\x00", 14);
  m.dem = mapkit::Dem{};
  mapkit::DemLevel level;
  // Describe reads this level back from main[1], so the number here and the index there have to
  // change together.
  level.level = 1;
  level.north = 0x100000;
  // The step must not be 0: a level with a zero step is not accepted, and without an accepted
  // level the DEM subfile counts as absent.
  level.latStep = 0x800;
  m.dem->levels = {level};
  m.mar = mapkit::Mar{};
  mapkit::MarRecord record;
  record.sections[0] = {"MM", 1};
  m.mar->records = {record};
  return m;
}

// What a context decoded, with every file position taken relative to the
// position of its subfile's header.
std::string Describe(MDB_work_area_tag_type* c) {
  // The text is compared as a whole between storage kinds. A value that depends on where a subfile
  // lies therefore has to go through rel, or be left out, before it is printed here.
  std::ostringstream o;
  // Position 0 means that the part is absent and stays 0; subtracting the base would turn it into
  // a different negative number for each storage. Otherwise a container position 0x600 with its
  // header at 0x400 gives 0x200, the same as position 0x200 in a separate file with base 0. The
  // subtraction is done in 64 bits, so a position before its header shows as negative instead of
  // wrapping round.
  const auto rel = [](std::uint32_t pos, std::uint32_t base) -> std::int64_t {
    return pos ? std::int64_t{pos} - base : 0;
  };
  const MDB_tre_info_type& t = c->tre;
  const std::uint32_t tb = c->tre_sub_offset;
  o << "id " << c->map_id << " bounds " << c->bounds.north << ' ' << c->bounds.east << ' '
    << c->bounds.south << ' ' << c->bounds.west << "\ntre sub " << rel(t.subdiv_offset, tb)
    << " total " << t.subdiv_total << " mask " << t.level_mask;
  // The int{} conversions matter here and below: a std::uint8_t sent to a stream is written as a
  // character, not as a number.
  for (int i = 0; i < MDB_LEVELS; ++i)
    o << " [" << t.first_subdiv[i] << ' ' << int{t.level_bits[i]} << ' ' << int{t.select_bits[i]}
      << ']';
  o << " ext " << rel(t.ext_offset, tb) << ' ' << t.ext_count << ' ' << t.ext_first_subdiv << ' '
    << t.ext_flags << " flags " << t.flags << ' ' << t.derived_a << ' ' << int{t.derived_b};
  for (const MDB_overview_type* ov : {&t.line_overview, &t.area_overview, &t.point_overview,
                                      &t.ext_lines, &t.ext_areas, &t.ext_points})
    o << " ov " << rel(ov->offset, tb) << ' ' << ov->count << ' ' << ov->record_size;
  const MDB_rgn_info_type& r = c->rgn;
  const std::uint32_t rb = c->rgn_sub_offset;
  o << "\nrgn " << rel(r.data_offset, rb) << ' ' << r.data_length;
  for (const MDB_rgn_ext_section_type* e : {&r.ext_areas, &r.ext_lines, &r.ext_points})
    o << " ext " << rel(e->offset, rb) << ' ' << e->length << ' ' << e->word2 << ' ' << e->flags;
  o << " fifth " << rel(r.fifth_offset, rb) << ' ' << r.fifth_length << " flags " << r.flags
    << " post " << r.post_words[0] << r.post_words[1] << r.post_words[2];
  const MDB_lbl_info_type& l = c->lbl;
  const std::uint32_t lb = c->lbl_sub_offset;
  o << "\nlbl " << rel(l.label_offset, lb) << ' ' << l.label_length << ' ' << int{l.option} << ' '
    << l.code_page << ' ' << l.sort_id1 << ' ' << l.sort_id2;
  for (const MDB_lbl_section_type* s : {&l.city, &l.point_index, &l.section208})
    o << " s " << rel(s->offset, lb) << ' ' << s->count << ' ' << s->record_size;
  const MDB_net_info_type& n = c->net;
  const std::uint32_t nb = c->net_sub_offset;
  // The two open flags are printed without a space between them. The container test searches for
  // "net 11", which means that both handles are open, so this layout is part of that check.
  o << "\nnet " << MDB_file_is_open(n.file) << MDB_file_is_open(n.file2) << ' '
    << rel(n.road_offset, nb) << ' ' << n.road_length << ' ' << rel(n.road2_offset, nb) << ' '
    << rel(n.index_offset, nb) << ' ' << n.index_count << ' ' << rel(n.packed_offset, nb) << ' '
    << rel(n.last_offset, nb) << ' ' << n.last_count << " perm " << n.permissions << " levels";
  for (std::uint8_t i : n.level_index) o << ' ' << int{i};
  // The NOD info carries its own sub_offset, which serves as the base here in place of a field of
  // the context.
  const MDB_nod_info_type& d = c->nod;
  o << "\nnod " << MDB_file_is_open(d.file) << ' '
    << rel(d.section1_offset, d.sub_offset) << ' ' << d.section1_length << ' '
    << rel(d.section5_offset, d.sub_offset) << ' ' << d.flags << ' ' << d.extra0 << d.extra4
    << d.extra8 << d.extra10 << ' ' << d.cache_keys[0];
  o << "\ndem " << MDB_file_is_open(c->dem.file) << ' ' << c->dem.main[1].columns << ' '
    << c->dem.main[1].lat_step << ' ' << c->dem.main[1].south;
  // The struct needs no initial value: from C++17 on, the operands of chained << are evaluated
  // from left to right, so the call below runs before the fields of info are read.
  MDB_map_info_type info;
  // The mask drops bit 24 and above. Bit 24 tells that a marine subfile exists, which differs
  // between the two storages, so printing it would make equal maps compare as different.
  o << "\ninfo " << MDB_get_map_info(c, &info, 0, nullptr) << ' ' << info.flags << ' '
    << (info.elevation_marine & 0xFFFFFF) << ' ' << info.date_code << ' ' << int{info.level_count};
  return o.str();
}

TEST(MDB_OpenMap, SeparateFilesAndContainerDecodeTheSame) {
  const mapkit::Map m = FullMap();
  OpenMap separate, packed;
  ASSERT_EQ(MDB_OK, separate.Open(m, Storage::kSeparate));
  ASSERT_EQ(MDB_OK, packed.Open(m, Storage::kContainer));
  // A separate TRE file begins with its own header, so its base is 0. In the container the header
  // lies further in, and TRE and RGN have different bases, which is what gives rel something to
  // remove.
  EXPECT_EQ(0u, separate->tre_sub_offset);
  EXPECT_NE(0u, packed->tre_sub_offset);
  EXPECT_NE(packed->tre_sub_offset, packed->rgn_sub_offset);
  EXPECT_EQ(Describe(separate.get()), Describe(packed.get()));
  // Everything was found: roads, routing data and elevation; the marine
  // subfile exists only in the container.
  const std::string d = Describe(packed.get());
  EXPECT_NE(std::string::npos, d.find("net 11")) << d;
  EXPECT_NE(std::string::npos, d.find("nod 1 ")) << d;
  // Held in memory, the NOD file's one handle serves both its streams.
  EXPECT_FALSE(MDB_file_is_open(packed->nod.file2));
  EXPECT_FALSE(MDB_file_is_open(separate->nod.file2));
  EXPECT_NE(std::string::npos, d.find("dem 1 1")) << d;
  MDB_map_info_type info;
  ASSERT_EQ(MDB_OK, MDB_get_map_info(packed.get(), &info, 0, nullptr));
  // Bit 24 is the one Describe masks out; it is checked here for both storages instead, set for
  // the container and clear for the separate files.
  EXPECT_EQ(1u << 24, info.elevation_marine & (1u << 24));
  ASSERT_EQ(MDB_OK, MDB_get_map_info(separate.get(), &info, 0, nullptr));
  EXPECT_EQ(0u, info.elevation_marine & (1u << 24));
}

TEST(MDB_OpenMap, MapFromFilesInAFolder) {
  const mapkit::Map m = FullMap();
  const auto dir = vdtest::MakeTempDir("map");
  const auto packedDir = vdtest::MakeTempDir("kmp");
  // One folder gets the separate subfiles and the other just the container, so the same open call
  // has to find the map by its name in either form.
  for (const auto& [name, bytes] : mapkit::SeparateFiles(m)) vdtest::WriteFileBytes(dir / name, bytes);
  vdtest::WriteFileBytes(packedDir / (m.name + ".KMP"), mapkit::ContainerFile(m));
  OpenMap inMemory;
  ASSERT_EQ(MDB_OK, inMemory.Open(m, Storage::kSeparate));
  for (const auto& folder : {dir, packedDir}) {
    mpl::DirectoryFiles_t files(folder);
    MDB_work_area_tag_type ctx;
    MDB_init_map_ctx(&ctx);
    ASSERT_EQ(MDB_OK, MDB_open_map(&ctx, m.name.c_str(), nullptr, files.GetPlatform()));
    EXPECT_EQ(Describe(inMemory.get()), Describe(&ctx));
    // Read piecewise, the NOD file has a handle for each stream.
    EXPECT_TRUE(MDB_file_is_open(ctx.nod.file2));
    EXPECT_NE(ctx.nod.file.file, ctx.nod.file2.file);
    // The close comes before files goes out of scope, because the context's handles were opened
    // through that object's platform. The count of 0 then shows that both NOD handles were given
    // back as well.
    MDB_close_map(&ctx);
    EXPECT_EQ(0, files.GetOpenCount());
  }
}

TEST(MDB_OpenMap, ContainerEntryAtOrBeyondItsHeaderLengthIsAbsent) {
  const mapkit::Map m = FullMap();
  // An entry counts when its offset is below the header length, even if the header ends inside it.
  // NET's entry is at 40, NOD's at 44, DEM's at 48 and MAR's at 52. With length 45, 40 and 44 are
  // below it and 48 is not, so NET and NOD open while DEM stays closed.
  const struct {
    std::uint16_t headerLength;
    bool net, nod, dem;
  } cases[] = {{53, true, true, true},   {49, true, true, true},   {48, true, true, false},
               {45, true, true, false},  {44, true, false, false}, {41, true, false, false},
               {40, false, false, false}};
  for (const auto& c : cases) {
    mapkit::Container options;
    options.headerLength = c.headerLength;
    OpenMap map;
    ASSERT_EQ(MDB_OK, map.Open(m, Storage::kContainer, options)) << c.headerLength;
    EXPECT_EQ(c.net, MDB_file_is_open(map->net.file)) << c.headerLength;
    EXPECT_EQ(c.nod, MDB_file_is_open(map->nod.file)) << c.headerLength;
    EXPECT_EQ(c.dem, MDB_file_is_open(map->dem.file)) << c.headerLength;
    // Opening a map does not read the marine subfile into the context; it has its own info struct
    // and its own read and close calls. The close below also runs after MDB_ABSENT, on the zeroed
    // struct.
    MDB_mar_info_type mar{};
    EXPECT_EQ(c.headerLength >= 53 ? MDB_OK : MDB_ABSENT,
              MDB_mar_read_header(&mar, map.get(), map->user_data, map->map_id))
        << c.headerLength;
    MDB_mar_close(&mar);
  }
  // A header too short for the LBL entry leaves the map unusable.
  mapkit::Container options;
  options.headerLength = 36;
  OpenMap map;
  EXPECT_EQ(MDB_FAIL, map.Open(m, Storage::kContainer, options));
  // The open fails partway, so whatever it had opened by then must be closed again by the failing
  // call itself; the test makes no close call here.
  EXPECT_EQ(0, map.files().GetOpenCount());
}

TEST(MDB_OpenMap, ContainerFormatWordFlagsAndEmptyEntries) {
  const mapkit::Map m = FullMap();
  // The high bit of the format word is ignored: 0x8001 passes like 1, while 0 and 2 fail. Of the
  // flags, 2 and 7 are refused, but 0xFFFFFFF8, whose low three bits are 0, passes, so the bits
  // above those three do not decide.
  const struct {
    std::uint16_t format;
    std::uint32_t flags;
    int status;
  } cases[] = {{1, 0, MDB_OK},        {0x8001, 1, MDB_OK},   {2, 0, MDB_FAIL},
               {0, 0, MDB_FAIL},      {1, 2, MDB_FAIL},      {1, 7, MDB_FAIL},
               {1, 0xFFFFFFF8, MDB_OK}};
  for (const auto& c : cases) {
    mapkit::Container options;
    options.format = c.format;
    options.flags = c.flags;
    OpenMap map;
    EXPECT_EQ(c.status, map.Open(m, Storage::kContainer, options))
        << std::hex << c.format << " " << c.flags;
  }
  // An entry of 0 marks a subfile as absent. For NET that leaves a usable map without roads; for
  // TRE, further down, the whole open fails.
  mapkit::Container noNet;
  noNet.entries[".NET"] = 0;
  OpenMap withoutRoads;
  ASSERT_EQ(MDB_OK, withoutRoads.Open(m, Storage::kContainer, noNet));
  EXPECT_FALSE(MDB_file_is_open(withoutRoads->net.file));
  EXPECT_EQ(0u, withoutRoads->net.road_length);

  mapkit::Container noTre;
  noTre.entries[".TRE"] = 0;
  OpenMap unusable;
  EXPECT_EQ(MDB_FAIL, unusable.Open(m, Storage::kContainer, noTre));
  EXPECT_EQ(0u, unusable->map_id);
}

TEST(MDB_OpenMap, MissingOrDamagedRequiredSubfileFailsAndClosesEverything) {
  const mapkit::Map m = FullMap();
  // The file names are written out, so they have to agree with the name of the map from FullMap.
  // With another name Remove would take nothing away and the open would succeed.
  for (const char* name : {"12345678.TRE", "12345678.RGN", "12345678.LBL"}) {
    OpenMap map;
    map.Put(m, Storage::kSeparate);
    map.files().Remove(name);
    EXPECT_EQ(MDB_FAIL, MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()))
        << name;
    EXPECT_EQ(0, map.files().GetOpenCount()) << name;
    EXPECT_EQ(0u, map->map_id);
  }
  // Two kinds of damage in required subfiles, each in its own copy of the map: a wrong type string
  // in LBL and a refused format word in RGN.
  mapkit::Map wrongType = m;
  wrongType.lbl.common.type = "KORVEX XYZ";
  mapkit::Map wrongFormat = m;
  wrongFormat.rgn.common.format = 0x8001;  // only the TRE accepts it
  for (const mapkit::Map* bad : {&wrongType, &wrongFormat}) {
    OpenMap map;
    EXPECT_EQ(MDB_FAIL, map.Open(*bad));
    EXPECT_EQ(0, map.files().GetOpenCount());
  }
  // Headers that claim more bytes than their file has: a short read fails.
  for (const char* ext : {".RGN", ".LBL"}) {
    mapkit::Map longHeader = m;
    longHeader.rgn.common.headerLength = 100;
    longHeader.lbl.common.headerLength = 400;
    OpenMap map;
    map.Put(longHeader, Storage::kSeparate);
    const std::string name = m.name + ext;
    // One file is cut to 90 bytes in each pass and the other stays whole. The claimed header
    // lengths of 100 and 400 both reach past the cut, so the header read comes up short.
    map.files().Put(name, mapkit::SeparateFiles(longHeader).at(name).substr(0, 90));
    EXPECT_EQ(MDB_FAIL, MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()))
        << ext;
    EXPECT_EQ(0, map.files().GetOpenCount());
  }
}

TEST(MDB_OpenMap, OptionalSubfilesMayBeMissingOrDamaged) {
  mapkit::Map m = FullMap();
  // A wrong type string in NET or a wrong format word in NOD only drops that subfile; the open
  // still returns MDB_OK.
  m.net->common.type = "KORVEX XXX";
  m.nod->common.format = 2;
  m.dem->levels[0].latStep = 0;  // no accepted level: no elevation data
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  EXPECT_FALSE(MDB_file_is_open(map->net.file));
  EXPECT_FALSE(MDB_file_is_open(map->net.file2));
  EXPECT_FALSE(MDB_file_is_open(map->nod.file));
  EXPECT_FALSE(MDB_file_is_open(map->dem.file));
  EXPECT_EQ(3, map.files().GetOpenCount()) << "TRE, RGN and LBL only";

  // DEM is stricter than NET about this: the same kind of damage that merely dropped NET above now
  // fails the whole open.
  m.dem->common.type = "KORVEX DEX";  // a wrong type string is a bad map
  OpenMap bad;
  EXPECT_EQ(MDB_FAIL, bad.Open(m));
  EXPECT_EQ(0, bad.files().GetOpenCount());
}

TEST(MDB_OpenMap, OpeningAnOpenContextClosesItFirstAndClosingTwiceIsHarmless) {
  const mapkit::Map m = FullMap();
  OpenMap map;
  ASSERT_EQ(MDB_OK, map.Open(m));
  const int open = map.files().GetOpenCount();
  EXPECT_EQ(7, open) << "TRE, RGN, LBL, two NET, NOD (held in memory), DEM";
  // The context is still open here. If the second open did not close the first map, its 7 handles
  // would stay counted and the total would come to 14 instead of 7.
  ASSERT_EQ(MDB_OK, MDB_open_map(map.get(), m.name.c_str(), nullptr, map.files().GetPlatform()));
  EXPECT_EQ(open, map.files().GetOpenCount());
  MDB_close_map(map.get());
  MDB_close_map(map.get());
  EXPECT_EQ(0, map.files().GetOpenCount());
  EXPECT_EQ(0u, map->map_id);

  // A context that was initialised but never opened must also survive a close.
  MDB_work_area_tag_type fresh;
  MDB_init_map_ctx(&fresh);
  MDB_close_map(&fresh);
}

TEST(MDB_OpenMap, NamesAreCutToTenCharactersAndTheSortFileIsOpened) {
  mapkit::Map m = FullMap();
  m.name = "ABCDEFGHIJ";
  mapkit::Srt srt;
  srt.table1 = {{7, 2, 0}, {7, 3, 0}};
  OpenMap map;
  map.Put(m, Storage::kSeparate);
  // The file is stored under the ten-character name, while the open below passes eleven
  // characters, and fourteen for the map. The files are found only if the names are cut before the
  // file names are built from them.
  map.files().Put("SORTNAMEXY.SRT", mapkit::WriteSrt(srt));
  ASSERT_EQ(MDB_OK, MDB_open_map(map.get(), "ABCDEFGHIJKLMN", "SORTNAMEXYZ",
                                 map.files().GetPlatform()));
  EXPECT_STREQ("ABCDEFGHIJ", map->map_name);
  EXPECT_STREQ("SORTNAMEXY", map->sort_name);
  EXPECT_TRUE(MDB_file_is_open(map->srt.file));
  EXPECT_EQ(1252, map->srt.code_page) << "code page 0 of a table 1 descriptor";

  // The context still holds the map opened above. The count of 0 after the failure shows that
  // neither the old map's files nor those of the failed attempt stay open.
  map.files().Remove("SORTNAMEXY.SRT");
  EXPECT_EQ(MDB_FAIL, MDB_open_map(map.get(), "ABCDEFGHIJ", "SORTNAMEXY",
                                   map.files().GetPlatform()))
      << "a named sort file must exist";
  EXPECT_EQ(0, map.files().GetOpenCount());
}

// --- map id ----------------------------------------------------------------------

TEST(MDB_MapId, FromTheHeaderBeyond116BytesElseFromTheName) {
  mapkit::Map m = mapkit::SmallMap();
  m.name = "00012345";
  m.tre.mapId = 0xF7654321;
  m.tre.common.date.month = 2;
  m.tre.common.headerLength = 116;
  OpenMap a;
  ASSERT_EQ(MDB_OK, a.Open(m));
  // With a header of 116 bytes the stored id is not used. 12345 fits in 18 bits and month 2 adds 2
  // << 18 = 524288, so the id is 536633.
  EXPECT_EQ((12345u & 0x3FFFF) | (2u << 18), a->map_id);
  m.tre.common.headerLength = 117;
  OpenMap b;
  ASSERT_EQ(MDB_OK, b.Open(m));
  EXPECT_EQ(0x07654321u, b->map_id) << "the low 28 bits";
}

TEST(MDB_MapId, DerivationTable) {
  // A name of decimal digits, read after an optional "EU:" or "EU:I", gives its low 18 bits plus
  // the month modulo 4 above them: 12345678 leaves 24910, and month 3 adds 786432. Leading zeros
  // do not mean octal. Hexadecimal names work alike. Other names take the minutes since the start
  // of the year, with 31 days to a month, cut to 16 bits: 2 January, 03:04 gives 27 * 60 + 4 =
  // 1624. A result of 0, the id of a closed context, becomes 0xFFFF.
  const struct {
    const char* name;
    mapkit::Date date;
    std::uint32_t id;
  } cases[] = {
      {"12345678", {2009, 3}, (12345678u & 0x3FFFF) | (3u << 18)},
      {"00000077", {2009, 2}, 77u | (2u << 18)},
      {"00000077", {2009, 4}, 77u},
      {"EU:I0003039", {2009, 1}, 3039u | (1u << 18)},
      {"EU:0003039", {2009, 1}, 3039u | (1u << 18)},
      {"0A1B2C3D", {2009, 5}, (0x0A1B2C3Du & 0x3FFFF) | (1u << 18)},
      {"abcdef", {2009, 5}, (0xABCDEFu & 0x3FFFF) | (1u << 18)},
      {"MAP-NORTH", {2009, 1, 2, 3, 4}, ((0u * 31 + 1) * 24 + 3) * 60 + 4},
      {"MAP-NORTH", {2009, 12, 31, 23, 59}, (((11u * 31 + 30) * 24 + 23) * 60 + 59) & 0xFFFF},
      {"MAP-NORTH", {2009, 1, 1, 0, 0}, 0xFFFF},
      {"EU:", {2009, 1, 1, 0, 1}, 1},
      {"", {2009, 1, 1, 0, 2}, 2},
  };
  for (const auto& c : cases) {
    // Rows that give just year and month leave the other date members at their defaults, which do
    // not affect an id taken from a number in the name.
    const MDB_date_type date{c.date.year, c.date.month, c.date.day, c.date.hour, c.date.minute, 0};
    EXPECT_EQ(c.id, MDB_map_id_from_name(c.name, &date)) << c.name;
  }
}

}  // namespace
