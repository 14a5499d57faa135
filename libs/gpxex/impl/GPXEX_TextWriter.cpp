/*
 * Builds a GPX document in one string, m_out, purely by appending, so the order of calls is the
 * order of the file: Root first, then the elements, Finish last. Nothing here checks nesting.
 * Values go through AppendEscaped, with true for attributes, while element names, attribute names
 * and the version are appended as they stand and must need no escaping.
 */
#include "gpxex/impl/GPXEX_TextWriter.h"

#include "gpxex/GPXEX_Merge.h"
#include "gpxex/GPXEX_Symbol.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_AppMetaData.h"

namespace gpxex::impl {

void GpxTextWriter_t::Root(const wchar_t* ns, const char* version) {
  m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
  m_out += kGpxEol;
  const auto& meta = win::GetAppMetaData();
  m_out += "<gpx xmlns=\"";
  AppendEscaped(m_out, ns, true);
  m_out += "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"";
  // A schema location is a pair, the namespace and then the schema's address: for a namespace N
  // this gives "N N/gpx.xsd".
  AppendEscaped(m_out, std::wstring(ns) + L" " + ns + L"/gpx.xsd", true);
  m_out += "\" version=\"";
  m_out += version;
  m_out += "\" creator=\"";
  AppendEscaped(m_out, meta.GetProductName() + L" " + meta.GetVersionText(), true);
  m_out += "\">";
  m_out += kGpxEol;
}

void GpxTextWriter_t::Bounds(int depth, const vdb::Database_t& database) {
  const geo::Box_t bounds = database.GetBounds();
  if (bounds.IsEmpty()) return;
  Indent(depth);
  m_out += "<bounds minlat=\"";
  AppendDegrees(m_out, bounds.GetSouthWest().GetLatitude());
  m_out += "\" minlon=\"";
  AppendDegrees(m_out, bounds.GetSouthWest().GetLongitude());
  m_out += "\" maxlat=\"";
  AppendDegrees(m_out, bounds.GetNorthEast().GetLatitude());
  m_out += "\" maxlon=\"";
  AppendDegrees(m_out, bounds.GetNorthEast().GetLongitude());
  m_out += "\"/>";
  m_out += kGpxEol;
}

void GpxTextWriter_t::PointStart(int depth, const char* element, const geo::Position_t& position,
                                 const glo::Optional_t<glo::Time_t>& time) {
  // The element is left open, so the caller adds any further children and closes it at the same
  // depth. Both GPX schemas fix the order of children, ele before time.
  PositionOpen(depth, element, position);
  const auto& altitude = position.GetAltitude();
  if (altitude.IsSet()) ValueLeaf(depth + 1, "ele", [&] { AppendDecimal(m_out, altitude.Get()); });
  if (time.IsSet()) ValueLeaf(depth + 1, "time", [&] { AppendDateTime(m_out, time.Get()); });
}

void GpxTextWriter_t::WaypointBody(int depth, const char* element, const vdb::WaypointId_t& key,
                                   const vdb::Waypoint_t& record, bool gpx10) {
  PointStart(depth, element, record.position, record.modifiedTime);
  // The order from here on, name, cmt, desc, links, sym, is the schemas' sequence too; moving one
  // makes the file invalid.
  Leaf(depth + 1, "name", key.GetName().GetText());
  if (!record.comment.empty()) {
    Leaf(depth + 1, "cmt", record.comment);
    Leaf(depth + 1, "desc", record.comment);
  }
  Links(depth + 1, record.links, gpx10);
  Leaf(depth + 1, "sym", SymbolToName(record.symbol));
}

void GpxTextWriter_t::Links(int depth, const std::vector<std::wstring>& links, bool gpx10) {
  for (const std::wstring& link : links) {
    const auto uri = MakeLinkUri(link);
    if (gpx10) {
      // GPX 1.0 holds one link: the first, when it can be a URI.
      if (uri.IsSet()) Leaf(depth, "url", uri.Get());
      // Leaves after the first link even if it made no URI: of a bad link and a good one, GPX 1.0
      // gets none, while GPX 1.1 skips the bad one and writes the other.
      return;
    }
    if (!uri.IsSet()) continue;
    Indent(depth);
    m_out += "<link href=\"";
    AppendEscaped(m_out, uri.Get(), true);
    m_out += "\"/>";
    m_out += kGpxEol;
  }
}

void GpxTextWriter_t::AttributeLeaf(int depth, const char* name, const char* attribute, const std::wstring& value,
                                    const std::wstring& text) {
  Indent(depth);
  m_out += '<';
  m_out += name;
  m_out += ' ';
  m_out += attribute;
  m_out += "=\"";
  AppendEscaped(m_out, value, true);
  m_out += "\">";
  // Written without a line break or indentation around it, which would become part of the
  // element's value.
  AppendEscaped(m_out, text);
  m_out += "</";
  m_out += name;
  m_out += '>';
  m_out += kGpxEol;
}

std::string GpxTextWriter_t::Finish() {
  m_out += "</gpx>";
  m_out += kGpxEol;
  // A member is not moved by a plain return, which would copy the whole text. The writer's text is
  // given away here, so Finish is called once.
  return std::move(m_out);
}

}  // namespace gpxex::impl
