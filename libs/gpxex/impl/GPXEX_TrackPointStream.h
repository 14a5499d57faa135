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
//
// The parser's thread only gathers each point's names and texts; a thread of
// the stream's own reads them into records, batch after batch, while the
// parser validates the rest of the file. The points of a batch are read in
// document order, and all are read once the tracks are asked for.

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
  // once the whole document has been parsed. Both wait for the points still
  // being read, and raise what stopped their reading other than the binding.
  std::vector<vdb::Track_t> TakeTracks();
  // True when a point could not be read (the tracks are then dropped).
  bool Failed();

 private:
  // Characters [begin, begin + size) of a batch's text.
  struct Range_t {
    std::size_t begin = 0, size = 0;
  };
  // A node of a gathered trkpt: an element or a text.
  struct Node_t {
    std::size_t parent = 0;  // in the point's nodes
    bool element = false;
    Range_t namespaceUri, localName, qualifiedName, text;
    std::size_t firstAttribute = 0, attributeCount = 0;  // in the batch's attributes
  };
  struct Attribute_t {
    Range_t namespaceUri, qualifiedName, value;
  };
  // One trkpt (its first node the trkpt), or the start of a trk.
  struct Item_t {
    bool trackStart = false;
    std::size_t firstNode = 0, nodeCount = 0;  // in the batch's nodes
  };
  // Points gathered one after the other into a few arrays that keep their
  // storage from batch to batch, written and then read in order.
  struct Batch_t {
    std::vector<Item_t> items;
    std::vector<Node_t> nodes;
    std::vector<Attribute_t> attributes;
    std::u16string text;
    Range_t lastNamespace;
    void Clear();
    std::u16string_view View(Range_t range) const { return {text.data() + range.begin, range.size}; }
  };

  Node_t& NewNode(std::size_t parent, bool element);
  Range_t Keep(const XMLCh* text);
  Range_t KeepNamespace(const XMLCh* namespaceUri);
  Item_t& NewItem();
  std::unique_ptr<Batch_t> SpareBatch();
  // Hands the batch being gathered to the reading thread (or reads it here
  // when no thread could be started).
  void SendBatch();
  // Reads the points handed over and waits for the reading thread's end.
  void Finish();
  // Ends the reading thread, reading no more; every batch is then spare.
  void StopReading();
  void ReadBatches();
  void ReadBatch(Batch_t& batch);
  void ReadPoint(const Batch_t& batch, const Item_t& item);
  // The point from its texts when it has no more than position, elevation
  // and time; false for any other.
  static bool ReadPlainPoint(const Batch_t& batch, const Item_t& item, vdb::Trackpoint_t& point);
  vdb::Trackpoint_t ReadPointThroughTree(const Batch_t& batch, const Item_t& item);

  xml::PlatformGuard_t m_guard;
  bool m_gpx11Root = false;
  bool m_inTrack = false;

  // Open elements of the taken trkseg; 0 outside one.
  std::size_t m_open = 0;
  // The trkpt being gathered: the last item of m_gathering.
  Item_t* m_point = nullptr;
  std::vector<std::size_t> m_path;  // open nodes of the trkpt
  bool m_inPoint = false;
  std::unique_ptr<Batch_t> m_gathering;

  // Shared with the reading thread: batches to read, and read batches whose
  // storage the parser's thread takes again.
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<Batch_t>> m_toRead;
  std::vector<std::unique_ptr<Batch_t>> m_spare;
  bool m_ending = false;
  std::size_t m_batches = 0;  // made so far, gathered, read or spare
  std::thread m_reader;
  bool m_readsHere = false;  // no thread could be started

  // The reading thread's own until it has ended.
  std::vector<vdb::Track_t> m_tracks;
  bool m_failed = false;
  std::exception_ptr m_error;
  // Where points that need the binding are built, renewed now and then so
  // that its pools stay small.
  XERCES_CPP_NAMESPACE::DOMDocument* m_scratch = nullptr;
  std::size_t m_scratchUses = 0;
};

}  // namespace gpxex::impl
