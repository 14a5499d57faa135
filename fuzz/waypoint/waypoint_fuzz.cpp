// Reads the bytes as a waypoint key and record body of the document stream.
// Input: format version offset (1 byte, 100 + n % 24), data version (1 byte:
// odd 102, even 101), then the key and the body. Every read must end in a
// record or a failed stream, never in a read beyond the data or an
// allocation the data cannot fill. A key and record that read well at a
// version the program writes (107 on) must be written again in a form that
// reads back to its end, from 109 on as the same key.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointId.h"

namespace {

// The oldest version the program writes: older keys are read with fields
// that the writer no longer leaves out.
constexpr std::uint16_t kFirstWrittenVersion = 107;
// From here on texts are UTF-8, so a text read comes back as read.
constexpr std::uint16_t kFirstExactVersion = 109;

void CheckRewrite(const vdb::WaypointId_t& key, const vdb::Waypoint_t& record, std::uint16_t version,
                  std::uint16_t dataVersion) {
  bin::stringstream stream;
  vdb::DocContext_t out(static_cast<bin::ostream&>(stream), version, dataVersion);
  key.Write(out);
  record.Write(out);
  if (!stream.good()) std::abort();
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, dataVersion);
  vdb::WaypointId_t keyBack;
  vdb::Waypoint_t recordBack;
  keyBack.Read(in);
  recordBack.Read(in);
  if (!stream.good() || stream.Remaining() != 0) std::abort();
  if (version >= kFirstExactVersion && !keyBack.IsSameKey(key)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint16_t version = static_cast<std::uint16_t>(100 + data[0] % 24);
  const std::uint16_t dataVersion = (data[1] & 1) ? 102 : 101;
  bin::imemstream stream(data + 2, size - 2);
  vdb::DocContext_t in(static_cast<bin::istream&>(stream), version, dataVersion);
  vdb::WaypointId_t key;
  vdb::Waypoint_t record;
  try {
    key.Read(in);
    record.Read(in);
  } catch (const glo::OutOfRange_t&) {
    // A stored time beyond what the calendar functions take: a clear error.
    return 0;
  }
  if (stream.good() && version >= kFirstWrittenVersion) CheckRewrite(key, record, version, dataVersion);
  return 0;
}
