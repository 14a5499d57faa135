// Writing a database as GPX 1.1: the text is built straight from the
// records, in the element order, number forms and extension elements of the
// GPX 1.1 binding, so a large database never exists as a tree of objects.

#include <ostream>

#include "glo/GLO_Exception.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_Mappings.h"
#include "gpxex/GPXEX_Merge.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/GPXEX_Symbol.h"
#include "gpxex/GPXEX_WaypointEntry.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "gpxex/impl/GPXEX_XmlText.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/VDB_Database.h"
#include "vdb/VDB_WaypointCategoryNames.h"
#include "win/WIN_AppMetaData.h"

namespace gpxex {

namespace {

using impl::AppendEscaped;

constexpr char kGpxEol[] = "\r\n";

class Gpx11TextWriter_t {
 public:
  explicit Gpx11TextWriter_t(const vdb::Database_t& database) : m_database(database) {}

  std::string& Text() { return m_out; }

  void Header() {
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
    m_out += kGpxEol;
    const auto& meta = win::GetAppMetaData();
    m_out += "<gpx xmlns=\"";
    AppendEscaped(m_out, kGpx11Namespace, true);
    m_out += "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"";
    AppendEscaped(m_out, std::wstring(kGpx11Namespace) + L" " + kGpx11Namespace + L"/gpx.xsd", true);
    m_out += "\" version=\"1.1\" creator=\"";
    AppendEscaped(m_out, meta.GetProductName() + L" " + meta.GetVersionText(), true);
    m_out += "\">";
    m_out += kGpxEol;
  }

  void Metadata() {
    Open(1, "metadata");
    Indent(2);
    m_out += "<link href=\"";
    AppendEscaped(m_out, kMakerWebAddress, true);
    m_out += "\">";
    m_out += kGpxEol;
    Leaf(3, "text", kMakerName);
    Close(2, "link");
    Indent(2);
    m_out += "<time>";
    impl::AppendDateTime(m_out, glo::Time_t());
    m_out += "</time>";
    m_out += kGpxEol;
    // A database without bounds (empty, or map-set entries only) is still a
    // valid GPX file: bounds are optional.
    const geo::Box_t bounds = m_database.GetBounds();
    if (!bounds.IsEmpty()) {
      Indent(2);
      m_out += "<bounds minlat=\"";
      impl::AppendDegrees(m_out, bounds.GetSouthWest().GetLatitude());
      m_out += "\" minlon=\"";
      impl::AppendDegrees(m_out, bounds.GetSouthWest().GetLongitude());
      m_out += "\" maxlat=\"";
      impl::AppendDegrees(m_out, bounds.GetNorthEast().GetLatitude());
      m_out += "\" maxlon=\"";
      impl::AppendDegrees(m_out, bounds.GetNorthEast().GetLongitude());
      m_out += "\"/>";
      m_out += kGpxEol;
    }
    Close(1, "metadata");
  }

  void Waypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& record) {
    WaypointBody("wpt", 1, key, record);
    Open(2, "extensions");
    WaypointExtension(3, record, false);
    if (record.geocache.IsSet()) Geocache(3, record.geocache.Get());
    if (record.samples.IsSet() || record.expiration.IsSet()) WaypointExtension(3, record, true);
    Close(2, "extensions");
    Close(1, "wpt");
  }

  void Route(const vdb::RouteId_t& key, const vdb::Route_t& route) {
    Open(1, "rte");
    Leaf(2, "name", key.GetName().GetText());
    if (!route.comment.empty()) Leaf(2, "desc", route.comment);
    Links(2, route.links);
    Open(2, "extensions");
    ExtensionOpen(3, "RouteExtension", kGpxExtensionsV3Namespace);
    Leaf(4, "gpxx:IsAutoNamed", key.IsAutomaticName() ? L"true" : L"false");
    const auto color = ColorToName(static_cast<std::int32_t>(route.color));
    Leaf(4, "gpxx:DisplayColor", color.IsSet() ? color.Get() : L"Magenta");
    Close(3, "gpxx:RouteExtension");
    Close(2, "extensions");
    for (auto via = route.BeginVias(); via != route.EndVias(); ++via) RoutePoint(route, via);
    Close(1, "rte");
  }

  void Track(const vdb::TrackId_t& key, const vdb::Track_t& track) {
    Open(1, "trk");
    Leaf(2, "name", key.GetName().GetText());
    if (!track.comment.empty()) Leaf(2, "desc", track.comment);
    Links(2, track.links);
    if (const auto color = ColorToName(static_cast<std::int32_t>(track.color)); color.IsSet()) {
      Open(2, "extensions");
      ExtensionOpen(3, "TrackExtension", kGpxExtensionsV3Namespace);
      Leaf(4, "gpxx:DisplayColor", color.Get());
      Close(3, "gpxx:TrackExtension");
      Close(2, "extensions");
    }
    if (track.GetPointCount() == 0) {
      Indent(2);
      m_out += "<trkseg/>";
      m_out += kGpxEol;
    } else {
      Open(2, "trkseg");
      for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) TrackPoint(*it);
      Close(2, "trkseg");
    }
    Close(1, "trk");
  }

  void Footer() {
    m_out += "</gpx>";
    m_out += kGpxEol;
  }

 private:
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
  // An extension element declares its own prefix.
  void ExtensionOpen(int depth, const char* name, const wchar_t* ns, const char* prefix = "gpxx") {
    Indent(depth);
    m_out += '<';
    m_out += prefix;
    m_out += ':';
    m_out += name;
    m_out += " xmlns:";
    m_out += prefix;
    m_out += "=\"";
    AppendEscaped(m_out, ns, true);
    m_out += "\">";
    m_out += kGpxEol;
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
  void Links(int depth, const std::vector<std::wstring>& links) {
    for (const std::wstring& link : links) {
      const auto uri = MakeLinkUri(link);
      if (!uri.IsSet()) continue;
      Indent(depth);
      m_out += "<link href=\"";
      AppendEscaped(m_out, uri.Get(), true);
      m_out += "\"/>";
      m_out += kGpxEol;
    }
  }

  // Everything of a wpt or rtept before its extensions.
  void WaypointBody(const char* name, int depth, const vdb::WaypointId_t& key, const vdb::Waypoint_t& record) {
    PositionOpen(depth, name, record.position);
    const auto& altitude = record.position.GetAltitude();
    if (altitude.IsSet()) ValueLeaf(depth + 1, "ele", [&] { impl::AppendDecimal(m_out, altitude.Get()); });
    if (record.modifiedTime.IsSet())
      ValueLeaf(depth + 1, "time", [&] { impl::AppendDateTime(m_out, record.modifiedTime.Get()); });
    Leaf(depth + 1, "name", key.GetName().GetText());
    if (!record.comment.empty()) {
      Leaf(depth + 1, "cmt", record.comment);
      Leaf(depth + 1, "desc", record.comment);
    }
    Links(depth + 1, record.links);
    Leaf(depth + 1, "sym", SymbolToName(record.symbol));
  }

  void WaypointExtension(int depth, const vdb::Waypoint_t& record, bool version1) {
    ExtensionOpen(depth, "WaypointExtension", version1 ? kWaypointExtensionV1Namespace : kGpxExtensionsV3Namespace);
    const int inner = depth + 1;
    if (record.proximity.IsSet()) DoubleLeaf(inner, "gpxx:Proximity", record.proximity.Get());
    if (record.temperature.IsSet()) DoubleLeaf(inner, "gpxx:Temperature", record.temperature.Get());
    if (record.depth.IsSet()) DoubleLeaf(inner, "gpxx:Depth", record.depth.Get());
    Leaf(inner, "gpxx:DisplayMode", DisplayModeToText(record.displayMode));
    if (record.categories != 0) {
      if (m_categoryNames.empty()) vdb::WaypointCategoryNames_t::Instance().GetNames(m_categoryNames);
      Open(inner, "gpxx:Categories");
      for (std::size_t i = 0; i < 16 && i < m_categoryNames.size(); ++i)
        if (record.categories & (1u << i)) Leaf(inner + 1, "gpxx:Category", m_categoryNames[i]);
      Close(inner, "gpxx:Categories");
    }
    std::vector<std::pair<const char*, std::wstring>> address;
    const std::size_t split = record.streetAddress.find(L'\n');
    const std::wstring first = record.streetAddress.substr(0, split);
    const std::wstring second = split == std::wstring::npos ? L"" : record.streetAddress.substr(split + 1);
    for (const auto& [part, text] : {std::pair<const char*, const std::wstring*>{"gpxx:StreetAddress", &first},
                                     {"gpxx:StreetAddress", &second},
                                     {"gpxx:City", &record.city},
                                     {"gpxx:State", &record.state},
                                     {"gpxx:Country", &record.country},
                                     {"gpxx:PostalCode", &record.postalCode}})
      if (!text->empty()) address.emplace_back(part, *text);
    if (!address.empty()) {
      Open(inner, "gpxx:Address");
      for (const auto& [part, text] : address) Leaf(inner + 1, part, text);
      Close(inner, "gpxx:Address");
    }
    for (const vdb::ContactInfo_t& phone : record.phoneNumbers) {
      Indent(inner);
      m_out += "<gpxx:PhoneNumber";
      if (phone.category.IsSet()) {
        m_out += " Category=\"";
        AppendEscaped(m_out, phone.category.Get(), true);
        m_out += '"';
      }
      m_out += '>';
      AppendEscaped(m_out, phone.number);
      m_out += "</gpxx:PhoneNumber>";
      m_out += kGpxEol;
    }
    if (version1) {
      if (record.samples.IsSet())
        ValueLeaf(inner, "gpxx:Samples", [&] { m_out += std::to_string(record.samples.Get()); });
      if (record.expiration.IsSet())
        ValueLeaf(inner, "gpxx:Expiration", [&] { impl::AppendDateTime(m_out, record.expiration.Get()); });
    }
    Close(depth, "gpxx:WaypointExtension");
  }

  void Geocache(int depth, const vdb::GeocacheData_t& data) {
    Indent(depth);
    m_out += "<groundspeak:cache xmlns:groundspeak=\"";
    AppendEscaped(m_out, kGeocacheNamespace, true);
    m_out += "\" id=\"";
    AppendEscaped(m_out, data.id, true);
    m_out += "\" available=\"";
    AppendEscaped(m_out, data.available, true);
    m_out += "\" archived=\"";
    AppendEscaped(m_out, data.archived, true);
    m_out += "\">";
    m_out += kGpxEol;
    const int inner = depth + 1;
    auto optional = [&](int at, const char* name, const vdb::GeocacheData_t::OptionalText_t& text) {
      if (text.IsSet()) Leaf(at, name, text.Get());
    };
    auto withAttribute = [&](int at, const char* name, const char* attribute, const std::wstring& value,
                             const std::wstring& text) {
      Indent(at);
      m_out += '<';
      m_out += name;
      m_out += ' ';
      m_out += attribute;
      m_out += "=\"";
      AppendEscaped(m_out, value, true);
      m_out += "\">";
      AppendEscaped(m_out, text);
      m_out += "</";
      m_out += name;
      m_out += '>';
      m_out += kGpxEol;
    };
    optional(inner, "groundspeak:name", data.name);
    optional(inner, "groundspeak:placed_by", data.placedBy);
    for (const auto& [name, id] : data.owners) withAttribute(inner, "groundspeak:owner", "id", id, name);
    optional(inner, "groundspeak:type", data.type);
    optional(inner, "groundspeak:container", data.container);
    optional(inner, "groundspeak:difficulty", data.difficulty);
    optional(inner, "groundspeak:terrain", data.terrain);
    optional(inner, "groundspeak:country", data.country);
    optional(inner, "groundspeak:state", data.state);
    for (const auto& [text, html] : data.shortDescriptions)
      withAttribute(inner, "groundspeak:short_description", "html", html ? L"True" : L"False", text);
    for (const auto& [text, html] : data.longDescriptions)
      withAttribute(inner, "groundspeak:long_description", "html", html ? L"True" : L"False", text);
    optional(inner, "groundspeak:encoded_hints", data.encodedHints);
    for (const auto& logs : data.logs) {
      Open(inner, "groundspeak:logs");
      for (const auto& log : logs) {
        Indent(inner + 1);
        m_out += "<groundspeak:log";
        if (log.id.IsSet()) {
          m_out += " id=\"";
          AppendEscaped(m_out, log.id.Get(), true);
          m_out += '"';
        }
        m_out += '>';
        m_out += kGpxEol;
        optional(inner + 2, "groundspeak:date", log.date);
        optional(inner + 2, "groundspeak:type", log.type);
        for (const auto& [name, id] : log.finders) withAttribute(inner + 2, "groundspeak:finder", "id", id, name);
        for (const auto& [text, encoded] : log.texts)
          withAttribute(inner + 2, "groundspeak:text", "encoded", encoded, text);
        for (const geo::Position_t& position : log.waypoints) {
          // The decimal form of every other coordinate of the file: six
          // significant digits would move a position by up to some 50 m.
          Indent(inner + 2);
          m_out += "<groundspeak:log_wpt lat=\"";
          impl::AppendDegrees(m_out, position.GetLatitude());
          m_out += "\" lon=\"";
          impl::AppendDegrees(m_out, position.GetLongitude());
          m_out += "\"/>";
          m_out += kGpxEol;
        }
        Close(inner + 1, "groundspeak:log");
      }
      Close(inner, "groundspeak:logs");
    }
    for (const auto& bugs : data.travelbugs) {
      Open(inner, "groundspeak:travelbugs");
      for (const auto& bug : bugs) {
        Indent(inner + 1);
        m_out += "<groundspeak:travelbug id=\"";
        AppendEscaped(m_out, bug.id, true);
        m_out += "\" ref=\"";
        AppendEscaped(m_out, bug.ref, true);
        m_out += "\">";
        m_out += kGpxEol;
        optional(inner + 2, "groundspeak:name", bug.name);
        Close(inner + 1, "groundspeak:travelbug");
      }
      Close(inner, "groundspeak:travelbugs");
    }
    Close(depth, "groundspeak:cache");
  }

  const vdb::Database_t::WaypointTable_t::value_type& StoredWaypoint(const vdb::WaypointId_t& key, unsigned line) {
    const auto it = m_database.GetWaypoints().find(key);
    glo::Assert(it != m_database.GetWaypoints().end(), __FILE__, line);
    return *it;
  }

  void RpTag(int depth, const geo::Position_t& position, const std::vector<std::uint8_t>* subclass) {
    Indent(depth);
    m_out += "<gpxx:rpt lat=\"";
    impl::AppendDegrees(m_out, position.GetLatitude());
    m_out += "\" lon=\"";
    impl::AppendDegrees(m_out, position.GetLongitude());
    if (!subclass) {
      m_out += "\"/>";
      m_out += kGpxEol;
      return;
    }
    m_out += "\">";
    m_out += kGpxEol;
    ValueLeaf(depth + 1, "gpxx:Subclass", [&] { impl::AppendHex(m_out, *subclass); });
    Close(depth, "gpxx:rpt");
  }

  void RoutePoint(const vdb::Route_t& route, vdb::Route_t::const_via_iterator via) {
    const auto& [key, record] = StoredWaypoint(via->key, __LINE__);
    WaypointBody("rtept", 2, key, record);
    Open(3, "extensions");
    ExtensionOpen(4, "RoutePointExtension", kGpxExtensionsV3Namespace);
    ValueLeaf(5, "gpxx:Subclass", [&] { impl::AppendHex(m_out, WriteSubclass(WaypointEntry_t(key, record))); });
    // The shaping points after this via point, then the inner positions of
    // their legs; the via point's own leg is not written.
    for (auto point = std::next(via.base()); point != route.points.end() && point->key.IsAutoRoutePoint(); ++point) {
      const auto& [shapeKey, shapeRecord] = StoredWaypoint(point->key, __LINE__);
      const std::vector<std::uint8_t> subclass = WriteSubclass(WaypointEntry_t(shapeKey, shapeRecord));
      RpTag(5, shapeRecord.position, &subclass);
      const auto& positions = point->path.polyline.GetPoints();
      for (std::size_t i = 1; i + 1 < positions.size(); ++i) RpTag(5, positions[i], nullptr);
    }
    Close(4, "gpxx:RoutePointExtension");
    Close(3, "extensions");
    Close(2, "rtept");
  }

  void TrackPoint(const vdb::Trackpoint_t& point) {
    PositionOpen(3, "trkpt", point.position);
    const auto& altitude = point.position.GetAltitude();
    if (altitude.IsSet()) ValueLeaf(4, "ele", [&] { impl::AppendDecimal(m_out, altitude.Get()); });
    if (point.time.IsSet()) ValueLeaf(4, "time", [&] { impl::AppendDateTime(m_out, point.time.Get()); });
    if (point.temperature.IsSet() || point.depth.IsSet()) {
      Open(4, "extensions");
      ExtensionOpen(5, "TrackPointExtension", kGpxExtensionsV3Namespace);
      if (point.temperature.IsSet()) DoubleLeaf(6, "gpxx:Temperature", point.temperature.Get());
      if (point.depth.IsSet()) DoubleLeaf(6, "gpxx:Depth", point.depth.Get());
      Close(5, "gpxx:TrackPointExtension");
      Close(4, "extensions");
    }
    Close(3, "trkpt");
  }

  const vdb::Database_t& m_database;
  std::vector<std::wstring> m_categoryNames;
  std::string m_out;
};

}  // namespace

void Document11_t::FromDatabase(const vdb::Database_t& database) { FromDatabase(database, nullptr); }

void Document11_t::FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t& cancel) {
  FromDatabase(database, &cancel);
}

void Document11_t::FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t* cancel) {
  auto cancelled = [cancel] { return cancel && cancel->IsRequested(); };
  Gpx11TextWriter_t writer(database);
  writer.Header();
  writer.Metadata();
  for (const auto& [key, record] : database.GetWaypoints()) {
    if (cancelled()) break;
    if (key.IsUserWaypoint()) writer.Waypoint(key, record);
  }
  for (const auto& [key, route] : database.GetRoutes()) {
    if (cancelled()) break;
    writer.Route(key, route);
  }
  for (const auto& [key, track] : database.GetTracks()) {
    if (cancelled()) break;
    writer.Track(key, track);
  }
  writer.Footer();
  m_text = std::move(writer.Text());
  m_tree.reset();
  m_trackPoints.clear();
}

void Document11_t::Write(std::ostream& out) const {
  glo::Assert(!m_text.empty(), __FILE__, __LINE__);
  out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
}

}  // namespace gpxex
