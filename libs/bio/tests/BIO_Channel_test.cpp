/*
 * Runs bio::Channel_t against a simulated unit on a USB rig and checks both what the calls return
 * and which packets crossed the link. Each test adjusts a devsim profile first, because the unit
 * takes it at construction, then works through PictureUnit_t and reads the rig's log. In a read
 * the host asks with packet 884 and the unit answers with 885; in a write the host sends 885 and
 * the unit answers with 884. Packet 883 closes either transfer. Both sides run concurrently, so a
 * check on the host's last packet or on stored files has to wait for devsim.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bio/BIO_Channel.h"
#include "bio/BIO_Exception.h"
#include "bio/tests/BIO_TestSupport.h"
#include "devsim/DevSimPictures.h"
#include "iol/IOL_Exception.h"
#include "iou/tests/IOU_UsbRig.h"

namespace {

using biotest::Bytes;

// One simulated unit with an open channel. The rig is declared before the channel because members
// are built in that order and the channel needs rig.Open(); it also outlives the channel at the
// end.
struct PictureUnit_t {
  explicit PictureUnit_t(const devsim::Profile& profile = devsim::PictureUnitProfile())
      : rig(profile), channel(rig.Open()) {}

  std::vector<devsim::LogEntry> Packets(devsim::Dir dir, int id) const {
    // The log holds entries of more than one kind, so the layer is matched as well as direction
    // and id.
    return rig.log.Select([dir, id](const devsim::LogEntry& e) { return e.layer == "packet" && e.dir == dir && e.id == id; });
  }
  // The host's last packet may still be on its way to devsim's log.
  bool WaitFor(int id, std::size_t count) const {
    // Polls 400 times at 5 ms, so a missing packet costs about two seconds before the test fails.
    for (int n = 0; n < 400; ++n) {
      if (Packets(devsim::Dir::FromHost, id).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // The first four bytes of each matching packet, little-endian. For the transfer packets that is
  // the transfer id, with any pixels following it.
  std::vector<std::uint32_t> Values32(devsim::Dir dir, int id) const {
    std::vector<std::uint32_t> out;
    for (const devsim::LogEntry& e : Packets(dir, id)) out.push_back(biotest::ReadLe32(Bytes(e.data.begin(), e.data.end()), 0));
    return out;
  }

  ioutest::UsbRig_t rig;
  bio::Channel_t channel;
};

// The total of 2^30 lies far above any byte count used here, so positions can be compared directly
// with the bytes moved.
struct Counter_t : thr::Progress_t {
  Counter_t() : thr::Progress_t(1u << 30) {}
};

TEST(ImageChannel, TheListNamesEachPictureAndItsCategoryInTheUnitsOrder) {
  PictureUnit_t unit;
  const std::vector<bio::ImageInfo_t> images = unit.channel.GetImageList();
  ASSERT_EQ(3u, images.size());
  EXPECT_EQ(1, images[0].id);
  EXPECT_EQ("Splash", images[0].name);
  EXPECT_EQ("Start-up", images[0].categoryName);
  EXPECT_TRUE(images[0].flagClear);
  EXPECT_EQ(2, images[0].definition.bitsPerPixel);
  EXPECT_EQ(16, images[0].definition.pixelsPerRow);
  // The reserved byte is handed on as received, not cleared.
  EXPECT_EQ(0xA5, images[0].definition.reserved0);
  EXPECT_EQ("Arrow", images[1].name);
  EXPECT_EQ("Symbols", images[1].categoryName);
  EXPECT_FALSE(images[1].flagClear);
  EXPECT_EQ(1, images[1].definition.orientation);
  // Category 9 is not in the unit's list.
  EXPECT_EQ("Flag", images[2].name);
  EXPECT_EQ(9, images[2].category);
  EXPECT_EQ("", images[2].categoryName);
  // Three pictures give three 875 packets, while 890 stays at two and so is not sent per picture.
  EXPECT_EQ(2u, unit.Packets(devsim::Dir::FromHost, 890).size());
  EXPECT_EQ(3u, unit.Packets(devsim::Dir::FromHost, 875).size());
}

TEST(ImageChannel, AnEmptyUnitSendsNoNameOrDefinitionRequests) {
  devsim::Profile profile = devsim::PictureUnitProfile();
  profile.pictures.clear();
  profile.pictureCategories.clear();
  PictureUnit_t unit(profile);
  EXPECT_TRUE(unit.channel.GetImageList().empty());
  // The two list requests still go out once each; this shows that the empty result came from
  // asking the unit.
  EXPECT_EQ(1u, unit.Packets(devsim::Dir::FromHost, 888).size());
  EXPECT_EQ(1u, unit.Packets(devsim::Dir::FromHost, 877).size());
  for (int id : {890, 875, 879}) EXPECT_TRUE(unit.Packets(devsim::Dir::FromHost, id).empty()) << id;
}

TEST(ImageChannel, AFirstBlockOfOnlyTheTransferIdGivesAnAllZeroPictureOfTheDefinitionsSize) {
  devsim::Profile profile = devsim::PictureUnitProfile();
  // Only the pixels go. The definition still says 8 by 2 at 4 bits, which is 4 bytes a row and 8
  // in all.
  profile.pictures[2].pixels.clear();
  PictureUnit_t unit(profile);
  const bio::ImageInfo_t flag = unit.channel.GetImageList()[2];
  Bytes information, pixels;
  Counter_t progress;
  unit.channel.ReadImage(flag, information, pixels, progress);
  // The position counts bytes received, not the zeros filled in.
  EXPECT_EQ(0u, progress.GetPosition());
  EXPECT_EQ(8, biotest::ReadLe32(information, 4));  // width
  EXPECT_EQ(2, biotest::ReadLe32(information, 8));  // height
  EXPECT_EQ(Bytes(8, 0), pixels);
  // A single request: the block without pixels ends the transfer, and no further one is asked for.
  EXPECT_EQ(1u, unit.Packets(devsim::Dir::FromHost, 884).size());
}

TEST(ImageChannel, BlocksOfVaryingLengthAreAppendedInOrderAndTheCloseEchoesTheLastId) {
  // The first list adds up to 9 bytes for a picture of 8, so the last block cannot be full. The
  // second sets no sizes at all.
  for (const std::vector<std::size_t>& blocks : {std::vector<std::size_t>{3, 1, 5}, std::vector<std::size_t>{}}) {
    devsim::Profile profile = devsim::PictureUnitProfile();
    profile.pictureBlocks = blocks;
    PictureUnit_t unit(profile);
    const bio::ImageInfo_t flag = unit.channel.GetImageList()[2];
    Bytes information, pixels;
    Counter_t progress;
    unit.channel.ReadImage(flag, information, pixels, progress);
    // Counted across all blocks, whatever their lengths.
    EXPECT_EQ(8u, progress.GetPosition());
    // Row 0 (0 1 ... 7) is the top row, stored second.
    EXPECT_EQ((Bytes{0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67}), pixels);
    // The ids of the unit's blocks in sending order; the checks below compare the host's packets
    // with them.
    const std::vector<std::uint32_t> data = unit.Values32(devsim::Dir::ToHost, 885);
    ASSERT_TRUE(unit.WaitFor(883, 1));
    const std::vector<std::uint32_t> closes = unit.Values32(devsim::Dir::FromHost, 883);
    ASSERT_EQ(1u, closes.size());
    EXPECT_EQ(data.back(), closes[0]);
    // Guards against echoing the id from the opening answer, which differs from the last block's.
    EXPECT_NE(unit.Values32(devsim::Dir::ToHost, 882)[0], closes[0]);
    // Every request carried the id the unit gave last.
    const std::vector<std::uint32_t> requests = unit.Values32(devsim::Dir::FromHost, 884);
    ASSERT_EQ(data.size(), requests.size());
    // Starts at 1 because the first request has no block before it.
    for (std::size_t n = 1; n < requests.size(); ++n) EXPECT_EQ(data[n - 1], requests[n]);
  }
}

TEST(ImageChannel, DataPastThePictureOrWithoutItsIdFailsAndTheTransferIsClosed) {
  devsim::Profile profile = devsim::PictureUnitProfile();
  // Five bytes too many: the unit now holds 13 for a picture of 8.
  profile.pictures[2].pixels += "extra";
  PictureUnit_t unit(profile);
  const bio::ImageInfo_t flag = unit.channel.GetImageList()[2];
  // Filled beforehand so that the check below can tell an untouched output from one that was
  // cleared.
  Bytes information{7}, pixels{7};
  Counter_t progress;
  EXPECT_THROW(unit.channel.ReadImage(flag, information, pixels, progress), iol::Exception_t);
  EXPECT_EQ(Bytes{7}, pixels);
  // The close goes out even though ReadImage threw; otherwise the unit would be left with an open
  // transfer.
  EXPECT_TRUE(unit.WaitFor(883, 1));
}

TEST(ImageChannel, ADefinitionPastTheLargestPictureIsRefusedBeforeATransferOpens) {
  // The largest picture: 2048 pixels a side, 16 MB of unit pixels.
  struct Case_t {
    const char* what;
    std::uint8_t bits;
    std::int16_t rows, pixels;
    std::uint16_t bytesPerRow;
    bool fits;
    std::uint32_t bitmapBytes;  // stride x height, stride whole 32-bit words
  };
  // Two limits are at work. Sides stop at 2048, which refuses 2049 rows of 4 bytes although they
  // are small. Bytes stop at 2048 x 8192 = 16777216: 256 rows of 65535 make 16776960 and fit, 257
  // make 16842495 and do not. In the bitmap, 32-bit pixels shrink to 3 bytes and 1-bit pixels grow
  // to 4 bits, hence 2048 / 2 bytes a row.
  const Case_t cases[] = {
      {"2048 x 2048 at 32 bits", 32, 2048, 2048, 8192, true, 2048 * 3 * 2048},
      {"2048 x 2048 at 1 bit", 1, 2048, 2048, 256, true, 2048 / 2 * 2048},
      {"256 rows of 65535 bytes and no pixels", 8, 256, 0, 65535, true, 0},
      {"2049 rows", 1, 2049, 8, 4, false, 0},
      {"2049 pixels a row", 1, 1, 2049, 260, false, 0},
      {"257 rows of 65535 bytes and no pixels", 8, 257, 0, 65535, false, 0},
      {"2048 rows of 8196 bytes", 32, 2048, 2048, 8196, false, 0},
      {"32767 x 32767 at 16 bits", 16, 32767, 32767, 65534, false, 0},
      {"32767 rows of 65535 bytes and no pixels", 8, 32767, 0, 65535, false, 0},
  };
  for (const Case_t& c : cases) {
    devsim::Profile profile = devsim::PictureUnitProfile();
    profile.pictures[2].definition = devsim::EncodePictureDef(c.bits, 0, c.rows, c.pixels, c.bytesPerRow);
    // Up to 8 bits the palette has 4 bytes for each colour, 8 bytes at 1 bit and 1024 at 8 bits.
    // Above that come three 32-bit masks, 12 bytes.
    profile.pictures[2].palette.assign(c.bits <= 8 ? std::size_t{4} << c.bits : 12, '\0');
    // Without pixels the read yields zeros, so the 16 MB cases need not send their data.
    profile.pictures[2].pixels.clear();
    PictureUnit_t unit(profile);
    const bio::ImageInfo_t image = unit.channel.GetImageList()[2];
    Bytes information, pixels;
    Counter_t progress;
    if (c.fits) {
      unit.channel.ReadImage(image, information, pixels, progress);
      EXPECT_EQ(c.bitmapBytes, pixels.size()) << c.what;
      EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v == 0; })) << c.what;
    } else {
      EXPECT_THROW(unit.channel.ReadImage(image, information, pixels, progress), bio::UnsupportedImage_t) << c.what;
      // The buffers are empty here, so the definition has to be judged before the data.
      EXPECT_THROW(unit.channel.WriteImage(image, information, pixels, progress), bio::UnsupportedImage_t) << c.what;
      EXPECT_TRUE(unit.Packets(devsim::Dir::FromHost, 881).empty()) << c.what;
    }
  }
}

TEST(ImageChannel, ATwoByTwoPictureOfEachDepthReadsIntoItsBitmap) {
  // Unit rows are packed from the least significant bit; bitmap rows from
  // the most significant, bottom row first, blue-green-red above 8 bits.
  struct Case_t {
    std::uint8_t bits;
    std::uint16_t bytesPerRow;
    std::vector<std::uint32_t> masks;  // red, green, blue; none up to 8 bits
    Bytes unit;                        // row 0, then row 1
    Bytes bitmap;                      // stored row 0 (the unit's row 1), then stored row 1
  };
  // At 2 bits, unit byte 0x07 holds pixel 3 and then pixel 1, and becomes 0x31 in the 4-bit
  // bitmap. At 16 bits the components are shifted up, not stretched: 31 gives 248 and 63 gives
  // 252, so white does not reach 255.
  const Case_t cases[] = {
      {1, 4, {}, {0x01, 0, 0, 0, 0x02, 0, 0, 0}, {0x01, 0, 0, 0, 0x10, 0, 0, 0}},
      {2, 4, {}, {0x07, 0, 0, 0, 0x02, 0, 0, 0}, {0x20, 0, 0, 0, 0x31, 0, 0, 0}},
      {4, 4, {}, {0x5A, 0, 0, 0, 0x1F, 0, 0, 0}, {0xF1, 0, 0, 0, 0xA5, 0, 0, 0}},
      {8, 4, {}, {0x12, 0x34, 0, 0, 0x56, 0x78, 0, 0}, {0x56, 0x78, 0, 0, 0x12, 0x34, 0, 0}},
      // 0xFFFF, 0xF800 over 0x07E0, 0x001F
      {16, 4, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00},
       {0, 252, 0, 248, 0, 0, 0, 0, 248, 252, 248, 0, 0, 248, 0, 0}},
      // 0x123456, 0xABCDEF over 0x000000, 0xFFFFFF
      {24, 8, {0xFF0000, 0x00FF00, 0x0000FF}, {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0},
       {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0, 0}},
      // 0xFF102030, 0x00405060 over 0x00FFFFFF, 0: the byte outside the masks is dropped
      {32, 8, {0x00FF0000, 0x0000FF00, 0x000000FF},
       {0x30, 0x20, 0x10, 0xFF, 0x60, 0x50, 0x40, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0, 0, 0, 0},
       {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0}},
      // 10-bit components keep their top 8 bits: blue, green over red, 0
      {32, 8, {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0xFF, 0x03, 0x00, 0x00, 0x00, 0xFC, 0x0F, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0, 0, 0, 0},
       {0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0}},
  };
  for (const Case_t& c : cases) {
    devsim::Profile profile = devsim::PictureUnitProfile();
    devsim::StoredPicture& picture = profile.pictures[2];
    picture.definition = devsim::EncodePictureDef(c.bits, 0, 2, 2, c.bytesPerRow);
    picture.palette.clear();
    if (c.masks.empty())
      for (std::uint32_t n = 0; n < (1u << c.bits); ++n) devsim::Append32(picture.palette, n * 0x010101u);
    // Adds nothing up to 8 bits, where the grey table above is the whole palette.
    for (std::uint32_t mask : c.masks) devsim::Append32(picture.palette, mask);
    picture.pixels.assign(c.unit.begin(), c.unit.end());
    PictureUnit_t unit(profile);
    const bio::ImageInfo_t image = unit.channel.GetImageList()[2];
    Bytes information, pixels;
    Counter_t progress;
    unit.channel.ReadImage(image, information, pixels, progress);
    // The bitmap's own depths: 1 and 2 bits widen to 4, while 4 and 8 stay, and everything above
    // becomes 24.
    const unsigned bitCount = c.bits <= 3 ? 4 : c.bits <= 8 ? c.bits : 24;
    // Offset 14 of the information header is the bit count; its low byte is enough for these
    // values.
    EXPECT_EQ(bitCount, information.at(14)) << int(c.bits);
    EXPECT_EQ(c.bitmap, pixels) << int(c.bits);
  }
}

TEST(ImageChannel, WritingAThousandBytesSendsBlocksOf496496And8EachAnswered) {
  devsim::Profile profile = devsim::PictureUnitProfile();
  devsim::StoredPicture big;
  big.id = 7;
  big.name = "Big";
  // A row of 100 bytes is already a multiple of 4, so bitmap and unit rows have the same length
  // and differ only in order.
  big.definition = devsim::EncodePictureDef(8, 0, 10, 100, 100);
  for (std::uint32_t n = 0; n < 256; ++n) devsim::Append32(big.palette, n * 0x010101u);
  profile.pictures.push_back(big);
  PictureUnit_t unit(profile);
  // The new picture was added behind the profile's three.
  const bio::ImageInfo_t image = unit.channel.GetImageList()[3];

  bio::BitmapInfoHeader_t header;
  std::uint32_t pixelSize = 0, tableSize = 0;
  bio_GetBitmapHeader(image.definition, &header, &pixelSize, &tableSize);
  Bytes information;
  header.AppendTo(information);
  // Only blue is set, so a swap of the colour bytes shows up in the palette check at the end.
  for (std::uint32_t n = 0; n < 256; ++n) information.insert(information.end(), {std::uint8_t(n), 0, 0, 0});
  Bytes pixels(pixelSize);
  // The period of 251 does not divide into rows of 100, so rows start differently: byte 0 is 0 and
  // byte 900 is 147.
  for (std::size_t n = 0; n < pixels.size(); ++n) pixels[n] = static_cast<std::uint8_t>(n % 251);
  // Throws if the bitmap built here is wrong, which ends the test before anything is sent.
  bio::Channel_t::CheckBitmap(image.definition, information, pixels);
  Counter_t progress;
  unit.channel.WriteImage(image, information, pixels, progress);
  EXPECT_EQ(1000u, progress.GetPosition());
  ASSERT_TRUE(unit.WaitFor(883, 1));

  std::vector<std::size_t> sizes;
  // The first four bytes are the transfer id; the rest is pixels.
  for (const devsim::LogEntry& e : unit.Packets(devsim::Dir::FromHost, 885)) sizes.push_back(e.data.size() - 4);
  EXPECT_EQ((std::vector<std::size_t>{496, 496, 8}), sizes);
  EXPECT_EQ(3u, unit.Packets(devsim::Dir::ToHost, 884).size());
  // Every block and the close carry the id the unit gave last.
  const std::vector<std::uint32_t> blocks = unit.Values32(devsim::Dir::FromHost, 885);
  const std::vector<std::uint32_t> acks = unit.Values32(devsim::Dir::ToHost, 884);
  // The first block has no answer before it, so its id comes from packet 886.
  EXPECT_EQ(unit.Values32(devsim::Dir::ToHost, 886)[0], blocks[0]);
  EXPECT_EQ(acks[0], blocks[1]);
  EXPECT_EQ(acks[1], blocks[2]);
  EXPECT_EQ(acks[2], unit.Values32(devsim::Dir::FromHost, 883)[0]);

  // The unit's rows: the bitmap's top row first.
  std::optional<devsim::Bytes> stored;
  // The unit stores its files on its own time. The palette's appearance is awaited, up to about
  // two seconds, before the pixels are fetched.
  for (int n = 0; n < 400 && !(stored = unit.rig.receiver.File(devsim::PicturePaletteFile(7))); ++n)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stored = unit.rig.receiver.File(devsim::PicturePixelsFile(7));
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(1000u, stored->size());
  // The bitmap is stored bottom row first, so its last row, from byte 900, is the unit's row 0.
  EXPECT_EQ(static_cast<char>(pixels[900]), (*stored)[0]);
  EXPECT_EQ(static_cast<char>(pixels[0]), (*stored)[900]);
  const std::optional<devsim::Bytes> palette = unit.rig.receiver.File(devsim::PicturePaletteFile(7));
  ASSERT_TRUE(palette.has_value());
  ASSERT_EQ(1024u, palette->size());
  // Entry 5 starts at byte 5 x 4 = 20. The length is given because the text holds zero bytes,
  // which would otherwise end it at once.
  EXPECT_EQ(std::string("\x00\x00\x05\x00", 4), palette->substr(20, 4));  // entry 5: blue 5 in its third byte
}

}  // namespace
