#pragma once
// TYP files for the tests of the custom draw types: a sample with every
// kind of record, and the file opened from memory.

#include <string>

#include "mapkit/MapKitTyp.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A w x h icon of one colour (one bit a pixel, all 0).
inline mapkit::TypImage PlainIcon(std::uint8_t w, std::uint8_t h, std::uint32_t colour) {
  mapkit::TypImage icon;
  icon.width = w;
  icon.height = h;
  icon.day.palette = {colour};
  icon.day.bitmap = mapkit::Bytes(h * ((w + 7) / 8), '\0');
  return icon;
}

// 2 x 2, three colours at 2 bits a pixel: rows (0, 1) and (2, `last`).
inline mapkit::TypImage ThreeColourIcon(std::uint8_t last = 0) {
  mapkit::TypImage icon;
  icon.width = icon.height = 2;
  icon.day.palette = {kRed, kGreen, kBlue};
  icon.day.bitmap = std::string{'\x04', static_cast<char>(2 | (last << 2))};
  return icon;
}

// Labels: 0 "Lake" (neutral); 1 French, neutral, English, neutral; 2 French
// and German only; 3 no text.
// Areas: 0x3C/5 labelled 0 with a two-colour pattern, 0x81/1 plain.
// Lines: 0x4A/5 with a 2-row pattern, 0x20/0 without one.
// Points: 0x102/9 the three-colour icon labelled 1, 0x102/10 an icon whose
// index 3 is outside its palette, 0x103/1 colours per pixel, 0x2A/0 no icon.
// Symbol 7 in 8 x 8, 16 x 16 and 32 x 32. Three draw-order groups.
inline mapkit::Typ SampleTyp() {
  mapkit::Typ t;
  t.codePage = 1250;
  t.labels = {{{{0, "Lake"}}},
              {{{1, "Lac"}, {0, "Pond"}, {4, "Lake"}, {0, "Mere"}}},
              {{{1, "Etang"}, {2, "Teich"}}},
              {}};
  const std::vector<std::int32_t> refs = mapkit::TypLabelReferences(t.labels);
  mapkit::TypArea lake{0x3C, 5, refs[0], {0x101010, 0x202020}, {0x303030, 0x404040}, 2, {}};
  lake.pattern = std::string(128, '\0');
  lake.pattern[0] = '\x81';  // row 0: pixels 0 and 7
  mapkit::TypArea land{0x81, 1, -1, {0x505050, 0x606060}, {}, 0, std::string(128, '\xFF')};
  t.areas = {lake, land};
  mapkit::TypLine stream{0x4A, 5, refs[1], {0x111111, 0x222222}, {}, 2, {}};
  stream.pattern = std::string{'\x01', '\0', '\0', '\0', '\0', '\0', '\0', '\x80'};
  t.lines = {stream, {0x20, 0, -1, {0x333333, 0}, {}, 0, {}}};
  mapkit::TypPoint perPixel{0x103, 1, -1, {}};
  perPixel.icon = mapkit::TypImage{1, 2, 1, {}, {}};
  perPixel.icon->day.pixels = {0x123456, 0x654321};
  t.points = {{0x102, 9, refs[1], ThreeColourIcon()},
              {0x102, 10, -1, ThreeColourIcon(3)},
              perPixel,
              {0x2A, 0, refs[3], {}}};
  t.symbols = {{7, {PlainIcon(8, 8, kRed), PlainIcon(16, 16, kGreen), PlainIcon(32, 32, kBlue)}}};
  t.drawOrder = {{{0x01, 0}, {0x01, 0x06}}, {{0x3C, 0}}, {{0x50, 0x10}, {0x02, 0}}};
  return t;
}

// A TYP file read from memory through the engine.
class OpenTyp {
 public:
  explicit OpenTyp(const std::string& bytes) {
    m_files.Put("T.TYP", bytes);
    MDB_file_open(m_files.GetPlatform(), &m_typ.file, "T.TYP");
    m_status = MDB_typ_read_header(&m_typ);
  }
  ~OpenTyp() { MDB_typ_reset(&m_typ); }
  OpenTyp(const OpenTyp&) = delete;
  OpenTyp& operator=(const OpenTyp&) = delete;

  int status() const { return m_status; }
  const MDB_typ_info_type* get() const { return &m_typ; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_typ_info_type m_typ{};
  int m_status = MDB_FAIL;
};

}  // namespace mpltest
