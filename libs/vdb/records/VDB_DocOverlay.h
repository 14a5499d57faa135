#pragma once
// The body of a 'K' record after its key: one KML overlay record. Nothing is
// written or read below format version 120.
//
//   from 122      optional JNX metadata: three texts, u16, box, u32 count of
//                 entries (three texts and a u32 each), then a u32 written 0
//   123 and 124   u8: 1 when images are still to be prepared (read, ignored)
//   from 124      optional time added
//   from 125      u32 images to prepare
//                 u32 ground overlay count, then each ground overlay
//
// A ground overlay: source path, image path, optional name, visibility byte,
// optional open byte, optional address, phone number, snippet and
// description, optional look-at (optional position, three optional doubles),
// optional style URL, optional colour (u32), optional draw order (i32),
// optional icon (optional text, optional u32, two optional floats, two
// optional texts), optional altitude, optional altitude mode (u32),
// optional lat/lon box (five optional doubles); from 121 the optional tile
// (8-byte value, u32, u16, u16, text, box); from 123 image state (u32), a
// spare byte, the relative-path and image-pending flags, width and height
// (floats) and the file size (u64). Absent optional structures are padded
// below data version 102 by their empty forms.

#include <cstdint>

#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_KmlOverlayData.h"

namespace vdb {

void WriteKmlOverlayBody(const KmlOverlayData_t& overlay, DocContext_t& context);
// Reads into a fresh record and replaces target only when the stream is
// still good; the ground overlays get the indexes 0, 1, 2 ... in reading
// order.
void ReadKmlOverlayBody(KmlOverlayData_t& target, DocContext_t& context);

// The share of prepared images: 100 when prepared >= toPrepare (also for
// none to prepare); else prepared / toPrepare x 100 as a float, 1 when that
// lies strictly between 0 and 1, else truncated.
std::uint32_t PercentPrepared(std::uint32_t prepared, std::uint32_t toPrepare);

}  // namespace vdb
