#pragma once
// The track record: the recorded points of one track, kept in chunks of at
// most 100 points so that appending, stretch statistics and nearest-point
// searches stay cheap on long tracks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_TrackOptional.h"

namespace thr {
class Progress_t;
}
namespace win {
class Event_t;
}

namespace vdb {

class TrackFilterIntf_t;

// Display colours are 0 to 17; stored as their number.
inline constexpr std::uint32_t kColorCount = 18;

class Trackpoint_t {
 public:
  Trackpoint_t() = default;
  // A position made for the point is taken over, its altitude's cell with it.
  explicit Trackpoint_t(geo::Position_t position, const glo::Optional_t<glo::Time_t>& time = {})
      : position(std::move(position)), time(time) {}
  Trackpoint_t(const geo::Position_t& position, const glo::Optional_t<glo::Time_t>& time,
               const glo::Optional_t<double>& depth, const glo::Optional_t<double>& temperature,
               const glo::Optional_t<double>& value5, const glo::Optional_t<double>& value6,
               const glo::Optional_t<std::uint8_t>& byte7, const glo::Optional_t<std::uint8_t>& byte8)
      : position(position), time(time), depth(depth), temperature(temperature), value5(value5), value6(value6),
        byte7(byte7), byte8(byte8) {}

  bool operator==(const Trackpoint_t& other) const;
  // The same point as recorded again: altitudes both absent or within 1 m,
  // latitude and longitude each within 325 semicircles (about 3 m), and the
  // time and the other measurements absent on both or equal.
  bool IsSamePoint(const Trackpoint_t& other) const;

  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  geo::Position_t position;
  // Inline: a heap cell per point would dominate appending to long tracks.
  InlineOptional_t<glo::Time_t> time;
  glo::Optional_t<double> depth;
  glo::Optional_t<double> temperature;
  glo::Optional_t<double> value5;
  glo::Optional_t<double> value6;
  glo::Optional_t<std::uint8_t> byte7;
  glo::Optional_t<std::uint8_t> byte8;

 private:
  friend class Track_t;
  // Reads the fields straight into this point, which must be blank; a failed
  // read leaves it half filled, for readers that drop it then.
  void ReadIntoBlank(DocContext_t& context);
};

// The statistics of a stretch of points.
class TrackSummary_t {
 public:
  TrackSummary_t() = default;
  // The leg from a to b (a and b may be the same point).
  TrackSummary_t(const Trackpoint_t& a, const Trackpoint_t& b);

  // Merges the leg a-b after this summary without building it first;
  // gives the leg's length.
  double AppendLeg(const Trackpoint_t& a, const Trackpoint_t& b);
  // AppendLeg for every point of points[from, to) and the point after it
  // (itself for the vector's last point), in one pass; lengths (when given)
  // receives the length of the leg into each point after the first.
  void AppendLegs(const std::vector<Trackpoint_t>& points, std::size_t from, std::size_t to,
                  double* lengths = nullptr);
  // What appending the points one by one to an empty chunk makes of its
  // summary: the first point's leg to itself, then the leg into each later
  // point. (Worked out afresh, a chunk closes with its last point's leg to
  // itself instead; the two differ only in the altitudes of the bounds.)
  // lengths receives each point's leg (0 for the first).
  static TrackSummary_t OfAppended(const std::vector<Trackpoint_t>& points, double* lengths);
  void MergeAfter(const TrackSummary_t& other);
  void MergeBefore(const TrackSummary_t& other);

  // Square metres enclosed by the ring from first over every point back to first.
  double GetArea() const;
  // Metres per second; absent without a duration or with a duration of 0.
  glo::Optional_t<double> GetAverageSpeed() const;
  const glo::Optional_t<glo::TimeSpan_t>& GetDuration() const { return duration; }

  geo::Box_t bounds;
  double length = 0.0;
  std::uint32_t count = 0;
  glo::Optional_t<glo::TimeSpan_t> duration;
  glo::Optional_t<Trackpoint_t> first;
  glo::Optional_t<Trackpoint_t> last;
  double areaSum = 0.0;
  std::int32_t minLatitude = geo::kMaxLatitude;
  std::int32_t maxLatitude = geo::kMinLatitude;

 private:
  void MergeCommon(const TrackSummary_t& other);
  // The n legs starts[i] to ends[i] (the arrays may overlap), their
  // lengths into lengths when given.
  void AppendLegs(const Trackpoint_t* starts, const Trackpoint_t* ends, std::size_t n, double* lengths = nullptr);
  // Everything of a leg but the count, the duration and the end points (the
  // bounds grow in box); a timed leg adds its seconds and gives true.
  bool AddLeg(const Trackpoint_t& a, const Trackpoint_t& b, geo::LegBox_t& box, double& seconds, double& leg);
  double LegLength(const geo::Position_t& a, const geo::Position_t& b);

  // The end of the last leg measured, where the next leg usually starts.
  geo::UnitVectorCache_t m_legEnd;
};

class Track_t {
 public:
  static constexpr std::size_t kChunkCapacity = 100;

  // Up to 100 points and their statistics; every chunk after the first begins
  // with a copy of the last point of the chunk before it. Copies of a chunk
  // share its points until one of them changes (copy on write), so copying a
  // track, as the undo journal does for every edit, copies no points.
  class Chunk_t {
   public:
    Chunk_t();
    Chunk_t(const Chunk_t& other);
    Chunk_t(Chunk_t&& other) noexcept = default;
    Chunk_t& operator=(const Chunk_t& other);
    Chunk_t& operator=(Chunk_t&& other) noexcept = default;
    ~Chunk_t() = default;

    const std::vector<Trackpoint_t>& GetPoints() const { return m_data->points; }
    // Brought up to date on demand: erasing at the end of a track marks the
    // chunk stale instead of recomputing it each time.
    const TrackSummary_t& GetSummary() const;
    // The length of the leg into each point, as the summary measured it (0
    // for the first point); up to date on demand as the summary.
    const std::vector<double>& GetLegLengths() const;

   private:
    friend class Track_t;
    struct Data_t {
      std::vector<Trackpoint_t> points;
      TrackSummary_t summary;
      // One per point while not stale.
      std::vector<double> legs;
      bool stale = false;
    };
    // This chunk's own data, copied first when other chunks share it. A
    // shared chunk is never stale: copying brings the summary up to date, so
    // readers of shared data never write to it.
    Data_t& Own();
    bool IsShared() const { return m_data.use_count() > 1; }
    std::vector<Trackpoint_t>& Points() { return Own().points; }
    void Touch() { Own().stale = true; }
    std::shared_ptr<Data_t> m_data;
  };
  using Chunks_t = std::vector<Chunk_t>;

  // One point of a track: chunk index and index in that chunk; the end
  // iterator has the chunk index of the chunk count.
  class point_iterator {
   public:
    point_iterator() = default;
    const Trackpoint_t& operator*() const;
    const Trackpoint_t* operator->() const { return &**this; }
    point_iterator& operator++();
    point_iterator operator++(int) {
      point_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const point_iterator& other) const {
      return m_track == other.m_track && m_chunk == other.m_chunk && m_index == other.m_index;
    }
    bool operator!=(const point_iterator& other) const { return !(*this == other); }
    std::size_t GetChunk() const { return m_chunk; }
    std::size_t GetIndex() const { return m_index; }

   private:
    friend class Track_t;
    point_iterator(const Track_t* track, std::size_t chunk, std::size_t index)
        : m_track(track), m_chunk(chunk), m_index(index) {}
    const Track_t* m_track = nullptr;
    std::size_t m_chunk = 0;
    std::size_t m_index = 0;
  };

  Track_t();
  Track_t(const Track_t& other);
  Track_t(Track_t&& other) noexcept;
  Track_t& operator=(const Track_t& other);
  Track_t& operator=(Track_t&& other) noexcept;
  ~Track_t();

  // The same chunk layout with pairwise the same points (IsSamePoint), the
  // same display flag and colour and the same links. Names and comments are
  // not compared: a merge matches tracks by key, and a track fetched again
  // from a device differs from the stored one by rounding at most.
  bool operator==(const Track_t& other) const;
  // A copy with an empty drawing polyline, for the undo journal: the
  // database rebuilds the polyline whenever it stores a track.
  Track_t WithoutPolyline() const;

  // Points.
  void AppendTrackpoint(const Trackpoint_t& point);
  void AppendTrackpoint(Trackpoint_t&& point);
  bool AddFilteredTrackpoint(const Trackpoint_t& point);
  void SetFilter(const TrackFilterIntf_t& filter);
  const TrackFilterIntf_t& GetFilter() const { return *m_filter; }
  void ErasePoint(point_iterator it);
  point_iterator EraseTrackpoints(point_iterator first, point_iterator last);
  void Splice(point_iterator where, Track_t& source, point_iterator first, point_iterator last);
  void Splice(point_iterator where, Track_t& source);
  // Copies of all points of the source, before where.
  void InsertTrackpoints(point_iterator where, const Track_t& source);
  // The points in the opposite order; nothing else changes.
  void Reverse();
  void ClearTrackpoints();

  point_iterator BeginPoints() const { return point_iterator(this, 0, 0); }
  point_iterator EndPoints() const { return point_iterator(this, m_chunks.size(), 0); }
  glo::Optional_t<Trackpoint_t> GetLastTrackpoint() const;
  glo::Optional_t<glo::Time_t> GetStartTime() const;
  bool Precedes(point_iterator a, point_iterator b) const;
  std::size_t GetPointCount() const { return m_count; }
  // The point's place in the sequence (the count for the end) and back.
  std::size_t OrdinalOf(point_iterator it) const;
  point_iterator IteratorAt(std::size_t ordinal) const;

  // Statistics.
  const TrackSummary_t& GetSummary() const;
  TrackSummary_t GetSummary(point_iterator first, point_iterator last) const;
  glo::Optional_t<geo::Vector_t> GetVector(point_iterator it) const;

  const Chunks_t& GetChunks() const { return m_chunks; }
  bool IsUnbalanced() const;

  // Geometry.
  void Finalize();
  void RebuildPolyline() { Finalize(); }
  point_iterator FindNearestTrackpoint(const geo::Circle_t& area) const;
  // Douglas-Peucker reduction of [first, last] to at most maxPoints points.
  void Simplify(point_iterator first, point_iterator last, unsigned maxPoints, thr::Progress_t* progress,
                const win::Event_t* cancelEvent);

  // Stream body.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

  bool display = true;
  std::uint32_t color = 0;
  std::wstring comment;
  // The track's own copy of its name; the stream carries it so that a pasted
  // track keeps its name.
  std::wstring name;
  std::vector<std::wstring> links;
  geo::Polyline_t polyline;

 private:
  struct NoPolyline_t {};
  Track_t(const Track_t& other, NoPolyline_t);
  void AppendImpl(Trackpoint_t&& point);
  // Adds a chunk after the full last one, holding a copy of its last point.
  Chunk_t::Data_t& StartNextChunk();
  // The points of the last chunk, or of a new one after it when it is full
  // (none yet: room for up to more points), to have default points appended
  // and filled in place without keeping the statistics up to date: the chunk
  // and the track summary are marked stale (reading fills whole tracks this
  // way, chunk by chunk).
  std::vector<Trackpoint_t>& StaleChunkToFill(std::size_t more);
  void Account(std::size_t begin, std::size_t end, int sign);
  void Recount();
  void Rebalance();
  void RemoveChunk(std::size_t index);
  std::vector<Trackpoint_t> TakePoints();
  TrackSummary_t RangeSummary(std::size_t chunk, std::size_t from, std::size_t to) const;

  Chunks_t m_chunks;
  mutable TrackSummary_t m_summary;
  mutable bool m_summaryStale = false;
  std::unique_ptr<TrackFilterIntf_t> m_filter;
  // Kept with every change: the sum of the chunk sizes, the number of points
  // and the sum of |size - 100| over the chunks.
  std::size_t m_pointSum = 0;
  std::size_t m_count = 0;
  std::size_t m_deviation = 0;
};

void WriteLinks(DocContext_t& context, const std::vector<std::wstring>& links);
void ReadLinks(DocContext_t& context, std::vector<std::wstring>& links);
void ReadColor(DocContext_t& context, std::uint32_t& color);

}  // namespace vdb
