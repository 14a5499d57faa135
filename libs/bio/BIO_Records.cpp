/*
 * Turns the picture records into frames and back, with Read and Write of a record keeping the same
 * field order. The definition and the palette are parsed into local objects and stored only after
 * their checks pass, so a refused frame leaves the earlier values in place. A palette needs its
 * definition before Read, since the number of entries comes from there and not from the frame.
 */
#include "bio/BIO_Records.h"

#include "bio/BIO_Exception.h"
#include "iol/IOL_Exception.h"

namespace bio {

void RawPacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  m_bytes = frame.GetData();
}

iol::Frame_t RawPacket_t::Write() const { return iol::Frame_t(m_packetId, m_bytes); }

void D908ImgDef_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  D908ImgDef_t read;
  stream >> read.reserved0 >> read.bitsPerPixel >> read.orientation >> read.reserved3 >> read.rows >>
      read.pixelsPerRow >> read.bytesPerRow;
  for (std::uint8_t& byte : read.reserved10) stream >> byte;
  // Tested before the orientation, so that a short frame counts as a bad frame and not as an
  // unsupported picture.
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  if (read.orientation > 3) throw UnsupportedImage_t(__FILE__, __LINE__);
  *this = read;
}

iol::Frame_t D908ImgDef_t::Write() const {
  iol::FrameStream_t stream;
  stream << reserved0 << bitsPerPixel << orientation << reserved3 << rows << pixelsPerRow << bytesPerRow;
  for (std::uint8_t byte : reserved10) stream << byte;
  CheckWritten(stream);
  return iol::Frame_t(m_packetId, stream);
}

// The reserved bytes count too, so definitions of the same layout that differ there are unequal;
// the packet id is not compared.
bool D908ImgDef_t::operator==(const D908ImgDef_t& other) const {
  return reserved0 == other.reserved0 && bitsPerPixel == other.bitsPerPixel && orientation == other.orientation &&
         reserved3 == other.reserved3 && rows == other.rows && pixelsPerRow == other.pixelsPerRow &&
         bytesPerRow == other.bytesPerRow && reserved10 == other.reserved10;
}

void ImageListPacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  entries.clear();
  // The id comes low byte first: 34 12 01 05 gives id 0x1234, flags 1, category 5. Ten bytes give
  // two entries.
  for (std::size_t at = 0; at + 4 <= data.size(); at += 4)
    entries.push_back({static_cast<std::uint16_t>(data[at] | data[at + 1] << 8), data[at + 2], data[at + 3]});
}

iol::Frame_t ImageListPacket_t::Write() const {
  iol::FrameStream_t stream;
  for (const ImageListEntry_t& entry : entries) stream << entry.id << entry.flags << entry.category;
  CheckWritten(stream);
  return iol::Frame_t(m_packetId, stream);
}

// Leaves the palette empty and the transfer id 0 until Read fills them.
PalettePacket_t::PalettePacket_t(const D908ImgDef_t& definition)
    : iol::Packet_t(kPalette), m_definition(definition) {}

PalettePacket_t::PalettePacket_t(const D908ImgDef_t& definition, std::vector<std::uint32_t> palette,
                                 std::uint32_t transferId)
    : iol::Packet_t(kPalette), m_definition(definition), m_palette(std::move(palette)), m_transferId(transferId) {}

std::size_t PalettePacket_t::EntryCount(const D908ImgDef_t& definition) {
  // 4 bits give 16 entries and 8 bits give 256, while 16 bits give the 3 masks.
  return definition.bitsPerPixel <= 8 ? std::size_t{1} << definition.bitsPerPixel : 3;
}

void PalettePacket_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  std::uint32_t transferId = 0;
  stream >> transferId;
  std::vector<std::uint32_t> palette(EntryCount(m_definition));
  for (std::uint32_t& entry : palette) stream >> entry;
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  m_transferId = transferId;
  m_palette = std::move(palette);
}

iol::Frame_t PalettePacket_t::Write() const {
  iol::FrameStream_t stream;
  stream << m_transferId;
  for (std::uint32_t entry : m_palette) stream << entry;
  CheckWritten(stream);
  return iol::Frame_t(m_packetId, stream);
}

}  // namespace bio
