#pragma once
// Writing GPX text straight into UTF-8 bytes: indentation, elements and the
// parts both GPX versions share (root element, bounds). Lines end in CR LF.

#include <string>

#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "gpxex/impl/GPXEX_XmlText.h"

namespace vdb {
class Database_t;
class Waypoint_t;
class WaypointId_t;
}

namespace gpxex::impl {

inline constexpr char kGpxEol[] = "\r\n";

class GpxTextWriter_t {
 public:
  // The XML declaration and the gpx start tag: the version's namespace as
  // default, its schema location, the version and the program as creator.
  void Root(const wchar_t* ns, const char* version);
  // A bounds element for the database's enclosing box; nothing when it has
  // none (an empty database, or map-set entries only): bounds are optional.
  void Bounds(int depth, const vdb::Database_t& database);
  // The gpx end tag; the text written.
  std::string Finish();

 protected:
  // The start tag of a wpt, rtept or trkpt with its position, then ele and
  // time when present.
  void PointStart(int depth, const char* element, const geo::Position_t& position,
                  const glo::Optional_t<glo::Time_t>& time);
  // PointStart, then name, the comment as cmt and desc, the links (GPX 1.1:
  // every one that makes a URI, as link; GPX 1.0: the first, as url) and sym.
  void WaypointBody(int depth, const char* element, const vdb::WaypointId_t& key, const vdb::Waypoint_t& record,
                    bool gpx10);
  // The links of a record, route or track, as above.
  void Links(int depth, const std::vector<std::wstring>& links, bool gpx10);
  // <name attribute="value">text</name>
  void AttributeLeaf(int depth, const char* name, const char* attribute, const std::wstring& value,
                     const std::wstring& text);

  void Indent(int depth) { m_out.append(static_cast<std::size_t>(depth) * 2, ' '); }
  void Open(int depth, const char* name) {
    Indent(depth);
    m_out += '<';
    m_out += name;
    m_out += '>';
    m_out += kGpxEol;
  }
  void Close(int depth, const char* name) {
    Indent(depth);
    m_out += "</";
    m_out += name;
    m_out += '>';
    m_out += kGpxEol;
  }
  void Leaf(int depth, const char* name, const std::wstring& text) {
    Indent(depth);
    m_out += '<';
    m_out += name;
    m_out += '>';
    AppendEscaped(m_out, text);
    m_out += "</";
    m_out += name;
    m_out += '>';
    m_out += kGpxEol;
  }
  template <class Append_t>
  void ValueLeaf(int depth, const char* name, Append_t append) {
    Indent(depth);
    m_out += '<';
    m_out += name;
    m_out += '>';
    append();
    m_out += "</";
    m_out += name;
    m_out += '>';
    m_out += kGpxEol;
  }
  void DoubleLeaf(int depth, const char* name, double value) {
    ValueLeaf(depth, name, [&] { impl::AppendDouble(m_out, value); });
  }
  void PositionOpen(int depth, const char* name, const geo::Position_t& position) {
    Indent(depth);
    m_out += '<';
    m_out += name;
    m_out += " lat=\"";
    impl::AppendDegrees(m_out, position.GetLatitude());
    m_out += "\" lon=\"";
    impl::AppendDegrees(m_out, position.GetLongitude());
    m_out += "\">";
    m_out += kGpxEol;
  }

  std::string m_out;
};

}  // namespace gpxex::impl
