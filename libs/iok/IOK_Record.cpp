/*
 * Moves device records between packet frames and database items and supplies the defaults that
 * concrete records build on. Reading a frame runs the packet's own check, then the record's
 * ReadFrom; writing runs WriteTo into a stream, checks it and frames it under the packet id fixed
 * at construction. The base ToDatabase methods put defaults in place first, so a derived record
 * calls them before it stores its own values.
 */
#include "iok/IOK_Record.h"

#include <bit>

#include "glo/GLO_Exception.h"
#include "iok/IOK_Exception.h"
#include "iol/IOL_Exception.h"
#include "iol/IOL_Frame.h"

namespace iok {

float ToReal(const glo::Optional_t<double>& value) {
  return value.IsSet() ? static_cast<float>(value.Get()) : kNoValue;
}

// Only the exact bit pattern of kNoValue means absent; any other value, NaN included, comes back
// as set.
glo::Optional_t<double> FromReal(float value) {
  if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(kNoValue)) return {};
  return glo::Optional_t<double>(static_cast<double>(value));
}

template <class Interface_t>
void Record_t<Interface_t>::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t stream(frame);
  // ReadFrom reports trouble through the stream state, which is tested once afterwards. The
  // explicit this-> is needed because the method comes from a base that depends on the template
  // parameter.
  this->ReadFrom(stream);
  if (!stream.good()) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
}

template <class Interface_t>
iol::Frame_t Record_t<Interface_t>::Write() const {
  iol::FrameStream_t stream;
  this->WriteTo(stream);
  CheckWritten(stream);
  return iol::Frame_t(m_packetId, stream);
}

// The header declares these instantiations extern, so a further record interface needs a line in
// both places or its Read and Write will not link.
template class Record_t<WaypointInterface_t>;
template class Record_t<TrackPointInterface_t>;
template class Record_t<TrackHeaderInterface_t>;
template class Record_t<RouteHeaderInterface_t>;
template class Record_t<RteLinkInterface_t>;

// Runs in the constructor's initialiser, so an unsuitable protocol throws before a record exists.
std::uint16_t Waypoint_t::PacketIdOf(const ioa::Protocols_t::Entry_t& protocol) {
  glo::Assert(protocol.tag == 'A', __FILE__, __LINE__);
  switch (protocol.number) {
    case 100: return 35;
    case 200:
    case 201: return 30;
    case 400: return 19;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

void Waypoint_t::FromDatabase(const vdb::WaypointId_t&, const vdb::Waypoint_t& waypoint) {
  m_latitude = waypoint.position.GetLatitude();
  m_longitude = waypoint.position.GetLongitude();
}

void Waypoint_t::ToDatabase(std::string& name, vdb::WaypointId_t& key, vdb::Waypoint_t& waypoint) const {
  // The name is the record's, set by the record before it calls this, so a
  // position the database cannot hold is reported under it.
  key = vdb::WaypointId_t(vdb::Name_t(), vdb::WaypointType_t::kUserWaypoint, std::wstring(), 0, 0xFFFFFFFF,
                          std::vector<std::uint8_t>(8, 0xFF), 0, 0xFFFFFFFF);
  waypoint = vdb::Waypoint_t();
  // When this throws, key and waypoint have already been overwritten with the defaults.
  try {
    waypoint.position = geo::Position_t(m_latitude, m_longitude);
  } catch (const glo::OutOfRange_t&) {
    throw InvalidUserData_t(0, name, __FILE__, __LINE__);
  }
}

void Waypoint_t::GetLink(vdb::Path_t& link) const { link = vdb::Path_t(); }

void Waypoint_t::ReadFrom(bin::istream& in) { in >> m_latitude >> m_longitude; }

void Waypoint_t::WriteTo(bin::ostream& out) const { out << m_latitude << m_longitude; }

void TrackPoint_t::ToDatabase(vdb::Trackpoint_t& point, bool& newSegment) const {
  point = vdb::Trackpoint_t();
  newSegment = false;
}

void TrackHeader_t::ToDatabase(std::string& name, vdb::TrackId_t& key, vdb::Track_t& track) const {
  name.clear();
  key = vdb::TrackId_t();
  track = vdb::Track_t();
}

void RouteHeader_t::ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const {
  name.clear();
  key = vdb::RouteId_t();
  activeRoute = false;
}

}  // namespace iok
