#pragma once
// The route header records D200, D201 and D202 and the route link record
// D210 that travels between two route points.

#include <array>
#include <cstdint>
#include <string>

#include "iok/IOK_Record.h"
#include "iok/IOK_TextField.h"

namespace iok {

// The route number alone.
class D200RteHdr_t : public RouteHeader_t {
 public:
  D200RteHdr_t() = default;
  // A number of 256 or more raises glo::OutOfRange_t.
  void FromDatabase(const vdb::RouteId_t& key, std::uint32_t routeNumber) override;
  // Route 0 is the active route.
  void ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

  std::uint8_t GetNumber() const { return m_number; }

 protected:
  std::uint8_t m_number = 0;
};

// The number and a 20-byte comment that carries the name.
class D201RteHdr_t : public D200RteHdr_t {
 public:
  D201RteHdr_t() = default;
  void FromDatabase(const vdb::RouteId_t& key, std::uint32_t routeNumber) override;
  void ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  TextField_t m_comment{20};
};

// A name of at most 63 bytes; no number.
class D202RteHdr_t : public RouteHeader_t {
 public:
  D202RteHdr_t() = default;
  void FromDatabase(const vdb::RouteId_t& key, std::uint32_t routeNumber) override;
  void ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  TextField_t m_name{64};
};

// The link: class (0 to 3, 255), direction (0 to 2) and the 18-byte
// subclass (link byte, first link word, link index, eight link bytes),
// then the link's name.
class D210RteLink_t : public RteLink_t {
 public:
  D210RteLink_t() = default;
  // A link whose sub-index does not fit the link byte goes as a direct line.
  void FromDatabase(const vdb::Path_t& link) override;
  // Class 255 has no row: a direct line.
  void ToDatabase(vdb::Path_t& link) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  std::uint16_t m_class = 3;
  std::uint8_t m_direction = 0;
  std::uint8_t m_linkByte = 0;
  std::uint32_t m_linkWord = 0;
  std::uint32_t m_linkIndex = 0xFFFFFFFF;
  std::array<std::uint8_t, 8> m_linkBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::wstring m_name;
};

}  // namespace iok
