/*
 * Converts route headers and the links between route points to and from database items and packet
 * fields. The headers build on one another: D201 runs the D200 step first and then handles its
 * comment, while D202 has a name and no number. For each record ReadFrom and WriteTo must keep the
 * same field order, and a value that ReadFrom refuses is reported by setting failbit on the
 * stream.
 */
#include "iok/IOK_RouteRecords.h"

#include "glo/GLO_Exception.h"
#include "iok/IOK_Tables.h"

namespace iok {

void D200RteHdr_t::FromDatabase(const vdb::RouteId_t&, std::uint32_t routeNumber) {
  // Tested before the narrowing cast: 256 would otherwise become 0, the number that marks the
  // active route.
  if (routeNumber >= 256) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_number = static_cast<std::uint8_t>(routeNumber);
}

void D200RteHdr_t::ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const {
  RouteHeader_t::ToDatabase(name, key, activeRoute);
  activeRoute = m_number == 0;
}

void D200RteHdr_t::ReadFrom(bin::istream& in) { in >> m_number; }

void D200RteHdr_t::WriteTo(bin::ostream& out) const { out << m_number; }

void D201RteHdr_t::FromDatabase(const vdb::RouteId_t& key, std::uint32_t routeNumber) {
  D200RteHdr_t::FromDatabase(key, routeNumber);
  m_comment.SetText(key.GetName().GetText());
}

// The D200 step must come first because it clears the name and resets the key. With an empty
// comment that default key stays, which leaves the route with an automatic name.
void D201RteHdr_t::ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const {
  D200RteHdr_t::ToDatabase(name, key, activeRoute);
  name = ToDeviceText(m_comment.GetText());
  // A named route: the name text is the user's, not one to make up.
  if (!m_comment.GetText().empty()) key = vdb::RouteId_t(vdb::Name_t(), false);
}

void D201RteHdr_t::ReadFrom(bin::istream& in) {
  D200RteHdr_t::ReadFrom(in);
  m_comment.ReadFixed(in);
}

void D201RteHdr_t::WriteTo(bin::ostream& out) const {
  D200RteHdr_t::WriteTo(out);
  m_comment.WriteFixed(out);
}

// The route number is ignored, so one of 256 or more raises nothing here, and ToDatabase never
// reports an active route.
void D202RteHdr_t::FromDatabase(const vdb::RouteId_t& key, std::uint32_t) { m_name.SetText(key.GetName().GetText()); }

void D202RteHdr_t::ToDatabase(std::string& name, vdb::RouteId_t& key, bool& activeRoute) const {
  RouteHeader_t::ToDatabase(name, key, activeRoute);
  name = ToDeviceText(m_name.GetText());
  if (!m_name.GetText().empty()) key = vdb::RouteId_t(vdb::Name_t(), false);
}

void D202RteHdr_t::ReadFrom(bin::istream& in) { m_name.ReadTerminated(in); }

void D202RteHdr_t::WriteTo(bin::ostream& out) const { m_name.WriteTerminated(out); }

void D210RteLink_t::FromDatabase(const vdb::Path_t& link) {
  // A mapCode of 255 still fits the link byte; from 256 on, the whole record returns to its
  // initial values, so no field of an earlier link survives.
  if (link.mapCode >= 256) {
    *this = D210RteLink_t();
    return;
  }
  m_class = ToCodeOrFail(GetType210(), static_cast<std::int32_t>(link.type));
  m_direction = ToCodeOrFail(GetDirection210(), static_cast<std::int32_t>(link.direction));
  m_linkByte = static_cast<std::uint8_t>(link.mapCode);
  m_linkWord = link.mapId;
  m_linkIndex = static_cast<std::uint32_t>(link.linkId);
  m_linkBytes = link.subclassTail;
  m_name = link.name;
}

void D210RteLink_t::ToDatabase(vdb::Path_t& link) const {
  link = vdb::Path_t();
  // The lookup takes a byte, so the range test keeps a class of 256 from wrapping to 0. A class
  // without a row leaves link.type at its default.
  const glo::Optional_t<std::int32_t> type =
      m_class < 256 ? FindValue(GetType210(), static_cast<std::uint8_t>(m_class)) : glo::Optional_t<std::int32_t>();
  if (type.IsSet()) link.type = static_cast<vdb::Path_t::Type_t>(type.Get());
  link.direction = static_cast<vdb::Path_t::Direction_t>(ToValue(GetDirection210(), m_direction));
  link.mapCode = m_linkByte;
  link.mapId = m_linkWord;
  // The cast mirrors the one in FromDatabase: the initial index 0xFFFFFFFF becomes -1 here and
  // turns back into 0xFFFFFFFF there.
  link.linkId = static_cast<std::int32_t>(m_linkIndex);
  link.subclassTail = m_linkBytes;
  link.name = m_name;
}

// Class and direction go into locals and reach the members only after the check. Class 4 or
// direction 3, for example, sets failbit, which Read turns into iol::BadFrame_t.
void D210RteLink_t::ReadFrom(bin::istream& in) {
  std::uint16_t linkClass = 0;
  std::uint8_t direction = 0;
  in >> linkClass >> direction;
  if (!in.good()) return;
  if ((linkClass > 3 && linkClass != 255) || direction > 2) {
    in.setstate(bin::ios::failbit);
    return;
  }
  m_class = linkClass;
  m_direction = direction;
  in >> m_linkByte >> m_linkWord >> m_linkIndex;
  in.ReadExact(m_linkBytes.data(), m_linkBytes.size());
  UseDeviceCodePage(in);
  bin::ReadWideString(in, m_name);
}

void D210RteLink_t::WriteTo(bin::ostream& out) const {
  out << m_class << m_direction << m_linkByte << m_linkWord << m_linkIndex;
  out.Write(m_linkBytes.data(), static_cast<std::uint32_t>(m_linkBytes.size()));
  // The code page has to be set before the name is written, as ReadFrom does before reading it.
  UseDeviceCodePage(out);
  bin::WriteWideString(out, m_name);
}

}  // namespace iok
