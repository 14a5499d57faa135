#pragma once
// The data request (packet 28): a set of small numbers sent as a 16-bit
// mask, one bit a number.

#include <cstdint>
#include <set>

#include "iol/IOL_Packet.h"

namespace ioa {

class DataRqst_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 28;

  explicit DataRqst_t(std::set<unsigned> numbers = {}) : iol::Packet_t(kId), m_numbers(std::move(numbers)) {}
  DataRqst_t(const DataRqst_t&) = default;
  DataRqst_t& operator=(const DataRqst_t&) = default;

  // Each set bit from 0 to 12 becomes a number of the set.
  void Read(const iol::Frame_t& frame) override;
  // Bit (n modulo 32) for each number n, of which the low 16 bits go out.
  iol::Frame_t Write() const override;
  const std::set<unsigned>& GetNumbers() const { return m_numbers; }

 private:
  std::set<unsigned> m_numbers;
};

}  // namespace ioa
