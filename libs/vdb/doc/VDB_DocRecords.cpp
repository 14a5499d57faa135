/*
 * Turns record keys and small records into bytes and back, in pairs: each reader takes the fields
 * in the order its writer puts them, so a change to one side needs the same change to the other.
 * The readers return nothing; failure travels in the input stream's state, which a caller tests to
 * learn whether its target was set.
 */
#include "vdb/doc/VDB_DocRecords.h"

#include <string>
#include <utility>
#include <vector>

#include "vdb/records/VDB_StreamForms.h"

namespace vdb {

namespace {
// The conditional yields an int; the cast keeps the flag to the single byte that ReadFlag takes.
void WriteFlag(bool flag, DocContext_t& context) { context.GetOutput() << static_cast<std::uint8_t>(flag ? 1 : 0); }

// Returns a value even when the read fails, so callers test the stream before using it.
bool ReadFlag(DocContext_t& context) {
  std::uint8_t byte = 0;
  context.GetInput() >> byte;
  return byte != 0;
}
}  // namespace

void WriteRouteId(const RouteId_t& key, DocContext_t& context) {
  WriteName(key.GetName(), context);
  WriteFlag(key.IsAutomaticName(), context);
}

void ReadRouteId(RouteId_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  Name_t name;
  ReadName(name, context);
  const bool automatic = ReadFlag(context);
  if (in.good()) target = RouteId_t(name, automatic);
}

void WriteTrackId(const TrackId_t& key, DocContext_t& context) { WriteName(key.GetName(), context); }

void ReadTrackId(TrackId_t& target, DocContext_t& context) {
  Name_t name;
  ReadName(name, context);
  if (context.GetInput().good()) target = TrackId_t(name);
}

void WriteKmlOverlayId(const KmlOverlayDataId_t& key, DocContext_t& context) { WriteName(key.GetName(), context); }

void ReadKmlOverlayId(KmlOverlayDataId_t& target, DocContext_t& context) {
  Name_t name;
  ReadName(name, context);
  if (context.GetInput().good()) target = KmlOverlayDataId_t(name);
}

void WriteRoute0Entry(const Route0Entry_t& entry, DocContext_t& context) {
  WriteRouteId(entry.route, context);
  WriteFlag(entry.alsoNumbered, context);
}

void ReadRoute0Entry(Route0Entry_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  Route0Entry_t entry;
  // A failed key read leaves this route at its default; the stream's state carries the failure to
  // the check at the end.
  ReadRouteId(entry.route, context);
  entry.alsoNumbered = ReadFlag(context);
  if (in.good()) target = std::move(entry);
}

void WriteMap(const Map_t& map, DocContext_t& context) {
  bin::ostream& out = context.GetOutput();
  out << map.productId << map.regionId;
  WriteText(map.productText, context);
  WriteName(map.GetName(), context);
  WriteText(map.mapText, context);
  // Ids must be non-zero, as ReadMap ends the list at the first 0.
  for (std::uint32_t id : map.mapIds) out << id;
  out << std::uint32_t{0};
}

void ReadMap(Map_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  std::uint32_t productId = 0, regionId = 0;
  std::wstring productText, name, mapText;
  in >> productId >> regionId;
  ReadText(productText, context);
  ReadText(name, context);
  ReadText(mapText, context);
  if (in.fail()) return;
  // The constructor takes the region id before the product id, the reverse of the stream; both are
  // u32, so a swap would still compile.
  Map_t map(regionId, name, productId, productText, mapText);
  // Every pass consumes four bytes or ends the loop.
  if (in.Peek() >= 0) {
    for (;;) {
      std::uint32_t id = 0;
      in >> id;
      // Ids 7 and 9 are stored as 7, 9, 0: two passes append, the third stops. If the body ends
      // after the 9, the read fails and target keeps its old value.
      if (in.fail() || id == 0) break;
      map.mapIds.push_back(id);
    }
  }
  if (in.good()) target = std::move(map);
}

void WriteVolumeLabel(const VolumeLabel_t& label, DocContext_t& context) {
  WriteText(label.text, context);
  WriteFlag(label.automatic, context);
}

void ReadVolumeLabel(VolumeLabel_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  if (in.fail()) return;
  std::wstring text;
  ReadText(text, context);
  const bool automatic = ReadFlag(context);
  if (in.good()) target = VolumeLabel_t(text, automatic);
}

}  // namespace vdb
