#pragma once
// The waypoint records of the older and the aviation devices (D100 to D107,
// D150 to D155) and the proximity records D400 and D403. Most share the
// D100 core: a six-byte name, the position, an unused word and a 40-byte
// comment.

#include <cstdint>
#include <string>

#include "iok/IOK_Record.h"
#include "iok/IOK_Tables.h"
#include "iok/IOK_TextField.h"

namespace iok {

class D100Wpt_t : public Waypoint_t {
 public:
  explicit D100Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : Waypoint_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

  const std::wstring& GetName() const { return m_name.GetText(); }
  const std::wstring& GetComment() const { return m_comment.GetText(); }

 protected:
  // The name without its blanks, except in the records that keep them.
  void SetName(const std::wstring& name);
  virtual bool KeepsBlanks() const { return false; }

  TextField_t m_name{6};
  std::uint32_t m_unused = 0;
  TextField_t m_comment{40};
};

// The core and a proximity distance (0 for none).
class D101Base_t : public D100Wpt_t {
 public:
  explicit D101Base_t(const ioa::Protocols_t::Entry_t& protocol) : D100Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  float m_proximity = 0;
};

class D101Wpt_t : public D101Base_t {
 public:
  explicit D101Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D101Base_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  Smbl101_t m_symbol;
};

class D102Wpt_t : public D101Base_t {
 public:
  explicit D102Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D101Base_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  Smbl102_t m_symbol;
};

// D102 with a display byte (1, 3 or 5; 0 reads as 3); keeps name blanks.
class D104Wpt_t : public D102Wpt_t {
 public:
  explicit D104Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D102Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  bool KeepsBlanks() const override { return true; }

 private:
  std::uint8_t m_display = 3;
};

// The core with a one-byte symbol (0 to 15) and display mode (0 to 2).
class D103Wpt_t : public D100Wpt_t {
 public:
  explicit D103Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D100Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  Smbl103_t m_symbol;
  std::uint8_t m_display = 0;
};

// D103 with a proximity distance and a colour (0 to 3).
class D107Wpt_t : public D103Wpt_t {
 public:
  explicit D107Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D103Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_proximity = 0;
  std::uint8_t m_color = 0;
};

class D400Prx_t : public D101Base_t {
 public:
  explicit D400Prx_t(const ioa::Protocols_t::Entry_t& protocol) : D101Base_t(protocol) {}
};

// D103 with a proximity distance.
class D403Prx_t : public D103Wpt_t {
 public:
  explicit D403Prx_t(const ioa::Protocols_t::Entry_t& protocol) : D103Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_proximity = 0;
};

// Position, symbol and a name of at most 63 bytes.
class D105Wpt_t : public Waypoint_t {
 public:
  explicit D105Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : Waypoint_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  Smbl102_t m_symbol;
  TextField_t m_name{64};
};

// D105 behind a class, subclass words and a link code, with a link name.
class D106Wpt_t : public D105Wpt_t {
 public:
  explicit D106Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D105Wpt_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void GetLink(vdb::Path_t& link) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

  std::uint8_t GetClass() const { return m_class; }

 private:
  std::uint8_t m_class = 0;
  std::uint32_t m_subclass1 = 0xFFFFFFFF;
  std::uint16_t m_subclass2 = 0;
  std::uint8_t m_linkCode = 255;
  std::uint32_t m_subclass3 = 0xFFFFFFFF;
  std::uint16_t m_subclass4 = 0;
  std::wstring m_linkName;
};

// The aviation waypoint of its own layout; the name keeps its blanks.
class D150Wpt_t : public Waypoint_t {
 public:
  explicit D150Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : Waypoint_t(protocol) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  TextField_t m_name{6};
  TextField_t m_country{2};
  std::uint8_t m_class = 4;
  std::int16_t m_altitude = 0;
  TextField_t m_city{24};
  TextField_t m_state{2};
  TextField_t m_facility{30};
  TextField_t m_comment{40};
};

// The proximity core with the aviation fields; the records behind it add a
// class, which decides what of them the waypoint keeps.
class D151Base_t : public D101Base_t {
 public:
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  // The fields before the class; the records read the class and what
  // follows it themselves.
  void ReadFrom(bin::istream& in) override;
  // The fields up to the class byte.
  void WriteTo(bin::ostream& out) const override;

 protected:
  explicit D151Base_t(const ioa::Protocols_t::Entry_t& protocol, std::uint8_t defaultClass)
      : D101Base_t(protocol), m_class(defaultClass) {}
  // The database type of the class; a locked class raises WaypointLocked_t.
  virtual std::int32_t ClassToType() const = 0;
  virtual std::uint8_t TypeToClass(std::int32_t type) const = 0;
  // Reads the class byte, failing the stream above the last class.
  void ReadClass(bin::istream& in, std::uint8_t lastClass);
  // Altitude only for airports, the place texts not for user waypoints.
  void Normalise();

  TextField_t m_facility{30};
  TextField_t m_city{24};
  TextField_t m_state{2};
  std::int16_t m_altitude = 0;
  TextField_t m_country{2};
  std::uint8_t m_unused2 = 0;
  std::uint8_t m_class;
};

class D151Wpt_t : public D151Base_t {
 public:
  explicit D151Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D151Base_t(protocol, 2) {}
  void ReadFrom(bin::istream& in) override;

 protected:
  std::int32_t ClassToType() const override;
  std::uint8_t TypeToClass(std::int32_t type) const override;
};

class D152Wpt_t : public D151Base_t {
 public:
  explicit D152Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D151Base_t(protocol, 4) {}
  void ReadFrom(bin::istream& in) override;

 protected:
  std::int32_t ClassToType() const override;
  std::uint8_t TypeToClass(std::int32_t type) const override;
};

class D154Wpt_t : public D151Base_t {
 public:
  explicit D154Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D151Base_t(protocol, 4) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  // False for classes 5 to 8.
  bool IsMergeable() const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  std::int32_t ClassToType() const override;
  std::uint8_t TypeToClass(std::int32_t type) const override;

 private:
  Smbl102_t m_symbol;
};

// D152's classes with a symbol and a display byte; keeps name blanks.
class D155Wpt_t : public D151Base_t {
 public:
  explicit D155Wpt_t(const ioa::Protocols_t::Entry_t& protocol) : D151Base_t(protocol, 4) {}
  void FromDatabase(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint) override;
  void ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  bool KeepsBlanks() const override { return true; }
  std::int32_t ClassToType() const override;
  std::uint8_t TypeToClass(std::int32_t type) const override;

 private:
  Smbl102_t m_symbol;
  std::uint8_t m_display = 3;
};

}  // namespace iok
