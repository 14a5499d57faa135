#include "gpxex/impl/GPXEX_TrackPointStream.h"

#include <charconv>
#include <string_view>

#include <xercesc/dom/DOM.hpp>
#include <xsd/cxx/xml/string.hxx>

#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "gpxex/impl/GPXEX_ReadHelpers.h"
#include "gpxex/impl/GPXEX_Tree11.h"

namespace gpxex::impl {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Points read through a tree before the scratch document is made anew.
constexpr std::size_t kPointsPerScratchDocument = 4096;

const std::u16string& Gpx11Uri() {
  static const std::u16string uri = ToUtf16(kGpx11Namespace);
  return uri;
}

constexpr std::u16string_view kXmlnsUri = u"http://www.w3.org/2000/xmlns/";

std::u16string_view View(const XMLCh* text) { return std::u16string_view(reinterpret_cast<const char16_t*>(text)); }

const XMLCh* Xml(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

std::string Transcode(const std::u16string& text) {
  return xsd::cxx::xml::transcode<char>(Xml(text), text.size());
}

// An optional minus, digits, and a point with digits: read directly, since
// both ways give the double nearest to the decimal.
bool IsPlainDecimal(std::u16string_view text) {
  constexpr std::size_t kMaxPlainLength = 40;
  if (text.empty() || text.size() > kMaxPlainLength) return false;
  std::size_t i = text[0] == u'-' ? 1 : 0;
  std::size_t digits = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ++digits;
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != u'.') return false;
  digits = 0;
  for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) ++digits;
  return digits > 0 && i == text.size();
}

// A decimal as the binding reads it: trimmed, then extracted as a double in
// the classic locale.
double ReadDecimal(std::u16string_view text) {
  if (IsPlainDecimal(text)) {
    char plain[48];
    for (std::size_t i = 0; i < text.size(); ++i) plain[i] = static_cast<char>(text[i]);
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
  char seconds[48];
  for (std::size_t i = 17; i < end; ++i) seconds[i - 17] = static_cast<char>(text[i]);
  const auto result = std::from_chars(seconds, seconds + (end - 17), fields.seconds);
  if (result.ec != std::errc() || result.ptr != seconds + (end - 17)) return false;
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

}  // namespace

TrackPointStream_t::TrackPointStream_t() = default;

TrackPointStream_t::~TrackPointStream_t() {
  if (m_scratch) m_scratch->release();
}

bool TrackPointStream_t::TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) {
  // The tree's reading finds the segments as children of the trk children
  // of a GPX 1.1 root; these are the ones taken.
  if (depth == 0) {
    m_gpx11Root = View(namespaceUri) == Gpx11Uri();
    m_tracks.clear();
    m_failed = false;
    return false;
  }
  if (!m_gpx11Root) return false;
  if (depth == 1) {
    m_inTrack = View(namespaceUri) == Gpx11Uri() && View(localName) == u"trk";
    if (m_inTrack) m_tracks.emplace_back();
    return false;
  }
  return depth == 2 && m_inTrack && View(namespaceUri) == Gpx11Uri() && View(localName) == u"trkseg";
}

TrackPointStream_t::Node_t& TrackPointStream_t::NewNode(std::size_t parent, bool element) {
  if (m_used == m_nodes.size()) m_nodes.emplace_back();
  Node_t& node = m_nodes[m_used++];
  node.parent = parent;
  node.element = element;
  node.text.clear();
  node.attributeCount = 0;
  return node;
}

void TrackPointStream_t::StartElement(const XMLCh* namespaceUri, const XMLCh* localName,
                                      const XMLCh* qualifiedName, const xml::StreamedAttribute_t* attributes,
                                      std::size_t attributeCount) {
  const std::size_t level = m_open++;
  // Level 0 is the segment; its children other than points (its
  // extensions) are no one's.
  if (level == 1) {
    m_inPoint = View(namespaceUri) == Gpx11Uri() && View(localName) == u"trkpt";
    if (!m_inPoint) return;
    m_used = 0;
    m_path.clear();
  } else if (!m_inPoint || level == 0) {
    return;
  }
  const std::size_t parent = m_path.empty() ? 0 : m_path.back();
  Node_t& node = NewNode(parent, true);
  node.namespaceUri = View(namespaceUri);
  node.localName = View(localName);
  node.qualifiedName = View(qualifiedName);
  node.attributeCount = attributeCount;
  if (node.attributes.size() < 3 * attributeCount) node.attributes.resize(3 * attributeCount);
  for (std::size_t i = 0; i < attributeCount; ++i) {
    node.attributes[3 * i] = View(attributes[i].namespaceUri);
    node.attributes[3 * i + 1] = View(attributes[i].qualifiedName);
    node.attributes[3 * i + 2] = View(attributes[i].value);
  }
  m_path.push_back(m_used - 1);
}

void TrackPointStream_t::EndElement() {
  const std::size_t level = --m_open;
  if (!m_inPoint || level == 0) return;
  m_path.pop_back();
  if (level == 1) {
    m_inPoint = false;
    ReadPoint();
  }
}

void TrackPointStream_t::Characters(const XMLCh* text, std::size_t length) {
  if (!m_inPoint) return;
  const std::size_t parent = m_path.back();
  // Pieces in a row make one text.
  if (m_used > 0 && !m_nodes[m_used - 1].element && m_nodes[m_used - 1].parent == parent) {
    m_nodes[m_used - 1].text.append(reinterpret_cast<const char16_t*>(text), length);
    return;
  }
  NewNode(parent, false).text.assign(reinterpret_cast<const char16_t*>(text), length);
}

void TrackPointStream_t::ReadPoint() {
  // After a point the binding refused, the rest of the document is only
  // parsed: its errors come first, as they would have.
  if (m_failed) return;
  try {
    vdb::Trackpoint_t point;
    if (!ReadPlainPoint(point)) point = ReadPointThroughTree();
    m_tracks.back().AppendTrackpoint(std::move(point));
  } catch (const xsd::cxx::exception&) {
    m_failed = true;
    m_tracks.clear();
  } catch (const xc::DOMException&) {
    // Names and values came from the parser; a tree that refuses them
    // refuses the point.
    m_failed = true;
    m_tracks.clear();
  }
}

bool TrackPointStream_t::ReadPlainPoint(vdb::Trackpoint_t& point) const {
  const Node_t& trkpt = m_nodes[0];
  const std::u16string *latitude = nullptr, *longitude = nullptr;
  for (std::size_t i = 0; i < trkpt.attributeCount; ++i) {
    const std::u16string& ns = trkpt.attributes[3 * i];
    const std::u16string& name = trkpt.attributes[3 * i + 1];
    if (ns == kXmlnsUri) continue;
    if (!ns.empty()) return false;
    if (name == u"lat" && !latitude)
      latitude = &trkpt.attributes[3 * i + 2];
    else if (name == u"lon" && !longitude)
      longitude = &trkpt.attributes[3 * i + 2];
    else
      return false;
  }
  if (!latitude || !longitude) return false;
  // ele, then time, each at most once, holding text alone.
  std::size_t ele = 0, time = 0;
  for (std::size_t i = 1; i < m_used; ++i) {
    const Node_t& node = m_nodes[i];
    if (node.parent != 0) {
      if (node.element || m_nodes[node.parent].parent != 0) return false;
      continue;
    }
    if (!node.element || node.namespaceUri != Gpx11Uri() || node.attributeCount != 0) return false;
    if (node.localName == u"ele" && ele == 0 && time == 0)
      ele = i;
    else if (node.localName == u"time" && time == 0)
      time = i;
    else
      return false;
  }
  // An element's text is its one text node, as a rule: read in place, and
  // joined only when there are more (text around a comment, say).
  std::u16string joined;
  auto textOf = [this, &joined](std::size_t element) -> std::u16string_view {
    const std::size_t first = element + 1;
    if (first >= m_used || m_nodes[first].parent != element) return {};
    if (first + 1 >= m_used || m_nodes[first + 1].parent != element) return m_nodes[first].text;
    joined.clear();
    for (std::size_t i = first; i < m_used && m_nodes[i].parent == element; ++i) joined += m_nodes[i].text;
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
  const glo::Optional_t<glo::Time_t> moment = time != 0 ? ReadTime(fields) : glo::Optional_t<glo::Time_t>();
  point = vdb::Trackpoint_t(ReadPosition(ReadDecimal(*latitude), ReadDecimal(*longitude), elevation), moment);
  return true;
}

vdb::Trackpoint_t TrackPointStream_t::ReadPointThroughTree() {
  if (m_scratch == nullptr || m_scratchUses == kPointsPerScratchDocument) {
    if (m_scratch) m_scratch->release();
    m_scratch = nullptr;
    m_scratch = xc::DOMImplementation::getImplementation()->createDocument();
    m_scratchUses = 0;
  }
  ++m_scratchUses;
  // Nodes come in document order, each after its parent.
  std::vector<xc::DOMNode*> made(m_used, nullptr);
  for (std::size_t i = 0; i < m_used; ++i) {
    const Node_t& node = m_nodes[i];
    if (node.element) {
      xc::DOMElement* element =
          m_scratch->createElementNS(node.namespaceUri.empty() ? nullptr : Xml(node.namespaceUri),
                                     Xml(node.qualifiedName));
      for (std::size_t a = 0; a < node.attributeCount; ++a) {
        const std::u16string& ns = node.attributes[3 * a];
        element->setAttributeNS(ns.empty() ? nullptr : Xml(ns), Xml(node.attributes[3 * a + 1]),
                                Xml(node.attributes[3 * a + 2]));
      }
      made[i] = element;
    } else {
      made[i] = m_scratch->createTextNode(Xml(node.text));
    }
    if (i > 0) made[node.parent]->appendChild(made[i]);
  }
  struct Release_t {
    xc::DOMNode* node;
    ~Release_t() { node->release(); }
  } release{made[0]};
  return MakeTrackpoint(gpx11::wptType(*static_cast<xc::DOMElement*>(made[0])));
}

}  // namespace gpxex::impl
