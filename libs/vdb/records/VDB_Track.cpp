#include "vdb/records/VDB_Track.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "geo/GEO_Stream.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_StreamForms.h"
#include "vdb/records/VDB_TrackFilter.h"

namespace vdb {

namespace {

constexpr std::uint16_t kFormatWithTemperature = 106;
constexpr std::uint16_t kFormatWithLinkLists = 109;
constexpr std::uint16_t kFormatWithName = 112;
constexpr std::uint16_t kFormatWithExtraValues = 119;
constexpr std::uint32_t kLastColor = 17;

std::size_t Deviation(std::size_t size) {
  return size > Track_t::kChunkCapacity ? size - Track_t::kChunkCapacity : Track_t::kChunkCapacity - size;
}

void AddDuration(glo::Optional_t<glo::TimeSpan_t>& sum, double seconds) {
  if (sum.IsSet())
    sum = glo::TimeSpan_t(sum.Get().GetSeconds() + seconds);
  else
    sum = glo::TimeSpan_t(seconds);
}

// The fields of a record in memory, taken in stream order from its bytes.
class FieldCursor_t {
 public:
  FieldCursor_t(const std::uint8_t* bytes, std::size_t size) : m_at(bytes), m_end(bytes + size) {}

  template <class T>
  bool Take(T& value) {
    if (static_cast<std::size_t>(m_end - m_at) < sizeof value) return false;
    std::memcpy(&value, m_at, sizeof value);
    m_at += sizeof value;
    return true;
  }
  // An optional field of a stream without placeholders: its flag byte, then
  // the value only when the flag is set.
  template <class T>
  bool TakeOptional(bool& present, T& value) {
    std::uint8_t flag = 0;
    if (!Take(flag)) return false;
    present = flag != 0;
    return !present || Take(value);
  }
  std::size_t Taken(const std::uint8_t* bytes) const { return static_cast<std::size_t>(m_at - bytes); }

 private:
  const std::uint8_t* m_at;
  const std::uint8_t* m_end;
};

template <class T>
struct OptionalField_t {
  bool present = false;
  T value{};
};

// A blank point read whole from the bytes the stream holds in memory, with
// the values and the place in the stream of the field-by-field read. False,
// with nothing read, wherever that read could end otherwise: the point not
// whole in memory, or ending the stream, a latitude out of range, a stream
// with placeholders for absent values. Millions of points are read this
// way: one bounds check per field and no call per field.
bool ReadBlankInMemory(Trackpoint_t& point, DocContext_t& context) {
  if (context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders) return false;
  bin::istream& in = context.GetInput();
  const std::uint8_t* bytes = nullptr;
  const std::size_t size = in.Unread(bytes);
  if (size == 0) return false;
  const std::uint16_t v = context.GetFormatVersion();
  FieldCursor_t at(bytes, size);
  std::int32_t latitude = 0, longitude = 0;
  OptionalField_t<double> altitude, depth, temperature, value5, value6;
  OptionalField_t<std::uint32_t> seconds;
  OptionalField_t<std::uint8_t> byte7, byte8;
  if (!at.Take(latitude) || !at.Take(longitude) || !at.TakeOptional(altitude.present, altitude.value) ||
      !at.TakeOptional(seconds.present, seconds.value) || !at.TakeOptional(depth.present, depth.value))
    return false;
  if (v >= kFormatWithTemperature && !at.TakeOptional(temperature.present, temperature.value)) return false;
  if (v >= kFormatWithExtraValues &&
      (!at.TakeOptional(value5.present, value5.value) || !at.TakeOptional(value6.present, value6.value) ||
       !at.TakeOptional(byte7.present, byte7.value) || !at.TakeOptional(byte8.present, byte8.value)))
    return false;
  // The stream's end, where a read marks the stream, is left to that read.
  if (at.Taken(bytes) >= size || latitude < geo::kMinLatitude || latitude > geo::kMaxLatitude) return false;
  point.position.SetLatitude(latitude);
  point.position.SetLongitude(longitude);
  if (altitude.present) point.position.SetAltitudeMetres(altitude.value);
  if (seconds.present) point.time = glo::Time_t::FromSeconds(seconds.value);
  if (depth.present) point.depth = depth.value;
  if (temperature.present) point.temperature = temperature.value;
  if (value5.present) point.value5 = value5.value;
  if (value6.present) point.value6 = value6.value;
  if (byte7.present) point.byte7 = byte7.value;
  if (byte8.present) point.byte8 = byte8.value;
  in.Skip(at.Taken(bytes));
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Trackpoint_t

bool Trackpoint_t::operator==(const Trackpoint_t& other) const {
  return position == other.position && time == other.time && depth == other.depth &&
         temperature == other.temperature && value5 == other.value5 && value6 == other.value6 &&
         byte7 == other.byte7 && byte8 == other.byte8;
}

bool Trackpoint_t::IsSamePoint(const Trackpoint_t& other) const {
  constexpr std::int64_t kSemicircleTolerance = 325;
  const geo::OptionalDouble_t& altitude = position.GetAltitude();
  const geo::OptionalDouble_t& otherAltitude = other.position.GetAltitude();
  if (altitude.IsSet() != otherAltitude.IsSet()) return false;
  if (altitude.IsSet() && !(std::fabs(altitude.Get() - otherAltitude.Get()) <= 1.0)) return false;
  const std::int64_t dLat = std::int64_t{position.GetLatitude()} - other.position.GetLatitude();
  // Longitudes wrap: the two sides of the 180-degree meridian are neighbours.
  const auto dLon = static_cast<std::int32_t>(static_cast<std::uint32_t>(position.GetLongitude()) -
                                              static_cast<std::uint32_t>(other.position.GetLongitude()));
  if (dLat > kSemicircleTolerance || dLat < -kSemicircleTolerance) return false;
  if (std::int64_t{dLon} > kSemicircleTolerance || std::int64_t{dLon} < -kSemicircleTolerance) return false;
  return time == other.time && depth == other.depth && temperature == other.temperature && value5 == other.value5 &&
         value6 == other.value6 && byte7 == other.byte7 && byte8 == other.byte8;
}

void Trackpoint_t::Write(DocContext_t& context) const {
  const std::uint16_t v = context.GetFormatVersion();
  geo::WritePosition(context.GetOutput(), context.GetDataVersion(), position);
  WriteOptionalTime(context, time);
  WriteOptionalDouble(context, depth);
  if (v >= kFormatWithTemperature) WriteOptionalDouble(context, temperature);
  if (v >= kFormatWithExtraValues) {
    WriteOptionalDouble(context, value5);
    WriteOptionalDouble(context, value6);
    WriteOptionalByte(context, byte7);
    WriteOptionalByte(context, byte8);
  }
}

void Trackpoint_t::Read(DocContext_t& context) { ReadReplacing(*this, context, &Trackpoint_t::ReadIntoBlank); }

void Trackpoint_t::ReadIntoBlank(DocContext_t& context) {
  if (ReadBlankInMemory(*this, context)) return;
  bin::istream& in = context.GetInput();
  const std::uint16_t v = context.GetFormatVersion();
  geo::ReadPosition(in, context.GetDataVersion(), position);
  ReadOptionalTime(context, time);
  ReadOptionalDouble(context, depth);
  if (v >= kFormatWithTemperature) ReadOptionalDouble(context, temperature);
  if (v >= kFormatWithExtraValues) {
    ReadOptionalDouble(context, value5);
    ReadOptionalDouble(context, value6);
    ReadOptionalByte(context, byte7);
    ReadOptionalByte(context, byte8);
  }
}

// -------------------------------------------------------------- TrackSummary_t

TrackSummary_t::TrackSummary_t(const Trackpoint_t& a, const Trackpoint_t& b) { AppendLeg(a, b); }

double TrackSummary_t::LegLength(const geo::Position_t& a, const geo::Position_t& b) {
  // A leg that stays on one spot (the first point of each chunk, a receiver
  // standing still) is 0 without trigonometry.
  if (a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude()) return 0.0;
  const geo::UnitVector_t start = m_legEnd.Of(a);
  return geo::GreatCircleDistance(start, m_legEnd.Keep(b));
}

bool TrackSummary_t::AddLeg(const Trackpoint_t& a, const Trackpoint_t& b, geo::LegBox_t& box, double& seconds,
                            double& leg) {
  box.Add(a.position, b.position);
  leg = LegLength(a.position, b.position);
  length += leg;
  areaSum += static_cast<double>(a.position.GetLongitude()) * b.position.GetLatitude() -
             static_cast<double>(b.position.GetLongitude()) * a.position.GetLatitude();
  minLatitude = std::min({minLatitude, a.position.GetLatitude(), b.position.GetLatitude()});
  maxLatitude = std::max({maxLatitude, a.position.GetLatitude(), b.position.GetLatitude()});
  if (!a.time.IsSet() || !b.time.IsSet()) return false;
  seconds += std::fabs(static_cast<double>(b.time.Get().GetSeconds()) - a.time.Get().GetSeconds());
  return true;
}

double TrackSummary_t::AppendLeg(const Trackpoint_t& a, const Trackpoint_t& b) {
  double leg = 0.0;
  AppendLegs(&a, &b, 1, &leg);
  return leg;
}

void TrackSummary_t::AppendLegs(const std::vector<Trackpoint_t>& points, std::size_t from, std::size_t to,
                                double* lengths) {
  if (from >= to) return;
  // The last point of the vector closes with itself.
  const bool closing = to == points.size();
  if (to - from > 1 || !closing) AppendLegs(&points[from], &points[from + 1], to - from - (closing ? 1 : 0), lengths);
  if (closing) AppendLegs(&points[to - 1], &points[to - 1], 1);
}

TrackSummary_t TrackSummary_t::OfAppended(const std::vector<Trackpoint_t>& points, double* lengths) {
  TrackSummary_t summary;
  if (points.empty()) return summary;
  summary.AppendLegs(&points[0], &points[0], 1, lengths);
  if (points.size() > 1) summary.AppendLegs(&points[0], &points[1], points.size() - 1, lengths + 1);
  return summary;
}

void TrackSummary_t::AppendLegs(const Trackpoint_t* starts, const Trackpoint_t* ends, std::size_t n,
                                double* lengths) {
  // The duration is summed in a plain double and the end points are copied
  // once: the same values as leg after leg, without the heap cells.
  bool timed = duration.IsSet();
  double seconds = timed ? duration.Get().GetSeconds() : 0.0;
  geo::LegBox_t box(bounds);
  double leg = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (AddLeg(starts[i], ends[i], box, seconds, leg)) timed = true;
    if (lengths != nullptr) lengths[i] = leg;
  }
  box.Finish();
  count += static_cast<std::uint32_t>(n);
  if (timed) duration = glo::TimeSpan_t(seconds);
  if (!first.IsSet()) first = starts[0];
  last = ends[n - 1];
}

void TrackSummary_t::MergeCommon(const TrackSummary_t& other) {
  bounds.Extend(other.bounds);
  length += other.length;
  count += other.count;
  areaSum += other.areaSum;
  if (other.duration.IsSet()) AddDuration(duration, other.duration.Get().GetSeconds());
  minLatitude = std::min(minLatitude, other.minLatitude);
  maxLatitude = std::max(maxLatitude, other.maxLatitude);
}

void TrackSummary_t::MergeAfter(const TrackSummary_t& other) {
  MergeCommon(other);
  if (!first.IsSet() && other.first.IsSet()) first = other.first;
  if (other.last.IsSet()) last = other.last;
}

void TrackSummary_t::MergeBefore(const TrackSummary_t& other) {
  MergeCommon(other);
  if (other.first.IsSet()) first = other.first;
  if (!last.IsSet() && other.last.IsSet()) last = other.last;
}

double TrackSummary_t::GetArea() const {
  if (!first.IsSet() || !last.IsSet()) return 0.0;
  const geo::Position_t& f = first.Get().position;
  const geo::Position_t& l = last.Get().position;
  const double s = areaSum + static_cast<double>(l.GetLongitude()) * f.GetLatitude() -
                   static_cast<double>(f.GetLongitude()) * l.GetLatitude();
  // In 64 bits: the sum of two latitudes near a pole does not fit 32.
  const std::int64_t mid = (static_cast<std::int64_t>(minLatitude) + maxLatitude) / 2;
  return std::fabs(0.5 * s * std::cos(static_cast<double>(mid) / geo::kSemicirclesPerRadian) *
                   geo::kMetresPerSemicircle * geo::kMetresPerSemicircle);
}

glo::Optional_t<double> TrackSummary_t::GetAverageSpeed() const {
  if (!duration.IsSet() || duration.Get().GetSeconds() == 0.0) return {};
  return length / duration.Get().GetSeconds();
}

// ------------------------------------------------------------------- Chunk_t

Track_t::Chunk_t::Chunk_t() : m_data(std::make_shared<Data_t>()) {}

Track_t::Chunk_t::Chunk_t(const Chunk_t& other) : m_data((other.GetSummary(), other.m_data)) {}

Track_t::Chunk_t& Track_t::Chunk_t::operator=(const Chunk_t& other) {
  other.GetSummary();
  m_data = other.m_data;
  return *this;
}

Track_t::Chunk_t::Data_t& Track_t::Chunk_t::Own() {
  if (m_data.use_count() != 1) m_data = std::make_shared<Data_t>(*m_data);
  return *m_data;
}

const TrackSummary_t& Track_t::Chunk_t::GetSummary() const {
  Data_t& data = *m_data;
  if (data.stale) {
    TrackSummary_t fresh;
    std::vector<double> legs(data.points.size(), 0.0);
    if (!legs.empty()) fresh.AppendLegs(data.points, 0, data.points.size(), legs.data() + 1);
    data.summary = std::move(fresh);
    data.legs = std::move(legs);
    data.stale = false;
  }
  return data.summary;
}

const std::vector<double>& Track_t::Chunk_t::GetLegLengths() const {
  GetSummary();
  return m_data->legs;
}

// ------------------------------------------------------------- point_iterator

const Trackpoint_t& Track_t::point_iterator::operator*() const {
  glo::Assert(m_track != nullptr && m_chunk < m_track->m_chunks.size(), __FILE__, __LINE__);
  return m_track->m_chunks[m_chunk].GetPoints()[m_index];
}

Track_t::point_iterator& Track_t::point_iterator::operator++() {
  const Chunks_t& chunks = m_track->m_chunks;
  if (m_chunk >= chunks.size()) return *this;
  ++m_index;
  // Past a chunk's end: the next chunk's points after its shared first one.
  while (m_chunk < chunks.size() && m_index >= chunks[m_chunk].GetPoints().size()) {
    ++m_chunk;
    m_index = 1;
  }
  if (m_chunk >= chunks.size()) m_index = 0;
  return *this;
}

// -------------------------------------------------------------------- Track_t

Track_t::Track_t() : m_filter(std::make_unique<NullFilter_t>()) {}

Track_t::Track_t(const Track_t& other, NoPolyline_t)
    : display(other.display), color(other.color), comment(other.comment), name(other.name), links(other.links),
      m_chunks(other.m_chunks), m_summary(other.m_summary), m_summaryStale(other.m_summaryStale),
      m_filter(other.m_filter->Clone()), m_pointSum(other.m_pointSum), m_count(other.m_count),
      m_deviation(other.m_deviation) {}

Track_t::Track_t(const Track_t& other) : Track_t(other, NoPolyline_t{}) { polyline = other.polyline; }

Track_t Track_t::WithoutPolyline() const { return Track_t(*this, NoPolyline_t{}); }

Track_t::Track_t(Track_t&& other) noexcept
    : display(other.display), color(other.color), comment(std::move(other.comment)), name(std::move(other.name)),
      links(std::move(other.links)), polyline(std::move(other.polyline)), m_chunks(std::move(other.m_chunks)),
      m_summary(std::move(other.m_summary)), m_summaryStale(other.m_summaryStale),
      m_filter(std::move(other.m_filter)), m_pointSum(other.m_pointSum), m_count(other.m_count),
      m_deviation(other.m_deviation) {
  // The moved-from track stays a valid empty track.
  other.m_filter = std::make_unique<NullFilter_t>();
  other.m_chunks.clear();
  other.m_summary = TrackSummary_t();
  other.m_summaryStale = false;
  other.m_pointSum = other.m_count = other.m_deviation = 0;
}

Track_t& Track_t::operator=(const Track_t& other) {
  if (this != &other) {
    Track_t copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Track_t& Track_t::operator=(Track_t&& other) noexcept {
  if (this == &other) return *this;
  display = other.display;
  color = other.color;
  comment = std::move(other.comment);
  name = std::move(other.name);
  links = std::move(other.links);
  polyline = std::move(other.polyline);
  m_chunks = std::move(other.m_chunks);
  m_summary = std::move(other.m_summary);
  m_summaryStale = other.m_summaryStale;
  std::swap(m_filter, other.m_filter);
  m_pointSum = other.m_pointSum;
  m_count = other.m_count;
  m_deviation = other.m_deviation;
  other.m_chunks.clear();
  other.m_summary = TrackSummary_t();
  other.m_summaryStale = false;
  other.m_pointSum = other.m_count = other.m_deviation = 0;
  return *this;
}

Track_t::~Track_t() = default;

bool Track_t::operator==(const Track_t& other) const {
  if (m_chunks.size() != other.m_chunks.size()) return false;
  for (std::size_t i = 0; i < m_chunks.size(); ++i) {
    const std::vector<Trackpoint_t>& mine = m_chunks[i].GetPoints();
    const std::vector<Trackpoint_t>& theirs = other.m_chunks[i].GetPoints();
    if (mine.size() != theirs.size()) return false;
    for (std::size_t j = 0; j < mine.size(); ++j)
      if (!mine[j].IsSamePoint(theirs[j])) return false;
  }
  return display == other.display && color == other.color && links == other.links;
}

void Track_t::Account(std::size_t begin, std::size_t end, int sign) {
  for (std::size_t i = begin; i < end && i < m_chunks.size(); ++i) {
    const std::size_t size = m_chunks[i].GetPoints().size();
    if (sign > 0) {
      m_pointSum += size;
      m_deviation += Deviation(size);
    } else {
      m_pointSum -= size;
      m_deviation -= Deviation(size);
    }
  }
  m_count = m_chunks.empty() ? 0 : m_pointSum - (m_chunks.size() - 1);
}

void Track_t::Recount() {
  m_pointSum = m_deviation = 0;
  Account(0, m_chunks.size(), +1);
}

bool Track_t::IsUnbalanced() const {
  // The mean of |size - 100| / 100 above 0.2, in exact integers.
  return !m_chunks.empty() && m_deviation * 5 > kChunkCapacity * m_chunks.size();
}

void Track_t::AppendTrackpoint(const Trackpoint_t& point) { AppendImpl(Trackpoint_t(point)); }
void Track_t::AppendTrackpoint(Trackpoint_t&& point) { AppendImpl(std::move(point)); }

void Track_t::AppendImpl(Trackpoint_t&& point) {
  if (m_chunks.empty()) {
    m_chunks.emplace_back();
    m_deviation += Deviation(0);
    if (!m_summaryStale) m_summary.first = point;
  } else if (m_chunks.back().GetPoints().size() == kChunkCapacity) {
    Chunk_t::Data_t& fresh = StartNextChunk();
    fresh.legs.push_back(fresh.summary.AppendLeg(fresh.points.back(), fresh.points.back()));
    m_pointSum += 1;
    m_deviation += Deviation(1);
  }
  // A chunk shared with copies of this track is copied before it changes.
  Chunk_t::Data_t& chunk = m_chunks.back().Own();
  const std::size_t oldSize = chunk.points.size();
  const bool incremental = !m_summaryStale && !chunk.stale;
  if (incremental) {
    // Take the chunk's contribution out of the running summary.
    const TrackSummary_t& own = chunk.summary;
    m_summary.length -= own.length;
    m_summary.areaSum -= own.areaSum;
    if (own.duration.IsSet() && m_summary.duration.IsSet())
      m_summary.duration = glo::TimeSpan_t(m_summary.duration.Get().GetSeconds() - own.duration.Get().GetSeconds());
  }
  // The chunk's summary grows by the leg into the point (a chunk's first point
  // is the leg from itself to itself).
  if (!chunk.stale) chunk.legs.push_back(chunk.summary.AppendLeg(oldSize == 0 ? point : chunk.points.back(), point));
  chunk.points.push_back(std::move(point));
  m_pointSum += 1;
  m_deviation -= Deviation(oldSize);
  m_deviation += Deviation(oldSize + 1);
  m_count = m_pointSum - (m_chunks.size() - 1);
  if (incremental) {
    const TrackSummary_t& own = chunk.summary;
    m_summary.length += own.length;
    m_summary.areaSum += own.areaSum;
    m_summary.bounds.Extend(own.bounds);
    if (own.duration.IsSet()) {
      if (m_summary.duration.IsSet())
        m_summary.duration = glo::TimeSpan_t(m_summary.duration.Get().GetSeconds() + own.duration.Get().GetSeconds());
      else
        m_summary.duration = own.duration;
    }
    m_summary.minLatitude = std::min(m_summary.minLatitude, own.minLatitude);
    m_summary.maxLatitude = std::max(m_summary.maxLatitude, own.maxLatitude);
    m_summary.last = chunk.points.back();
    m_summary.count = static_cast<std::uint32_t>(m_count);
  } else {
    m_summaryStale = true;
  }
}

Track_t::Chunk_t::Data_t& Track_t::StartNextChunk() {
  Chunk_t next;
  Chunk_t::Data_t& fresh = next.Own();
  // The track is long enough to fill chunks: room for a whole one at once.
  fresh.points.reserve(kChunkCapacity);
  fresh.legs.reserve(kChunkCapacity);
  fresh.points.push_back(m_chunks.back().GetPoints().back());
  m_chunks.push_back(std::move(next));
  return fresh;
}

std::vector<Trackpoint_t>& Track_t::StaleChunkToFill(std::size_t more) {
  if (m_chunks.empty()) {
    m_chunks.emplace_back();
    m_chunks.back().Own().points.reserve(std::min(more, kChunkCapacity));
  } else if (m_chunks.back().GetPoints().size() == kChunkCapacity) {
    StartNextChunk();
  }
  Chunk_t::Data_t& chunk = m_chunks.back().Own();
  chunk.stale = true;
  m_summaryStale = true;
  return chunk.points;
}

bool Track_t::AddFilteredTrackpoint(const Trackpoint_t& point) { return m_filter->Apply(*this, point); }

void Track_t::SetFilter(const TrackFilterIntf_t& filter) {
  if (&filter == m_filter.get()) return;
  std::unique_ptr<TrackFilterIntf_t> clone = filter.Clone();
  glo::Assert(clone != nullptr, "GLO_AutoPtr", 151);
  m_filter = std::move(clone);
}

void Track_t::ClearTrackpoints() {
  m_chunks.clear();
  m_summary = TrackSummary_t();
  m_summaryStale = false;
  Recount();
}

glo::Optional_t<Trackpoint_t> Track_t::GetLastTrackpoint() const {
  if (m_chunks.empty()) return {};
  return m_chunks.back().GetPoints().back();
}

glo::Optional_t<glo::Time_t> Track_t::GetStartTime() const {
  if (m_chunks.empty()) return {};
  return static_cast<glo::Optional_t<glo::Time_t>>(m_chunks.front().GetPoints().front().time);
}

bool Track_t::Precedes(point_iterator a, point_iterator b) const {
  if (a.m_track != this || b.m_track != this || a == EndPoints() || b == EndPoints()) return false;
  return a.m_chunk < b.m_chunk || (a.m_chunk == b.m_chunk && a.m_index < b.m_index);
}

std::size_t Track_t::OrdinalOf(point_iterator it) const {
  if (it.m_chunk >= m_chunks.size()) return m_count;
  // Counted from the nearer end: filters work at the end of long tracks.
  if (it.m_chunk < m_chunks.size() / 2) {
    std::size_t ordinal = 0;
    for (std::size_t c = 0; c < it.m_chunk; ++c) ordinal += m_chunks[c].GetPoints().size() - (c > 0 ? 1 : 0);
    return ordinal + it.m_index - (it.m_chunk > 0 ? 1 : 0);
  }
  std::size_t after = m_chunks[it.m_chunk].GetPoints().size() - it.m_index;
  for (std::size_t c = it.m_chunk + 1; c < m_chunks.size(); ++c) after += m_chunks[c].GetPoints().size() - 1;
  return m_count - after;
}

Track_t::point_iterator Track_t::IteratorAt(std::size_t ordinal) const {
  if (ordinal >= m_count) return EndPoints();
  if (ordinal < m_count / 2) {
    std::size_t rest = ordinal;
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
      const std::size_t skip = c > 0 ? 1 : 0;
      const std::size_t own = m_chunks[c].GetPoints().size() - skip;
      if (rest < own) return point_iterator(this, c, rest + skip);
      rest -= own;
    }
    return EndPoints();
  }
  std::size_t remaining = m_count - ordinal;  // points from ordinal to the end
  for (std::size_t c = m_chunks.size(); c-- > 0;) {
    const std::size_t size = m_chunks[c].GetPoints().size();
    const std::size_t own = size - (c > 0 ? 1 : 0);
    if (remaining <= own) return point_iterator(this, c, size - remaining);
    remaining -= own;
  }
  return EndPoints();
}

void Track_t::ErasePoint(point_iterator it) {
  if (it == EndPoints()) return;
  point_iterator next = it;
  ++next;
  EraseTrackpoints(it, next);
}

void Track_t::RemoveChunk(std::size_t index) { m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(index)); }

Track_t::point_iterator Track_t::EraseTrackpoints(point_iterator first, point_iterator last) {
  if (first == EndPoints() || first == last) return last;
  const std::size_t ordinal = OrdinalOf(first);
  const std::size_t n = m_chunks.size();
  const std::size_t ci = first.m_chunk;
  const std::size_t cl = last.m_chunk;
  const bool lastIsEnd = cl >= n;
  const std::size_t hi = std::min(cl, n - 1);
  Account(ci, hi + 1, -1);
  if (ci == cl) {
    std::vector<Trackpoint_t>& points = m_chunks[ci].Points();
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(first.m_index),
                 points.begin() + static_cast<std::ptrdiff_t>(last.m_index));
    m_chunks[ci].Touch();
  } else {
    std::vector<Trackpoint_t>& head = m_chunks[ci].Points();
    head.erase(head.begin() + static_cast<std::ptrdiff_t>(first.m_index), head.end());
    m_chunks[ci].Touch();
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(ci + 1),
                   m_chunks.begin() + static_cast<std::ptrdiff_t>(std::min(cl, n)));
    if (!lastIsEnd) {
      const std::size_t lc = ci + 1;
      std::vector<Trackpoint_t>& tail = m_chunks[lc].Points();
      tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(last.m_index));
      m_chunks[lc].Touch();
      if (!m_chunks[ci].GetPoints().empty()) {
        // last's point is the shared point again.
        m_chunks[ci].Points().push_back(tail.front());
        if (tail.size() < 2) RemoveChunk(lc);
      }
    }
    if (m_chunks[ci].GetPoints().empty()) RemoveChunk(ci);
  }
  const std::size_t removed = n - m_chunks.size();
  if (hi + 1 > ci + removed) Account(ci, hi + 1 - removed, +1);
  m_count = m_chunks.empty() ? 0 : m_pointSum - (m_chunks.size() - 1);
  m_summaryStale = true;
  if (m_chunks.empty()) {
    m_summary = TrackSummary_t();
    m_summaryStale = false;
  }
  if (IsUnbalanced()) Rebalance();
  return IteratorAt(ordinal);
}

void Track_t::Rebalance() {
  for (std::size_t i = 0; i < m_chunks.size(); ++i) {
    if (m_chunks[i].GetPoints().size() > kChunkCapacity) {
      if (i + 1 == m_chunks.size()) {
        m_chunks.emplace_back();
      } else {
        // The next chunk's shared point is the cut chunk's old last point,
        // which moves over with the cut-off points.
        std::vector<Trackpoint_t>& next = m_chunks[i + 1].Points();
        next.erase(next.begin());
      }
      std::vector<Trackpoint_t>& cut = m_chunks[i].Points();
      std::vector<Trackpoint_t>& next = m_chunks[i + 1].Points();
      next.insert(next.begin(), std::make_move_iterator(cut.begin() + kChunkCapacity),
                  std::make_move_iterator(cut.end()));
      cut.resize(kChunkCapacity);
      next.insert(next.begin(), cut.back());
      m_chunks[i].Touch();
      m_chunks[i + 1].Touch();
    }
    // An underfull chunk followed by others takes points from them until it is
    // full (further chunks too when the next one is used up).
    while (m_chunks[i].GetPoints().size() < kChunkCapacity && i + 1 < m_chunks.size()) {
      std::vector<Trackpoint_t>& full = m_chunks[i].Points();
      std::vector<Trackpoint_t>& next = m_chunks[i + 1].Points();
      const std::size_t take = std::min(kChunkCapacity - full.size(), next.size() - 1);
      full.insert(full.end(), std::make_move_iterator(next.begin() + 1),
                  std::make_move_iterator(next.begin() + 1 + static_cast<std::ptrdiff_t>(take)));
      next.erase(next.begin() + 1, next.begin() + 1 + static_cast<std::ptrdiff_t>(take));
      m_chunks[i].Touch();
      if (next.size() > 1) {
        next.front() = full.back();
        m_chunks[i + 1].Touch();
      } else {
        RemoveChunk(i + 1);
      }
    }
  }
  Recount();
  m_summaryStale = true;
}

std::vector<Trackpoint_t> Track_t::TakePoints() {
  std::vector<Trackpoint_t> points;
  points.reserve(m_count);
  for (std::size_t c = 0; c < m_chunks.size(); ++c) {
    const std::size_t from = c > 0 ? 1 : 0;
    const std::vector<Trackpoint_t>& shared = m_chunks[c].GetPoints();
    if (!m_chunks[c].IsShared()) {
      std::vector<Trackpoint_t>& own = m_chunks[c].Points();
      for (std::size_t i = from; i < own.size(); ++i) points.push_back(std::move(own[i]));
    } else {
      // Copies of this track still hold the chunk.
      points.insert(points.end(), shared.begin() + static_cast<std::ptrdiff_t>(from), shared.end());
    }
  }
  ClearTrackpoints();
  return points;
}

void Track_t::Splice(point_iterator where, Track_t& source, point_iterator first, point_iterator last) {
  if (first == source.EndPoints() || first == last) return;
  // Moved as a whole: the points of both tracks are laid out again in full
  // chunks, which keeps the order and statistics and is linear in the points.
  if (&source == this) {
    const std::size_t w = OrdinalOf(where), f = OrdinalOf(first), l = OrdinalOf(last);
    if (w >= f && w <= l) return;  // moving a stretch before itself changes nothing
    std::vector<Trackpoint_t> points = TakePoints();
    std::vector<Trackpoint_t> moved(std::make_move_iterator(points.begin() + static_cast<std::ptrdiff_t>(f)),
                                    std::make_move_iterator(points.begin() + static_cast<std::ptrdiff_t>(l)));
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(f), points.begin() + static_cast<std::ptrdiff_t>(l));
    const std::size_t at = w > l ? w - (l - f) : w;
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(moved.begin()),
                  std::make_move_iterator(moved.end()));
    for (Trackpoint_t& p : points) AppendImpl(std::move(p));
    return;
  }
  const std::size_t w = OrdinalOf(where);
  const std::size_t f = source.OrdinalOf(first), l = source.OrdinalOf(last);
  std::vector<Trackpoint_t> from = source.TakePoints();
  std::vector<Trackpoint_t> to = TakePoints();
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(w),
            std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(f)),
            std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(l)));
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(f), from.begin() + static_cast<std::ptrdiff_t>(l));
  for (Trackpoint_t& p : to) AppendImpl(std::move(p));
  for (Trackpoint_t& p : from) source.AppendImpl(std::move(p));
}

void Track_t::Splice(point_iterator where, Track_t& source) {
  Splice(where, source, source.BeginPoints(), source.EndPoints());
}

void Track_t::InsertTrackpoints(point_iterator where, const Track_t& source) {
  Track_t copy(source, NoPolyline_t{});
  Splice(where, copy);
}

void Track_t::Reverse() {
  // Laid out again in full chunks, as a splice does; the statistics follow.
  std::vector<Trackpoint_t> points = TakePoints();
  for (auto it = points.rbegin(); it != points.rend(); ++it) AppendImpl(std::move(*it));
}

const TrackSummary_t& Track_t::GetSummary() const {
  if (m_summaryStale) {
    TrackSummary_t fresh;
    for (const Chunk_t& chunk : m_chunks) fresh.MergeAfter(chunk.GetSummary());
    if (fresh.count != 0) fresh.count = fresh.count - static_cast<std::uint32_t>(m_chunks.size()) + 1;
    m_summary = std::move(fresh);
    m_summaryStale = false;
  }
  return m_summary;
}

TrackSummary_t Track_t::RangeSummary(std::size_t chunk, std::size_t from, std::size_t to) const {
  const std::vector<Trackpoint_t>& points = m_chunks[chunk].GetPoints();
  if (from == 0 && to == points.size()) return m_chunks[chunk].GetSummary();
  TrackSummary_t summary;
  summary.AppendLegs(points, from, to);
  return summary;
}

TrackSummary_t Track_t::GetSummary(point_iterator first, point_iterator last) const {
  if (first == EndPoints() || first == last) return TrackSummary_t();
  if (first == BeginPoints() && last == EndPoints()) return GetSummary();
  if (first.m_chunk == last.m_chunk) return RangeSummary(first.m_chunk, first.m_index, last.m_index);
  TrackSummary_t summary = RangeSummary(first.m_chunk, first.m_index, m_chunks[first.m_chunk].GetPoints().size());
  const std::size_t end = std::min(last.m_chunk, m_chunks.size());
  for (std::size_t c = first.m_chunk + 1; c < end; ++c) {
    summary.MergeAfter(m_chunks[c].GetSummary());
    summary.count -= 1;
  }
  if (last != EndPoints()) {
    summary.MergeAfter(RangeSummary(last.m_chunk, 0, last.m_index));
    summary.count -= 1;
  }
  return summary;
}

glo::Optional_t<geo::Vector_t> Track_t::GetVector(point_iterator it) const {
  if (it == EndPoints()) return {};
  point_iterator next = it;
  ++next;
  if (next == EndPoints()) return {};
  return geo::Vector_t(geo::Segment_t(it->position, next->position));
}

void Track_t::Finalize() {
  geo::Polyline_t rebuilt;
  rebuilt.GetPoints().reserve(m_pointSum);
  for (const Chunk_t& chunk : m_chunks)
    for (const Trackpoint_t& point : chunk.GetPoints()) rebuilt.GetPoints().push_back(point.position);
  polyline = std::move(rebuilt);
}

Track_t::point_iterator Track_t::FindNearestTrackpoint(const geo::Circle_t& area) const {
  const double range = area.radius * geo::kMetresPerSemicircle;
  const geo::Box_t box(area);
  point_iterator best = EndPoints();
  double bestDistance = 0.0;
  const auto consider = [&](std::size_t c, std::size_t i, double d) {
    if (best == EndPoints() || d < bestDistance) {
      best = point_iterator(this, c, i);
      bestDistance = d;
    }
  };
  for (std::size_t c = 0; c < m_chunks.size(); ++c) {
    const geo::Box_t& bounds = m_chunks[c].GetSummary().bounds;
    if (bounds.IsEmpty() || bounds.GetSouth() > box.GetNorth() || bounds.GetNorth() < box.GetSouth()) continue;
    if (bounds.Intersection(box).IsEmpty()) continue;
    const std::vector<Trackpoint_t>& points = m_chunks[c].GetPoints();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double d = geo::GreatCircleDistance(points[i].position, area.centre);
      if (d < range) {
        consider(c, i, d);
      } else if (i + 1 < points.size()) {
        double crossTrack = 0.0;
        geo::Position_t foot;
        geo::LegPlace_t where = geo::LegPlace_t::kBeforeStart;
        geo::NearestPointOnLeg(geo::Segment_t(points[i].position, points[i + 1].position), area.centre, crossTrack,
                               foot, where);
        if (where == geo::LegPlace_t::kOnLeg && std::fabs(crossTrack) <= range) {
          consider(c, i, d);
          consider(c, i + 1, geo::GreatCircleDistance(points[i + 1].position, area.centre));
        }
      }
    }
  }
  // Never the shared first point of a later chunk: the same point ends the chunk before.
  if (best != EndPoints() && best.m_chunk > 0 && best.m_index == 0)
    best = point_iterator(this, best.m_chunk - 1, m_chunks[best.m_chunk - 1].GetPoints().size() - 1);
  return best;
}

// --------------------------------------------------------------------- stream

void WriteLinks(DocContext_t& context, const std::vector<std::wstring>& links) {
  const std::uint16_t v = context.GetFormatVersion();
  if (v < kFormatWithTemperature) return;
  if (v < kFormatWithLinkLists) {
    WriteText(links.empty() ? std::wstring() : links.front(), context);
    return;
  }
  context.GetOutput() << static_cast<std::uint32_t>(links.size());
  for (const std::wstring& link : links) WriteText(link, context);
}

void ReadLinks(DocContext_t& context, std::vector<std::wstring>& links) {
  const std::uint16_t v = context.GetFormatVersion();
  bin::istream& in = context.GetInput();
  if (v < kFormatWithTemperature || in.fail()) return;
  if (v < kFormatWithLinkLists) {
    std::wstring text;
    ReadText(text, context);
    if (!in.good()) return;
    links.clear();
    if (!text.empty()) links.push_back(text);
    return;
  }
  std::uint32_t count = 0;
  in >> count;
  std::vector<std::wstring> read;
  // Bounded by the stream: each text takes at least its terminating byte.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    std::wstring text;
    ReadText(text, context);
    if (in.good()) read.push_back(std::move(text));
  }
  if (in.good()) links = std::move(read);
}

void ReadColor(DocContext_t& context, std::uint32_t& color) {
  bin::istream& in = context.GetInput();
  std::uint32_t value = 0;
  in >> value;
  if (!in.good()) return;
  if (value >= kColorCount) {
    in.setstate(bin::ios::failbit);
    return;
  }
  color = value;
}

void Track_t::Write(DocContext_t& context) const {
  const std::uint16_t v = context.GetFormatVersion();
  bin::ostream& out = context.GetOutput();
  out << static_cast<std::uint8_t>(display ? 1 : 0);
  out << static_cast<std::uint32_t>(v < kFormatWithTemperature && color == kLastColor ? 0 : color);
  out << static_cast<std::uint32_t>(m_count);
  for (point_iterator it = BeginPoints(); it != EndPoints(); ++it) it->Write(context);
  WriteLinks(context, links);
  if (v >= kFormatWithName) WriteText(name, context);
}

void Track_t::Read(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  Track_t fresh;
  std::uint8_t shown = 1;
  in >> shown;
  fresh.display = shown != 0;
  ReadColor(context, fresh.color);
  std::uint32_t count = 0;
  in >> count;
  // The points go straight into full chunks; the statistics are worked out
  // once per chunk afterwards instead of point by point, with the values
  // appending would give.
  for (std::uint32_t i = 0; i < count && in.good();) {
    std::vector<Trackpoint_t>& points = fresh.StaleChunkToFill(count - i);
    for (; i < count && points.size() < kChunkCapacity; ++i) {
      points.emplace_back().ReadIntoBlank(context);
      if (!in.good()) return;  // the fresh track is dropped whole
    }
  }
  for (Chunk_t& chunk : fresh.m_chunks) {
    Chunk_t::Data_t& data = chunk.Own();
    data.legs.resize(data.points.size());
    data.summary = TrackSummary_t::OfAppended(data.points, data.legs.data());
    data.stale = false;
  }
  fresh.Recount();
  // Worked out now, while the track is this reader's alone: a stored track
  // is read from other threads too, and its summary must not be stale then.
  fresh.GetSummary();
  ReadLinks(context, fresh.links);
  if (context.GetFormatVersion() >= kFormatWithName) ReadText(fresh.name, context);
  if (!in.good()) return;
  fresh.Finalize();
  *this = std::move(fresh);
}

}  // namespace vdb
