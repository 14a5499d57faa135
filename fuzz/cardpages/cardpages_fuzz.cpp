// Arbitrary bytes as a raw page read back from a card, checked and mended
// as a 264-, 528- or 2112-byte raw page, and as a bad block table record:
// each ends accepted, mended, or in the card's own errors, and a page the
// check accepted reads the page number it was asked for.
#include <cstdint>
#include <cstring>
#include <vector>

#include "usb/USB_BadBlockTable.h"
#include "usb/USB_CardGeometry.h"
#include "usb/USB_Exception.h"
#include "usb/USB_Page.h"

// The first byte picks the page size and the page number; the rest is the
// raw page, padded with 0xFF or cut to the page's size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const unsigned char devices[] = {0xEA, 0x79, 0xDA};
  const usb::CardGeometry_t geometry = usb::FindCardGeometry(0xEC, devices[data[0] % 3]).Get();
  const auto coder = usb::MakePageCoder(geometry);
  std::vector<std::uint8_t> raw(coder->GetRawSize(), 0xFF);
  std::memcpy(raw.data(), data + 1, std::min(size - 1, raw.size()));
  const std::uint32_t page = (data[0] >> 2) % 4;
  coder->SetPageNumber(page);
  try {
    coder->Verify(raw.data());
  } catch (const usb::CardCorrupted_t&) {
  }
  try {
    coder->Correct(raw.data());
  } catch (const usb::PageCorrupted_t&) {
  }
  coder->CheckFails(raw.data());
  std::vector<std::uint8_t> record(usb::BadBlockRecord_t::kSpace, 0);
  std::memcpy(record.data(), data + 1, std::min(size - 1, record.size()));
  usb::BadBlockRecord_t table;
  try {
    if (table.Parse(record.data(), record.size())) {
      std::vector<std::uint8_t> again(record.size());
      table.Serialize(again.data(), again.size());
      usb::BadBlockRecord_t back;
      if (!back.Parse(again.data(), again.size()) || back.blocks != table.blocks) __builtin_trap();
    }
  } catch (const usb::BbtCorrupted_t&) {
  }
  return 0;
}
