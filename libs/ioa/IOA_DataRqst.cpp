/*
 * Converts between a set of small numbers and the 16-bit mask that carries it.
 */
#include "ioa/IOA_DataRqst.h"

#include "ioa/IOA_Packet.h"

namespace ioa {

void DataRqst_t::Read(const iol::Frame_t& frame) {
  ioa::Packet_t<kId, std::uint16_t> mask;
  mask.Read(frame);
  std::set<unsigned> numbers;
  for (unsigned bit = 0; bit <= 12; ++bit)
    if (mask.GetValue() & (1u << bit)) numbers.insert(bit);
  m_numbers = std::move(numbers);
}

iol::Frame_t DataRqst_t::Write() const {
  std::uint32_t mask = 0;
  // Number 35 sets bit 3; number 20 sets bit 20, which the cut to 16 bits drops.
  for (unsigned number : m_numbers) mask |= 1u << (number % 32);
  return ioa::Packet_t<kId, std::uint16_t>(static_cast<std::uint16_t>(mask & 0xFFFF)).Write();
}

}  // namespace ioa
