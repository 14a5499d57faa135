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
#include "gpxex/impl/GPXEX_TextWriter.h"
#include "gpxex/impl/GPXEX_XmlText.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"

namespace gpxex {

namespace {

using impl::AppendEscaped;
using impl::kGpxEol;

// Builds the whole document as one text in a single forward pass: FromDatabase drives a writer
// through header, metadata, waypoints, routes and tracks, then keeps the finished text and drops
// the parsed tree. The writer's methods append to the shared buffer m_out, so the order of the
// calls is the order of the elements. Nesting is kept by hand: what opens an element must be
// matched by a Close of the same depth and full name. Routes hold only keys of their points, so
// the writer looks the records up in the database while it writes.
class Gpx11TextWriter_t : public impl::GpxTextWriter_t {
 public:
  explicit Gpx11TextWriter_t(const vdb::Database_t& database) : m_database(database) {}

  // Must come before anything else is written, since the other methods only append behind the
  // root's start tag.
  void Header() { Root(kGpx11Namespace, "1.1"); }

  void Metadata() {
    Open(1, "metadata");
    Indent(2);
    // The start tag is put together by hand because it carries an attribute. In this class,
    // AppendEscaped is given true wherever the text lands between the quotes of an attribute
    // value.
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
    Bounds(2, m_database);
    Close(1, "metadata");
  }

  void Waypoint(const vdb::WaypointId_t& key, const vdb::Waypoint_t& record) {
    WaypointBody(1, "wpt", key, record, false);
    // Written without a check for content: WaypointExtension puts out a DisplayMode for each
    // record, so the element is not empty.
    Open(2, "extensions");
    WaypointExtension(3, record, false);
    if (record.geocache.IsSet()) Geocache(3, record.geocache.Get());
    // Samples and expiration exist only in the version 1 element, so it is added only for them. It
    // repeats the common values on purpose: the importer applies it after the V3 element and first
    // resets the display mode, so a version 1 element without DisplayMode would undo the mode read
    // before.
    if (record.samples.IsSet() || record.expiration.IsSet()) WaypointExtension(3, record, true);
    Close(2, "extensions");
    Close(1, "wpt");
  }

  void Route(const vdb::RouteId_t& key, const vdb::Route_t& route) {
    Open(1, "rte");
    Leaf(2, "name", key.GetName().GetText());
    if (!route.comment.empty()) Leaf(2, "desc", route.comment);
    Links(2, route.links, false);
    Open(2, "extensions");
    ExtensionOpen(3, "RouteExtension", kGpxExtensionsV3Namespace);
    // The name is written even when it is automatic. On import this flag makes MakeRouteId ignore
    // the name and use a default id.
    Leaf(4, "gpxx:IsAutoNamed", key.IsAutomaticName() ? L"true" : L"false");
    const auto color = ColorToName(static_cast<std::int32_t>(route.color));
    // A route always gets a colour element, with Magenta for a colour that has no name. A track
    // without a named colour gets no extension at all.
    Leaf(4, "gpxx:DisplayColor", color.IsSet() ? color.Get() : L"Magenta");
    Close(3, "gpxx:RouteExtension");
    Close(2, "extensions");
    // Steps over via points only; RoutePoint writes the shaping points that follow each one inside
    // that point's own extension.
    for (auto via = route.BeginVias(); via != route.EndVias(); ++via) RoutePoint(route, via);
    Close(1, "rte");
  }

  void Track(const vdb::TrackId_t& key, const vdb::Track_t& track) {
    Open(1, "trk");
    Leaf(2, "name", key.GetName().GetText());
    if (!track.comment.empty()) Leaf(2, "desc", track.comment);
    Links(2, track.links, false);
    if (const auto color = ColorToName(static_cast<std::int32_t>(track.color)); color.IsSet()) {
      Open(2, "extensions");
      ExtensionOpen(3, "TrackExtension", kGpxExtensionsV3Namespace);
      Leaf(4, "gpxx:DisplayColor", color.Get());
      Close(3, "gpxx:TrackExtension");
      Close(2, "extensions");
    }
    // A track without points still gets an empty segment element. The importer, for its part,
    // stores no track that has no points.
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

 private:
  // An extension element declares its own prefix.
  void ExtensionOpen(int depth, const char* name, const wchar_t* ns, const char* prefix = "gpxx") {
    // Writes the start tag only. ExtensionOpen(3, "RouteExtension", ns) gives <gpxx:RouteExtension
    // xmlns:gpxx="..."> at depth 3, and the caller ends it with Close(3, "gpxx:RouteExtension").
    // The name is passed without its prefix here but with it to Close.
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
  // Serves both generations of the element. The prefix gpxx is the same in both, but it is bound
  // to another namespace on the element itself, so the child tags can be shared.
  void WaypointExtension(int depth, const vdb::Waypoint_t& record, bool version1) {
    ExtensionOpen(depth, "WaypointExtension", version1 ? kWaypointExtensionV1Namespace : kGpxExtensionsV3Namespace);
    const int inner = depth + 1;
    if (record.proximity.IsSet()) DoubleLeaf(inner, "gpxx:Proximity", record.proximity.Get());
    if (record.temperature.IsSet()) DoubleLeaf(inner, "gpxx:Temperature", record.temperature.Get());
    if (record.depth.IsSet()) DoubleLeaf(inner, "gpxx:Depth", record.depth.Get());
    Leaf(inner, "gpxx:DisplayMode", DisplayModeToText(record.displayMode));
    // The categories are a bit mask in which bit i selects name i: a value of 5 (bits 0 and 2)
    // writes the first and the third name. The loop ends after 16 bits or at the end of the name
    // list, whichever comes first.
    if (record.categories != 0) {
      // The names are fetched when the first record with a category needs them and then reused for
      // the rest of the export.
      if (m_categoryNames.empty()) vdb::WaypointCategoryNames_t::Instance().GetNames(m_categoryNames);
      Open(inner, "gpxx:Categories");
      for (std::size_t i = 0; i < 16 && i < m_categoryNames.size(); ++i)
        if (record.categories & (1u << i)) Leaf(inner + 1, "gpxx:Category", m_categoryNames[i]);
      Close(inner, "gpxx:Categories");
    }
    std::vector<std::pair<const char*, std::wstring>> address;
    // The street is cut at its first line break only: "A\nB\nC" becomes "A" and "B\nC". Without a
    // break find gives npos, so the first part is the whole text and the second is empty.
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
    // The parts are gathered first so that the enclosing element appears only when at least one of
    // them has text.
    if (!address.empty()) {
      Open(inner, "gpxx:Address");
      for (const auto& [part, text] : address) Leaf(inner + 1, part, text);
      Close(inner, "gpxx:Address");
    }
    for (const vdb::ContactInfo_t& phone : record.phoneNumbers) {
      if (phone.category.IsSet())
        AttributeLeaf(inner, "gpxx:PhoneNumber", "Category", phone.category.Get(), phone.number);
      else
        Leaf(inner, "gpxx:PhoneNumber", phone.number);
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
    // An unset value leaves its element out, while a value that is set but empty still goes to
    // Leaf.
    auto optional = [&](int at, const char* name, const vdb::GeocacheData_t::OptionalText_t& text) {
      if (text.IsSet()) Leaf(at, name, text.Get());
    };
    optional(inner, "groundspeak:name", data.name);
    optional(inner, "groundspeak:placed_by", data.placedBy);
    for (const auto& [name, id] : data.owners) AttributeLeaf(inner, "groundspeak:owner", "id", id, name);
    optional(inner, "groundspeak:type", data.type);
    optional(inner, "groundspeak:container", data.container);
    optional(inner, "groundspeak:difficulty", data.difficulty);
    optional(inner, "groundspeak:terrain", data.terrain);
    optional(inner, "groundspeak:country", data.country);
    optional(inner, "groundspeak:state", data.state);
    for (const auto& [text, html] : data.shortDescriptions)
      AttributeLeaf(inner, "groundspeak:short_description", "html", html ? L"True" : L"False", text);
    for (const auto& [text, html] : data.longDescriptions)
      AttributeLeaf(inner, "groundspeak:long_description", "html", html ? L"True" : L"False", text);
    optional(inner, "groundspeak:encoded_hints", data.encodedHints);
    // The logs are a list of lists: each inner list becomes a logs element of its own, which keeps
    // the grouping. The travel bugs below are handled the same way.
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
        for (const auto& [name, id] : log.finders) AttributeLeaf(inner + 2, "groundspeak:finder", "id", id, name);
        for (const auto& [text, encoded] : log.texts)
          AttributeLeaf(inner + 2, "groundspeak:text", "encoded", encoded, text);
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

  // The key must be in the waypoint table, which is asserted before the iterator is used. The
  // caller passes its own line number so that a failure points to the call and not to this helper.
  // The result refers into the table and is not a copy.
  const vdb::Database_t::WaypointTable_t::value_type& StoredWaypoint(const vdb::WaypointId_t& key, unsigned line) {
    const auto it = m_database.GetWaypoints().find(key);
    glo::Assert(it != m_database.GetWaypoints().end(), __FILE__, line);
    return *it;
  }

  // A null subclass marks a plain position of a leg, a given one a shaping point. The importer
  // tells the two apart by the presence of the Subclass element alone, so a plain position must
  // not carry one.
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
    WaypointBody(2, "rtept", key, record, false);
    Open(3, "extensions");
    ExtensionOpen(4, "RoutePointExtension", kGpxExtensionsV3Namespace);
    const std::vector<std::uint8_t> subclass = WriteSubclass(WaypointEntry_t(key, record));
    ValueLeaf(5, "gpxx:Subclass", [&] { impl::AppendHex(m_out, subclass); });
    // The shaping points after this via point, then the inner positions of
    // their legs; the via point's own leg is not written.
    for (auto point = std::next(via.base()); point != route.points.end() && point->key.IsAutoRoutePoint(); ++point) {
      const auto& [shapeKey, shapeRecord] = StoredWaypoint(point->key, __LINE__);
      const std::vector<std::uint8_t> subclass = WriteSubclass(WaypointEntry_t(shapeKey, shapeRecord));
      RpTag(5, shapeRecord.position, &subclass);
      const auto& positions = point->path.polyline.GetPoints();
      // Leaves out the first and the last position: a leg of 5 positions writes indexes 1, 2 and
      // 3, one of 2 writes none. Comparing i + 1 with the size, rather than i with the size less
      // one, keeps an empty leg from wrapping around to a huge bound.
      for (std::size_t i = 1; i + 1 < positions.size(); ++i) RpTag(5, positions[i], nullptr);
    }
    Close(4, "gpxx:RoutePointExtension");
    Close(3, "extensions");
    Close(2, "rtept");
  }

  void TrackPoint(const vdb::Trackpoint_t& point) {
    PointStart(3, "trkpt", point.position, point.time);
    // Checked up front so that a point with neither value gets no empty extension elements, which
    // would add up over a long track.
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

  // Held by reference: the database must outlive the writer and stay unchanged while it runs.
  const vdb::Database_t& m_database;
  std::vector<std::wstring> m_categoryNames;
};

}  // namespace

void Document11_t::FromDatabase(const vdb::Database_t& database) { FromDatabase(database, nullptr); }

void Document11_t::FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t& cancel) {
  FromDatabase(database, &cancel);
}

// Both public overloads end here; a null pointer means that the export cannot be cancelled.
void Document11_t::FromDatabase(const vdb::Database_t& database, thr::CancelRequested_t* cancel) {
  auto cancelled = [cancel] { return cancel && cancel->IsRequested(); };
  Gpx11TextWriter_t writer(database);
  writer.Header();
  writer.Metadata();
  for (const auto& [key, record] : database.GetWaypoints()) {
    // The request is looked at between records, so one long track is written to its end first.
    // Leaving a loop does not end the method: Finish still runs, and the text then holds the
    // records written so far, with no exception or result to tell the caller.
    if (cancelled()) break;
    // Other waypoints are not listed on their own; those that a route uses are written with the
    // route.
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
  m_text = writer.Finish();
  // The document now stands for the new text, so what was parsed before is dropped. ToDatabase
  // asserts that there is a tree and cannot be called in this state.
  m_tree.reset();
  m_trackPoints.clear();
}


}  // namespace gpxex
