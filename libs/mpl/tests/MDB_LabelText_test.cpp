// The display text of map objects: label kinds, road names in the user's
// language, generated texts, the exit prefix, language lists, tagged and
// narrow output and the fit into the caller's buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapkit/MapKitRoads.h"
#include "mapkit/tests/GoldenBytes.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/RoadsFixture.h"
#include "mpl/tests/UserLanguageFixture.h"

namespace {

using mapkit::Bytes;

using mpltest::UserLanguage;

// Builds one map with labels, two postal codes, a token table and several roads, and reads display
// texts from it through MDB_lbl_get_text. The labels come first because roads and postal codes
// refer to them, and the map is opened last, once all its parts are in place. The members keep the
// label and road references that the tests put into their own records. The Text helpers read
// UTF-16, so narrow output is read by direct calls.
class LabelText : public ::testing::Test {
 protected:
  void SetUp() override {
    mapkit::LabelData d;
    m_exit = d.Add(mapkit::EightBitLabel("12"));
    m_i95 = d.Add(mapkit::EightBitLabel("\x01" "95"));
    m_main = d.Add(mapkit::EightBitLabel("MAIN ST"));
    m_rue = d.Add(mapkit::EightBitLabel("RUE"));
    m_long = d.Add(mapkit::EightBitLabel("ABCDEFGHIJKLMNOP"));
    m_accent = d.Add(mapkit::EightBitLabel("CAF\xC9"));
    m_tagged = d.Add(mapkit::EightBitLabel("PLAIN") + mapkit::TaggedRecord({1}, 0, 0));
    m_empty = d.Add(mapkit::EightBitLabel(""));
    m_map = mpltest::LabelMap(9, d.bytes());
    m_map.lbl.common.headerLength = 292;
    // Postal codes are numbered from 1: number 1 is MAIN ST and 2 is RUE, which leaves 3 as the
    // first one that is absent.
    m_map.lbl.sections[114] = {mapkit::PostalCodeRecord(m_main) + mapkit::PostalCodeRecord(m_rue), 3, std::nullopt};
    m_map.lbl.sections[278] = {mapkit::TokenTable({'Z'}), 3, 1 | (0x15u << 8)};  // tagged, language h 0x15
    // Roads: shield first name and a plain second one in German; a road of
    // four foreign names whose address block continues with a German name;
    // a road that continues with itself.
    mapkit::Net net;
    mapkit::ClassicRoad shield;
    shield.names = {{m_i95}, {m_main}};
    shield.classByte = 0x00;
    shield.extension = 0x0D;  // nibbles, w = 3
    // Names, nibbles and languages go by the same slot: slot 0 is the shield name with nibble 0
    // and language 4, slot 1 is MAIN ST with nibble 3 and language 2.
    shield.nibbles = {0, 3};
    shield.languages = {4, 2};
    m_shieldRoad = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, shield));
    mapkit::ClassicRoad second;
    second.names = {{m_rue}, {m_main}};
    second.extension = 0x0C;
    second.languages = {1, 2};
    second.classByte = 0x00;
    // This road has to be added before the next one, which stores its reference.
    const auto secondRef = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, second));
    mapkit::ClassicRoad four;
    four.names = {{m_rue}, {m_rue}, {m_rue}, {m_rue}};
    four.extension = 0x0C;
    four.languages = {1, 1, 1, 1};
    four.classByte = 0x08;  // a name-mask list and the extra value
    mapkit::ClassicAddress a;
    a.nameMasks = Bytes();
    // The extra value is the reference of the road where the list of names goes on.
    a.extraValue = static_cast<std::uint32_t>(secondRef);
    four.address = a;
    m_fourRoad = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, four));
    mapkit::ClassicRoad loop = four;
    loop.address->extraValue = static_cast<std::uint32_t>(net.roads.size() + 4);  // its own record, see below
    mapkit::ClassicRoad loopRoad = loop;
    const std::size_t before = net.roads.size();
    // A road's record need not start where its bytes do, so the bytes are laid out once to learn
    // the offset rb.record. The road's own reference is then the size of net.roads before it is
    // added plus that offset. Adding another road between taking before and the AddClassicRoad
    // call would make the loop point elsewhere.
    const mapkit::RoadBytes rb = mapkit::ClassicRoadBytes(loop);
    loopRoad.address->extraValue = static_cast<std::uint32_t>(before + rb.record);
    m_loopRoad = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, loopRoad));
    // A road whose first name goes west ("O", code 8) and whose second has
    // a code without a letter.
    mapkit::ClassicRoad directed;
    directed.names = {{m_main}, {m_rue}};
    directed.classByte = 0x00;
    directed.extension = 0x0D;
    directed.nibbles = {8, 13};
    directed.languages = {4, 4};
    m_directedRoad = static_cast<std::int32_t>(mapkit::AddClassicRoad(net, directed));
    m_map.net = net;
    m_map.net->addressOption = 1;
    m_map.net->addressGateBase = 15;
    ASSERT_EQ(m_open.Open(m_map), MDB_OK);
  }
  // UTF-16 text of an object.
  int Text(void* object, std::uint32_t kind, std::u16string* text, std::uint32_t options = 0,
           std::uint32_t size = 152) {
    // The filler is not zero, so a text that the reader fails to end or to write does not pass for
    // an empty one.
    std::string buffer(size, '\x55');
    // The size is in bytes: the usual 152 hold 76 units, which is 75 characters and the closing
    // zero.
    const int st = MDB_lbl_get_text(m_open.get(), object, kind, buffer.data(), size, options);
    const auto* units = reinterpret_cast<const char16_t*>(buffer.data());
    *text = std::u16string(units);
    return st;
  }
  // Reads a label reference as kind 5 and expects MDB_OK. Tests of another status need the
  // overload above, which returns it.
  std::u16string Text(std::int32_t label, std::uint32_t options = 0, std::uint32_t size = 152) {
    std::u16string text;
    EXPECT_EQ(Text(&label, 5, &text, options, size), MDB_OK);
    return text;
  }

  mapkit::Map m_map;
  mpltest::OpenMap m_open;
  std::uint32_t m_exit = 0, m_i95 = 0, m_main = 0, m_rue = 0, m_long = 0, m_accent = 0, m_tagged = 0,
                m_empty = 0;
  std::int32_t m_shieldRoad = 0, m_fourRoad = 0, m_loopRoad = 0, m_directedRoad = 0;
};

TEST_F(LabelText, LabelReferencesAndPostalCodes) {
  std::u16string text = u"?";
  std::int32_t label = 0;
  // Label 0 means no label and succeeds, while -1 is absent. Both must replace the old text with
  // an empty one.
  EXPECT_EQ(Text(&label, 5, &text), MDB_OK);
  EXPECT_EQ(text, u"");
  label = -1;
  EXPECT_EQ(Text(&label, 5, &text), MDB_ABSENT);
  EXPECT_EQ(text, u"");
  std::uint32_t number = 0;
  EXPECT_EQ(Text(&number, 6, &text), MDB_OK);
  EXPECT_EQ(text, u"");
  number = 2;
  EXPECT_EQ(Text(&number, 6, &text), MDB_OK);
  EXPECT_EQ(text, u"RUE");
  number = 3;
  EXPECT_EQ(Text(&number, 6, &text), MDB_ABSENT);
  EXPECT_EQ(Text(&label, 9, &text), MDB_OK);  // no such kind: no text
  EXPECT_EQ(text, u"");
  // The single byte 0xC9 of the label comes out as the one unit U+00C9.
  EXPECT_EQ(Text(static_cast<std::int32_t>(m_accent)), u"CAF\u00C9");
}

TEST_F(LabelText, ABufferOfTwentyBytesHoldsNineCharacters) {
  // Twenty bytes are ten UTF-16 units, one of them the closing zero. In narrow output a character
  // takes one byte, so six bytes hold five.
  EXPECT_EQ(Text(static_cast<std::int32_t>(m_long), 0, 20), u"ABCDEFGHI");
  std::int32_t label = static_cast<std::int32_t>(m_long);
  char narrow[6];
  ASSERT_EQ(MDB_lbl_get_text(m_open.get(), &label, 5, narrow, sizeof narrow, MDB_TXT_NARROW), MDB_OK);
  EXPECT_STREQ(narrow, "ABCDE");
  // Without a buffer only the record is completed.
  EXPECT_EQ(MDB_lbl_get_text(m_open.get(), &label, 5, nullptr, 0, 0), MDB_OK);
}

TEST_F(LabelText, ExitPrefixOfExitPoints) {
  MDB_point_type p{};
  p.type = 0x22;
  p.label = static_cast<std::int32_t>(m_exit);
  p.info = -1;
  std::u16string text;
  ASSERT_EQ(Text(&p, 4, &text), MDB_OK);
  // The prefix depends on the point's type: 0x22 gets it and 0x2C, with the same label, does not.
  // The short option leaves it out as well.
  EXPECT_EQ(text, u"EXIT 12");
  ASSERT_EQ(Text(&p, 4, &text, MDB_TXT_SHORT), MDB_OK);
  EXPECT_EQ(text, u"12");
  p.type = 0x2C;
  ASSERT_EQ(Text(&p, 4, &text), MDB_OK);
  EXPECT_EQ(text, u"12");
}

TEST_F(LabelText, ContourLinesWithoutIdentifierReadNoText) {
  MDB_uline_type line{};
  line.road_reference = -1;
  line.poly.type = 33;
  // The line does have a label with a text, so the empty result below shows that this text is held
  // back and not that it is missing.
  line.poly.label = m_main;
  std::u16string text = u"?";
  ASSERT_EQ(Text(&line, 2, &text), MDB_OK);
  EXPECT_EQ(text, u"");
  // Contour lines are named by the empty text.
  ASSERT_EQ(Text(&line, 2, &text, MDB_TXT_TYPE_NAME), MDB_OK);
  EXPECT_EQ(text, u"");
  // An installed provider names the type.
  MPL_SetTypeLabelProvider([](MDB_work_area_tag_type*, std::uint32_t kind, std::uint16_t type, std::uint8_t,
                              char* buffer, std::uint32_t size) -> std::uint16_t {
    // The provider is given the object kind 2 and the type 33, hence "T2/33". It writes narrow
    // text, which the caller still turns into UTF-16.
    std::snprintf(buffer, size, "T%u/%u", kind, type);
    return 1252;
  });
  ASSERT_EQ(Text(&line, 2, &text, MDB_TXT_TYPE_NAME), MDB_OK);
  // The provider is set without a work area and so is shared by all of them. It has to be taken
  // out again, or later tests that ask for type names would get this one.
  MPL_SetTypeLabelProvider(nullptr);
  EXPECT_EQ(text, u"T2/33");
}

TEST_F(LabelText, UnnamedObjectsAreNamedByTheirType) {
  struct Case {
    std::uint16_t type;
    std::uint8_t subtype;
    std::u16string text;
  };
  // Areas below the extended types are named without their subtype.
  const Case cases[] = {{0x3C, 0, u"Lake"}, {0x3C, 7, u"Lake"}, {0x81, 5, u"Bridge"}, {0x4A, 0, u"Unknown Area"}};
  for (const Case& c : cases) {
    MDB_poly_type area{};
    area.type = c.type;
    area.subtype = c.subtype;
    // This label exists but is empty, so it is the empty text, not a missing reference, that
    // brings in the type name. Without the option the text stays empty.
    area.label = m_empty;
    std::u16string text;
    ASSERT_EQ(Text(&area, 0, &text, MDB_TXT_TYPE_NAME), MDB_OK);
    EXPECT_EQ(text, c.text) << c.type;
    ASSERT_EQ(Text(&area, 0, &text), MDB_OK);
    EXPECT_EQ(text, u"");
  }
}

TEST_F(LabelText, RoadNamesInTheUsersLanguage) {
  // The language is tied to this object, so it has to live as long as the reads below. Code 2 is
  // the one the roads carry in their languages.
  const UserLanguage german(2);
  // A road item takes a leading shield name first.
  MDB_road_item_type item{0, m_shieldRoad, -1, 5, 0};
  std::u16string text;
  // The shield name in slot 0 wins over the German name in slot 1, although the user's language is
  // German.
  ASSERT_EQ(Text(&item, 3, &text, MDB_TXT_SHIELD), MDB_OK);
  EXPECT_EQ(text, u"I-95");
  EXPECT_EQ(item.label, -1);  // the record is not changed
  // A line that chooses among its road's names takes the plain German one.
  MDB_uline_type line{};
  line.road_reference = m_shieldRoad;
  line.poly.id = 0x30001;
  // The line brings no label of its own, so the text has to come from the names of its road.
  line.poly.label = 0xFFFFFFFF;
  line.poly.type = 5;
  ASSERT_EQ(Text(&line, 2, &text, MDB_TXT_ROAD_CHOICE), MDB_OK);
  EXPECT_EQ(text, u"MAIN ST");
  // Four French names continue in the address block's next record.
  std::int32_t ref = m_fourRoad, label = -1;
  std::uint32_t index = 9;
  // None of the four names is in language 2, so the search goes on in the next record and finds
  // MAIN ST in slot 1. The call also moves ref to that record, so label, index and ref belong
  // together afterwards.
  ASSERT_EQ(MDB_road_pick_label(m_open.get(), &ref, &label, &index, 1, 0), MDB_OK);
  EXPECT_EQ(label, static_cast<std::int32_t>(m_main));
  EXPECT_EQ(index, 1u);
  EXPECT_NE(ref, m_fourRoad);
  ref = m_fourRoad;
  ASSERT_EQ(MDB_road_pick_label(m_open.get(), &ref, &label, &index, 0, 0), MDB_OK);
  EXPECT_EQ(label, static_cast<std::int32_t>(m_rue));  // not followed: the first name
  // A road that continues with itself ends.
  ref = m_loopRoad;
  // The record names itself as its continuation. The search must stop there and fall back to the
  // first name.
  ASSERT_EQ(MDB_road_pick_label(m_open.get(), &ref, &label, &index, 1, 0), MDB_OK);
  EXPECT_EQ(label, static_cast<std::int32_t>(m_rue));
}

TEST_F(LabelText, PlainRoadNames) {
  // The answer depends on text, slot and nibble together. Nibble 2 passes for MAIN in slot 0 but
  // not in slot 1, and a 0x04 shield passes with nibble 5 but not with 0. A text such as "CR-12"
  // or "SH 3" is not plain even without a shield byte.
  struct Case {
    const char* text;
    std::uint32_t index;
    std::uint8_t nibble;
    bool plain;
  } cases[] = {{"MAIN", 0, 0, true},      {"MAIN", 0, 6, false},     {"MAIN", 1, 2, false},
               {"MAIN", 0, 2, true},      {"", 0, 0, false},         {"\x01" "95", 0, 0, true},
               {"\x01" "9-5", 0, 0, false}, {"\x04" "95", 0, 0, false}, {"\x04" "95", 0, 5, true},
               {"\x02" "66", 0, 0, false}, {"CR-12", 0, 0, false},   {"SH 3", 0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(MDB_road_name_is_plain(m_open.get(), c.text, c.index, c.nibble), c.plain) << c.text << ' ' << c.index;
}

TEST_F(LabelText, DirectionLetterAndMixedCase) {
  MDB_uline_type line{};
  line.road_reference = m_shieldRoad;
  line.poly.id = 0x30001;
  // The label decides which slot of the road counts: MAIN ST is slot 1, whose nibble 3 gives the
  // letter E.
  line.poly.label = m_main;
  line.poly.type = 5;
  std::u16string text;
  ASSERT_EQ(Text(&line, 2, &text, MDB_TXT_ROAD_DIRECTION), MDB_OK);
  EXPECT_EQ(text, u"MAIN ST E");
  ASSERT_EQ(Text(&line, 2, &text, MDB_TXT_ROAD_DIRECTION | MDB_TXT_MIXED_CASE), MDB_OK);
  // Mixed case turns "ST" into "St" but leaves the direction letter a capital.
  EXPECT_EQ(text, u"Main St E");
}

TEST_F(LabelText, RoadDirectionCallbackAppendsTheLetterOfItsSlot) {
  MDB_uline_type line{};
  line.road_reference = m_directedRoad;
  line.poly.label = m_main;
  // The road's slot is found by the line's label, and its nibble gives the letter. Nothing is
  // added for an empty text, a missing label or road, or a code without a letter. The length must
  // also be below size - 3: with ten bytes, seven characters are refused and six become "MAIN S
  // O".
  struct Case {
    std::uint32_t label;
    std::int32_t road;
    const char* text;
    std::uint32_t size;
    bool appended;
    const char* result;
  } cases[] = {
      {m_main, m_directedRoad, "MAIN ST", 16, true, "MAIN ST O"},  // code 8
      {m_rue, m_directedRoad, "RUE", 16, false, "RUE"},            // code 13 has no letter
      {m_main, m_directedRoad, "MAIN ST", 10, false, "MAIN ST"},   // length 7 = size - 3
      {m_main, m_directedRoad, "MAIN S", 10, true, "MAIN S O"},    // one shorter fits
      {m_main, m_directedRoad, "", 16, false, ""},
      {0xFFFFFFFFu, m_directedRoad, "MAIN ST", 16, false, "MAIN ST"},
      {m_main, -1, "MAIN ST", 16, false, "MAIN ST"},
  };
  for (const Case& c : cases) {
    line.poly.label = c.label;
    line.road_reference = c.road;
    // The array has 16 bytes in every case, while the call is told c.size, so the limit under test
    // is the size passed in.
    char text[16] = {};
    std::strcpy(text, c.text);
    EXPECT_EQ(MDB_append_road_direction(m_open.get(), &line, text, c.size), c.appended) << c.text << ' ' << c.size;
    // When the call returns false the text must be just as it was before.
    EXPECT_STREQ(text, c.result);
  }
}

TEST_F(LabelText, TaggedNarrowTextStartsWithItsLanguageByte) {
  std::int32_t label = static_cast<std::int32_t>(m_tagged);
  char narrow[16] = {};
  ASSERT_EQ(MDB_lbl_get_text(m_open.get(), &label, 5, narrow, sizeof narrow, MDB_TXT_TAGGED | MDB_TXT_NARROW),
            MDB_OK);
  // The two halves of the language value are joined in eights: 0x15 gives 1 * 8 + 5 = 13. The text
  // follows from the second byte on, and token 1, "Z", replaces the label's own "PLAIN".
  EXPECT_EQ(narrow[0], (0x15 >> 4) * 8 + 5);
  EXPECT_STREQ(narrow + 1, "Z");
}

TEST_F(LabelText, LanguageListsGiveOnlyNames) {
  // A list in the RGN data: size, header (own label French, entries follow),
  // German kind 2, then German kind 0 in a second list.
  const std::uint32_t germanOther = 0x42u | (2u << 22) | (2u << 24) | 0x80000000u;
  // An entry packs the label into its low bits, the kind from bit 22 and the language from bit 24.
  // The two entries differ just in label and kind, so the kind alone explains the different
  // results.
  const std::uint32_t germanName = 0x43u | (0u << 22) | (2u << 24) | 0x80000000u;
  // The size 5 counts the header byte and one entry of four bytes, but not the size number itself.
  Bytes lists = mapkit::Varnum(5) + mapkit::test::Hex("41");
  mapkit::Put(lists, lists.size(), germanOther, 4);
  const std::size_t second = lists.size();
  lists += mapkit::Varnum(5) + mapkit::test::Hex("41");
  mapkit::Put(lists, lists.size(), germanName, 4);
  mapkit::Map m = m_map;
  m.rgn.data = Bytes(16, '\0') + lists;
  ASSERT_EQ(m_open.Open(m), MDB_OK);
  // The list is named by its position in the file, which is known only after the map is open. The
  // 16 bytes in front of the lists are stepped over.
  const auto at = static_cast<std::int32_t>(m_open->rgn.data_offset + 16);
  const UserLanguage german(2);
  std::int32_t label = 0;
  std::uint32_t index = 9;
  ASSERT_EQ(MDB_lbl_select_language(m_open.get(), at, 0x10, &label, &index), MDB_OK);
  // The German entry of kind 2 is passed over, so the object's own label 0x10 stays, with index 0.
  EXPECT_EQ(label, 0x10);
  EXPECT_EQ(index, 0u);
  ASSERT_EQ(MDB_lbl_select_language(m_open.get(), at + static_cast<std::int32_t>(second), 0x10, &label, &index),
            MDB_OK);
  // Kind 0 is a name and matches the user's language. Its index is 1 because the own label counts
  // as 0.
  EXPECT_EQ(label, 0x43);
  EXPECT_EQ(index, 1u);
  // A list position of -1 means there is no list, and the given label is returned with MDB_OK.
  ASSERT_EQ(MDB_lbl_select_language(m_open.get(), -1, 0x10, &label, &index), MDB_OK);
  EXPECT_EQ(label, 0x10);
  std::uint8_t language = 0xFF;
  std::int32_t start = -1;
  std::uint32_t end = 0;
  ASSERT_EQ(MDB_lbl_lang_list_bounds(m_open.get(), at, &start, &end), MDB_OK);
  // The bounds leave out the size number, which takes one byte here: start is the header byte and
  // end lies five bytes further, just past the entry.
  EXPECT_EQ(start, at + 1);
  EXPECT_EQ(end, static_cast<std::uint32_t>(at + 1 + 5));
  ASSERT_EQ(MDB_lbl_object_language(m_open.get(), &language, start, end), MDB_OK);
  // The language comes back as the whole header byte, 0x41, with its upper bits still in place.
  EXPECT_EQ(language, 0x41);
}

}  // namespace
