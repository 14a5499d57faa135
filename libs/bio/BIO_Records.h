#pragma once
// The records of the picture exchanges (packets 875 to 891) and of the
// screenshot data (69): the image definition, the image list, the palette,
// raw data blocks, and the picture record built from them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ioa/IOA_Packet.h"
#include "iol/IOL_Frame.h"
#include "iol/IOL_Packet.h"

namespace bio {

enum PacketId_t : std::uint16_t {
  kScreenData = 69,
  kImageNameRqst = 875,
  kImageName = 876,
  kImageListRqst = 877,
  kImageList = 878,
  kImageDefRqst = 879,
  kImageDef = 880,
  kOpenTransfer = 881,
  kTransferOpened = 882,
  kCloseTransfer = 883,
  kNextBlock = 884,
  kImageData = 885,
  kPaletteRqst = 886,
  kPalette = 887,
  kCategoryListRqst = 888,
  kCategoryList = 889,
  kCategoryNameRqst = 890,
  kCategoryName = 891,
};

using ImageNameRqst_t = ioa::Packet_t<kImageNameRqst, std::uint16_t>;
using ImageName_t = ioa::Packet_t<kImageName, std::string>;
using ImageDefRqst_t = ioa::Packet_t<kImageDefRqst, std::uint16_t>;
using OpenTransfer_t = ioa::Packet_t<kOpenTransfer, std::uint16_t>;
using TransferOpened_t = ioa::Packet_t<kTransferOpened, std::uint32_t>;
using CloseTransfer_t = ioa::Packet_t<kCloseTransfer, std::uint32_t>;
using NextBlock_t = ioa::Packet_t<kNextBlock, std::uint32_t>;
using PaletteRqst_t = ioa::Packet_t<kPaletteRqst, std::uint32_t>;
using CategoryNameRqst_t = ioa::Packet_t<kCategoryNameRqst, std::uint8_t>;
using CategoryName_t = ioa::Packet_t<kCategoryName, std::string>;

// All data bytes of a frame under a fixed id (69, 885 or 889), any length.
class RawPacket_t : public iol::Packet_t {
 public:
  explicit RawPacket_t(std::uint16_t packetId, std::vector<std::uint8_t> bytes = {})
      : iol::Packet_t(packetId), m_bytes(std::move(bytes)) {}
  RawPacket_t(const RawPacket_t&) = default;
  RawPacket_t& operator=(const RawPacket_t&) = default;

  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  const std::vector<std::uint8_t>& GetBytes() const { return m_bytes; }
  std::vector<std::uint8_t>& GetBytes() { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The 16-byte image definition (880). Bytes 0, 3 and 10 to 15 mean nothing
// here and travel unchanged.
class D908ImgDef_t : public iol::Packet_t {
 public:
  static constexpr std::size_t kSize = 16;

  D908ImgDef_t() : iol::Packet_t(kImageDef) {}
  D908ImgDef_t(const D908ImgDef_t&) = default;
  D908ImgDef_t& operator=(const D908ImgDef_t&) = default;

  // iol::BadFrame_t when shorter than 16 bytes, bio::UnsupportedImage_t for
  // an orientation above 3.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint8_t reserved0 = 0;
  std::uint8_t bitsPerPixel = 0;
  std::uint8_t orientation = 0;
  std::uint8_t reserved3 = 0;
  std::int16_t rows = 0;
  std::int16_t pixelsPerRow = 0;
  std::uint16_t bytesPerRow = 0;
  std::array<std::uint8_t, 6> reserved10{};

  bool operator==(const D908ImgDef_t& other) const;
};

// One entry of the image list (878).
struct ImageListEntry_t {
  std::uint16_t id = 0;
  std::uint8_t flags = 0;
  std::uint8_t category = 0;
};

class ImageListPacket_t : public iol::Packet_t {
 public:
  ImageListPacket_t() : iol::Packet_t(kImageList) {}
  // Whole 4-byte entries; a trailing part-entry is dropped.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::vector<ImageListEntry_t> entries;
};

// The palette of a picture (887): the transfer id, then 2^b entries of four
// bytes for b up to 8 bits per pixel, else the three colour masks.
class PalettePacket_t : public iol::Packet_t {
 public:
  explicit PalettePacket_t(const D908ImgDef_t& definition);
  PalettePacket_t(const D908ImgDef_t& definition, std::vector<std::uint32_t> palette, std::uint32_t transferId);

  // Exactly the definition's number of entries; iol::BadFrame_t when they
  // are not all there.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  // The entries the definition calls for.
  static std::size_t EntryCount(const D908ImgDef_t& definition);

  const std::vector<std::uint32_t>& GetPalette() const { return m_palette; }
  std::uint32_t GetTransferId() const { return m_transferId; }

 private:
  D908ImgDef_t m_definition;
  std::vector<std::uint32_t> m_palette;
  std::uint32_t m_transferId = 0;
};

// One picture of the unit as its image list describes it.
struct ImageInfo_t {
  std::uint16_t id = 0;
  bool flagClear = false;
  std::string name;
  std::uint8_t category = 0;
  std::string categoryName;
  D908ImgDef_t definition;
};

}  // namespace bio
