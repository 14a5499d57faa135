// Label texts to UTF-16 (MDB_lbl_get_text) over every label of a generated
// LBL subfile of 100,000 labels, in encodings 6, 9 and 11 (prefix-coded with
// a word dictionary): labels per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitNetwork.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

constexpr int kLabels = 100000;

// Builds and opens one map whose label data holds all generated labels. The refs list keeps what
// is needed to ask for each label again, in the order of creation.
struct LabelTile {
  mpl::MemoryFiles_t files;
  MDB_work_area_tag_type ctx;
  std::vector<std::int32_t> refs;
  bool ok = false;

  explicit LabelTile(std::uint8_t encoding) {
    static const char* const kWords[] = {"MAIN", "HIGH", "PARK", "LAKE", "MILL", "CHURCH", "STATION", "OAK"};
    static const char* const kKinds[] = {"ST", "RD", "AVE", "LN", "WAY", "DR"};
    // The labels are coded with the same table that is stored in the map further down; if the two
    // differed, encoding 11 would not decode to the original text.
    const mapkit::Encoder flat(mapkit::FlatCodeTable(8));
    mapkit::LabelData data;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> dictionary;
    // Only encoding 11 uses a dictionary. Each word is itself stored as a coded label, and codes
    // 0x80 to 0x87 stand for the eight words.
    if (encoding == 11)
      for (std::uint8_t w = 0; w < 8; ++w)
        dictionary.push_back({static_cast<std::uint8_t>(0x80 + w), 0x800000 | data.Add(mapkit::CodedLabel(kWords[w], flat))});
    // A fixed seed gives the same sequence of words and numbers in each run and for each encoding,
    // so the rates can be compared.
    std::uint32_t state = 12345;
    for (int i = 0; i < kLabels; ++i) {
      state = state * 1664525u + 1013904223u;
      // Different bits pick word, kind and number. The first state is 87628868, which gives w = 4,
      // k = 5 and n = 84, so the label is "MILL DR 84".
      const std::uint32_t w = (state >> 8) % 8, k = (state >> 16) % 6, n = (state >> 20) % 900 + 1;
      std::string text;
      // Here the word is a single byte, 0x84 for "MILL", which the reader has to expand through
      // the dictionary.
      if (encoding == 11)
        text = std::string(1, static_cast<char>(0x80 + w)) + " " + kKinds[k] + " " + std::to_string(n);
      else
        text = std::string(kWords[w]) + " " + kKinds[k] + " " + std::to_string(n);
      const mapkit::Bytes bytes = encoding == 6   ? mapkit::SixBitLabel(text)
                                  : encoding == 9 ? mapkit::EightBitLabel(text)
                                                  : mapkit::CodedLabel(text, flat);
      refs.push_back(static_cast<std::int32_t>(data.Add(bytes)));
    }
    mapkit::Map m = mapkit::SmallMap();
    m.lbl.encoding = encoding;
    m.lbl.labels = data.bytes();
    m.rgn.common.headerLength = 125;
    m.rgn.fifth = mapkit::CodeTableBlock(mapkit::FlatCodeTable(8));
    if (encoding == 11) {
      m.lbl.common.headerLength = 306;
      m.lbl.sections[292] = {mapkit::WordDictionary(dictionary, 3), 3, std::nullopt};
    }
    for (auto& [name, bytes] : mapkit::SeparateFiles(m)) files.Put(name, bytes);
    MDB_init_map_ctx(&ctx);
    ok = MDB_open_map(&ctx, m.name.c_str(), nullptr, files.GetPlatform()) == MDB_OK;
  }
  // Closes the map before files is destroyed, since members go only after the destructor body.
  ~LabelTile() { MDB_close_map(&ctx); }
};

void BM_LabelTextToUtf16(benchmark::State& state) {
  LabelTile tile(static_cast<std::uint8_t>(state.range(0)));
  if (!tile.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  // The size is passed in bytes, 128 here. The longest label, such as "STATION AVE 900", has 15
  // characters and fits with its terminator.
  char16_t text[64];
  for (auto _ : state)
    for (std::int32_t ref : tile.refs) {
      // The call takes a writable pointer, so it gets a copy and the stored references stay
      // unchanged for the next iteration.
      std::int32_t label = ref;
      if (MDB_lbl_get_text(&tile.ctx, &label, 5, text, sizeof text, 0) != MDB_OK) {
        state.SkipWithError("a label does not read");
        // Returning leaves both loops at once; the map is closed by the destructor of tile.
        return;
      }
      benchmark::DoNotOptimize(text[0]);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tile.refs.size()));
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * tile.refs.size()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LabelTextToUtf16)->ArgName("encoding")->Arg(6)->Arg(9)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace
