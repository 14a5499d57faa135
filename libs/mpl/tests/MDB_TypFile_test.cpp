// The TYP file of custom draw types: header checks, element lookups, labels,
// the draw order, icons, symbol images and patterns.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "mapkit/MapKitTyp.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/tests/TypExercise.h"
#include "mpl/tests/TypFixture.h"

namespace {

using mapkit::Bytes;
using mpltest::OpenTyp;
using mpltest::SampleTyp;

TEST(TypFile, HeaderChecks) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int status;
  };
  const Case cases[] = {
      {"as written", [](Bytes&) {}, MDB_OK},
      {"type", [](Bytes& b) { b[2] = 'X'; }, MDB_FAIL},
      {"version 2", [](Bytes& b) { mapkit::Put(b, 12, 2, 2); }, MDB_FAIL},
      {"header shorter than its fields", [](Bytes& b) { mapkit::Put(b, 0, 78, 2); }, MDB_FAIL},
      {"header longer than the file", [](Bytes& b) { mapkit::Put(b, 0, 0xFFFF, 2); }, MDB_FAIL},
      {"data beyond the file", [](Bytes& b) { mapkit::Put(b, 27, b.size(), 4); }, MDB_FAIL},
      {"labels beyond the file", [](Bytes& b) { mapkit::Put(b, 31, b.size(), 4); }, MDB_FAIL},
      {"index of 7-byte records", [](Bytes& b) { mapkit::Put(b, 51, 7, 4); }, MDB_FAIL},
      {"symbol index of 12 bytes", [](Bytes& b) { mapkit::Put(b, 75, 12, 4); }, MDB_FAIL},
      {"cut to the header", [](Bytes& b) { b.resize(50); }, MDB_FAIL},
  };
  for (const Case& c : cases) {
    Bytes bytes = mapkit::WriteTyp(SampleTyp());
    c.damage(bytes);
    OpenTyp typ(bytes);
    EXPECT_EQ(typ.status(), c.status) << c.what;
    if (c.status == MDB_OK) {
      EXPECT_EQ(typ.get()->code_page, 1250);
      EXPECT_EQ(typ.get()->area_index_count, 2u);
      EXPECT_EQ(typ.get()->point_index_count, 4u);
      EXPECT_EQ(typ.get()->index_count, 1u);
    }
  }
}

TEST(TypFile, ElementsAreKeyedByTypeAndTheLowFiveBitsOfTheSubtype) {
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  ASSERT_EQ(typ.status(), MDB_OK);
  struct Case {
    int kind;  // 0 area, 2 line, 4 point
    std::uint16_t type;
    std::uint32_t subtype;
    int status;
  };
  const Case cases[] = {
      {0, 0x3C, 0x05, MDB_OK},   {0, 0x3C, 0x25, MDB_OK},     {0, 0x3C, 0x105, MDB_OK},
      {0, 0x3C, 0x06, MDB_ABSENT}, {0, 0x4A, 0x05, MDB_ABSENT}, {2, 0x4A, 0x05, MDB_OK},
      {2, 0x4A, 0x25, MDB_OK},   {2, 0x3C, 0x05, MDB_ABSENT}, {4, 0x102, 0x29, MDB_OK},
      {4, 0x102, 0x0B, MDB_ABSENT}, {4, 0x2A, 0x20, MDB_OK},
  };
  for (const Case& c : cases) {
    int st = -1;
    if (c.kind == 0) {
      MDB_typ_area_info_type a{};
      st = MDB_typ_get_area(typ.get(), c.type, c.subtype, &a);
      if (st == MDB_OK) {
        EXPECT_EQ(a.type, c.type);
      }
    } else if (c.kind == 2) {
      MDB_typ_line_info_type l{};
      st = MDB_typ_get_line(typ.get(), c.type, c.subtype, &l);
    } else {
      MDB_typ_cpnt_info_type p{};
      st = MDB_typ_get_point(typ.get(), c.type, c.subtype, &p);
    }
    EXPECT_EQ(st, c.status) << c.kind << " " << c.type << " " << c.subtype;
  }

  MDB_typ_area_info_type lake{};
  ASSERT_EQ(MDB_typ_get_area(typ.get(), 0x3C, 5, &lake), MDB_OK);
  EXPECT_EQ(lake.label, 0);
  EXPECT_EQ(lake.day[0], 0x101010u);
  EXPECT_EQ(lake.night[1], 0x404040u);
  EXPECT_EQ(lake.flags & 3, 2);
  MDB_typ_cpnt_info_type icon{};
  ASSERT_EQ(MDB_typ_get_point(typ.get(), 0x102, 9, &icon), MDB_OK);
  EXPECT_EQ(icon.colour_count, 3u);
  EXPECT_EQ(icon.day_bpp, 2);
  EXPECT_EQ(icon.width, 2);
  EXPECT_EQ(icon.height, 2);
  MDB_typ_cpnt_info_type none{};
  ASSERT_EQ(MDB_typ_get_point(typ.get(), 0x2A, 0, &none), MDB_OK);
  EXPECT_EQ(none.image.position, -1);
  EXPECT_EQ(none.width, 0);
}

TEST(TypFile, DamagedElementsAreBadData) {
  struct Case {
    const char* what;
    std::function<void(mapkit::Typ&)> damage;
    int kind;
    std::uint16_t type;
    std::uint8_t subtype;
  };
  const Case cases[] = {
      {"line pattern of 33 rows", [](mapkit::Typ& t) { t.lines[0].patternHeight = 33; }, 2, 0x4A, 5},
      {"icon width not the icon's", [](mapkit::Typ& t) { t.points[0].width = 3; }, 4, 0x102, 9},
      {"colour count not the icon's", [](mapkit::Typ& t) { t.points[0].colourCount = 16; }, 4, 0x102, 9},
      {"bits per pixel not the icon's", [](mapkit::Typ& t) { t.points[0].dayBpp = 8; }, 4, 0x102, 9},
      {"colours per pixel stated as a palette", [](mapkit::Typ& t) { t.points[2].colourCount = 2; }, 4, 0x103, 1},
      {"a size without an icon", [](mapkit::Typ& t) { t.points[3].width = 16; }, 4, 0x2A, 0},
      {"palette of 300 colours", [](mapkit::Typ& t) { t.points[0].icon->day.palette.resize(300); }, 4, 0x102, 9},
  };
  for (const Case& c : cases) {
    mapkit::Typ t = SampleTyp();
    c.damage(t);
    OpenTyp typ(mapkit::WriteTyp(t));
    ASSERT_EQ(typ.status(), MDB_OK) << c.what;
    MDB_typ_line_info_type l{};
    MDB_typ_cpnt_info_type p{};
    const int st = c.kind == 2 ? MDB_typ_get_line(typ.get(), c.type, c.subtype, &l)
                               : MDB_typ_get_point(typ.get(), c.type, c.subtype, &p);
    EXPECT_EQ(st, MDB_FAIL) << c.what;
  }

  // An element filed under another key, and an icon record larger than the
  // size its element gives it.
  Bytes bytes = mapkit::WriteTyp(SampleTyp());
  OpenTyp good(bytes);
  const std::uint32_t data = good.get()->data_offset;
  Bytes wrongKey = bytes;
  wrongKey[data + 22] = 0x3D;  // the first area (0x3C/5) now says 0x3D
  OpenTyp a(wrongKey);
  MDB_typ_area_info_type area{};
  EXPECT_EQ(MDB_typ_get_area(a.get(), 0x3C, 5, &area), MDB_FAIL);
  std::int32_t offset = 0;
  MDB_typ_info_type points = *good.get();
  points.index_offset = points.point_index_offset;
  points.index_count = points.point_index_count;
  ASSERT_EQ(MDB_typ_find_type(&points, MDB_typ_key(0x102, 9), &offset), MDB_OK);
  Bytes shortImage = bytes;
  mapkit::Put(shortImage, data + offset + 16, 5, 4);
  OpenTyp s(shortImage);
  MDB_typ_cpnt_info_type p{};
  EXPECT_EQ(MDB_typ_get_point(s.get(), 0x102, 9, &p), MDB_FAIL);
}

TEST(TypFile, LabelsInTheWantedLanguageElseTheLastNeutralElseTheFirst) {
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  const std::vector<std::int32_t> refs = mapkit::TypLabelReferences(SampleTyp().labels);
  struct Case {
    std::int32_t label;
    std::uint8_t language;
    std::uint32_t size;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {refs[1], 4, 32, MDB_OK, "Lake"},   {refs[1], 1, 32, MDB_OK, "Lac"},  {refs[1], 9, 32, MDB_OK, "Mere"},
      {refs[2], 4, 32, MDB_OK, "Etang"},  {refs[0], 4, 32, MDB_OK, "Lake"}, {refs[1], 4, 3, MDB_OK, "La"},
      {-1, 4, 32, MDB_ABSENT, ""},        {refs[3], 4, 32, MDB_ABSENT, ""}, {100000, 4, 32, MDB_FAIL, ""},
      {-5, 4, 32, MDB_FAIL, ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(MDB_typ_get_label(typ.get(), c.label, c.language, buffer, c.size), c.status) << c.label;
    EXPECT_STREQ(buffer, c.text) << c.label << " " << int{c.language};
  }
  // A text running past its section.
  Bytes cut = mapkit::WriteTyp(SampleTyp());
  OpenTyp t(cut);
  MDB_typ_info_type shorter = *t.get();
  shorter.label_length = static_cast<std::uint32_t>(refs[1] + 8);
  char buffer[32];
  EXPECT_EQ(MDB_typ_get_label(&shorter, refs[1], 4, buffer, sizeof buffer), MDB_FAIL);
}

// Every group of the draw order, read with the given capacity.
std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> DrawOrder(const MDB_typ_info_type* typ,
                                                                             std::uint32_t capacity, bool reverse,
                                                                             int* last) {
  std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> groups;
  std::uint32_t position = 0;
  std::vector<std::uint16_t> types(capacity);
  std::vector<std::uint32_t> masks(capacity);
  for (int i = 0; i < 1000; ++i) {
    std::uint32_t count = 0;
    *last = MDB_typ_get_draw_order(typ, &position, types.data(), masks.data(), &count, capacity, reverse);
    if (*last != MDB_OK) break;
    groups.emplace_back();
    for (std::uint32_t k = 0; k < count; ++k) groups.back().push_back({types[k], masks[k]});
  }
  return groups;
}

TEST(TypFile, DrawOrderGroupsForwardAndBackward) {
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  int last = 0;
  using Groups = std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>>;
  const Groups forward{{{0x01, 0xFFFFFFFF}, {0x81, 0x06}}, {{0x3C, 0xFFFFFFFF}}, {{0xD0, 0x10}, {0x02, 0xFFFFFFFF}}};
  EXPECT_EQ(DrawOrder(typ.get(), 103, false, &last), forward);
  EXPECT_EQ(last, MDB_ABSENT);
  EXPECT_EQ(DrawOrder(typ.get(), 103, true, &last), (Groups{forward[2], forward[1], forward[0]}));
  EXPECT_EQ(last, MDB_ABSENT);

  // Long groups come in pieces of the capacity; empty groups are passed over.
  mapkit::Typ t = SampleTyp();
  t.drawOrder = {{}, std::vector<std::pair<std::uint16_t, std::uint32_t>>(250, {0x10, 0}), {}, {{0x11, 1}}};
  OpenTyp longer(mapkit::WriteTyp(t));
  const Groups pieces = DrawOrder(longer.get(), 103, false, &last);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].size(), 103u);
  EXPECT_EQ(pieces[1].size(), 103u);
  EXPECT_EQ(pieces[2].size(), 44u);
  EXPECT_EQ(pieces[3], (std::vector<std::pair<std::uint16_t, std::uint32_t>>{{0x91, 1}}));
  const Groups backward = DrawOrder(longer.get(), 103, true, &last);
  ASSERT_EQ(backward.size(), 4u);
  EXPECT_EQ(backward[0], pieces[3]);
  EXPECT_EQ(backward[3].size(), 44u);

  // More groups than a draw order has levels, and a group running past its
  // section, are damaged.
  t.drawOrder.assign(257, {{0x10, 0}});
  OpenTyp many(mapkit::WriteTyp(t));
  EXPECT_TRUE(DrawOrder(many.get(), 103, false, &last).empty());
  EXPECT_EQ(last, MDB_FAIL);
  t.drawOrder = {{{0x10, 0}, {0x11, 0}}};
  OpenTyp cut(mapkit::WriteTyp(t));
  MDB_typ_info_type shorter = *cut.get();
  shorter.order_length -= 1;
  EXPECT_TRUE(DrawOrder(&shorter, 103, false, &last).empty());
  EXPECT_EQ(last, MDB_FAIL);
}

// Reads and expands the day image of an element.
int DecodeTypIcon(const MDB_typ_info_type* typ, const MDB_typ_cpnt_info_type& e, std::vector<std::uint32_t>& out) {
  std::vector<std::uint32_t> colours(e.colour_count ? e.colour_count : e.width * e.height);
  std::vector<std::uint8_t> indexes(e.colour_count ? e.height * ((e.width * e.day_bpp + 7) / 8) : 0);
  MDB_typ_image_buffers_type b{colours.data(), static_cast<std::uint32_t>(colours.size()), 0,
                               indexes.data(), static_cast<std::uint32_t>(indexes.size()), 0};
  if (int st = MDB_typ_read_point_image(typ, &e, &b, 1)) return st;
  out.assign(e.width * e.height, 0);
  return MDB_typ_decode_image(&e, &b, 1, out.data(), static_cast<std::uint32_t>(out.size()));
}

TEST(TypFile, IconsExpandThroughTheirPaletteOrColourByColour) {
  using mpltest::kBlue;
  using mpltest::kGreen;
  using mpltest::kRed;
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  struct Case {
    std::uint16_t type;
    std::uint8_t subtype;
    int status;
    std::vector<std::uint32_t> pixels;
  };
  const Case cases[] = {
      {0x102, 9, MDB_OK, {kRed, kGreen, kBlue, kRed}},
      {0x103, 1, MDB_OK, {0x123456, 0x654321}},
      {0x102, 10, MDB_FAIL, {}},  // index 3 of a palette of 3
  };
  for (const Case& c : cases) {
    MDB_typ_cpnt_info_type e{};
    ASSERT_EQ(MDB_typ_get_point(typ.get(), c.type, c.subtype, &e), MDB_OK);
    std::vector<std::uint32_t> pixels;
    EXPECT_EQ(DecodeTypIcon(typ.get(), e, pixels), c.status) << c.type << "/" << int{c.subtype};
    if (c.status == MDB_OK) {
      EXPECT_EQ(pixels, c.pixels);
    }
  }

  // The expansion itself refuses what it cannot fill.
  MDB_typ_cpnt_info_type e{};
  ASSERT_EQ(MDB_typ_get_point(typ.get(), 0x102, 9, &e), MDB_OK);
  std::uint32_t colours[3] = {1, 2, 3};
  std::uint8_t indexes[2] = {0x04, 0x02};
  std::uint32_t out[4];
  MDB_typ_image_buffers_type b{colours, 3, 3, indexes, 2, 2};
  EXPECT_EQ(MDB_typ_decode_image(&e, &b, 1, out, 4), MDB_OK);
  EXPECT_EQ(MDB_typ_decode_image(&e, &b, 1, out, 3), MDB_FAIL);
  MDB_typ_image_buffers_type noPalette{nullptr, 0, 0, indexes, 2, 2};
  EXPECT_EQ(MDB_typ_decode_image(&e, &noPalette, 1, out, 4), MDB_FAIL);
  MDB_typ_image_buffers_type shortRows{colours, 3, 3, indexes, 2, 1};
  EXPECT_EQ(MDB_typ_decode_image(&e, &shortRows, 1, out, 4), MDB_FAIL);
  MDB_typ_cpnt_info_type odd = e;
  odd.day_bpp = 3;
  EXPECT_EQ(MDB_typ_decode_image(&odd, &b, 1, out, 4), MDB_FAIL);
  MDB_typ_image_buffers_type fewColours{colours, 3, 3, nullptr, 0, 0};
  EXPECT_EQ(MDB_typ_decode_image(&e, &fewColours, 1, out, 4), MDB_FAIL);
}

TEST(TypFile, SymbolImagesByNumberAndSize) {
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  struct Case {
    std::int32_t index;
    std::uint8_t w, h;
    int status;
    std::uint8_t width;
  };
  // A wanted width or height of 0 counts as 16 on its own.
  const Case cases[] = {{7, 0, 0, MDB_OK, 16}, {7, 30, 30, MDB_OK, 32}, {7, 9, 9, MDB_OK, 8},
                        {7, 0, 30, MDB_OK, 16}, {-1, 0, 0, MDB_FAIL, 0}, {8, 0, 0, MDB_FAIL, 0}};
  for (const Case& c : cases) {
    MDB_typ_image_info_type info{};
    EXPECT_EQ(MDB_typ_find_symbol_image(c.index, typ.get(), &info, c.w, c.h), c.status) << c.index;
    EXPECT_EQ(info.width, c.width) << c.index << " " << int{c.w};
  }
}

TEST(TypFile, AreaAndLinePatterns) {
  OpenTyp typ(mapkit::WriteTyp(SampleTyp()));
  MDB_typ_area_info_type lake{}, land{};
  ASSERT_EQ(MDB_typ_get_area(typ.get(), 0x3C, 5, &lake), MDB_OK);
  ASSERT_EQ(MDB_typ_get_area(typ.get(), 0x81, 1, &land), MDB_OK);
  std::vector<std::uint32_t> pixels(1024);
  EXPECT_EQ(MDB_typ_area_pattern(&lake, 1, pixels.data()), MDB_OK);
  EXPECT_EQ(pixels[0], 0x101010u);
  EXPECT_EQ(pixels[7], 0x101010u);
  EXPECT_EQ(pixels[1], 0x202020u);
  EXPECT_EQ(pixels[32], 0x202020u);
  EXPECT_EQ(MDB_typ_area_pattern(&lake, 0, pixels.data()), MDB_OK);
  EXPECT_EQ(pixels[0], 0x303030u);
  EXPECT_EQ(pixels[1], 0x404040u);
  // Without a two-colour pattern every pixel takes the first colour.
  EXPECT_EQ(MDB_typ_area_pattern(&land, 1, pixels.data()), MDB_OK);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(1024, 0x505050u));

  MDB_typ_line_info_type stream{}, plain{};
  ASSERT_EQ(MDB_typ_get_line(typ.get(), 0x4A, 5, &stream), MDB_OK);
  ASSERT_EQ(MDB_typ_get_line(typ.get(), 0x20, 0, &plain), MDB_OK);
  std::vector<std::uint32_t> line(64, 7);
  EXPECT_EQ(MDB_typ_line_pattern(&stream, 1, line.data()), MDB_OK);
  EXPECT_EQ(line[0], 0x111111u);
  EXPECT_EQ(line[1], 0x222222u);
  EXPECT_EQ(line[63], 0x111111u);
  EXPECT_EQ(line[32], 0x222222u);
  std::vector<std::uint32_t> untouched(64, 7);
  EXPECT_EQ(MDB_typ_line_pattern(&plain, 1, untouched.data()), MDB_FAIL);
  EXPECT_EQ(untouched, std::vector<std::uint32_t>(64, 7));
}

TEST(TypFile, EveryDamagedByteReadsOnlyTheFilesBytes) {
  // Every section of the file is listed in its header, so a shorter file
  // fails at once: the readers are run over every byte changed instead.
  const Bytes whole = mapkit::WriteTyp(SampleTyp());
  for (std::size_t at = 0; at < whole.size(); ++at)
    for (const char flip : {'\xFF', '\x80', '\x01'}) {
      Bytes damaged = whole;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      OpenTyp typ(damaged);
      if (typ.status() == MDB_OK) mpltest::ExerciseTypFile(typ.get());
    }
}

}  // namespace
