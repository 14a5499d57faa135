/*
 * Carries a track between the database and its file form, a header record and a run of point
 * records. A database track becomes one record with its first point flagged, while one record read
 * from a file can become several database tracks, split at the flagged points. Colours pass
 * through the device's colour codes on both ways.
 */
#include "rez/impl/REZ_Track.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "iok/IOK_Color110.h"
#include "rez/impl/REZ_Fields.h"
#include "win/WIN_ResourceString.h"

namespace rez {

namespace {

const impl::FieldSpec_t<TrackHeader_t> kTrackFields[] = {
    {300, &TrackHeader_t::name, 0},    {301, &TrackHeader_t::pointCount, 78},
    {302, &TrackHeader_t::display, 82}, {303, &TrackHeader_t::color, 88},
    {304, &TrackHeader_t::pointsOffset, 104},
};
constexpr const char* kTrackSource = "REZ_Track";
// "Track", the name of a track without one.
constexpr unsigned kTrackNameId = 7576;

}  // namespace

Track_t::Track_t(const vdb::TrackId_t& key, const vdb::Track_t& track) {
  header.name = ToFileText(key.GetName().GetText());
  header.display = track.display ? 1 : 0;
  header.color = iok::Color110_t::FromColor(static_cast<std::int32_t>(track.color)).GetCode();
  points.reserve(track.GetPointCount());
  // points.empty() is evaluated before the point is added, so it is true for the first point alone
  // and flags just that one.
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) points.emplace_back(*it, points.empty());
}

std::uint32_t Track_t::Read(impl::CheckedFile_t& file, std::uint32_t offset, const DescriptorTable_t& headerTable,
                            const DescriptorTable_t& pointTable) {
  // Fields missing from the file's table must fall back to the defaults, also when this object
  // held another track before.
  header = TrackHeader_t();
  impl::ReadFields(header, kTrackFields, headerTable, file.Records(offset, 1, headerTable), kTrackSource);
  try {
    // Constructed just for its range check. Replacing a bad code here lets ToDatabase build the
    // colour from the header without raising.
    iok::Color110_t color(header.color);
  } catch (const glo::OutOfRange_t&) {
    header.color = 0;
  }
  return impl::ReadPointRecords(file, header.pointsOffset, header.pointCount, pointTable, points);
}

void Track_t::Write(impl::ByteWriter_t& out, const DescriptorTable_t& headerTable,
                    const DescriptorTable_t& pointTable) const {
  TrackHeader_t written = header;
  // The cap keeps the cast to a signed 32-bit value in range and still lies one above what the
  // count can hold: 70,000 points become 65,536 and raise, 65,535 pass. This happens before the
  // record is written.
  glo::NarrowToUShort(static_cast<std::int32_t>(std::min<std::size_t>(points.size(), 0x10000)), written.pointCount,
                      kTrackSource, 202);
  written.pointsOffset = out.Position() + static_cast<std::uint32_t>(GetRecordSize(headerTable));
  impl::WriteFields(written, kTrackFields, headerTable, out, kTrackSource, 228);
  for (const Trackpoint_t& point : points) point.Write(out, pointTable);
}

void Track_t::Widen(DescriptorTable_t& headerTable, DescriptorTable_t& /*pointTable*/) const { impl::WidenFields(header, kTrackFields, headerTable); }

Track_t::DatabaseTracks_t Track_t::ToDatabase() const {
  std::wstring name = FromFileText(header.name);
  if (name.empty()) name = win::ResourceString_t(kTrackNameId, __FILE__, __LINE__).Get();
  const vdb::TrackId_t key{vdb::Name_t(name)};
  DatabaseTracks_t tracks;
  // Display and colour are set once, ahead of the loop, for the runs that are split off below.
  vdb::Track_t track;
  track.display = header.display != 0;
  track.color = static_cast<std::uint32_t>(iok::Color110_t(header.color).ToColor());
  for (const Trackpoint_t& point : points) {
    // A flag on the very first point splits nothing, as no points are gathered yet. Five points
    // flagged 1, 0, 0, 1, 0 give a track of three points and one of two.
    if (point.newTrack && track.GetPointCount() != 0) {
      tracks.emplace_back(key, track);
      track.ClearTrackpoints();
    }
    track.AppendTrackpoint(point.ToDatabase());
  }
  // Stores the last run, which no later flag closes. A record without points therefore gives one
  // empty track.
  tracks.emplace_back(key, track);
  return tracks;
}

}  // namespace rez
