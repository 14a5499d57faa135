#pragma once
// The track points of a GPX 1.1 document, read while the document is
// parsed: the parser hands over each trkseg of a trk under a GPX 1.1 root
// instead of building it into the tree, and every trkpt becomes a
// vdb::Trackpoint_t as it ends. A file of a million points then never holds
// them as a tree (which took twenty times the file's size and most of the
// time of an import).
//
// Each point is read as the binding would read it from the tree. A point of
// position, elevation and time alone is read from its texts with the
// binding's own value parsers; any other point is built as a small tree and
// read by the binding itself.

#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>

#include "vdb/records/VDB_Track.h"
#include "xml/XML_ElementStream.h"
#include "xml/XML_PlatformGuard.h"

namespace gpxex::impl {

class TrackPointStream_t : public xml::ElementStreamIntf_t {
 public:
  TrackPointStream_t();
  ~TrackPointStream_t() override;

  bool TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) override;
  void StartElement(const XMLCh* namespaceUri, const XMLCh* localName, const XMLCh* qualifiedName,
                    const xml::StreamedAttribute_t* attributes, std::size_t attributeCount) override;
  void EndElement() override;
  void Characters(const XMLCh* text, std::size_t length) override;
  // Readers of the tree pass over an entity reference's replacement; so
  // does this one, since its content is not delivered.
  void EntityReference() override {}

  // The points of each trk of the root, in document order (also the trk
  // without segments). A point the binding could not take raises
  // Failed: the caller refuses the document as the tree's reading would,
  // once the whole document has been parsed.
  std::vector<vdb::Track_t> TakeTracks() { return std::move(m_tracks); }
  // True when a point could not be read (the tracks are then dropped).
  bool Failed() const { return m_failed; }

 private:
  // A node of the trkpt being read: an element or a text.
  struct Node_t {
    std::size_t parent = 0;
    bool element = false;
    std::u16string namespaceUri, localName, qualifiedName, text;
    // Namespace, qualified name, value: in threes, the first attributeCount
    // in use (the rest kept for their storage).
    std::vector<std::u16string> attributes;
    std::size_t attributeCount = 0;
  };

  Node_t& NewNode(std::size_t parent, bool element);
  void ReadPoint();
  // The point from its texts when it has no more than position, elevation
  // and time; false for any other.
  bool ReadPlainPoint(vdb::Trackpoint_t& point) const;
  vdb::Trackpoint_t ReadPointThroughTree();

  xml::PlatformGuard_t m_guard;
  bool m_gpx11Root = false;
  bool m_inTrack = false;
  std::vector<vdb::Track_t> m_tracks;
  bool m_failed = false;

  // Open elements of the taken trkseg; 0 outside one.
  std::size_t m_open = 0;
  // The nodes of the current trkpt (the first is the trkpt); the first
  // m_used are in use, the rest kept for their storage.
  std::vector<Node_t> m_nodes;
  std::size_t m_used = 0;
  std::vector<std::size_t> m_path;  // open nodes of the trkpt
  bool m_inPoint = false;

  // Where points that need the binding are built, renewed now and then so
  // that its pools stay small.
  XERCES_CPP_NAMESPACE::DOMDocument* m_scratch = nullptr;
  std::size_t m_scratchUses = 0;
};

}  // namespace gpxex::impl
