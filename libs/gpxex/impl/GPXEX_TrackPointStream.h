#pragma once
// The track points, waypoints and routes of a GPX 1.1 document, read while
// the document is parsed: the parser hands over each trkseg of a trk, and
// each wpt and rte, under a GPX 1.1 root instead of building them into the
// tree. Every trkpt becomes a vdb::Trackpoint_t, and every wpt and rte its
// binding, on threads of the stream's own while the parser validates the
// rest of the file. A file of a million points then never holds them as a
// tree (which took twenty times the file's size and most of the time of an
// import), and the reading of the waypoints and routes no longer follows
// the parse.
//
// Each point is read as the binding would read it from the tree. A point of
// position, elevation and time alone is read from its texts with the
// binding's own value parsers; so are a waypoint or route of plain texts and
// extensions (and route points of that kind), only the extensions built as
// trees, as the binding keeps them. Any other is built as a small tree and
// read by the binding itself.
//
// The parser's thread only gathers each element's names and texts; the
// points are read batch after batch in document order on one thread, the
// waypoints and routes on a few, each batch into results of its own that
// are put together in document order once they are asked for.

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>

#include "gpxex/GPXEX_WaypointEntry.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "gpxex/impl/GPXEX_Tree11.h"
#include "vdb/records/VDB_Track.h"
#include "xml/XML_ElementStream.h"
#include "xml/XML_PlatformGuard.h"

namespace gpxex::impl {

// The GPX 1.1 children of a waypoint or route that are read from their
// texts, in the schema's order.
enum class Plain_t { kEle, kTime, kName, kCmt, kDesc, kSrc, kSym, kType, kExtensions, kRtept, kOther };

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
  // Passed over, as readers of the tree do; only a stream of the rest of
  // a file read in parts takes the instruction that stands for a part.
  void ProcessingInstruction(const XMLCh* target, const XMLCh* data) override;

  // A large file may be read in parts (GPXEX_Parts.h): runs of a segment's
  // points are each parsed on their own, in a document of that segment
  // alone, on other threads, while the rest of the file, where every run
  // stands as a processing instruction, is parsed with this stream.
  class PartSource_t {
   public:
    virtual ~PartSource_t() = default;
    // The points of the run, each read as a stream of the whole file reads
    // it; false when the run could not be read that way.
    virtual bool TakePart(std::size_t index, std::vector<vdb::Trackpoint_t>& points) = 0;
  };
  // The target of the instruction that stands for a run; its data is the
  // run's index. A file that holds one of its own is read whole.
  static constexpr std::u16string_view kPartTarget = u"vardentis-run";
  // Makes this the stream of the rest of a file read in parts: everything
  // is read on the parser's thread (the other threads parse the runs), and
  // each run's points are appended where its instruction stands.
  void ReadPartsFrom(PartSource_t& source);
  // Makes this the stream of one run's document: its points are kept in
  // order instead of making a track.
  void ReadAsPart();
  // Of the stream of the rest, once parsed: true when the instructions of
  // runs 0 to parts - 1 were met in order, each where a point may stand,
  // and every run and point was read. Waits for the reading.
  bool RestWhole(std::size_t parts);
  // Of a run's stream, once parsed: true when its document held one segment
  // of points and nothing else, every point read; then points receives them.
  bool TakePart(std::vector<vdb::Trackpoint_t>& points);

  // The points of each trk of the root, in document order (also the trk
  // without segments), each track's polyline built (Finalize). A point the binding could not take raises
  // Failed: the caller refuses the document as the tree's reading would,
  // once the whole document has been parsed. Both wait for the points still
  // being read, and raise what stopped their reading other than the binding.
  std::vector<vdb::Track_t> TakeTracks();
  // The wpt and rte children of the root, in document order, each read as
  // the binding reads it from the tree.
  std::vector<std::unique_ptr<gpx11::wptType>> TakeWaypoints();
  std::vector<std::unique_ptr<gpx11::rteType>> TakeRoutes();
  // The entries of those waypoints for the default code page, one each
  // (null where the reading failed: the import reads it again and meets the
  // failure where it always did).
  std::vector<std::unique_ptr<WaypointEntry_t>> TakeWaypointEntries();
  // The extensions of those routes' points, one each (null where the
  // reading failed, as for the entries).
  std::vector<std::unique_ptr<RoutePointExtensions_t>> TakeRoutePointExtensions();
  // True when a point, waypoint or route could not be read (what was read
  // is then dropped).
  bool Failed();

 private:
  // Characters [begin, begin + size) of a batch's text.
  struct Range_t {
    std::size_t begin = 0, size = 0;
  };
  // A node of a gathered trkpt: an element or a text. An element's text
  // that comes before any child of it is held in the element's own `text`
  // (hasText), as its first child: most elements hold one text and nothing
  // else, and a node of its own for it cost the parser's thread as much again.
  struct Node_t {
    // Every field given, the node is built in place field by field.
    Node_t(std::size_t parent, bool element, Range_t namespaceUri, Range_t localName, Range_t qualifiedName,
           Range_t text, std::size_t firstAttribute, std::size_t attributeCount)
        : parent(parent),
          element(element),
          namespaceUri(namespaceUri),
          localName(localName),
          qualifiedName(qualifiedName),
          text(text),
          firstAttribute(firstAttribute),
          attributeCount(attributeCount) {}
    std::size_t parent = 0;  // in the point's nodes
    bool element = false;
    bool hasText = false;
    Range_t namespaceUri, localName, qualifiedName, text;
    std::size_t firstAttribute = 0, attributeCount = 0;  // in the batch's attributes
  };
  struct Attribute_t {
    Attribute_t(Range_t namespaceUri, Range_t qualifiedName, Range_t value)
        : namespaceUri(namespaceUri), qualifiedName(qualifiedName), value(value) {}
    Range_t namespaceUri, qualifiedName, value;
  };
  // What an item is.
  enum class Kind_t { kTrackStart, kPoint, kWaypoint, kRoute, kPart };
  // One trkpt, wpt or rte (its first node the element itself), the start
  // of a trk, or the place of a run read in parts (its index in firstNode).
  struct Item_t {
    Kind_t kind = Kind_t::kPoint;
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
    // The parser's texts of names stay where they are for the whole parse:
    // a name met again at the same address is the text kept before.
    const XMLCh* lastNamespaceText = nullptr;
    struct KeptName_t {
      const XMLCh* text = nullptr;
      Range_t range;
    };
    std::array<KeptName_t, 8> names{};
    std::size_t nextName = 0;
    // Of a batch of waypoints and routes: its place among those sent.
    std::size_t sequence = 0;
    void Clear();
    std::u16string_view View(Range_t range) const { return {text.data() + range.begin, range.size}; }
  };

  // The waypoints and routes one batch made, or what stopped its reading.
  struct ElementsRead_t {
    std::vector<std::unique_ptr<gpx11::wptType>> waypoints;
    std::vector<std::unique_ptr<WaypointEntry_t>> entries;
    std::vector<std::unique_ptr<gpx11::rteType>> routes;
    std::vector<std::unique_ptr<RoutePointExtensions_t>> routePointExtensions;
    bool failed = false;
    std::exception_ptr error;
  };
  // A document to build the trees of points that need the binding in,
  // renewed now and then so that its pools stay small. (The waypoints and
  // routes are built in the document their extensions are kept in.)
  class Scratch_t {
   public:
    Scratch_t() = default;
    Scratch_t(const Scratch_t&) = delete;
    Scratch_t& operator=(const Scratch_t&) = delete;
    ~Scratch_t();
    XERCES_CPP_NAMESPACE::DOMDocument& Get();

   private:
    XERCES_CPP_NAMESPACE::DOMDocument* m_document = nullptr;
    std::size_t m_uses = 0;
  };

  // Every field is given: a node made empty first was cleared as a block
  // before its fields were written, which cost more than the fields.
  Node_t& NewNode(std::size_t parent, bool element, Range_t namespaceUri, Range_t localName, Range_t qualifiedName,
                  Range_t text, std::size_t firstAttribute, std::size_t attributeCount);
  Range_t Keep(const XMLCh* text);
  Range_t Keep(const XMLCh* text, std::size_t length);
  Range_t KeepNamespace(const XMLCh* namespaceUri);
  Range_t KeepName(const XMLCh* localName);
  // Whether the namespace is GPX 1.1's.
  bool IsGpx11(const XMLCh* namespaceUri);
  // Whether a local name in the GPX 1.1 namespace is trkpt's.
  bool IsTrkpt(const XMLCh* localName);
  Item_t& NewItem();
  Item_t& NewElementItem(Kind_t kind);
  std::unique_ptr<Batch_t> SpareBatch(std::vector<std::unique_ptr<Batch_t>>& spare, std::size_t& made);
  // Hands the batch being gathered to the reading thread (or reads it here
  // on one core or when no thread could be started).
  void SendBatch();
  // The same for the batch of waypoints and routes, to the threads that
  // read those (read here on fewer than three cores).
  void SendElementBatch();
  // The cores the process may use, asked once a document.
  unsigned UsableCores();
  // Reads what was handed over and waits for the reading threads' end.
  void Finish();
  // Ends the reading threads, reading no more; every batch is then spare.
  void StopReading();
  void JoinReaders();
  // Hands a batch to the threads that read the queue.
  void Queue(std::vector<std::unique_ptr<Batch_t>>& queue, std::unique_ptr<Batch_t> batch);
  // Starts the points' thread unless it runs (on two cores it reads the
  // waypoints and routes too); false when the points are read here.
  bool StartReader();
  void ReadBatches();
  void ReadBatch(Batch_t& batch);
  // Builds the polyline of the last track, whose points are all read, on
  // the thread that read them: the database keeps a polyline built so
  // instead of building it after the parse.
  void FinalizeLastTrack();
  void ReadPoint(const Batch_t& batch, const Item_t& item);
  // Appends the points of the run to the last track.
  void ReadPart(std::size_t index);
  void ReadElementBatches();
  // Reads the first batch of waypoints and routes waiting, the lock
  // released meanwhile.
  void ReadNextElementBatch(std::unique_lock<std::mutex>& hold);
  static void ReadElementBatch(const Batch_t& batch, ElementsRead_t& read);
  // The texts of the element's lat and lon, when it has no other attribute
  // (namespace declarations aside).
  static bool ReadPositionTexts(const Batch_t& batch, const Node_t& element, std::u16string_view& latitude,
                                std::u16string_view& longitude);
  // The point from its texts, appended to the track, when it has no more
  // than position, elevation and time; false for any other (nothing
  // appended). Made where it is appended: a point made first and then handed
  // over was built, assigned and destroyed once more for each point.
  // (A track, or the points of a run.)
  template <class Points_t>
  static bool ReadPlainPoint(const Batch_t& batch, const Item_t& item, Points_t& points);
  // The waypoint or route as the binding reads it, from its texts, when its
  // children are texts the binding reads as they are (and the time in its
  // usual form), extensions, and (of a route) points of that kind; null for
  // any other. The waypoint is the item's nodes [first, end).
  static std::unique_ptr<gpx11::wptType> ReadPlainWaypoint(const Batch_t& batch, const Item_t& item,
                                                           std::size_t first, std::size_t end,
                                                           gpx11::ExtensionsOwner_t& owner);
  static std::unique_ptr<gpx11::rteType> ReadPlainRoute(const Batch_t& batch, const Item_t& item,
                                                        gpx11::ExtensionsOwner_t& owner);
  // A child of a waypoint or route read that way: its kind and its nodes
  // [index, end).
  struct PlainPart_t {
    Plain_t kind = Plain_t::kOther;
    std::size_t index = 0, end = 0;
  };
  // The element children of the element of the item's nodes [first, end):
  // each of a kind read from texts, in the schema's order (route points
  // repeated), a text element holding its one text alone (texts between
  // them are passed over, as the binding does); false for any other.
  static bool ReadPlainParts(const Batch_t& batch, const Item_t& item, std::size_t first, std::size_t end,
                             std::vector<PlainPart_t>& parts);
  // The extensions element that is the part, as the binding keeps it.
  static std::unique_ptr<gpx11::extensionsType> ReadExtensions(const Batch_t& batch, const Item_t& item,
                                                               const PlainPart_t& part,
                                                               gpx11::ExtensionsOwner_t& owner);
  // The item's element as a tree of the document; the caller releases it.
  static XERCES_CPP_NAMESPACE::DOMElement* BuildTree(const Batch_t& batch, const Item_t& item,
                                                     XERCES_CPP_NAMESPACE::DOMDocument& document);
  // The same for the item's nodes [first, end), an element and all it holds.
  static XERCES_CPP_NAMESPACE::DOMElement* BuildTree(const Batch_t& batch, const Item_t& item, std::size_t first,
                                                     std::size_t end, XERCES_CPP_NAMESPACE::DOMDocument& document);
  // The points, waypoints and routes read; raises what stopped a reading
  // other than the binding.
  void TakeElementsRead();

  xml::PlatformGuard_t m_guard;
  // Of a whole file, of the rest of a file read in parts, or of a run.
  enum class Mode_t { kWhole, kRest, kPart };
  Mode_t m_mode = Mode_t::kWhole;
  PartSource_t* m_partSource = nullptr;
  // Of the rest: the runs met so far; of a run: the elements offered
  // outside the taken segment and the segments taken. Either: something
  // met where a run's reading cannot stand for the file's.
  std::size_t m_partsMet = 0;
  std::size_t m_partOffers = 0;
  std::size_t m_partSegments = 0;
  bool m_partsBroken = false;
  // The segment being parsed has a child other than a point (its
  // extensions, which end it).
  bool m_segmentOther = false;
  std::vector<vdb::Trackpoint_t> m_partPoints;
  bool m_gpx11Root = false;
  // The parser's text of the GPX 1.1 namespace in this parse, once met.
  const XMLCh* m_gpx11Text = nullptr;
  // The same for the local name trkpt.
  const XMLCh* m_trkptText = nullptr;
  bool m_inTrack = false;

  // Open elements of the taken trkseg, wpt or rte; 0 outside one.
  std::size_t m_open = 0;
  // What the element taken last is: kPoint for a trkseg.
  Kind_t m_taken = Kind_t::kPoint;
  // The trkpt, wpt or rte being gathered: the last item of m_target, which
  // is m_gathering or m_gatheringElements.
  Item_t* m_point = nullptr;
  Batch_t* m_target = nullptr;
  std::vector<std::size_t> m_path;  // open nodes of the element
  bool m_inPoint = false;
  std::unique_ptr<Batch_t> m_gathering;
  std::unique_ptr<Batch_t> m_gatheringElements;

  // Shared with the reading thread: batches to read, and read batches whose
  // storage the parser's thread takes again.
  std::mutex m_lock;
  // One for each kind of waiter, so that a batch handed over wakes only
  // its reader: with one for all, every batch of points woke the idle
  // readers of waypoints too, and its return woke them again.
  std::condition_variable m_pointsQueued;    // the points' thread
  std::condition_variable m_elementsQueued;  // the readers of waypoints and routes
  std::condition_variable m_spareReturned;   // the parser's thread
  std::vector<std::unique_ptr<Batch_t>> m_toRead;
  std::vector<std::unique_ptr<Batch_t>> m_spare;
  bool m_ending = false;
  std::size_t m_batches = 0;  // made so far, gathered, read or spare
  std::thread m_reader;
  bool m_readsHere = false;  // one core, or no thread could be started
  bool m_sharedReader = false;  // the points' thread reads the waypoints and routes too
  // The same for the batches of waypoints and routes, each read into the
  // results at its sequence.
  std::vector<std::unique_ptr<Batch_t>> m_elementsToRead;
  std::vector<std::unique_ptr<Batch_t>> m_spareElements;
  std::size_t m_elementBatches = 0;
  std::vector<std::thread> m_elementReaders;
  std::vector<ElementsRead_t> m_elementsRead;  // by sequence
  std::size_t m_elementsSent = 0;
  bool m_readsElementsHere = false;
  unsigned m_cores = 0;  // not asked yet

  // The reading thread's own until it has ended.
  std::vector<vdb::Track_t> m_tracks;
  bool m_lastTrackWhole = false;  // its polyline built
  bool m_failed = false;
  std::exception_ptr m_error;
  // Where points that need the binding are built.
  Scratch_t m_scratch;

  // What TakeElementsRead put together.
  std::vector<std::unique_ptr<gpx11::wptType>> m_waypoints;
  std::vector<std::unique_ptr<WaypointEntry_t>> m_waypointEntries;
  std::vector<std::unique_ptr<gpx11::rteType>> m_routes;
  std::vector<std::unique_ptr<RoutePointExtensions_t>> m_routePointExtensions;
};

}  // namespace gpxex::impl
