/*
 * Checks the screenshot code from the inside out: first the table of product formats, then the
 * assembler that turns records into a bitmap, and last the worker that drives it against a
 * simulated unit. Small helpers build the header and data records byte by byte. An assembler needs
 * its header before pixel or palette records and is asked for the bitmap at the end. The palettes
 * sent by a unit are shared by all assemblers, so the tests that touch them reset them before and
 * after.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bio/BIO_ScreenShot.h"
#include "bio/BIO_Workers.h"
#include "bio/tests/BIO_TestSupport.h"
#include "devsim/DevSimPictures.h"
#include "devsim/DevSimSerial.h"
#include "iol/IOL_Exception.h"
#include "iou/tests/IOU_UsbRig.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_ResourceString.h"

namespace {

using biotest::Bytes;

// The first product of the table in a combination.
std::uint16_t ProductWith(std::uint32_t kind, std::uint8_t bits, bio::ScreenPalette_t palette, std::uint32_t transform) {
  for (const auto& [id, format] : bio::GetScreenShotFormats())
    if (format.headerKind == kind && format.bitsPerPixel == bits && format.palette == palette &&
        format.transform == transform)
      return id;
  // Fails the test without leaving it, since a function that returns a value cannot use the fatal
  // assertions.
  ADD_FAILURE() << "no product in that combination";
  return 0;
}

// Eight little-endian 16-bit fields, 16 bytes in all; the third and fourth are left 0.
Bytes Header16(std::uint16_t transpose, std::uint16_t flip, std::uint16_t stride, std::uint16_t bits,
               std::uint16_t pixels, std::uint16_t rows) {
  Bytes out;
  for (std::uint16_t v : {transpose, flip, std::uint16_t(0), std::uint16_t(0), stride, bits, pixels, rows})
    out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  return out;
}

// Two flag bytes, two zero bytes, four 32-bit numbers and a 16-byte value map: 4 + 16 + 16 = 36
// bytes.
Bytes Header36(std::uint8_t transpose, std::uint8_t flip, std::uint32_t stride, std::uint32_t bits,
               std::uint32_t pixels, std::uint32_t rows, const Bytes& valueMap = Bytes(16, 0)) {
  Bytes out{transpose, flip, 0, 0};
  for (std::uint32_t v : {stride, bits, pixels, rows}) {
    const Bytes le = biotest::Le32(v);
    out.insert(out.end(), le.begin(), le.end());
  }
  out.insert(out.end(), valueMap.begin(), valueMap.end());
  return out;
}

// Puts a record together from a little-endian tag, an optional 32-bit offset and the remaining
// bytes. The tests give the tag 2 bytes for header kind 0 and 4 bytes for the others. Tag 0 is a
// header, 1 pixels and 2 palette colours; headers have no offset.
iol::Frame_t Record(unsigned tagWidth, std::uint32_t tag, const Bytes& rest, std::optional<std::uint32_t> offset = {}) {
  Bytes data;
  for (unsigned n = 0; n < tagWidth; ++n) data.push_back(static_cast<std::uint8_t>(tag >> (8 * n)));
  if (offset) {
    const Bytes le = biotest::Le32(*offset);
    data.insert(data.end(), le.begin(), le.end());
  }
  data.insert(data.end(), rest.begin(), rest.end());
  return iol::Frame_t(69, data);
}

std::size_t CountOf(std::uint32_t kind, std::uint8_t bits, bio::ScreenPalette_t palette, std::uint32_t transform) {
  std::size_t count = 0;
  for (const auto& [id, format] : bio::GetScreenShotFormats())
    count += format.headerKind == kind && format.bitsPerPixel == bits && format.palette == palette &&
             format.transform == transform;
  return count;
}

TEST(ScreenShotFormats, TheTableHolds109ProductsInThirteenCombinations) {
  using enum bio::ScreenPalette_t;
  const auto& formats = bio::GetScreenShotFormats();
  ASSERT_EQ(109u, formats.size());
  EXPECT_GE(formats.begin()->first, 48);
  EXPECT_LE(formats.rbegin()->first, 365);
  struct Case {
    std::uint32_t kind;
    std::uint8_t bits;
    bio::ScreenPalette_t palette;
    std::uint32_t transform;
    std::size_t count;
  };
  // The thirteen counts add up to 109, the size of the table, so no product can lie outside these
  // combinations.
  for (const Case& c : {Case{0, 2, Grey, 0, 16}, Case{0, 1, Mono, 5, 21}, Case{0, 1, Mono, 0, 1}, Case{1, 2, Grey, 0, 1},
                        Case{1, 2, Grey, 1, 1}, Case{0, 4, Custom, 0, 2}, Case{2, 4, Standard, 0, 42},
                        Case{2, 4, Standard, 6, 3}, Case{3, 4, UnitA, 0, 3}, Case{3, 4, UnitA, 2, 1},
                        Case{3, 4, UnitA, 3, 1}, Case{3, 4, UnitA, 4, 2}, Case{3, 8, UnitB, 0, 15}})
    EXPECT_EQ(c.count, CountOf(c.kind, c.bits, c.palette, c.transform)) << c.kind << " " << int{c.bits};
  // 47 is just below the lowest id. The worker test further down uses it as the unknown product.
  EXPECT_EQ(nullptr, bio::FindScreenShotFormat(47));
  // Entries are blue, green, red and a zero. The greys run from white at index 0 to black at index
  // 3.
  EXPECT_EQ((Bytes{255, 255, 255, 0, 192, 192, 192, 0, 128, 128, 128, 0, 0, 0, 0, 0}), bio::GetScreenPalette(Grey));
  // Entry 1 is 0, 0, 128, a dark red, which settles that blue comes first.
  const Bytes standard = bio::GetScreenPalette(Standard);
  EXPECT_EQ((Bytes{0, 0, 128, 0}), Bytes(standard.begin() + 4, standard.begin() + 8));
}

TEST(ScreenShotAssembly, TransposeZeroFlipOneIsUprightWithRawRowZeroOnTop) {
  const bio::ScreenShotFormat_t format = *bio::FindScreenShotFormat(ProductWith(0, 2, bio::ScreenPalette_t::Grey, 0));
  bio::ScreenShotAssembler_t shot(format);
  // Neither flag but flip, a stride of 4 bytes, 2 bits a pixel, 4 pixels a row and 2 rows: the
  // buffer is 4 * 2 = 8 bytes.
  shot.TakeHeader(Record(2, 0, Header16(0, 1, 4, 2, 4, 2)));
  EXPECT_EQ(8u, shot.GetBufferSize());
  // Raw row 0: 0 1 2 3, row 1: 3 3 0 0 (least significant bits first).
  std::size_t pixelBytes = 0;
  EXPECT_FALSE(shot.TakeRecord(Record(2, 1, {0xE4, 0, 0, 0}, 0), &pixelBytes));
  EXPECT_EQ(4u, pixelBytes);
  EXPECT_FALSE(shot.TakeRecord(Record(2, 7, {1, 2, 3})));  // another tag: ignored
  // The second four bytes, placed at offset 4, fill the buffer, and the result turns true to say
  // that the picture is complete.
  EXPECT_TRUE(shot.TakeRecord(Record(2, 1, {0x0F, 0, 0, 0}, 4)));
  Bytes information, pixels;
  shot.Finish(information, pixels);
  // Two bits become a 4-bit bitmap, but the table holds just the four colours in use. The count at
  // byte 32 says so, and a reader needs it to find the table's end.
  ASSERT_EQ(40u + 16u, information.size());
  EXPECT_EQ(4u, biotest::ReadLe32(information, 4));
  EXPECT_EQ(2u, biotest::ReadLe32(information, 8));
  EXPECT_EQ(4, information[14]);
  EXPECT_EQ(4u, biotest::ReadLe32(information, 32));
  // Stored bottom-up: raw row 1 first, raw row 0 on top.
  EXPECT_EQ((Bytes{0x33, 0x00, 0, 0, 0x01, 0x23, 0, 0}), pixels);
}

TEST(ScreenShotAssembly, TheFourFlagCombinationsPlaceTheRawPixels) {
  struct Case {
    std::uint16_t transpose, flip;
    Bytes stored;  // bottom row first, one byte a pixel of 8 bits, rows of 4 bytes
  };
  // Raw (8 bits): row 0: 1 2 3, row 1: 4 5 6.
  const std::uint16_t product = ProductWith(3, 8, bio::ScreenPalette_t::UnitB, 0);
  // Read from the top, 0/0 is a half turn, 0/1 upright, 1/0 a quarter turn anticlockwise and 1/1 a
  // quarter turn clockwise. For 1/0 the top row is 3 6, the last raw column, and it is stored
  // last.
  for (const Case& c : {Case{0, 0, {3, 2, 1, 0, 6, 5, 4, 0}}, Case{0, 1, {4, 5, 6, 0, 1, 2, 3, 0}},
                        Case{1, 0, {1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0}},
                        Case{1, 1, {6, 3, 0, 0, 5, 2, 0, 0, 4, 1, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.transpose << c.flip);
    bio::ScreenShotAssembler_t shot(*bio::FindScreenShotFormat(product));
    // The raw rows are 3 bytes with no padding, while the bitmap's rows are padded to 4, so the
    // rows cannot be copied as one block.
    shot.TakeHeader(Record(4, 0, Header36(static_cast<std::uint8_t>(c.transpose), static_cast<std::uint8_t>(c.flip), 3, 8, 3, 2)));
    EXPECT_TRUE(shot.TakeRecord(Record(4, 1, {1, 2, 3, 4, 5, 6}, 0)));
    Bytes information, pixels;
    shot.Finish(information, pixels);
    EXPECT_EQ(40u + 1024u, information.size());
    EXPECT_EQ(c.stored, pixels);
  }
}

TEST(ScreenShotAssembly, UnitPaletteRecordsColourThisAndLaterShotsOfProductsSharingThePalette) {
  // The unit's palettes outlive an assembler, so colours left by an earlier test would otherwise
  // show here.
  bio::ResetUnitPalettes();
  const std::uint16_t first = ProductWith(3, 4, bio::ScreenPalette_t::UnitA, 0);
  const std::uint16_t second = ProductWith(3, 4, bio::ScreenPalette_t::UnitA, 2);
  bio::ScreenShotAssembler_t shot(*bio::FindScreenShotFormat(first));
  shot.TakeHeader(Record(4, 0, Header36(0, 1, 4, 4, 2, 1)));
  // Blue, green, red of entries 0 and 1, then entry 2 from a second record.
  shot.TakeRecord(Record(4, 2, {10, 20, 30, 40, 50, 60}, 0));
  // The offset field is 0 again, yet the colour lands in entry 2: palette records continue behind
  // the entries this shot has received.
  shot.TakeRecord(Record(4, 2, {70, 80, 90}, 0));
  // The lower half of a raw byte is the left pixel, so 0x21 reads as 1, 2.
  EXPECT_TRUE(shot.TakeRecord(Record(4, 1, {0x21, 0, 0, 0}, 0)));
  Bytes information, pixels;
  shot.Finish(information, pixels);
  ASSERT_EQ(104u, information.size());
  // The 4-bit screen is stored with 8 bits a pixel and a table of 16 entries: 40 + 64 = 104 bytes.
  EXPECT_EQ(8, information[14]);
  EXPECT_EQ(16u, biotest::ReadLe32(information, 32));
  EXPECT_EQ((Bytes{10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 0, 0, 0, 0}), Bytes(information.begin() + 40, information.begin() + 56));
  EXPECT_EQ((Bytes{1, 2, 0, 0}), pixels);

  bio::ScreenShotAssembler_t later(*bio::FindScreenShotFormat(second));
  later.TakeHeader(Record(4, 0, Header36(0, 1, 4, 4, 2, 1)));
  // No palette record is sent to this assembler, so its colours can come from the earlier shot
  // alone.
  EXPECT_TRUE(later.TakeRecord(Record(4, 1, {0x12, 0, 0, 0}, 0)));
  Bytes laterInformation, laterPixels;
  later.Finish(laterInformation, laterPixels);
  EXPECT_EQ(Bytes(information.begin() + 40, information.end()), Bytes(laterInformation.begin() + 40, laterInformation.end()));
  // Transform 2 swapped the halves back.
  EXPECT_EQ((Bytes{1, 2, 0, 0}), laterPixels);

  // The constant palettes take nothing.
  const std::vector<std::uint8_t> standard = bio::GetScreenPalette(bio::ScreenPalette_t::Standard);
  bio::ScreenShotAssembler_t constant(*bio::FindScreenShotFormat(ProductWith(2, 4, bio::ScreenPalette_t::Standard, 0)));
  constant.TakeHeader(Record(4, 0, Header36(0, 1, 4, 4, 2, 1)));
  // A palette record is accepted without an error, but a product with a constant palette must not
  // pass it on.
  constant.TakeRecord(Record(4, 2, {1, 2, 3}, 0));
  EXPECT_EQ(standard, bio::GetScreenPalette(bio::ScreenPalette_t::Standard));
  bio::ResetUnitPalettes();
}

TEST(ScreenShotAssembly, EachTransformGivesItsBytes) {
  struct Case {
    std::uint32_t transform;
    Bytes in, out;
  };
  // The bytes run from 1 to 32, so none is 0 beforehand and each cleared one can be recognised.
  Bytes long32(32);
  for (std::size_t n = 0; n < long32.size(); ++n) long32[n] = static_cast<std::uint8_t>(n + 1);
  Bytes cleared = long32;
  std::fill(cleared.begin() + 4, cleared.end(), 0);
  // Transform 1 puts the bytes at even positions before those at odd ones. 2 swaps the halves of
  // each byte. 3 keeps the first 4 of these 32 bytes. 5 reverses the bits in each byte, and 6
  // reverses the order of the bytes as well, so the last input byte 0x0F comes out first as 0xF0.
  // 0 changes nothing.
  for (const Case& c : {Case{1, {1, 2, 3, 4, 5, 6}, {1, 3, 5, 2, 4, 6}}, Case{2, {0x12, 0xAB}, {0x21, 0xBA}},
                        Case{3, long32, cleared}, Case{5, {0x01, 0x80, 0x0F}, {0x80, 0x01, 0xF0}},
                        Case{6, {0x01, 0x03, 0x0F}, {0xF0, 0xC0, 0x80}}, Case{0, {9, 8}, {9, 8}}}) {
    SCOPED_TRACE(c.transform);
    Bytes buffer = c.in;
    bio::ApplyScreenTransform(c.transform, buffer, iol::Frame_t(69));
    EXPECT_EQ(c.out, buffer);
  }
  // The crop: rows 19 to 252 of 204 bytes, bytes 42 to 201 of each with
  // swapped halves, each after 44 zero bytes.
  Bytes screen(256 * 204);
  // A slip of one column changes the value by 1 and a slip of one row by 7, so a crop taken from
  // the wrong place is noticed.
  for (std::size_t row = 0; row < 256; ++row)
    for (std::size_t column = 0; column < 204; ++column)
      screen[row * 204 + column] = static_cast<std::uint8_t>(row * 7 + column);
  Bytes crop = screen;
  bio::ApplyScreenTransform(4, crop, iol::Frame_t(69));
  ASSERT_EQ(screen.size(), crop.size());
  auto swapped = [](std::uint8_t b) { return static_cast<std::uint8_t>(b << 4 | b >> 4); };
  EXPECT_EQ(Bytes(44, 0), Bytes(crop.begin(), crop.begin() + 44));
  EXPECT_EQ(swapped(screen[19 * 204 + 42]), crop[44]);
  // Columns 42 to 201 are 160 bytes, and 44 + 160 = 204 fills the row exactly.
  EXPECT_EQ(swapped(screen[19 * 204 + 201]), crop[44 + 159]);
  EXPECT_EQ(0, crop[204 + 43]);
  EXPECT_EQ(swapped(screen[20 * 204 + 42]), crop[204 + 44]);
  // Source row 252 becomes row 252 - 19 = 233, the last of 234 rows. The 22 rows below it must be
  // zero.
  EXPECT_EQ(swapped(screen[252 * 204 + 201]), crop[233 * 204 + 203]);
  EXPECT_EQ(Bytes(screen.size() - 234 * 204, 0), Bytes(crop.begin() + 234 * 204, crop.end()));

  // One byte less than the crop needs: it is refused before anything is moved, as the unchanged
  // buffer shows.
  Bytes small(256 * 204 - 1, 1);
  EXPECT_THROW(bio::ApplyScreenTransform(4, small, iol::Frame_t(69)), iol::BadFrame_t);
  EXPECT_EQ(Bytes(256 * 204 - 1, 1), small);
}

TEST(ScreenShotAssembly, RecordsThatReachPastTheirBoundsAreBadFramesAndWriteNothing) {
  bio::ResetUnitPalettes();
  const bio::ScreenShotFormat_t unitA = *bio::FindScreenShotFormat(ProductWith(3, 4, bio::ScreenPalette_t::UnitA, 0));
  const bio::ScreenShotFormat_t mapped = *bio::FindScreenShotFormat(ProductWith(2, 4, bio::ScreenPalette_t::Standard, 0));
  const bio::ScreenShotFormat_t kind0 = *bio::FindScreenShotFormat(ProductWith(0, 2, bio::ScreenPalette_t::Grey, 0));
  {
    bio::ScreenShotAssembler_t shot(kind0);
    Bytes longer = Header16(0, 1, 4, 2, 4, 2);
    longer.push_back(0);
    EXPECT_THROW(shot.TakeHeader(Record(2, 0, longer)), iol::BadFrame_t);
    EXPECT_THROW(shot.TakeHeader(Record(2, 3, Header16(0, 1, 4, 2, 4, 2))), iol::BadFrame_t);
    EXPECT_THROW(shot.TakeHeader(iol::Frame_t(69)), iol::BadFrame_t);
    EXPECT_THROW(shot.TakeHeader(Record(2, 0, Header16(2, 1, 4, 2, 4, 2))), iol::BadFrame_t);
    // Eight pixels of 2 bits need 2 bytes, but the stride says 1.
    EXPECT_THROW(shot.TakeHeader(Record(2, 0, Header16(0, 1, 1, 2, 8, 2))), iol::BadFrame_t);  // rows too short
    EXPECT_THROW(shot.TakeHeader(Record(2, 0, Header16(0, 1, 65535, 8, 4, 65535))), iol::BadFrame_t);  // 4 GiB
    // A short header leaves the fields it does not reach 0.
    const Bytes header = Header16(0, 1, 4, 2, 4, 2);
    // Twelve bytes reach as far as the bits field. Pixels and rows stay 0, so the buffer is empty,
    // while flip has been read. The refused headers above do not stop the assembler from taking
    // this one.
    shot.TakeHeader(Record(2, 0, Bytes(header.begin(), header.begin() + 12)));
    EXPECT_EQ(0u, shot.GetBufferSize());
    EXPECT_EQ(1u, shot.GetHeader().flip);
  }
  {
    bio::ScreenShotAssembler_t shot(unitA);
    shot.TakeHeader(Record(4, 0, Header36(0, 1, 4, 4, 2, 2)));
    // The buffer is 4 * 2 = 8 bytes, and three bytes from offset 6 would end at 9.
    EXPECT_THROW(shot.TakeRecord(Record(4, 1, {1, 2, 3}, 6)), iol::BadFrame_t);
    // In 32 bits this offset plus one byte wraps round to 0, so a plain sum compared with the size
    // would let it through.
    EXPECT_THROW(shot.TakeRecord(Record(4, 1, {1}, 0xFFFFFFFFu)), iol::BadFrame_t);
    EXPECT_THROW(shot.TakeRecord(Record(4, 1, {})), iol::BadFrame_t);  // no offset
    // Colours come in threes, so two bytes are no whole entry. The next line has 17 entries for a
    // palette of 16.
    EXPECT_THROW(shot.TakeRecord(Record(4, 2, {1, 2}, 0)), iol::BadFrame_t);
    EXPECT_THROW(shot.TakeRecord(Record(4, 2, Bytes(17 * 3, 9), 0)), iol::BadFrame_t);
    // Fifteen entries fit. The two that follow would make 17, and the record is refused as a whole
    // although its first colour still had room.
    shot.TakeRecord(Record(4, 2, Bytes(15 * 3, 9), 0));
    EXPECT_THROW(shot.TakeRecord(Record(4, 2, Bytes(2 * 3, 9), 0)), iol::BadFrame_t);
    // The fifteen accepted entries are blanked out before comparing, which leaves entry 15: it
    // must still be 0, so the refused record wrote nothing.
    EXPECT_EQ(Bytes(16 * 4, 0), [] {
      Bytes quads = bio::GetScreenPalette(bio::ScreenPalette_t::UnitA);
      std::fill(quads.begin(), quads.begin() + 15 * 4, 0);
      return quads;
    }());
  }
  {
    // Raw value 16 of an 8-bit screen has no entry in the value map.
    Bytes valueMap(16);
    // The map turns each raw value round: 3 becomes 12 and 15 becomes 0.
    for (std::size_t n = 0; n < 16; ++n) valueMap[n] = static_cast<std::uint8_t>(15 - n);
    bio::ScreenShotAssembler_t shot(mapped);
    shot.TakeHeader(Record(4, 0, Header36(0, 1, 4, 8, 2, 1, valueMap)));
    // The record itself is within bounds and completes the picture. The value 16 is found when
    // Finish looks it up, and the pixels passed in must then keep their marker.
    EXPECT_TRUE(shot.TakeRecord(Record(4, 1, {3, 16, 0, 0}, 0)));
    Bytes information{7}, pixels{7};
    EXPECT_THROW(shot.Finish(information, pixels), iol::BadFrame_t);
    EXPECT_EQ(Bytes{7}, pixels);
    bio::ScreenShotAssembler_t good(mapped);
    good.TakeHeader(Record(4, 0, Header36(0, 1, 4, 8, 2, 1, valueMap)));
    EXPECT_TRUE(good.TakeRecord(Record(4, 1, {3, 15, 0, 0}, 0)));
    good.Finish(information, pixels);
    EXPECT_EQ((Bytes{12, 0, 0, 0}), pixels);
  }
  bio::ResetUnitPalettes();
}

// The screenshot worker on a unit of devsim.
struct ShotRun_t {
  biotest::Recorder_t ui;
  // Two different markers, so a test can tell that the worker left a vector alone.
  Bytes information{1}, pixels{2};
  win::Event_t stop{true, false};

  // The worker fills the vectors through pointers. They are members and not locals, so the tests
  // can still look at them after the run.
  void Run(const bio::UnitAddress_t& address) {
    bio::ScreenShotParams_t params;
    params.address = address;
    params.information = &information;
    params.pixels = &pixels;
    bio::GpsScreenShotThreadProc(params, ui.Ui(), stop);
  }
  std::wstring Text(unsigned id) const { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
};

// A serial unit of devsim on a pseudo-terminal.
struct SerialUnit_t {
  explicit SerialUnit_t(const devsim::Profile& profile) : receiver(profile, log, faults), device(receiver, log, faults) {
    std::string error;
    started = device.Start(&error);
    // A constructor cannot use the fatal assertions, so the result is also kept in started, which
    // the tests assert before they go on.
    EXPECT_TRUE(started) << error;
  }
  // The device is stopped while the receiver, faults and log it works with still exist.
  ~SerialUnit_t() { device.Stop(); }
  bio::UnitAddress_t Address(std::uint32_t rate) const {
    bio::UnitAddress_t address;
    address.portName = std::wstring(device.SlavePath().begin(), device.SlavePath().end());
    address.baudRate = rate;
    return address;
  }

  // The order of these members matters: receiver is built from log and faults, and device from
  // receiver. They are destroyed in the opposite order.
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver;
  devsim::SerialDevice device;
  bool started = false;
};

devsim::ScreenShotScript KindZeroScript() {
  devsim::ScreenShotScript script;
  script.headerKind = 0;
  const Bytes header = Header16(0, 1, 4, 2, 4, 2);
  script.header.assign(header.begin(), header.end());
  // The length is given because the bytes contain zeros, at which a plain literal would end. It is
  // the same screen as in the first assembly test.
  script.pixels = std::string("\xE4\x00\x00\x00\x0F\x00\x00\x00", 8);
  // Three bytes at a time do not divide the 4-byte rows evenly, so a record may run across the end
  // of a row.
  script.recordSize = 3;
  return script;
}

TEST(ScreenShotWorker, AUsbUnitsScreenFillsBothVectorsWithCancelOffAndEndsDone) {
  ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(ProductWith(0, 2, bio::ScreenPalette_t::Grey, 0), KindZeroScript(), true));
  ShotRun_t run;
  bio::UnitAddress_t address;
  address.usbPath = L"usb:1-1";
  run.Run(address);
  EXPECT_EQ((Bytes{0x33, 0x00, 0, 0, 0x01, 0x23, 0, 0}), run.pixels);
  // 40 header bytes and four colours of 4 bytes.
  EXPECT_EQ(56u, run.information.size());
  EXPECT_TRUE(run.ui.Messages().empty());
  EXPECT_TRUE(run.ui.Has(L"disable cancel"));
  EXPECT_TRUE(run.ui.Has(L"text 5883 " + run.Text(bio::kIdsReceivingScreen)));
  ASSERT_GE(run.ui.calls.size(), 2u);
  EXPECT_EQ(L"done", run.ui.calls[run.ui.calls.size() - 2]);
  EXPECT_EQ(L"close", run.ui.calls.back());
  EXPECT_EQ(100, run.ui.positions.back());
}

TEST(ScreenShotWorker, AnUnknownProductShows8600AndSendsNoCommand) {
  ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(47, KindZeroScript(), true));
  ShotRun_t run;
  bio::UnitAddress_t address;
  address.usbPath = L"usb:1-1";
  run.Run(address);
  EXPECT_EQ((std::vector<std::wstring>{L"message 0 " + run.Text(bio::kIdsNoScreenShots)}), run.ui.Messages());
  EXPECT_EQ(L"close", run.ui.calls.back());
  EXPECT_FALSE(run.ui.Has(L"done"));
  EXPECT_EQ(Bytes{2}, run.pixels);
  // Leaves time for a late packet to arrive, so that the empty result below means that none was
  // sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(rig.log.Select([](const devsim::LogEntry& e) {
                  return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == 10;
                }).empty());
}

TEST(ScreenShotWorker, AUnitThatStopsSendingEndsWith8603OnUsbAnd8604OnSerial) {
  devsim::ScreenShotScript script = KindZeroScript();
  // The same stalling script runs over both links, so the difference in the message comes from the
  // kind of link alone.
  script.stallAfter = 3;
  const std::uint16_t product = ProductWith(0, 2, bio::ScreenPalette_t::Grey, 0);
  {
    ioutest::UsbRig_t rig(devsim::ScreenShotUnitProfile(product, script, true));
    ShotRun_t run;
    bio::UnitAddress_t address;
    address.usbPath = L"usb:1-1";
    run.Run(address);
    EXPECT_EQ((std::vector<std::wstring>{L"message 0 " + run.Text(bio::kIdsUsbTimeout)}), run.ui.Messages());
    EXPECT_EQ(L"close", run.ui.calls.back());
    // A picture that is cut off must not reach the caller's vectors.
    EXPECT_EQ(Bytes{1}, run.information);
  }
  {
    SerialUnit_t unit(devsim::ScreenShotUnitProfile(product, script, false));
    ASSERT_TRUE(unit.started);
    ShotRun_t run;
    run.Run(unit.Address(9600));
    EXPECT_EQ((std::vector<std::wstring>{L"message 0 " + run.Text(bio::kIdsSerialTimeout)}), run.ui.Messages());
    EXPECT_EQ(L"close", run.ui.calls.back());
  }
}

TEST(ScreenShotWorker, ASerialUnitRunsAtTheGivenRateAndIsBackAt9600Afterwards) {
  SerialUnit_t unit(devsim::ScreenShotUnitProfile(ProductWith(0, 2, bio::ScreenPalette_t::Grey, 0), KindZeroScript(), false));
  ASSERT_TRUE(unit.started);
  ShotRun_t run;
  run.Run(unit.Address(38400));
  EXPECT_TRUE(run.ui.Messages().empty());
  EXPECT_EQ((Bytes{0x33, 0x00, 0, 0, 0x01, 0x23, 0, 0}), run.pixels);
  const auto requests = unit.log.Select([](const devsim::LogEntry& e) {
    return e.layer == "frame" && e.dir == devsim::Dir::FromHost && e.id == 48;
  });
  // There are exactly two rate requests: up to the given 38400 before the transfer and back to
  // 9600 after it. The last check asks the unit itself, since a request alone does not prove that
  // the change was made.
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ(38400u, devsim::Reader(requests[0].data).U32());
  EXPECT_EQ(9600u, devsim::Reader(requests[1].data).U32());
  EXPECT_EQ(9600u, unit.device.UnitRate());
}

}  // namespace
