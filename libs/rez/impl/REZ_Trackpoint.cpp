/*
 * Converts one track point between the database's form and the fields of a file record, laid out
 * by a descriptor table. Read checks and normalises what came from the file, so ToDatabase can use
 * the members directly.
 */
#include "rez/impl/REZ_Trackpoint.h"

#include "geo/GEO_Position.h"
#include "iok/IOK_UnitTime.h"
#include "rez/impl/REZ_Fields.h"

namespace rez {

namespace {

const impl::FieldSpec_t<Trackpoint_t> kTrackpointFields[] = {
    {500, &Trackpoint_t::latitude, 70},  {501, &Trackpoint_t::longitude, 78}, {502, &Trackpoint_t::time, 86},
    {503, &Trackpoint_t::altitude, 92},  {504, &Trackpoint_t::newTrack, 101}, {505, &Trackpoint_t::depth, 107},
};
constexpr const char* kTrackpointSource = "REZ_Trackpoint";

}  // namespace

Trackpoint_t::Trackpoint_t(const vdb::Trackpoint_t& point, bool newTrack_)
    : latitude(point.position.GetLatitude()),
      longitude(point.position.GetLongitude()),
      altitude(impl::ToSingle(point.position.GetAltitude())),
      newTrack(newTrack_ ? 1 : 0),
      depth(impl::ToSingle(point.depth)) {
  if (point.time.IsSet() && !iok::UnitTime_t::IsBeforeEpoch(point.time.Get())) {
    iok::UnitTime_t unitTime;
    unitTime.SetTime(point.time.Get());
    time = unitTime.GetValue();
  }
}

void Trackpoint_t::Read(const DescriptorTable_t& table, const std::uint8_t* bytes) {
  impl::ReadFields(*this, kTrackpointFields, table, bytes, kTrackpointSource);
  // The temporary position serves as a range check and is dropped. 90 degrees is 2^30 in file
  // units: that value passes and 2^30 + 1 raises. The members are already overwritten by then, so
  // a point that raised must not be used.
  geo::Position_t().SetLatitude(latitude);  // raises for a latitude out of range
  // A flag byte of 7 becomes 1, for example.
  newTrack = newTrack ? 1 : 0;
}

void Trackpoint_t::Write(impl::ByteWriter_t& out, const DescriptorTable_t& table) const {
  impl::WriteFields(*this, kTrackpointFields, table, out, kTrackpointSource, 196);
}

vdb::Trackpoint_t Trackpoint_t::ToDatabase() const {
  // The altitude travels inside the position, whereas the depth is a member of the point and is
  // set separately.
  vdb::Trackpoint_t point(geo::Position_t(latitude, longitude, impl::FromSingle(altitude)),
                          iok::UnitTime_t(time).GetTime());
  point.depth = impl::FromSingle(depth);
  return point;
}

}  // namespace rez
