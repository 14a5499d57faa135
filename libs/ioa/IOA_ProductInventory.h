#pragma once
// The inventory of the receiver's software components (packet 247), the
// answer to command 151. The device description readers fill the same type
// from a description file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "iol/IOL_Packet.h"

namespace ioa {

class ProductInventory_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 247;
  // The part-number fields on the wire: 12 characters and a zero.
  static constexpr std::size_t kPartNumberField = 13;

  struct Entry_t {
    std::uint8_t type = 0;
    // Major × 100 + minor.
    std::uint16_t version = 0;
    // The set bits 0 to 4 of the wire flags, ascending.
    std::vector<int> codes;
    std::wstring partNumberA;
    std::wstring partNumberB;
    std::wstring description;
    bool operator==(const Entry_t&) const = default;
  };

  ProductInventory_t() : iol::Packet_t(kId) {}
  explicit ProductInventory_t(std::vector<Entry_t> entries) : iol::Packet_t(kId), m_entries(std::move(entries)) {}
  ProductInventory_t(const ProductInventory_t&) = default;
  ProductInventory_t& operator=(const ProductInventory_t&) = default;

  // Never fails on its data: whatever follows the last complete entry is
  // left.
  void Read(const iol::Frame_t& frame) override;
  // The wire form of Read (part numbers cut to 12 bytes).
  iol::Frame_t Write() const override;

  const std::vector<Entry_t>& GetEntries() const { return m_entries; }
  void Append(Entry_t entry) { m_entries.push_back(std::move(entry)); }

 private:
  std::vector<Entry_t> m_entries;
};

}  // namespace ioa
