#pragma once
// The nearest-places search: map areas whose name holds a text, the
// document's waypoints, and map points of a kind, each around one centre in
// passes of a growing radius. Results go one by one to a listener while the
// search widens; a stop or a newer request ends the search at its next poll.
//
// The search runs on the nearest dialog's worker; it only reads maps and
// the copy of the document's waypoints that its request carries.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/FND_NearestHits.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "win/WIN_Event.h"

namespace mat {
class UnitConverterIntf_t;
}

namespace vdb {
class Database_t;
}

namespace fnd {

// What the search tells; every call runs while the search waits, so a hit
// is valid only during the call.
class NearestListenerIntf_t {
 public:
  virtual ~NearestListenerIntf_t() = default;
  virtual void OnSearchStarted() = 0;
  virtual void OnAreaFound(const NearestAreaHit_t& hit) = 0;
  virtual void OnWaypointFound(const NearestWaypointHit_t& hit) = 0;
  virtual void OnPointFound(const NearestPointHit_t& hit) = 0;
  // The radius of the pass that starts, in map units.
  virtual void OnSearchRadius(std::uint32_t radius) = 0;
  virtual void OnSearchFinished() = 0;
  // How many results fill the list; at least 1.
  virtual std::uint16_t GetMaxResults() = 0;
};

// Thrown at a poll that finds a newer request waiting.
class RestartSearch_t : public glo::Terminate_t {
 public:
  RestartSearch_t(const char* sourceFile, unsigned line) : glo::Terminate_t(sourceFile, line) {}
};

// 1000 km in map units: the largest radius searched.
inline constexpr std::uint32_t kLargestNearestRadius = 107173187;
// The metres of 1000 km over the metres per map unit, as a real number.
double GetLargestNearestRadius();

// The first radius of every search, in map units: 1500 m in the distance
// unit, raised to one significant digit (at least 1 of the unit).
std::uint32_t GetFirstNearestRadius(const mat::UnitConverterIntf_t& distance);

// Where a highlight text (upper-cased already) stands in a name, found in
// the name upper-cased with the locale from the left, each match after the
// one before; as [first, last) ranges of the name's own characters, also
// where upper-casing changes a character's length.
std::vector<std::pair<std::size_t, std::size_t>> FindHighlightRanges(const std::wstring& name,
                                                                   const std::wstring& highlight,
                                                                   unsigned locale);

// A waypoint of the document as the search may report it, copied on the
// user interface thread when the request is made.
struct NearestWaypoint_t {
  std::wstring name;
  geo::Position_t position;
  std::int32_t symbol = 0;
  bool userWaypoint = false;  // key type 0 or 14
};
using NearestWaypoints_t = std::vector<NearestWaypoint_t>;

// The document's waypoints in key order.
std::shared_ptr<const NearestWaypoints_t> CopyNearestWaypoints(const vdb::Database_t& database);

// The maps the searches opened: at most 8 stay open, the least recently
// used goes first.
class MapCache_t : public glo::NonCopyable_t {
 public:
  static constexpr std::size_t kMaxMaps = 8;
  explicit MapCache_t(mpl::MapFactory_t& factory) : m_factory(factory) {}
  // Id 0 is the basemap (never cached); a map that does not open is cached
  // closed, so it is not tried again while it stays.
  mpl::Map_t& GetMap(std::uint32_t mapId);
  const std::list<std::uint32_t>& GetRecent() const { return m_recent; }
  // How many times a map was opened (for the tests of the cache).
  std::size_t GetOpenCount() const { return m_opens; }

 private:
  mpl::MapFactory_t& m_factory;
  std::map<std::uint32_t, mpl::Map_t> m_maps;
  std::list<std::uint32_t> m_recent;
  std::size_t m_opens = 0;
};

class NearestSearch_t : public glo::NonCopyable_t {
 public:
  // The factory is copied: the area search moves its view box.
  NearestSearch_t(NearestListenerIntf_t& listener, const mpl::MapFactory_t& factory, std::uint32_t productId,
                  const geo::Position_t& centre);

  void FindNearestAreas(const win::Event_t& stop, const win::Event_t& restart, const mpl::FeatureTypeFilter_t& types,
                        const std::wstring& text, std::uint32_t startRadius);
  void FindNearestWaypoints(const win::Event_t& stop, const win::Event_t& restart,
                            const NearestWaypoints_t& waypoints, const std::wstring& text, std::uint32_t startRadius);
  void FindNearestPoints(const win::Event_t& stop, const win::Event_t& restart, const mpl::FeatureTypeFilter_t& filter,
                         const std::wstring& text, std::uint32_t startRadius);

  MapCache_t& GetMapCache() { return m_cache; }

 private:
  struct Pass_t;
  // The product's bounds with the factory's basemap; empty without one.
  geo::Box_t GetProductBounds();
  // The pass's window, or none when the search ends before it.
  bool NextWindow(Pass_t& pass);

  NearestListenerIntf_t& m_listener;
  std::uint32_t m_productId;
  mpl::MapFactory_t m_factory;
  MapCache_t m_cache;
  geo::Position_t m_centre;
};

// Stops or restarts: the stop event first (glo::Terminate_t), then the
// restart event (RestartSearch_t); a failed wait throws win::Error_t.
void PollNearestEvents(const win::Event_t& stop, const win::Event_t& restart);

// The two events a search answers to, as the map engine's cancel callback
// sees them.
struct NearestEvents_t {
  const win::Event_t& stop;
  const win::Event_t& restart;
};
// The map engine's cancel callback: false (stop the engine's work) once
// either event is signalled. Its context is a NearestEvents_t.
bool NearestCancelCallback(std::uint32_t, std::uint32_t, void* events);

// Has the map's engine ask NearestCancelCallback while it lives, so that a
// long search of one map ends when the user stops or changes the search;
// takes the callback away again when it goes.
class SmartProgressCallback_t : public glo::NonCopyable_t {
 public:
  SmartProgressCallback_t(mpl::Map_t& map, NearestEvents_t& events);
  ~SmartProgressCallback_t();

 private:
  mpl::Map_t& m_map;
};

// ---- the mailbox between the dialog and its worker

struct NearestRequest_t {
  std::int32_t category = 0;
  std::int32_t subcategory = 0;
  std::wstring text;
  std::uint32_t radius = 0;
  // Built when the request is made, so the worker never reads the dialog's
  // category tree: the points' or areas' filter, or the waypoints.
  mpl::FeatureTypeFilter_t filter;
  std::shared_ptr<const NearestWaypoints_t> waypoints;
};

// One request slot: a newer request replaces one not yet taken. The slot
// and the new-request event change together under one lock.
class NearestSharedSearch_t : public glo::NonCopyable_t {
 public:
  NearestSharedSearch_t();
  void Post(const NearestRequest_t& request);
  // The request, emptying the slot and resetting the event; an empty slot
  // throws RestartSearch_t.
  NearestRequest_t Take();
  bool HasRequest() const;
  const win::Event_t& GetNewRequestEvent() const { return m_newRequest; }
  void ResetNewRequest();

 private:
  mutable std::mutex m_lock;
  glo::Optional_t<NearestRequest_t> m_slot;
  win::Event_t m_newRequest;
};

// Runs one request by its category: 201 the waypoints, 235 the land survey
// areas, every other category the points.
void RunNearestRequest(NearestSearch_t& search, const NearestRequest_t& request, const win::Event_t& stop,
                       const win::Event_t& restart);

}  // namespace fnd
