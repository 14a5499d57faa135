#pragma once
// The record types of the document stream, and the small bodies the
// database writer and reader frame themselves: the route, track and
// overlay keys, the route-0 mark, the map-set entries and the map-set name.
// Readers read into a temporary and assign the target only when the stream
// is still good.

#include <cstdint>

#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_KmlOverlayDataId.h"
#include "vdb/records/VDB_Map.h"
#include "vdb/records/VDB_Route0Entry.h"
#include "vdb/records/VDB_RouteId.h"
#include "vdb/records/VDB_TrackId.h"
#include "vdb/records/VDB_VolumeLabel.h"

namespace vdb {

// One record per stored item; the writer emits them in this order, the
// reader takes them in any order.
enum DocRecordType_t : std::uint8_t {
  kRecordWaypoint = 'W',
  kRecordRoute = 'R',
  kRecordTrack = 'T',
  kRecordKmlOverlay = 'K',
  kRecordRoute0 = '0',
  kRecordMap = 'L',
  kRecordVolumeLabel = 'V',
};

// Route key: the name as text, the automatic-name flag as one byte (any
// non-zero byte reads as set).
void WriteRouteId(const RouteId_t& key, DocContext_t& context);
void ReadRouteId(RouteId_t& target, DocContext_t& context);
// Track and overlay keys: the name as text.
void WriteTrackId(const TrackId_t& key, DocContext_t& context);
void ReadTrackId(TrackId_t& target, DocContext_t& context);
void WriteKmlOverlayId(const KmlOverlayDataId_t& key, DocContext_t& context);
void ReadKmlOverlayId(KmlOverlayDataId_t& target, DocContext_t& context);

// '0': the route key, then the also-numbered flag byte.
void WriteRoute0Entry(const Route0Entry_t& entry, DocContext_t& context);
void ReadRoute0Entry(Route0Entry_t& target, DocContext_t& context);

// 'L': u32 product id, u32 region id, product text, name, map text, the
// map ids as u32 values and a terminating u32 0. The reader stops at the
// first 0, and a body that ends right after the map text (no terminator)
// reads as a map without ids.
void WriteMap(const Map_t& map, DocContext_t& context);
void ReadMap(Map_t& target, DocContext_t& context);

// 'V': the text, then the automatic flag byte.
void WriteVolumeLabel(const VolumeLabel_t& label, DocContext_t& context);
void ReadVolumeLabel(VolumeLabel_t& target, DocContext_t& context);

}  // namespace vdb
