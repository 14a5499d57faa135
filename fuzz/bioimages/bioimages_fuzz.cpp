// The bytes as picture records, as a screenshot's records for a product of
// the format table, and as a bitmap to send into a picture: each ends in a
// result, a bad frame or one of the image module's own failures, never in a
// failed internal check, a read or write out of bounds or an allocation the
// bytes do not justify.
#include <cstdint>
#include <string>
#include <vector>

#include "bio/BIO_Channel.h"
#include "bio/BIO_Exception.h"
#include "bio/BIO_Gfx.h"
#include "bio/BIO_Records.h"
#include "bio/BIO_ScreenShot.h"
#include "iol/IOL_Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Records(const Bytes& bytes) {
  const iol::Frame_t frame(bio::kImageDef, bytes);
  bio::D908ImgDef_t definition;
  try {
    definition.Read(frame);
  } catch (const iol::BadFrame_t&) {
  } catch (const bio::UnsupportedImage_t&) {
  }
  bio::PalettePacket_t palette(definition);
  try {
    palette.Read(iol::Frame_t(bio::kPalette, bytes));
  } catch (const iol::BadFrame_t&) {
  }
  bio::ImageListPacket_t list;
  list.Read(iol::Frame_t(bio::kImageList, bytes));
  bio::ImageName_t name;
  try {
    name.Read(iol::Frame_t(bio::kImageName, bytes));
  } catch (const iol::BadFrame_t&) {
  }
}

void ScreenShot(const Bytes& bytes) {
  if (bytes.size() < 2) return;
  const auto& formats = bio::GetScreenShotFormats();
  auto format = formats.begin();
  std::advance(format, bytes[0] % formats.size());
  bio::ScreenShotAssembler_t shot(format->second);
  // Records of the length each one's first byte gives.
  std::size_t at = 1;
  try {
    bool header = true;
    while (at < bytes.size()) {
      const std::size_t length = std::min<std::size_t>(bytes[at], bytes.size() - at - 1);
      const iol::Frame_t record(69, Bytes(bytes.begin() + at + 1, bytes.begin() + at + 1 + length));
      at += 1 + length;
      if (header) {
        shot.TakeHeader(record);
        header = false;
      } else if (shot.TakeRecord(record)) {
        Bytes information, pixels;
        shot.Finish(information, pixels);
        return;
      }
    }
  } catch (const iol::BadFrame_t&) {
  }
}

void Bitmap(const Bytes& bytes) {
  if (bytes.size() < 8) return;
  bio::D908ImgDef_t definition;
  definition.bitsPerPixel = static_cast<std::uint8_t>(bytes[0] % 33);
  definition.orientation = bytes[1] % 4;
  definition.rows = bytes[2] % 64;
  definition.pixelsPerRow = bytes[3] % 64;
  definition.bytesPerRow = static_cast<std::uint16_t>(bytes[4] % 128);
  const std::size_t informationSize = std::min<std::size_t>(bytes.size() - 8, bytes[5] * 8u);
  const Bytes information(bytes.begin() + 8, bytes.begin() + 8 + static_cast<std::ptrdiff_t>(informationSize));
  const Bytes pixels(bytes.begin() + 8 + static_cast<std::ptrdiff_t>(informationSize), bytes.end());
  try {
    bio::Channel_t::CheckBitmap(definition, information, pixels);
    const bio::BitmapInfoHeader_t header = bio::BitmapInfoHeader_t::FromBytes(information);
    std::vector<std::uint32_t> palette(bio::PalettePacket_t::EntryCount(definition), 0xF800u);
    Bytes unit;
    bio_BitmapToImage(definition, unit, palette, header, pixels, information.data() + 40, information.size() - 40);
    bio::BitmapInfoHeader_t made;
    std::uint32_t size = 0, table = 0;
    bio_GetBitmapHeader(definition, &made, &size, &table);
    Bytes bits(size), colours(table);
    bio_ImageToBitmap(definition, unit, palette, made, bits, colours);
  } catch (const bio::Exception_t&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, data + size);
  Records(bytes);
  ScreenShot(bytes);
  Bitmap(bytes);
  return 0;
}
