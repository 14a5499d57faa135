#pragma once
// The track point records D300 to D304 and the track header records D310,
// D311 and D312.

#include <cstdint>
#include <string>

#include "iok/IOK_Record.h"

namespace iok {

// Position and device time, the start of every track point record.
class D300Base_t : public TrackPoint_t {
 public:
  // A time before the epoch, and none, goes as 0.
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  D300Base_t() = default;
  // The point of the record's position and time with the given altitude;
  // a latitude out of range raises TrackPositionUnknown_t.
  vdb::Trackpoint_t MakePoint(const glo::Optional_t<double>& altitude) const;
  // The same, raising InvalidUserData_t kind 2 instead.
  vdb::Trackpoint_t MakeValidPoint(const glo::Optional_t<double>& altitude) const;

  std::int32_t m_latitude = 0;
  std::int32_t m_longitude = 0;
  std::uint32_t m_time = 0;
};

class D300TrkPt_t : public D300Base_t {
 public:
  D300TrkPt_t() = default;
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  std::uint8_t m_newSegment = 0;
};

class D301TrkPt_t : public D300Base_t {
 public:
  D301TrkPt_t() = default;
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_altitude = kNoValue;
  float m_depth = kNoValue;
  std::uint8_t m_newSegment = 0;
};

class D302TrkPt_t : public D300Base_t {
 public:
  D302TrkPt_t() = default;
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_altitude = kNoValue;
  float m_depth = kNoValue;
  float m_temperature = kNoValue;
  std::uint8_t m_newSegment = 0;
};

// Altitude and an extra byte that only the wire carries.
class D303TrkPt_t : public D300Base_t {
 public:
  D303TrkPt_t() = default;
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_altitude = kNoValue;
  std::uint8_t m_extra = 0;
};

// Altitude, an extra real and three extra bytes that only the wire carries.
class D304TrkPt_t : public D300Base_t {
 public:
  D304TrkPt_t() = default;
  void FromDatabase(const vdb::Trackpoint_t& point, bool newSegment) override;
  void ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  float m_altitude = kNoValue;
  float m_extraReal = kNoValue;
  std::uint8_t m_extra1 = 0;
  std::uint8_t m_extra2 = 255;
  std::uint8_t m_extra3 = 0;
};

// Display flag, colour (0 to 15, 255 the default colour) and name.
class D310TrkHdr_t : public TrackHeader_t {
 public:
  D310TrkHdr_t() = default;
  void FromDatabase(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  // A header without name gives "Track" (string 7576).
  void ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const override;
  // A colour byte without a row fails the stream.
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 protected:
  std::uint8_t m_display = 0;
  std::uint8_t m_color = 255;
  std::string m_name;
};

// The track's index, its name on the device.
class D311TrkHdr_t : public TrackHeader_t {
 public:
  D311TrkHdr_t() = default;
  void ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  std::uint16_t m_index = 0;
};

// D310 with the colours of iok::Color110_t (0 to 16, 255); a colour byte
// without a row reads as 255.
class D312TrkHdr_t : public TrackHeader_t {
 public:
  D312TrkHdr_t() = default;
  void FromDatabase(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  void ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const override;
  void ReadFrom(bin::istream& in) override;
  void WriteTo(bin::ostream& out) const override;

 private:
  std::uint8_t m_display = 0;
  std::uint8_t m_color = 0;
  std::string m_name;
};

}  // namespace iok
