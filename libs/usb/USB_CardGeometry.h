#pragma once
// The geometry of the flash chips on a data card, looked up by the two
// identification bytes the card programmer reports (manufacturer and device
// code).

#include <cstdint>
#include <map>
#include <string>

#include "glo/GLO_Optional.h"
#include "usb/USB_Exception.h"

namespace usb {

// What the card code needs to address one chip. Sizes are base-2 logarithms
// except SpareSize, which is a plain byte count.
struct CardGeometry_t {
  std::uint16_t DevSize = 0;        // log2 of the chip's capacity in bytes
  std::uint8_t BlockSize = 0;       // log2 of the erase block
  std::uint8_t PageSize = 0;        // log2 of a page's data part; 0 for one-byte pages
  std::uint8_t SpareSize = 0;       // spare bytes per page
  std::uint8_t EraseBytes = 0;      // address bytes of a block-erase request
  std::uint8_t ReadWriteBytes = 0;  // address bytes of page-read and page-program requests
  bool ReadFlag = false;            // false: page reads mark bit 31 of the page-length word
  std::uint32_t BbtOffset = 0;      // where the bad-block table starts inside a block
  std::uint32_t BbtSize = 0;        // its length in bytes

  // The chip's shape only: where a card keeps its bad-block table does not
  // make it another kind of chip.
  friend bool operator==(const CardGeometry_t& a, const CardGeometry_t& b) {
    return a.DevSize == b.DevSize && a.BlockSize == b.BlockSize && a.PageSize == b.PageSize &&
           a.SpareSize == b.SpareSize && a.EraseBytes == b.EraseBytes && a.ReadWriteBytes == b.ReadWriteBytes &&
           a.ReadFlag == b.ReadFlag;
  }
};

// A chip: its manufacturer code (empty: any manufacturer) and device code.
struct ChipId_t {
  glo::Optional_t<unsigned char> manufacturer;
  unsigned char device = 0;

  ChipId_t(const glo::Optional_t<unsigned char>& m, unsigned char d) : manufacturer(m), device(d) {}

  // Manufacturer first (any before every code, codes ascending), then device.
  friend bool operator<(const ChipId_t& a, const ChipId_t& b) {
    const bool aSet = a.manufacturer.IsSet();
    const bool bSet = b.manufacturer.IsSet();
    if (aSet != bSet) return !aSet;
    if (aSet && a.manufacturer.Get() != b.manufacturer.Get()) return a.manufacturer.Get() < b.manufacturer.Get();
    return a.device < b.device;
  }
};

using CardGeometryTable_t = std::map<ChipId_t, CardGeometry_t>;

// The twenty chips the programs know, built once and never changed.
const CardGeometryTable_t& GetCardGeometryTable();

// The geometry of the chip with exactly these codes, else that of the
// any-manufacturer row of the device, else nothing. Raises nothing; safe on
// any thread.
glo::Optional_t<CardGeometry_t> FindCardGeometry(unsigned char manufacturer, unsigned char device);

}  // namespace usb
