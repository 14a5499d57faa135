#include "gpxex/impl/GPXEX_TrackPointStream.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <xercesc/dom/DOM.hpp>
// The classes behind the library's elements and texts, whose links the
// trees built here set directly.
#include <xercesc/dom/impl/DOMElementImpl.hpp>
#include <xercesc/dom/impl/DOMTextImpl.hpp>
#include <xsd/cxx/xml/string.hxx>

#include "glo/GLO_Time.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "win/WIN_System.h"

namespace gpxex::impl {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Points read through a tree before the scratch document is made anew.
constexpr std::size_t kTreesPerScratchDocument = 4096;
// Points handed over at a time, and batches at most in existence: the
// parser waits when the reading falls that far behind, so the points in
// flight take a few megabytes whatever the file's size.
constexpr std::size_t kItemsPerBatch = 2048;
constexpr std::size_t kBatchesInFlight = 4;
// The same for waypoints and routes, which take far longer to read than to
// parse: a few threads read their batches side by side (four keep up with
// the parse of waypoints full of extensions, where three kept it waiting;
// on a loaded machine they fell behind by 32 batches, which kept the parser
// waiting 9 ms a file; the batches are reused, so more of them only cost
// memory while the readers are behind).
constexpr std::size_t kElementsPerBatch = 128;
constexpr std::size_t kElementBatchesInFlight = 80;
constexpr unsigned kMostElementReaders = 4;

const std::u16string& Gpx11Uri() {
  static const std::u16string uri = ToUtf16(kGpx11Namespace);
  return uri;
}

constexpr std::u16string_view kXmlnsUri = u"http://www.w3.org/2000/xmlns/";

std::u16string_view View(const XMLCh* text) { return std::u16string_view(reinterpret_cast<const char16_t*>(text)); }

// Equality alone, a block compare: the library's own comparison of these
// texts goes character by character to give an order, and the points' reading
// asks it a few times a point.
bool Same(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The same against a short name of the schema's, compared in place: the
// points' reading asks it of every attribute and child of a point, where a
// call of the block compare cost more than the few characters.
template <std::size_t N>
bool SameName(std::u16string_view text, const char16_t (&name)[N]) {
  if (text.size() != N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (text[i] != name[i]) return false;
  return true;
}

// Whether the text (ending with a zero) is `expected`, which holds no zero:
// one pass that stops at the first difference, the text's end at the
// latest. The parser's thread asks this of every name it hands over.
bool Is(const XMLCh* text, std::u16string_view expected) {
  for (const char16_t c : expected) {
    if (static_cast<char16_t>(*text) != c) return false;
    ++text;
  }
  return *text == 0;
}

const XMLCh* Xml(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

std::string Transcode(const std::u16string& text) {
  return xsd::cxx::xml::transcode<char>(Xml(text), text.size());
}

// The digits of a plain decimal as one integer, while they fit, and how
// many of them follow the point.
struct PlainDigits_t {
  std::uint64_t value = 0;
  std::size_t count = 0;
  std::size_t fraction = 0;
  bool negative = false;
};

// An optional minus, digits, and a point with digits: read directly, since
// both ways give the double nearest to the decimal. Copied and its digits
// gathered as it is checked, in one pass; false for any other text.
bool CopyPlainDecimal(std::u16string_view text, char* plain, PlainDigits_t& digits) {
  constexpr std::size_t kMaxPlainLength = 40;
  if (text.empty() || text.size() > kMaxPlainLength) return false;
  const std::size_t n = text.size();
  auto take = [&](std::size_t i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return false;
    plain[i] = static_cast<char>(c);
    // Past 19 digits the integer could overflow; such a text is read the
    // long way.
    if (digits.count < 20) digits.value = 10 * digits.value + static_cast<std::uint64_t>(c - u'0');
    ++digits.count;
    return true;
  };
  std::size_t i = 0;
  digits.negative = text[0] == u'-';
  if (digits.negative) plain[i++] = '-';
  const std::size_t integer = i;
  while (i < n && take(i)) ++i;
  if (i == integer) return false;
  if (i == n) return true;
  if (text[i] != u'.') return false;
  plain[i++] = '.';
  const std::size_t fraction = i;
  while (i < n && take(i)) ++i;
  digits.fraction = i - fraction;
  return i > fraction && i == n;
}

// A decimal as the binding reads it: trimmed, then extracted as a double in
// the classic locale.
double ReadDecimal(std::u16string_view text) {
  char plain[48];
  PlainDigits_t digits;
  if (CopyPlainDecimal(text, plain, digits)) {
    // Digits that make an integer a double holds exactly, over a power of
    // ten a double holds exactly: one division rounds the quotient to the
    // double nearest to the decimal, as the number parse does (the usual
    // coordinates and elevations all come this way).
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;
    if (digits.count <= 19 && digits.value <= kExactIntegers && digits.fraction < std::size(kPowersOfTen)) {
      // (An integer, the usual elevation, is its own quotient: no division
      // to wait for.)
      const double whole = static_cast<double>(digits.value);
      const double value = digits.fraction == 0 ? whole : whole / kPowersOfTen[digits.fraction];
      return digits.negative ? -value : value;
    }
    double value = 0;
    const auto result = std::from_chars(plain, plain + text.size(), value);
    if (result.ec == std::errc() && result.ptr == plain + text.size()) return value;
  }
  return xsd::cxx::tree::traits<double, char, xsd::cxx::tree::schema_type::decimal>::create(
      Transcode(std::u16string(text)), nullptr, 0, nullptr);
}

// The fields of a dateTime as the binding reads them, for the usual form
// "CCYY-MM-DDThh:mm:ss", with decimals of the seconds and a zone "Z" or
// "+hh:mm" / "-hh:mm" (both signed) or none; false for any other text.
bool ReadPlainDateTime(std::u16string_view text, DateTimeFields_t& fields) {
  const std::size_t n = text.size();
  auto digit = [&text](std::size_t i) { return text[i] >= u'0' && text[i] <= u'9'; };
  auto number = [&text](std::size_t i) { return 10 * (text[i] - u'0') + (text[i + 1] - u'0'); };
  if (n < 19 || n > 40) return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
    if (!digit(i)) return false;
  if (text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':' || text[16] != u':') return false;
  std::size_t end = 19;
  if (end < n && text[end] == u'.') {
    ++end;
    const std::size_t first = end;
    while (end < n && digit(end)) ++end;
    if (end == first) return false;
  }
  if (end == 19) {
    // Whole seconds, the usual form: two digits are a double exactly.
    fields.seconds = number(17);
  } else {
    char seconds[48];
    for (std::size_t i = 17; i < end; ++i) seconds[i - 17] = static_cast<char>(text[i]);
    const auto result = std::from_chars(seconds, seconds + (end - 17), fields.seconds);
    if (result.ec != std::errc() || result.ptr != seconds + (end - 17)) return false;
  }
  fields.hasZone = false;
  fields.zoneHours = fields.zoneMinutes = 0;
  if (end < n) {
    if (n - end == 1 && text[end] == u'Z') {
      fields.hasZone = true;
    } else if (n - end == 6 && (text[end] == u'+' || text[end] == u'-') && digit(end + 1) && digit(end + 2) &&
               text[end + 3] == u':' && digit(end + 4) && digit(end + 5)) {
      const int sign = text[end] == u'-' ? -1 : 1;
      fields.hasZone = true;
      fields.zoneHours = sign * number(end + 1);
      fields.zoneMinutes = sign * number(end + 4);
    } else {
      return false;
    }
  }
  fields.year = 100 * number(0) + number(2);
  fields.month = number(5);
  fields.day = number(8);
  fields.hours = number(11);
  fields.minutes = number(14);
  return true;
}


Plain_t PlainChild(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, Plain_t> kNames[] = {
      {u"ele", Plain_t::kEle},   {u"time", Plain_t::kTime}, {u"name", Plain_t::kName},
      {u"cmt", Plain_t::kCmt},   {u"desc", Plain_t::kDesc}, {u"src", Plain_t::kSrc},
      {u"sym", Plain_t::kSym},   {u"type", Plain_t::kType}, {u"extensions", Plain_t::kExtensions},
      {u"rtept", Plain_t::kRtept}};
  for (const auto& [text, child] : kNames)
    if (Same(name, text)) return child;
  return Plain_t::kOther;
}

// A string's value as the binding takes it from the element's one text.
std::unique_ptr<::xml_schema::string> ReadString(std::u16string_view text) {
  if (text.empty()) return std::make_unique<::xml_schema::string>();
  return std::make_unique<::xml_schema::string>(
      xsd::cxx::xml::transcode<char>(reinterpret_cast<const XMLCh*>(text.data()), text.size()));
}

// The texts a waypoint and a route hold alike; false for any other child.
template <class Binding_t>
bool ReadSharedText(Binding_t& read, Plain_t kind, std::u16string_view text) {
  switch (kind) {
    case Plain_t::kName: read.name(ReadString(text)); return true;
    case Plain_t::kCmt: read.cmt(ReadString(text)); return true;
    case Plain_t::kDesc: read.desc(ReadString(text)); return true;
    case Plain_t::kSrc: read.src(ReadString(text)); return true;
    case Plain_t::kType: read.type(ReadString(text)); return true;
    default: return false;
  }
}

// The binding's dateTime of the fields, with a zone when they have one.
std::unique_ptr<::xml_schema::date_time> MakeDateTime(const DateTimeFields_t& fields) {
  const auto month = static_cast<unsigned short>(fields.month), day = static_cast<unsigned short>(fields.day);
  const auto hours = static_cast<unsigned short>(fields.hours), minutes = static_cast<unsigned short>(fields.minutes);
  if (!fields.hasZone)
    return std::make_unique<::xml_schema::date_time>(fields.year, month, day, hours, minutes, fields.seconds);
  return std::make_unique<::xml_schema::date_time>(fields.year, month, day, hours, minutes, fields.seconds,
                                                   static_cast<short>(fields.zoneHours),
                                                   static_cast<short>(fields.zoneMinutes));
}

// The entry the import would make of the waypoint, read on the thread that
// read it; null when that fails in any way, so that the import meets the
// failure where it always did.
std::unique_ptr<WaypointEntry_t> ReadEntry(const gpx11::wptType& wpt) {
  try {
    return std::make_unique<WaypointEntry_t>(ReadWaypointEntry(wpt, Document_t::kDefaultCodePage));
  } catch (...) {
    return nullptr;
  }
}

// The same for the extensions of a route's points.
std::unique_ptr<RoutePointExtensions_t> ReadRoutePointExtensions(const gpx11::rteType& rte) {
  try {
    auto read = std::make_unique<RoutePointExtensions_t>();
    for (const gpx11::wptType& rtept : rte.rtept()) read->points.push_back(FindRoutePointExtension(rtept));
    return read;
  } catch (...) {
    return nullptr;
  }
}

// A node made for a tree, with the parts of it that link it to its parent
// and siblings. The tree's nodes are all new, of one document, and each goes
// under an element while it has no children of its own: every check of
// appendChild holds by construction, and so does every assumption of the
// library's appendChildFast, which links a node as Append does. That one
// finds each part through casts across the library's class tree, six for
// most nodes, which took a third of the reading of a waypoint; here the
// parts are known from the node's making (the document makes elements of
// DOMElementImpl's kind and texts of DOMTextImpl's).
struct Made_t {
  Made_t() = default;
  explicit Made_t(xc::DOMElement* element) {
    auto* impl = static_cast<xc::DOMElementImpl*>(element);
    node = element;
    self = &impl->fNode;
    child = &impl->fChild;
    parent = &impl->fParent;
  }
  explicit Made_t(xc::DOMText* text) {
    auto* impl = static_cast<xc::DOMTextImpl*>(text);
    node = text;
    self = &impl->fNode;
    child = &impl->fChild;
  }
  xc::DOMNode* node = nullptr;
  xc::DOMNodeImpl* self = nullptr;
  xc::DOMChildNode* child = nullptr;
  xc::DOMParentNode* parent = nullptr;  // of an element
  // Of an element: the sibling links of its first and last child.
  xc::DOMChildNode* firstChild = nullptr;
  xc::DOMChildNode* lastChild = nullptr;
};

// The child after the parent's children, as appendChildFast links it: the
// first child's previous sibling is the last child.
void Append(Made_t& parent, Made_t& child) {
  child.self->fOwnerNode = parent.parent->fContainingNode;
  child.self->isOwned(true);
  if (parent.parent->fFirstChild != nullptr) {
    xc::DOMNode* last = parent.firstChild->previousSibling;
    parent.lastChild->nextSibling = child.node;
    child.child->previousSibling = last;
    parent.firstChild->previousSibling = child.node;
  } else {
    parent.parent->fFirstChild = child.node;
    child.self->isFirstChild(true);
    child.child->previousSibling = child.node;
    parent.firstChild = child.child;
  }
  parent.lastChild = child.child;
  parent.parent->changed();
}

// A point read goes to the end of its track, or of its run's points.
void Append(vdb::Track_t& track, vdb::Trackpoint_t&& point) { track.AppendTrackpoint(std::move(point)); }
void Append(std::vector<vdb::Trackpoint_t>& points, vdb::Trackpoint_t&& point) { points.push_back(std::move(point)); }

}  // namespace

TrackPointStream_t::TrackPointStream_t() = default;

TrackPointStream_t::~TrackPointStream_t() { StopReading(); }

TrackPointStream_t::Scratch_t::~Scratch_t() {
  if (m_document) m_document->release();
}

xc::DOMDocument& TrackPointStream_t::Scratch_t::Get() {
  if (m_document == nullptr || m_uses == kTreesPerScratchDocument) {
    if (m_document) m_document->release();
    m_document = nullptr;
    m_document = xc::DOMImplementation::getImplementation()->createDocument();
    m_uses = 0;
  }
  ++m_uses;
  return *m_document;
}

bool TrackPointStream_t::TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) {
  // The tree's reading finds the segments as children of the trk children
  // of a GPX 1.1 root, and the waypoints and routes as its children; these
  // are the ones taken.
  if (depth == 0) {
    StopReading();
    m_gpx11Text = nullptr;
    m_trkptText = nullptr;
    m_gpx11Root = IsGpx11(namespaceUri);
    m_tracks.clear();
    m_lastTrackWhole = false;
    m_failed = false;
    m_error = nullptr;
    m_elementsRead.clear();
    m_elementsSent = 0;
    m_waypoints.clear();
    m_waypointEntries.clear();
    m_routes.clear();
    m_partsMet = 0;
    m_partOffers = 0;
    m_partSegments = 0;
    m_partsBroken = false;
    m_segmentOther = false;
    m_partPoints.clear();
    if (m_gathering) m_gathering->Clear();
    if (m_gatheringElements) m_gatheringElements->Clear();
    return false;
  }
  if (!m_gpx11Root) return false;
  if (m_mode == Mode_t::kPart) ++m_partOffers;
  if (depth == 1) {
    const bool gpx11 = IsGpx11(namespaceUri);
    const std::u16string_view name = View(localName);
    m_inTrack = gpx11 && name == u"trk";
    if (m_inTrack) NewItem().kind = Kind_t::kTrackStart;
    if (!gpx11 || (name != u"wpt" && name != u"rte")) {
      // The schema puts the waypoints and routes before the tracks: the
      // last of them are read while the tracks are parsed, not after.
      if (m_gatheringElements && !m_gatheringElements->items.empty()) SendElementBatch();
      return false;
    }
    m_taken = name == u"wpt" ? Kind_t::kWaypoint : Kind_t::kRoute;
    return true;
  }
  if (depth != 2 || !m_inTrack || !IsGpx11(namespaceUri) || !Is(localName, u"trkseg")) return false;
  m_taken = Kind_t::kPoint;
  m_segmentOther = false;
  ++m_partSegments;
  return true;
}

void TrackPointStream_t::ReadPartsFrom(PartSource_t& source) {
  m_mode = Mode_t::kRest;
  m_partSource = &source;
  m_readsHere = true;
  m_readsElementsHere = true;
}

void TrackPointStream_t::ReadAsPart() {
  m_mode = Mode_t::kPart;
  m_readsHere = true;
  m_readsElementsHere = true;
}

void TrackPointStream_t::ProcessingInstruction(const XMLCh* target, const XMLCh* data) {
  if (m_mode != Mode_t::kRest || !Is(target, kPartTarget)) return;
  // A run stands among the points of a segment, after no other child of
  // it: there the schema takes any number of points, so the file is valid
  // exactly when the rest and each run are.
  std::size_t index = 0;
  const std::u16string_view digits = View(data);
  bool number = !digits.empty() && digits.size() <= 9;
  for (const char16_t c : digits) {
    if (c < u'0' || c > u'9') number = false;
    index = index * 10 + static_cast<std::size_t>(c - u'0');
  }
  if (!number || index != m_partsMet || m_taken != Kind_t::kPoint || m_open != 1 || m_segmentOther) {
    m_partsBroken = true;
    return;
  }
  Item_t& item = NewItem();
  item.kind = Kind_t::kPart;
  item.firstNode = m_partsMet++;
  // Read now, this thread helping with the runs: the points of runs read
  // and not yet appended would otherwise pile up until the parse ends.
  SendBatch();
}

bool TrackPointStream_t::RestWhole(std::size_t parts) {
  TakeElementsRead();
  return m_mode == Mode_t::kRest && !m_partsBroken && !m_failed && m_partsMet == parts;
}

bool TrackPointStream_t::TakePart(std::vector<vdb::Trackpoint_t>& points) {
  TakeElementsRead();
  // The run's document is its segment's ancestors, the segment and the run.
  if (m_mode != Mode_t::kPart || m_partsBroken || m_failed || m_partOffers != 2 || m_partSegments != 1) return false;
  points = std::move(m_partPoints);
  m_partPoints.clear();
  return true;
}

std::vector<vdb::Track_t> TrackPointStream_t::TakeTracks() {
  TakeElementsRead();
  return std::move(m_tracks);
}

std::vector<std::unique_ptr<gpx11::wptType>> TrackPointStream_t::TakeWaypoints() {
  TakeElementsRead();
  return std::move(m_waypoints);
}

std::vector<std::unique_ptr<gpx11::rteType>> TrackPointStream_t::TakeRoutes() {
  TakeElementsRead();
  return std::move(m_routes);
}

std::vector<std::unique_ptr<WaypointEntry_t>> TrackPointStream_t::TakeWaypointEntries() {
  TakeElementsRead();
  return std::move(m_waypointEntries);
}

std::vector<std::unique_ptr<RoutePointExtensions_t>> TrackPointStream_t::TakeRoutePointExtensions() {
  TakeElementsRead();
  return std::move(m_routePointExtensions);
}

bool TrackPointStream_t::Failed() {
  TakeElementsRead();
  return m_failed;
}

void TrackPointStream_t::TakeElementsRead() {
  Finish();
  // The first failure in document order counts, as in the tree's reading.
  std::vector<ElementsRead_t> batches = std::move(m_elementsRead);
  m_elementsRead.clear();
  for (ElementsRead_t& read : batches) {
    if (read.error) std::rethrow_exception(read.error);
    if (read.failed) m_failed = true;
    if (m_failed) break;
    for (auto& waypoint : read.waypoints) m_waypoints.push_back(std::move(waypoint));
    for (auto& entry : read.entries) m_waypointEntries.push_back(std::move(entry));
    for (auto& route : read.routes) m_routes.push_back(std::move(route));
    for (auto& extensions : read.routePointExtensions) m_routePointExtensions.push_back(std::move(extensions));
  }
  if (!m_failed) return;
  m_tracks.clear();
  m_waypoints.clear();
  m_waypointEntries.clear();
  m_routes.clear();
  m_routePointExtensions.clear();
}

std::unique_ptr<TrackPointStream_t::Batch_t> TrackPointStream_t::SpareBatch(
    std::vector<std::unique_ptr<Batch_t>>& spare, std::size_t& made) {
  const bool points = &spare == &m_spare;
  const std::size_t most = points ? kBatchesInFlight : kElementBatchesInFlight;
  std::unique_lock<std::mutex> hold(m_lock);
  if (points ? m_reader.joinable() : !m_elementReaders.empty() || m_sharedReader)
    m_spareReturned.wait(hold, [&] { return !spare.empty() || made < most; });

  if (!spare.empty()) {
    std::unique_ptr<Batch_t> batch = std::move(spare.back());
    spare.pop_back();
    return batch;
  }
  ++made;
  return std::make_unique<Batch_t>();
}

void TrackPointStream_t::Batch_t::Clear() {
  items.clear();
  nodes.clear();
  attributes.clear();
  text.clear();
  lastNamespace = {};
  lastNamespaceText = nullptr;
  names = {};
  nextName = 0;
  sequence = 0;
}

TrackPointStream_t::Item_t& TrackPointStream_t::NewItem() {
  if (m_gathering && m_gathering->items.size() == kItemsPerBatch) SendBatch();
  if (!m_gathering) m_gathering = SpareBatch(m_spare, m_batches);
  m_target = m_gathering.get();
  Item_t& item = m_target->items.emplace_back();
  item.firstNode = m_target->nodes.size();
  return item;
}

TrackPointStream_t::Item_t& TrackPointStream_t::NewElementItem(Kind_t kind) {
  if (m_gatheringElements && m_gatheringElements->items.size() == kElementsPerBatch) SendElementBatch();
  if (!m_gatheringElements) m_gatheringElements = SpareBatch(m_spareElements, m_elementBatches);
  m_target = m_gatheringElements.get();
  Item_t& item = m_target->items.emplace_back();
  item.kind = kind;
  item.firstNode = m_target->nodes.size();
  return item;
}

void TrackPointStream_t::SendElementBatch() {
  std::unique_ptr<Batch_t> full = std::move(m_gatheringElements);
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    full->sequence = m_elementsSent++;
    m_elementsRead.emplace_back();
  }
  if (m_elementReaders.empty() && !m_readsElementsHere && !m_sharedReader) {
    // One core stays the parser's, one the points': threads past the cores
    // the process has would only take turns with the parser on them. On
    // two, the points' thread reads these as well (they come before the
    // tracks, so the two seldom wait for each other).
    const unsigned cores = UsableCores();
    if (cores == 2) StartReader();
    const unsigned threads = std::min(cores > 2 ? cores - 2 : 0u, kMostElementReaders);
    for (unsigned i = 0; i < threads; ++i) {
      try {
        m_elementReaders.emplace_back([this] { ReadElementBatches(); });
      } catch (const std::system_error&) {
        break;
      }
    }
    if (m_elementReaders.empty() && !m_sharedReader) m_readsElementsHere = true;
  }
  if (m_elementReaders.empty() && !m_sharedReader) {
    ElementsRead_t read;
    ReadElementBatch(*full, read);
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      m_elementsRead[full->sequence] = std::move(read);
    }
    full->Clear();
    m_gatheringElements = std::move(full);
    return;
  }
  Queue(m_elementsToRead, std::move(full));
}

void TrackPointStream_t::ReadElementBatches() {
  // One document's times, read under one time zone.
  const glo::LocalOffsetScope_t localOffsets;
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_elementsQueued.wait(hold, [&] { return !m_elementsToRead.empty() || m_ending; });
    if (m_elementsToRead.empty()) return;
    ReadNextElementBatch(hold);
  }
}

void TrackPointStream_t::ReadNextElementBatch(std::unique_lock<std::mutex>& hold) {
  std::unique_ptr<Batch_t> batch = std::move(m_elementsToRead.front());
  m_elementsToRead.erase(m_elementsToRead.begin());
  hold.unlock();
  ElementsRead_t read;
  ReadElementBatch(*batch, read);
  const std::size_t sequence = batch->sequence;
  batch->Clear();
  hold.lock();
  m_elementsRead[sequence] = std::move(read);
  m_spareElements.push_back(std::move(batch));
  m_spareReturned.notify_one();
}

void TrackPointStream_t::ReadElementBatch(const Batch_t& batch, ElementsRead_t& read) {
  // The batch is read on one thread, and its results are freed together.
  // Each element is built in the document its extensions are kept in, and
  // they are moved from the element's tree instead of copied; the rest of
  // the tree gives its memory back to that document for the next one.
  gpx11::ExtensionsOwner_t owner;
  owner.MoveElementsOfItsDocument();
  try {
    for (const Item_t& item : batch.items) {
      auto throughTree = [&batch, &item, &owner]<class Binding_t>(std::unique_ptr<Binding_t>& read) {
        if (read) return;
        struct Release_t {
          xc::DOMNode* node;
          ~Release_t() { node->release(); }
        } release{BuildTree(batch, item, *owner.Document())};
        read = ReadSharingExtensions<Binding_t>(*static_cast<xc::DOMElement*>(release.node), owner);
      };
      if (item.kind == Kind_t::kWaypoint) {
        std::unique_ptr<gpx11::wptType> wpt = ReadPlainWaypoint(batch, item, 0, item.nodeCount, owner);
        throughTree(wpt);
        read.waypoints.push_back(std::move(wpt));
        read.entries.push_back(ReadEntry(*read.waypoints.back()));
      } else {
        std::unique_ptr<gpx11::rteType> rte = ReadPlainRoute(batch, item, owner);
        throughTree(rte);
        read.routes.push_back(std::move(rte));
        read.routePointExtensions.push_back(ReadRoutePointExtensions(*read.routes.back()));
      }
    }
  } catch (const xsd::cxx::exception&) {
    read.failed = true;
  } catch (const xc::DOMException&) {
    // Names and values came from the parser; a tree that refuses them
    // refuses the element.
    read.failed = true;
  } catch (...) {
    read.error = std::current_exception();
  }
}

unsigned TrackPointStream_t::UsableCores() {
  if (m_cores == 0) m_cores = win::GetUsableProcessorCount();
  return m_cores;
}

bool TrackPointStream_t::StartReader() {
  if (m_reader.joinable()) return true;
  // On one core the parser reads everything itself: a thread there would
  // only add its switches and hand-overs.
  if (m_readsHere || UsableCores() < 2) {
    m_readsHere = true;
    return false;
  }
  m_sharedReader = UsableCores() == 2;
  try {
    {
      // The element readers may be waiting on the flag already.
      const std::lock_guard<std::mutex> hold(m_lock);
      m_ending = false;
    }
    m_reader = std::thread([this] { ReadBatches(); });
  } catch (const std::system_error&) {
    m_readsHere = true;
    m_sharedReader = false;
    return false;
  }
  return true;
}

void TrackPointStream_t::SendBatch() {
  std::unique_ptr<Batch_t> full = std::move(m_gathering);
  if (!StartReader()) {
    ReadBatch(*full);
    full->Clear();
    m_gathering = std::move(full);
    return;
  }
  Queue(m_toRead, std::move(full));
}

void TrackPointStream_t::Queue(std::vector<std::unique_ptr<Batch_t>>& queue, std::unique_ptr<Batch_t> batch) {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    queue.push_back(std::move(batch));
  }
  // A batch needs one reader: one woken that finds it taken waits again.
  if (&queue == &m_toRead || m_sharedReader)
    m_pointsQueued.notify_one();
  else
    m_elementsQueued.notify_one();
}

void TrackPointStream_t::ReadBatches() {
  const glo::LocalOffsetScope_t localOffsets;
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_pointsQueued.wait(hold,
                        [&] { return !m_toRead.empty() || (m_sharedReader && !m_elementsToRead.empty()) || m_ending; });
    // The waypoints and routes come first in the file.
    if (m_sharedReader && !m_elementsToRead.empty()) {
      ReadNextElementBatch(hold);
      continue;
    }
    if (m_toRead.empty()) {
      // The last track is whole once the parse has ended.
      hold.unlock();
      FinalizeLastTrack();
      return;
    }
    std::unique_ptr<Batch_t> batch = std::move(m_toRead.front());
    m_toRead.erase(m_toRead.begin());
    hold.unlock();
    ReadBatch(*batch);
    batch->Clear();
    hold.lock();
    m_spare.push_back(std::move(batch));
    m_spareReturned.notify_one();
  }
}

void TrackPointStream_t::Finish() {
  if (m_gathering && !m_gathering->items.empty()) SendBatch();
  if (m_gatheringElements && !m_gatheringElements->items.empty()) SendElementBatch();
  JoinReaders();
  // The reading thread built the last track's polyline as it ended, unless
  // the points were read here.
  FinalizeLastTrack();
  if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void TrackPointStream_t::JoinReaders() {
  if (!m_reader.joinable() && m_elementReaders.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_ending = true;
  }
  m_pointsQueued.notify_all();
  m_elementsQueued.notify_all();
  if (m_reader.joinable()) m_reader.join();
  for (std::thread& reader : m_elementReaders) reader.join();
  m_elementReaders.clear();
  m_sharedReader = false;
  m_ending = false;
}

void TrackPointStream_t::StopReading() {
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    // Batches not yet read are dropped unread; those being read are the last.
    for (auto& batch : m_toRead) {
      batch->Clear();
      m_spare.push_back(std::move(batch));
    }
    m_toRead.clear();
    for (auto& batch : m_elementsToRead) {
      batch->Clear();
      m_spareElements.push_back(std::move(batch));
    }
    m_elementsToRead.clear();
  }
  JoinReaders();
}

// Inlined, as are the three below: called with their ranges as arguments
// or giving one back, each of these parts of a range was written to the
// stack as a word and read back as two-word blocks, which wait for the
// writes to drain (most of the start handler's time for a point).
[[gnu::always_inline]] inline TrackPointStream_t::Node_t& TrackPointStream_t::NewNode(std::size_t parent, bool element, Range_t namespaceUri,
                                                        Range_t localName, Range_t qualifiedName, Range_t text,
                                                        std::size_t firstAttribute, std::size_t attributeCount) {
  Node_t& node = m_target->nodes.emplace_back(parent, element, namespaceUri, localName, qualifiedName, text,
                                              firstAttribute, attributeCount);
  ++m_point->nodeCount;
  return node;
}

[[gnu::always_inline]] inline TrackPointStream_t::Range_t TrackPointStream_t::Keep(const XMLCh* text,
                                                                                 std::size_t length) {
  std::u16string& kept = m_target->text;
  const Range_t range{kept.size(), length};
  kept.append(reinterpret_cast<const char16_t*>(text), length);
  return range;
}

[[gnu::always_inline]] inline TrackPointStream_t::Range_t TrackPointStream_t::Keep(const XMLCh* text) {
  return Keep(text, View(text).size());
}

// Most elements of a file share one namespace, kept once a batch, and most
// attributes have none, the empty range.
[[gnu::always_inline]] inline TrackPointStream_t::Range_t TrackPointStream_t::KeepNamespace(
    const XMLCh* namespaceUri) {
  Batch_t& batch = *m_target;
  if (namespaceUri == batch.lastNamespaceText) return batch.lastNamespace;
  if (*namespaceUri == 0) return Range_t{};
  if (!Is(namespaceUri, batch.View(batch.lastNamespace))) batch.lastNamespace = Keep(namespaceUri);
  batch.lastNamespaceText = namespaceUri;
  return batch.lastNamespace;
}

// A batch holds a few names many times over: each is kept once (the last
// few met, the oldest giving way).
[[gnu::always_inline]] inline TrackPointStream_t::Range_t TrackPointStream_t::KeepName(const XMLCh* localName) {
  Batch_t& batch = *m_target;
  for (const Batch_t::KeptName_t& kept : batch.names)
    if (kept.text == localName) return kept.range;
  Batch_t::KeptName_t& slot = batch.names[batch.nextName++ % batch.names.size()];
  slot = {localName, Keep(localName)};
  return slot.range;
}

bool TrackPointStream_t::IsGpx11(const XMLCh* namespaceUri) {
  if (namespaceUri == m_gpx11Text) return true;
  if (!Is(namespaceUri, Gpx11Uri())) return false;
  m_gpx11Text = namespaceUri;
  return true;
}

bool TrackPointStream_t::IsTrkpt(const XMLCh* localName) {
  if (localName == m_trkptText) return true;
  if (!Is(localName, u"trkpt")) return false;
  m_trkptText = localName;
  return true;
}

void TrackPointStream_t::StartElement(const XMLCh* namespaceUri, const XMLCh* localName,
                                      const XMLCh* qualifiedName, const xml::StreamedAttribute_t* attributes,
                                      std::size_t attributeCount) {
  const std::size_t level = m_open++;
  if (m_taken != Kind_t::kPoint) {
    // Level 0 is the waypoint or route itself.
    if (level == 0) {
      m_inPoint = true;
      m_point = &NewElementItem(m_taken);
      m_path.clear();
    }
  } else if (level == 1) {
    // Level 0 is the segment; its children other than points (its
    // extensions) are no one's.
    m_inPoint = IsGpx11(namespaceUri) && IsTrkpt(localName);
    if (!m_inPoint) {
      m_segmentOther = true;
      // A run holds points alone.
      if (m_mode == Mode_t::kPart) m_partsBroken = true;
      return;
    }
    m_point = &NewItem();
    m_path.clear();
  } else if (!m_inPoint || level == 0) {
    return;
  }
  const std::size_t parent = m_path.empty() ? 0 : m_path.back();
  const Range_t ns = KeepNamespace(namespaceUri);
  const Range_t name = KeepName(localName);
  const Range_t qualified =
      qualifiedName == localName || Is(qualifiedName, m_target->View(name)) ? name : Keep(qualifiedName);
  std::vector<Attribute_t>& kept = m_target->attributes;
  NewNode(parent, true, ns, name, qualified, {}, kept.size(), attributeCount);
  for (std::size_t i = 0; i < attributeCount; ++i) {
    const Range_t attributeNs = KeepNamespace(attributes[i].namespaceUri);
    const Range_t attributeName = Keep(attributes[i].qualifiedName);
    kept.emplace_back(attributeNs, attributeName, Keep(attributes[i].value, attributes[i].valueLength));
  }
  m_path.push_back(m_point->nodeCount - 1);
}

void TrackPointStream_t::EndElement() {
  const std::size_t level = --m_open;
  if (!m_inPoint) return;
  if (m_taken != Kind_t::kPoint) {
    m_path.pop_back();
    // The element is read with its batch.
    if (level == 0) m_inPoint = false;
    return;
  }
  if (level == 0) return;
  m_path.pop_back();
  // The point is read with its batch.
  if (level == 1) m_inPoint = false;
}

void TrackPointStream_t::Characters(const XMLCh* text, std::size_t length) {
  if (!m_inPoint) return;
  const std::size_t parent = m_path.back();
  Batch_t& batch = *m_target;
  const std::size_t begin = batch.text.size();
  batch.text.append(reinterpret_cast<const char16_t*>(text), length);
  // Pieces in a row make one text; its characters end the batch's text.
  Node_t& last = batch.nodes.back();
  if (m_point->nodeCount - 1 == parent) {
    // The element has no child yet: the text is its own.
    if (last.hasText) {
      last.text.size += length;
    } else {
      last.hasText = true;
      last.text = Range_t{begin, length};
    }
    return;
  }
  if (!last.element && last.parent == parent) {
    last.text.size += length;
    return;
  }
  NewNode(parent, false, {}, {}, {}, Range_t{begin, length}, 0, 0);
}

void TrackPointStream_t::ReadBatch(Batch_t& batch) {
  for (const Item_t& item : batch.items) {
    if (item.kind == Kind_t::kTrackStart) {
      // A run's points make no track of their own.
      if (m_mode == Mode_t::kPart) continue;
      FinalizeLastTrack();
      m_tracks.emplace_back();
      m_lastTrackWhole = false;
    } else if (item.kind == Kind_t::kPart) {
      ReadPart(item.firstNode);
    } else {
      ReadPoint(batch, item);
    }
  }
}

void TrackPointStream_t::ReadPart(std::size_t index) {
  if (m_failed || m_error || m_partsBroken) return;
  try {
    std::vector<vdb::Trackpoint_t> points;
    if (!m_partSource->TakePart(index, points)) {
      m_partsBroken = true;
      return;
    }
    vdb::Track_t& track = m_tracks.back();
    for (vdb::Trackpoint_t& point : points) track.AppendTrackpoint(std::move(point));
  } catch (...) {
    m_error = std::current_exception();
  }
}

void TrackPointStream_t::FinalizeLastTrack() {
  if (m_lastTrackWhole || m_failed || m_error || m_tracks.empty()) return;
  try {
    m_tracks.back().Finalize();
    m_lastTrackWhole = true;
  } catch (...) {
    m_error = std::current_exception();
  }
}

void TrackPointStream_t::ReadPoint(const Batch_t& batch, const Item_t& item) {
  // After a point the binding refused, the rest of the document is only
  // parsed: its errors come first, as they would have.
  if (m_failed || m_error) return;
  try {
    auto read = [&](auto& points) {
      if (ReadPlainPoint(batch, item, points)) return;
      struct Release_t {
        xc::DOMNode* node;
        ~Release_t() { node->release(); }
      } release{BuildTree(batch, item, m_scratch.Get())};
      Append(points, MakeTrackpoint(gpx11::wptType(*static_cast<xc::DOMElement*>(release.node))));
    };
    if (m_mode == Mode_t::kPart)
      read(m_partPoints);
    else
      read(m_tracks.back());
  } catch (const xsd::cxx::exception&) {
    m_failed = true;
    m_tracks.clear();
  } catch (const xc::DOMException&) {
    // Names and values came from the parser; a tree that refuses them
    // refuses the point.
    m_failed = true;
    m_tracks.clear();
  } catch (...) {
    // Memory, say: the caller hears of it once the parse is over.
    m_error = std::current_exception();
  }
}

bool TrackPointStream_t::ReadPositionTexts(const Batch_t& batch, const Node_t& element, std::u16string_view& latitude,
                                           std::u16string_view& longitude) {
  bool hasLatitude = false, hasLongitude = false;
  for (std::size_t i = 0; i < element.attributeCount; ++i) {
    const Attribute_t& attribute = batch.attributes[element.firstAttribute + i];
    const std::u16string_view ns = batch.View(attribute.namespaceUri);
    const std::u16string_view name = batch.View(attribute.qualifiedName);
    if (Same(ns, kXmlnsUri)) continue;
    if (!ns.empty()) return false;
    if (SameName(name, u"lat") && !hasLatitude) {
      latitude = batch.View(attribute.value);
      hasLatitude = true;
    } else if (SameName(name, u"lon") && !hasLongitude) {
      longitude = batch.View(attribute.value);
      hasLongitude = true;
    } else {
      return false;
    }
  }
  return hasLatitude && hasLongitude;
}

template <class Points_t>
bool TrackPointStream_t::ReadPlainPoint(const Batch_t& batch, const Item_t& item, Points_t& points) {
  const Node_t* const nodes = batch.nodes.data() + item.firstNode;
  const std::size_t used = item.nodeCount;
  const Node_t& trkpt = nodes[0];
  std::u16string_view latitude, longitude;
  if (!ReadPositionTexts(batch, trkpt, latitude, longitude) || trkpt.hasText) return false;
  // ele, then time, each at most once, holding text alone.
  std::size_t ele = 0, time = 0;
  for (std::size_t i = 1; i < used; ++i) {
    const Node_t& node = nodes[i];
    if (node.parent != 0) {
      if (node.element || nodes[node.parent].parent != 0) return false;
      continue;
    }
    // The trkpt's namespace is GPX 1.1's (it was taken for that); a child
    // whose namespace is the same text kept once needs no compare.
    if (!node.element || node.attributeCount != 0) return false;
    if (!(node.namespaceUri.begin == trkpt.namespaceUri.begin && node.namespaceUri.size == trkpt.namespaceUri.size) &&
        !Same(batch.View(node.namespaceUri), Gpx11Uri()))
      return false;
    const std::u16string_view localName = batch.View(node.localName);
    if (SameName(localName, u"ele") && ele == 0 && time == 0)
      ele = i;
    else if (SameName(localName, u"time") && time == 0)
      time = i;
    else
      return false;
  }
  // An element's text is its own one, as a rule: read in place, and joined
  // only when there are more (text around a comment, say).
  std::u16string joined;
  auto textOf = [&batch, nodes, used, &joined](std::size_t element) -> std::u16string_view {
    const std::size_t first = element + 1;
    const bool more = first < used && nodes[first].parent == element;
    if (!nodes[element].hasText && !more) return {};
    if (!more) return batch.View(nodes[element].text);
    if (!nodes[element].hasText && (first + 1 >= used || nodes[first + 1].parent != element))
      return batch.View(nodes[first].text);
    joined.clear();
    if (nodes[element].hasText) joined += batch.View(nodes[element].text);
    for (std::size_t i = first; i < used && nodes[i].parent == element; ++i) joined += batch.View(nodes[i].text);
    return joined;
  };
  struct Elevation_t {
    bool set = false;
    double metres = 0;
    bool present() const { return set; }
    double operator*() const { return metres; }
  } elevation;
  if (ele != 0) elevation = {true, ReadDecimal(textOf(ele))};
  // A time in another form is the binding's to read, with the whole point.
  DateTimeFields_t fields;
  if (time != 0 && !ReadPlainDateTime(textOf(time), fields)) return false;
  const std::optional<glo::Time_t> moment = time != 0 ? ReadInlineTime(fields) : std::nullopt;
  // The position made here becomes the point's own, and the time is set in
  // place: one altitude cell a point and no time cell.
  vdb::Trackpoint_t point(ReadPosition(ReadDecimal(latitude), ReadDecimal(longitude), elevation));
  if (moment) point.time = *moment;
  Append(points, std::move(point));
  return true;
}

bool TrackPointStream_t::ReadPlainParts(const Batch_t& batch, const Item_t& item, std::size_t first, std::size_t end,
                                        std::vector<PlainPart_t>& parts) {
  const Node_t* const nodes = batch.nodes.data() + item.firstNode;
  for (std::size_t i = first + 1; i < end;) {
    const Node_t& node = nodes[i];
    // Nodes come in document order: the child's own are those after it
    // with a parent at or after it.
    std::size_t next = i + 1;
    while (next < end && nodes[next].parent >= i) ++next;
    if (node.element) {
      if (!Same(batch.View(node.namespaceUri), Gpx11Uri())) return false;
      const Plain_t kind = PlainChild(batch.View(node.localName));
      if (kind == Plain_t::kOther) return false;
      if (!parts.empty() && (kind < parts.back().kind || (kind == parts.back().kind && kind != Plain_t::kRtept)))
        return false;
      const bool text = kind != Plain_t::kExtensions && kind != Plain_t::kRtept;
      if (text && (node.attributeCount != 0 || next != i + 1)) return false;
      parts.push_back({kind, i, next});
    }
    i = next;
  }
  return true;
}

std::unique_ptr<gpx11::wptType> TrackPointStream_t::ReadPlainWaypoint(const Batch_t& batch, const Item_t& item,
                                                                     std::size_t first, std::size_t end,
                                                                     gpx11::ExtensionsOwner_t& owner) {
  const Node_t* const nodes = batch.nodes.data() + item.firstNode;
  std::u16string_view latitude, longitude;
  if (!ReadPositionTexts(batch, nodes[first], latitude, longitude)) return nullptr;
  std::vector<PlainPart_t> parts;
  if (!ReadPlainParts(batch, item, first, end, parts)) return nullptr;
  for (const PlainPart_t& part : parts)
    if (part.kind == Plain_t::kRtept) return nullptr;
  DateTimeFields_t fields;
  for (const PlainPart_t& part : parts) {
    const Node_t& node = nodes[part.index];
    if (part.kind == Plain_t::kTime && !(node.hasText && ReadPlainDateTime(batch.View(node.text), fields)))
      return nullptr;
  }

  auto read = std::make_unique<gpx11::wptType>(gpx11::wptType::lat_type(ReadDecimal(latitude)),
                                               gpx11::wptType::lon_type(ReadDecimal(longitude)));
  for (const PlainPart_t& part : parts) {
    const Node_t& node = nodes[part.index];
    const std::u16string_view text = node.hasText ? batch.View(node.text) : std::u16string_view();
    if (ReadSharedText(*read, part.kind, text)) continue;
    switch (part.kind) {
      case Plain_t::kEle: read->ele(ReadDecimal(text)); break;
      case Plain_t::kTime: read->time(MakeDateTime(fields)); break;
      case Plain_t::kSym: read->sym(ReadString(text)); break;
      case Plain_t::kExtensions: read->extensions(ReadExtensions(batch, item, part, owner)); break;
      default: break;
    }
  }
  return read;
}

std::unique_ptr<gpx11::extensionsType> TrackPointStream_t::ReadExtensions(const Batch_t& batch, const Item_t& item,
                                                                         const PlainPart_t& part,
                                                                         gpx11::ExtensionsOwner_t& owner) {
  // Kept as a tree, in the owner's document, and moved out of the
  // extensions element built for them, as the binding does.
  struct Release_t {
    xc::DOMNode* node;
    ~Release_t() { node->release(); }
  } release{BuildTree(batch, item, part.index, part.end, *owner.Document())};
  return std::make_unique<gpx11::extensionsType>(*static_cast<xc::DOMElement*>(release.node), 0, &owner);
}

std::unique_ptr<gpx11::rteType> TrackPointStream_t::ReadPlainRoute(const Batch_t& batch, const Item_t& item,
                                                                  gpx11::ExtensionsOwner_t& owner) {
  const Node_t* const nodes = batch.nodes.data() + item.firstNode;
  std::vector<PlainPart_t> parts;
  if (!ReadPlainParts(batch, item, 0, item.nodeCount, parts)) return nullptr;
  for (const PlainPart_t& part : parts)
    if (part.kind == Plain_t::kEle || part.kind == Plain_t::kTime || part.kind == Plain_t::kSym) return nullptr;

  auto read = std::make_unique<gpx11::rteType>();
  for (const PlainPart_t& part : parts) {
    const Node_t& node = nodes[part.index];
    const std::u16string_view text = node.hasText ? batch.View(node.text) : std::u16string_view();
    if (ReadSharedText(*read, part.kind, text)) continue;
    switch (part.kind) {
      case Plain_t::kExtensions: read->extensions(ReadExtensions(batch, item, part, owner)); break;
      case Plain_t::kRtept: {
        std::unique_ptr<gpx11::wptType> point = ReadPlainWaypoint(batch, item, part.index, part.end, owner);
        if (!point) return nullptr;
        read->rtept().push_back(std::move(point));
        break;
      }
      default: break;
    }
  }
  return read;
}

xc::DOMElement* TrackPointStream_t::BuildTree(const Batch_t& batch, const Item_t& item, xc::DOMDocument& document) {
  return BuildTree(batch, item, 0, item.nodeCount, document);
}

xc::DOMElement* TrackPointStream_t::BuildTree(const Batch_t& batch, const Item_t& item, std::size_t first,
                                              std::size_t end, xc::DOMDocument& document) {
  // The tree takes texts that end with a zero; none is there for a namespace
  // that is empty.
  std::u16string ns, name, value;
  auto zeroEnded = [&batch](std::u16string& out, Range_t range) -> const XMLCh* {
    out.assign(batch.View(range));
    return Xml(out);
  };
  const Node_t* const nodes = batch.nodes.data() + item.firstNode;
  // Nodes come in document order, each after its parent.
  std::vector<Made_t> made(end - first);
  // A failure half-way gives back what was made (the nodes made are
  // the document's in any case).
  struct Release_t {
    xc::DOMNode* node = nullptr;
    ~Release_t() {
      if (node) node->release();
    }
  } unfinished;
  for (std::size_t i = first; i < end; ++i) {
    const Node_t& node = nodes[i];
    Made_t& here = made[i - first];
    if (node.element) {
      xc::DOMElement* element = document.createElementNS(
          node.namespaceUri.size == 0 ? nullptr : zeroEnded(ns, node.namespaceUri), zeroEnded(name, node.qualifiedName));
      if (i == first) unfinished.node = element;
      for (std::size_t a = 0; a < node.attributeCount; ++a) {
        const Attribute_t& attribute = batch.attributes[node.firstAttribute + a];
        element->setAttributeNS(attribute.namespaceUri.size == 0 ? nullptr : zeroEnded(ns, attribute.namespaceUri),
                                zeroEnded(name, attribute.qualifiedName), zeroEnded(value, attribute.value));
      }
      here = Made_t(element);
      // Its own text comes before the children that follow.
      if (node.hasText) {
        Made_t text(document.createTextNode(zeroEnded(value, node.text)));
        Append(here, text);
      }
    } else {
      here = Made_t(document.createTextNode(zeroEnded(value, node.text)));
    }
    if (i > first) Append(made[node.parent - first], here);
  }
  unfinished.node = nullptr;
  return static_cast<xc::DOMElement*>(made[0].node);
}

}  // namespace gpxex::impl
