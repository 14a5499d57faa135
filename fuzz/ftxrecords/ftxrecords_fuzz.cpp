// Arbitrary bytes as one fitness record a unit sends: the first byte picks
// the record, the rest is its frame's data. A record reads, is a bad frame,
// or holds a time the program's clock cannot hold (glo::OutOfRange_t); one
// the program also writes, written again, reads back to the same bytes it
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ftx/FTX_Course.h"
#include "ftx/FTX_Track.h"
#include "ftx/FTX_Workout.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Kind_t {
  std::function<std::unique_ptr<iol::Packet_t>()> make;
  bool writes;  // the program writes this record too
};

const std::vector<Kind_t>& Kinds() {
  static const std::vector<Kind_t> kinds = {
      {[] { return std::make_unique<ftx::D301Trackpoint_t>(); }, false},
      {[] { return std::make_unique<ftx::D303Trackpoint_t>(); }, false},
      {[] { return std::make_unique<ftx::D304Trackpoint_t>(); }, true},
      {[] { return std::make_unique<ftx::D304Trackpoint_t>(ftx::kCourseTrackpointId); }, true},
      {[] { return std::make_unique<ftx::TrackHeader_t>(ftx::kRunTrackHeaderId); }, true},
      {[] { return std::make_unique<ftx::TrackHeader_t>(ftx::kCourseTrackHeaderId); }, true},
      {[] { return std::make_unique<ftx::D906Lap_t>(); }, false},
      {[] { return std::make_unique<ftx::D1001Lap_t>(); }, false},
      {[] { return std::make_unique<ftx::D1011Lap_t>(); }, false},
      {[] { return std::make_unique<ftx::Workout_t>(); }, true},
      {[] { return std::make_unique<ftx::WorkoutOccurrence_t>(); }, true},
      {[] { return std::make_unique<ftx::WorkoutLimits_t>(); }, true},
      {[] { return std::make_unique<ftx::D1000Run_t>(); }, false},
      {[] { return std::make_unique<ftx::D1009Run_t>(); }, false},
      {[] { return std::make_unique<ftx::D1010Run_t>(); }, false},
      {[] { return std::make_unique<ftx::D1007CourseLap_t>(); }, true},
      {[] { return std::make_unique<ftx::CoursePoint_t>(); }, true},
      {[] { return std::make_unique<ftx::CoursePacket_t>(); }, true},
      {[] { return std::make_unique<ftx::CourseLimits_t>(); }, true},
      {[] { return std::make_unique<ftx::UserProfile_t>(); }, true},
  };
  return kinds;
}

// One seed for every record the program writes, as it writes a fresh one.
void WriteSeeds(const std::string& folder) {
  for (std::size_t n = 0; n < Kinds().size(); ++n) {
    if (!Kinds()[n].writes) continue;
    const iol::Frame_t frame = Kinds()[n].make()->Write();
    std::ofstream out(folder + "/record-" + std::to_string(n), std::ios::binary);
    out << static_cast<char>(n);
    out.write(reinterpret_cast<const char*>(frame.GetData().data()),
              static_cast<std::streamsize>(frame.GetData().size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("VD_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Kind_t& kind = Kinds()[data[0] % Kinds().size()];
  std::unique_ptr<iol::Packet_t> record = kind.make();
  const iol::Frame_t frame(record->GetPacketId(), Bytes(data + 1, data + size));
  try {
    record->Read(frame);
  } catch (const iol::BadFrame_t&) {
    return 0;
  } catch (const glo::OutOfRange_t&) {
    return 0;
  }
  if (!kind.writes) return 0;
  const iol::Frame_t written = record->Write();
  std::unique_ptr<iol::Packet_t> again = kind.make();
  again->Read(written);
  if (again->Write().GetData() != written.GetData()) std::abort();
  return 0;
}
