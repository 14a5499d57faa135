/*
 * Carries a route between the database and its file form, a header record and a run of waypoint
 * records. Descriptor tables decide which fields a record has and how wide they are, so Widen has
 * to fit the tables to the texts before Write uses them. Reading follows the count and offset in
 * the header to the points.
 */
#include "rez/impl/REZ_Route.h"

#include "glo/GLO_Exception.h"
#include "rez/impl/REZ_Fields.h"

namespace rez {

namespace {

const impl::FieldSpec_t<RouteHeader_t> kRouteFields[] = {
    {200, &RouteHeader_t::name, 0},
    {201, &RouteHeader_t::pointCount, 76},
    {202, &RouteHeader_t::pointsOffset, 81},
};
constexpr const char* kRouteSource = "REZ_Route";

}  // namespace

Route_t::Route_t(const vdb::Database_t& database, const vdb::RouteId_t& key, const vdb::Route_t& route) {
  header.name = ToFileText(key.GetName().GetText());
  for (auto via = route.BeginVias(); via != route.EndVias(); ++via)
    points.emplace_back(PointKey(via->key), route.GetViaWaypoint(via.base(), database));
}

vdb::WaypointId_t Route_t::PointKey(const vdb::WaypointId_t& key) {
  vdb::WaypointId_t written = key;
  if (!key.IsAutoRoutePoint()) written.subclass.assign(Waypoint_t::kNoSubclass.begin(), Waypoint_t::kNoSubclass.end());
  return written;
}

std::uint32_t Route_t::Read(impl::CheckedFile_t& file, std::uint32_t offset, const DescriptorTable_t& headerTable,
                            const DescriptorTable_t& pointTable) {
  // Starts from the defaults, so that a field the table lacks does not keep the value of a route
  // read earlier into this object.
  header = RouteHeader_t();
  impl::ReadFields(header, kRouteFields, headerTable, file.Records(offset, 1, headerTable), kRouteSource);
  return impl::ReadPointRecords(file, header.pointsOffset, header.pointCount, pointTable, points);
}

void Route_t::Write(impl::ByteWriter_t& out, const DescriptorTable_t& headerTable,
                    const DescriptorTable_t& pointTable) const {
  // Count and offset are worked out on a copy; the values in the member header are ignored and
  // stay unchanged.
  RouteHeader_t written = header;
  written.pointCount = static_cast<std::uint32_t>(points.size());
  // The points follow directly behind this header, whose size depends on the table: a header of 20
  // bytes at position 100 gives 120.
  written.pointsOffset = out.Position() + static_cast<std::uint32_t>(GetRecordSize(headerTable));
  impl::WriteFields(written, kRouteFields, headerTable, out, kRouteSource, 157);
  for (const Waypoint_t& point : points) point.Write(out, pointTable);
}

void Route_t::Widen(DescriptorTable_t& headerTable, DescriptorTable_t& pointTable) const {
  impl::WidenFields(header, kRouteFields, headerTable);
  for (const Waypoint_t& point : points) point.Widen(pointTable);
}

vdb::RouteId_t Route_t::GetKey() const { return vdb::RouteId_t(vdb::Name_t(FromFileText(header.name))); }

}  // namespace rez
