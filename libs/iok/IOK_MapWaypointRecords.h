#pragma once
// The newest waypoint records, D108, D109 (and D109B for devices that list
// A904) and D110: besides the user's waypoints they carry map and aviation
// points with an 18-byte subclass, the colour and display mode, altitude,
// depth, proximity, the address texts and (D110) temperature, time and
// categories. One implementation serves all four; the variant decides the
// front bytes, the tables and the use of the second map reference.

#include <array>
#include <cstdint>
#include <string>

#include "iok/IOK_Record.h"
#include "iok/IOK_Smbl102.h"
#include "iok/IOK_TextField.h"

namespace iok {

class MapWaypointBase_t : public Waypoint_t {
 public:
  // Longest texts: the name in bytes, the others in characters.
  static constexpr std::size_t kNameBytes = 50;
  static constexpr std::size_t kCommentLength = 50;
  static constexpr std::size_t kFacilityLength = 30;
  static constexpr std::size_t kCityLength = 24;
  static constexpr std::size_t kAddressLength = 50;
  static constexpr std::size_t kIntersectionLength = 50;

  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

  std::uint8_t GetClass() const { return m_class; }
  const std::string& GetName() const { return m_name; }

 protected:
  enum class Variant_t { k108, k109, k109B, k110 };
  MapWaypointBase_t(const ioa::Protocols_t::Entry_t& protocol, Variant_t variant);

 private:
  bool IsD108() const { return m_variant == Variant_t::k108; }
  bool IsD110() const { return m_variant == Variant_t::k110; }
  // D109B and D110 keep the extended map reference in the second one.
  bool UsesExtendedReference() const { return m_variant == Variant_t::k109B || IsD110(); }
  void Fill(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint);
  void Normalise();
  void ReadFront(bin::istream& in);

  Variant_t m_variant;
  std::uint8_t m_class = 0;
  std::uint8_t m_color;
  std::uint8_t m_display = 0;
  std::uint8_t m_attribute;
  Smbl102_t m_symbol;
  // D108: the map reference's low byte and the subclass byte; D109 and D110:
  // the subclass byte shifted left by 11 OR the 11-bit map reference.
  std::uint16_t m_subclassWord = 0;
  std::uint32_t m_reference1 = 0;
  std::uint32_t m_reference2 = 0xFFFFFFFF;
  std::array<std::uint8_t, 8> m_subclassBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  float m_altitude = kNoValue;
  float m_depth = kNoValue;
  float m_proximity = kNoValue;
  TextField_t m_state{2};
  TextField_t m_country{2};
  std::uint32_t m_timeValue = 0xFFFFFFFF;
  float m_temperature = kNoValue;
  std::uint32_t m_time = 0xFFFFFFFF;
  std::uint16_t m_categories = 0;
  std::string m_name;
  std::wstring m_comment;
  std::wstring m_facility;
  std::wstring m_city;
  std::wstring m_address;
  std::wstring m_intersection;
};

class D108Wpt_t : public MapWaypointBase_t {
 public:
  explicit D108Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : MapWaypointBase_t(protocol, Variant_t::k108) {}
};

class D109Wpt_t : public MapWaypointBase_t {
 public:
  explicit D109Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : MapWaypointBase_t(protocol, Variant_t::k109) {}

 protected:
  D109Wpt_t(const ioa::Protocols_t::Entry_t& protocol, Variant_t variant) : MapWaypointBase_t(protocol, variant) {}
};

// D109 of the devices that list A904: the second map reference carries the
// extended one.
class D109BWpt_t : public D109Wpt_t {
 public:
  explicit D109BWpt_t(const ioa::Protocols_t::Entry_t& protocol) : D109Wpt_t(protocol, Variant_t::k109B) {}
};

class D110Wpt_t : public MapWaypointBase_t {
 public:
  explicit D110Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : MapWaypointBase_t(protocol, Variant_t::k110) {}
};

}  // namespace iok
