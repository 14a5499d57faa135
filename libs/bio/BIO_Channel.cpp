/*
 * Carries pictures between the PC and a unit as strict request and answer pairs on one link.
 * Reading and writing open a transfer, exchange the palette, move the pixel data in blocks and
 * close the transfer. The unit returns a transfer id with its answers, and that id has to go into
 * the next packet. The conversion between unit pixels and bitmap pixels is left to the bio_
 * functions, after the last block when reading and before the first when writing.
 */
#include "bio/BIO_Channel.h"

#include <algorithm>
#include <map>
#include <string>

#include "bio/BIO_Exception.h"
#include "iol/IOL_Exception.h"

namespace bio {

ImageTransfer_t::ImageTransfer_t(iol::Link_t& link, std::uint16_t imageId) : m_link(link) {
  m_link.SendPacket(OpenTransfer_t(imageId));
  TransferOpened_t opened;
  m_link.GetPacket(opened, m_link.GetDefaultTimeout());
  m_id = opened.GetValue();
  m_open = true;
}

ImageTransfer_t::~ImageTransfer_t() {
  // A destructor must not let an exception out, least of all while another one is already
  // unwinding the transfer's scope.
  try {
    Close();
  } catch (...) {
  }
}

void ImageTransfer_t::Close() {
  if (!m_open) return;
  // Cleared before sending, so that a close that throws is not tried again by the destructor.
  m_open = false;
  m_link.SendPacket(CloseTransfer_t(m_id));
}

std::vector<ImageInfo_t> Channel_t::GetImageList() {
  iol::Link_t& link = GetLink();
  const std::uint32_t timeout = link.GetDefaultTimeout();
  link.SendPacket(iol::Packet_t(kCategoryListRqst));
  RawPacket_t categories(kCategoryList);
  link.GetPacket(categories, timeout);
  std::map<std::uint8_t, std::string> categoryNames;
  // The answer is a plain list of category numbers, one per byte, and the name of each is fetched
  // separately.
  for (std::uint8_t category : categories.GetBytes()) {
    link.SendPacket(CategoryNameRqst_t(category));
    CategoryName_t name;
    link.GetPacket(name, timeout);
    categoryNames[category] = name.GetValue();
  }

  link.SendPacket(iol::Packet_t(kImageListRqst));
  ImageListPacket_t list;
  link.GetPacket(list, timeout);
  std::vector<ImageInfo_t> images;
  for (const ImageListEntry_t& entry : list.entries) {
    link.SendPacket(ImageNameRqst_t(entry.id));
    ImageName_t name;
    link.GetPacket(name, timeout);
    link.SendPacket(ImageDefRqst_t(entry.id));
    ImageInfo_t image;
    link.GetPacket(image.definition, timeout);
    image.id = entry.id;
    // True when no flag bit at all is set, not when one particular bit is clear.
    image.flagClear = entry.flags == 0;
    image.name = name.GetValue();
    image.category = entry.category;
    const auto categoryName = categoryNames.find(entry.category);
    if (categoryName != categoryNames.end()) image.categoryName = categoryName->second;
    images.push_back(std::move(image));
  }
  return images;
}

void Channel_t::ReadImage(const ImageInfo_t& image, std::vector<std::uint8_t>& information,
                          std::vector<std::uint8_t>& pixels, thr::Progress_t& progress) {
  iol::Link_t& link = GetLink();
  const std::uint32_t timeout = link.GetDefaultTimeout();
  const D908ImgDef_t& definition = image.definition;
  // Refuses an impossible definition before a transfer is opened or a size is computed from it.
  CheckDefinition(definition);
  ImageTransfer_t transfer(link, image.id);
  link.SendPacket(PaletteRqst_t(transfer.GetId()));
  PalettePacket_t palette(definition);
  link.GetPacket(palette, timeout);
  transfer.SetId(palette.GetTransferId());

  std::uint32_t pictureSize = 0;
  bio_GetImageSizes(definition, &pictureSize, nullptr);
  // Only what the unit sends is held: a definition costs nothing until its
  // data arrives, and what never arrives converts as zero pixels.
  std::vector<std::uint8_t> buffer;
  // The unit decides how many blocks it sends; one that holds only the 4-byte id ends the picture.
  for (;;) {
    link.SendPacket(NextBlock_t(transfer.GetId()));
    RawPacket_t block(kImageData);
    link.GetPacket(block, timeout);
    const std::vector<std::uint8_t>& bytes = block.GetBytes();
    if (bytes.size() < 4) throw iol::Exception_t(__FILE__, __LINE__);
    transfer.SetId(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    const std::size_t count = bytes.size() - 4;
    if (count == 0) break;
    // The buffer never grows past pictureSize, so the subtraction cannot wrap. Comparing with the
    // room left also avoids a sum that could overflow.
    if (count > pictureSize - buffer.size()) throw iol::Exception_t(__FILE__, __LINE__);
    buffer.insert(buffer.end(), bytes.begin() + 4, bytes.end());
    progress.Advance(static_cast<std::uint32_t>(count));
  }
  // Closed before the conversion, so the unit is not kept in a transfer while the PC works, and a
  // failing close is reported here instead of being swallowed.
  transfer.Close();

  BitmapInfoHeader_t header;
  std::uint32_t pixelSize = 0, colorTableSize = 0;
  bio_GetBitmapHeader(definition, &header, &pixelSize, &colorTableSize);
  std::vector<std::uint8_t> bits(pixelSize, 0);
  std::vector<std::uint8_t> colorTable(colorTableSize, 0);
  bio_ImageToBitmap(definition, buffer, palette.GetPalette(), header, bits, colorTable);
  std::vector<std::uint8_t> info;
  header.AppendTo(info);
  info.insert(info.end(), colorTable.begin(), colorTable.end());
  // The outputs are replaced only now, so a failure on the way leaves the caller's vectors
  // untouched.
  information = std::move(info);
  pixels = std::move(bits);
}

void Channel_t::WriteImage(const ImageInfo_t& image, const std::vector<std::uint8_t>& information,
                           const std::vector<std::uint8_t>& pixels, thr::Progress_t& progress) {
  iol::Link_t& link = GetLink();
  const std::uint32_t timeout = link.GetDefaultTimeout();
  const D908ImgDef_t& definition = image.definition;
  CheckDefinition(definition);
  const BitmapInfoHeader_t header = BitmapInfoHeader_t::FromBytes(information);
  // The colour table lies behind the header's own size.
  const std::size_t tableStart = std::min<std::size_t>(header.size, information.size());
  const std::size_t tableLength = information.size() - tableStart;
  std::uint32_t bufferSize = 0;
  bio_GetImageSizes(definition, &bufferSize, nullptr);

  ImageTransfer_t transfer(link, image.id);
  link.SendPacket(PaletteRqst_t(transfer.GetId()));
  PalettePacket_t unitPalette(definition);
  link.GetPacket(unitPalette, timeout);
  transfer.SetId(unitPalette.GetTransferId());

  std::vector<std::uint8_t> buffer(bufferSize, 0);
  // For pictures above 8 bits this palette holds the colour masks the conversion needs, so it has
  // to be fetched first. The conversion then replaces its contents with what is sent back to the
  // unit.
  std::vector<std::uint32_t> palette = unitPalette.GetPalette();
  // May still throw for a bitmap that does not fit; the transfer is open by then and its
  // destructor closes it.
  bio_BitmapToImage(definition, buffer, palette, header, pixels,
                    tableLength == 0 ? nullptr : information.data() + tableStart, tableLength);
  link.SendPacket(PalettePacket_t(definition, palette, transfer.GetId()));
  // The unit answers the palette with the packet type that otherwise requests one; only the new
  // transfer id in it is used.
  PaletteRqst_t answer;
  link.GetPacket(answer, timeout);
  transfer.SetId(answer.GetValue());

  for (std::size_t at = 0; at < buffer.size();) {
    // A buffer of 1000 bytes goes out as 496, 496 and 8, each behind a 4-byte id.
    const std::size_t count = std::min(kBlockData, buffer.size() - at);
    std::vector<std::uint8_t> block;
    block.reserve(4 + count);
    for (int n = 0; n < 4; ++n) block.push_back(static_cast<std::uint8_t>(transfer.GetId() >> (8 * n)));
    block.insert(block.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at),
                 buffer.begin() + static_cast<std::ptrdiff_t>(at + count));
    link.SendPacket(RawPacket_t(kImageData, std::move(block)));
    // The next block may go out only after this answer, since it must carry the id given here.
    NextBlock_t acknowledged;
    link.GetPacket(acknowledged, timeout);
    transfer.SetId(acknowledged.GetValue());
    at += count;
    progress.Advance(static_cast<std::uint32_t>(count));
  }
  transfer.Close();
}

void Channel_t::CheckBitmap(const D908ImgDef_t& definition, const std::vector<std::uint8_t>& information,
                            const std::vector<std::uint8_t>&) {
  const BitmapInfoHeader_t header = BitmapInfoHeader_t::FromBytes(information);
  const unsigned b = definition.bitsPerPixel;
  const unsigned n = header.bitCount;
  if (header.compression != 0) throw ImageMismatch_t(__FILE__, __LINE__);
  if (b <= 8 ? n > 8 : n != 24 && n != 32) throw ImageMismatch_t(__FILE__, __LINE__);
  // Orientations 1 and 3 swap the sides: a picture of 240 rows with 320 pixels needs a bitmap 240
  // wide and 320 high.
  const bool turned = definition.orientation == 1 || definition.orientation == 3;
  const std::int32_t width = turned ? definition.rows : definition.pixelsPerRow;
  const std::int32_t height = turned ? definition.pixelsPerRow : definition.rows;
  if (header.width != width || header.height != height) throw ImageMismatch_t(__FILE__, __LINE__);
  // With a 40-byte header, a 4-bit bitmap needs 104 bytes of information, 64 of them for 16
  // colours. A 24- or 32-bit bitmap must have no table. Shorter colour tables are refused too,
  // even if the header's colorsUsed field would allow them.
  const std::uint64_t tableLength = information.size() - std::min<std::uint64_t>(header.size, information.size());
  if (header.size < BitmapInfoHeader_t::kSize || tableLength != (n <= 8 ? (std::uint64_t{1} << n) * 4 : 0))
    throw InvalidBitmap_t(__FILE__, __LINE__);
}

}  // namespace bio
