#pragma once
// The product data the device sends for the product request: its model
// number, its software version and its description strings.

#include <cstdint>
#include <string>
#include <vector>

#include "iol/IOL_Packet.h"

namespace ioa {

class ProductData_t : public iol::Packet_t {
 public:
  static constexpr std::uint16_t kId = 255;
  // The product request that the device answers with this packet.
  static constexpr std::uint16_t kRequestId = 254;

  ProductData_t() : iol::Packet_t(kId) {}
  ProductData_t(std::uint16_t productId, std::int16_t softwareVersion, std::vector<std::wstring> descriptions);
  ProductData_t(const ProductData_t&) = default;
  ProductData_t& operator=(const ProductData_t&) = default;

  // A last string without its zero byte is dropped; fewer than 4 bytes are
  // a bad frame.
  void Read(const iol::Frame_t& frame) override;
  iol::Frame_t Write() const override;

  std::uint16_t GetProductId() const { return m_productId; }
  std::int16_t GetSoftwareVersion() const { return m_softwareVersion; }
  const std::vector<std::wstring>& GetDescriptions() const { return m_descriptions; }
  // The first description cut before " Software" (or " software"); empty
  // without descriptions.
  std::wstring GetProductName() const;

 private:
  std::uint16_t m_productId = 0;
  std::int16_t m_softwareVersion = 0;
  std::vector<std::wstring> m_descriptions;
};

}  // namespace ioa
