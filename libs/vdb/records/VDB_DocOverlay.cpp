#include "vdb/records/VDB_DocOverlay.h"

namespace vdb {

std::uint32_t PercentPrepared(std::uint32_t prepared, std::uint32_t toPrepare) {
  if (prepared >= toPrepare) return 100;
  const float x = static_cast<float>(static_cast<double>(prepared) / toPrepare * 100.0);
  if (x > 0.0f && x < 1.0f) return 1;
  return static_cast<std::uint32_t>(x);
}

// The record writes and reads its own body (VDB_KmlOverlayDataStream.cpp),
// so the document stream and the record keep one form.
void WriteKmlOverlayBody(const KmlOverlayData_t& overlay, DocContext_t& context) { overlay.Write(context); }

void ReadKmlOverlayBody(KmlOverlayData_t& target, DocContext_t& context) { target.Read(context); }

}  // namespace vdb
