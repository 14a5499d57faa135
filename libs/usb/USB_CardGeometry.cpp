#include "usb/USB_CardGeometry.h"

namespace usb {

const CardGeometryTable_t& GetCardGeometryTable() {
  static const CardGeometryTable_t table = [] {
    const glo::Optional_t<unsigned char> any;
    struct Row_t {
      glo::Optional_t<unsigned char> manufacturer;
      unsigned char device;
      CardGeometry_t geometry;
    };
    // In the order of insertion. Rows 16 on are chips with one-byte pages;
    // the updater knows only the flash chips above them.
    const Row_t rows[] = {
        {any, 0xEA, {21, 12, 8, 8, 2, 3, true, 512, 512}},
        {any, 0xE5, {22, 13, 9, 16, 2, 3, true, 512, 512}},
        {any, 0xE3, {22, 13, 9, 16, 2, 3, true, 512, 512}},
        {any, 0xE6, {23, 13, 9, 16, 2, 3, true, 512, 512}},
        {any, 0x73, {24, 14, 9, 16, 2, 3, true, 512, 512}},
        {0x20, 0x73, {24, 14, 9, 16, 2, 3, false, 512, 512}},
        {any, 0x75, {25, 14, 9, 16, 2, 3, true, 512, 512}},
        {0x20, 0x75, {25, 14, 9, 16, 2, 3, false, 512, 512}},
        {any, 0x76, {26, 14, 9, 16, 3, 4, true, 512, 512}},
        {0x20, 0x76, {26, 14, 9, 16, 3, 4, false, 512, 512}},
        {any, 0x79, {27, 14, 9, 16, 3, 4, true, 512, 512}},
        {any, 0xF1, {27, 17, 11, 64, 2, 4, false, 2048, 2048}},
        {any, 0xDA, {28, 17, 11, 64, 3, 5, false, 2048, 2048}},
        {any, 0xDC, {29, 17, 11, 64, 3, 5, false, 2048, 2048}},
        {any, 0xD3, {30, 17, 11, 64, 3, 5, false, 2048, 2048}},
        {any, 0x19, {17, 16, 0, 0, 0, 4, true, 512, 512}},
        {0x89, 0xA2, {20, 16, 0, 0, 0, 4, true, 512, 512}},
        {0x89, 0xAA, {21, 16, 0, 0, 0, 4, true, 512, 512}},
        {0x01, 0xAD, {21, 16, 0, 0, 0, 4, true, 512, 512}},
        {0x01, 0x41, {22, 16, 0, 0, 0, 4, true, 512, 512}},
    };
    CardGeometryTable_t map;
    for (const Row_t& row : rows) map.emplace(ChipId_t(row.manufacturer, row.device), row.geometry);
    return map;
  }();
  return table;
}

glo::Optional_t<CardGeometry_t> FindCardGeometry(unsigned char manufacturer, unsigned char device) {
  const CardGeometryTable_t& table = GetCardGeometryTable();
  auto it = table.find(ChipId_t(manufacturer, device));
  if (it == table.end()) it = table.find(ChipId_t({}, device));
  if (it == table.end()) return {};
  return it->second;
}

}  // namespace usb
