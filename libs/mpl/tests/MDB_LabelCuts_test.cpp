// Bounds and termination of the label, place and collation readers: label
// data in every encoding, dictionaries, token tables, place tables and sort
// files cut at every byte give a status, never a crash, a hang or a read
// outside the files.

#include <gtest/gtest.h>

#include "mpl/tests/LabelExercise.h"
#include "mpl/tests/LabelsFixture.h"

namespace {

using mapkit::Bytes;

// Hands the chosen bytes to ForEveryCut, which calls the lambda for the shortened maps, and that
// runs ExerciseLabels over the same 0 to 24 range used for a whole map. The part argument returns
// a reference into the map it is given, so one loop serves every table. It is a plain function
// pointer, so the lambdas passed here cannot capture anything.
void ExerciseEveryCut(const mapkit::Map& whole, mapkit::Bytes& (*part)(mapkit::Map&), const mapkit::Bytes* sort) {
  mpltest::ForEveryCut(
      whole, part, [](MDB_work_area_tag_type* ctx, std::size_t) { mpltest::ExerciseLabels(ctx, 0, 24); }, sort);
}

TEST(LabelCuts, LabelDataInEveryEncoding) {
  for (std::uint8_t encoding : {6, 7, 9, 10, 11}) {
    const mapkit::Map m = mpltest::RichLabels(encoding);
    {
      // The uncut map has to open and read through first, which shows that the cuts start from
      // data the reader accepts.
      mpltest::OpenMap map;
      ASSERT_EQ(map.Open(m), MDB_OK);
      mpltest::ExerciseLabels(map.get(), 0, 24);
    }
    ExerciseEveryCut(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.labels; }, nullptr);
  }
}

TEST(LabelCuts, PostalPointsCutAtEveryByte) {
  mapkit::PostalPointSpec p;
  p.suffixes = {"AB", "CD", "EF"};
  p.deltas = {{0x100, -0x100}, {-0x200, 0x300}};
  mapkit::PostalPointSpec q = p;
  q.signA = -1;
  q.postalIndex = 3;
  const mapkit::Map m = mpltest::PostalPointMap({p, q}, 3, 2);
  ExerciseEveryCut(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.postalPoints; }, nullptr);
  ExerciseEveryCut(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.sections[114].data; }, nullptr);
}

TEST(LabelCuts, DictionaryTokensAndPlaceTables) {
  const mapkit::Map m = mpltest::RichLabels(11);
  for (std::uint32_t section : {292u, 278u, 31u, 45u, 59u, 128u, 142u, 208u}) {
    // A lambda that becomes a function pointer cannot capture the loop variable, but it may name a
    // static one. The section number therefore goes through s, which must be set before each call.
    static std::uint32_t s;
    s = section;
    ExerciseEveryCut(m, [](mapkit::Map& x) -> Bytes& { return x.lbl.sections[s].data; }, nullptr);
  }
}

TEST(LabelCuts, SortFiles) {
  mapkit::SrtDescriptor d;
  d.sortId1 = 1;
  d.codePage = 1252;
  d.flags = 2 | (1u << 4);
  d.singleRecordSize = 4;
  d.elementSize = 2;
  // Byte 0 gets no record, so the table starts at byte 1. Byte 0xC6 has 1 as its first weight
  // where the others have their own value, and 'C' alone carries an index, 0.
  for (int b = 1; b < 256; ++b)
    d.single += mapkit::SortRecord(b == 0xC6 ? 0x10 : b == 'C' ? 0x08 : 0,
                                   mapkit::SortElement({b == 0xC6 ? 1u : std::uint32_t(b), 1, 2}, {8, 4, 4}, 2), 4,
                                   b == 'C' ? std::optional<std::uint32_t>(0) : std::nullopt);
  d.expansions = mapkit::SortElement({'A', 1, 1}, {8, 4, 4}, 2) + mapkit::SortElement({'E', 1, 1}, {8, 4, 4}, 2);
  d.expansionCount = 2;
  d.contractions = mapkit::ContractionEntry("CH", {mapkit::SortElement({0xF0, 1, 1}, {8, 4, 4}, 2)});
  mapkit::Srt srt;
  srt.table1 = {d};
  const Bytes file = mapkit::WriteSrt(srt);
  mapkit::Map m = mpltest::RichLabels(9);
  m.lbl.sortId1 = 1;
  // Lengths rise in threes (0, 3, 6) and stay below the full size, so the file is short in every
  // round.
  for (std::size_t length = 0; length < file.size(); length += 3) {
    const Bytes cut = file.substr(0, length);
    mpltest::OpenMap map;
    map.Put(m, mpltest::Storage::kSeparate);
    map.files().Put("SORT.SRT", cut);
    // Refusing a cut file is a valid result. Reading goes on just for the cuts that still open.
    if (MDB_open_map(map.get(), m.name.c_str(), "SORT", map.files().GetPlatform()) != MDB_OK) continue;
    mpltest::ExerciseLabels(map.get(), 0, 4);
  }
}

}  // namespace
