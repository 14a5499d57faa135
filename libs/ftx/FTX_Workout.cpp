/*
 * Reads and writes workouts, workout occurrences and workout limits, and reads three run layouts
 * into one Run_t. A run can carry a workout inside its own frame, so Workout_t::ReadBody works on
 * an open stream; Workout_t::Read and the run readers call it once what precedes the body is
 * consumed. Members declared by these types are assigned only after the record has passed its
 * checks.
 */
#include "ftx/FTX_Workout.h"

#include "ftx/FTX_Wire.h"
#include "glo/GLO_Exception.h"

namespace ftx {

namespace {

constexpr std::size_t kNameWidth = 16;

// The fields of a run record before its workout body, shared by the three
// run layouts.
struct RunHead_t {
  std::uint32_t trackIndex = 0, firstLap = 0, lastLap = 0;
  std::uint8_t sportType = 0, programType = 0, multisport = 0;
  Run_t::QuickWorkout_t quick;
};

// D1000 and D1010 know one program at a time: 1 a quick workout, 2 a
// workout.
void FinishSingleProgramRun(const RunHead_t& head, bin::istream& in, const iol::Frame_t& frame, Run_t& run) {
  run.sportType = head.sportType;
  run.trackIndex = static_cast<std::int32_t>(head.trackIndex);
  run.firstLapIndex = static_cast<std::int32_t>(head.firstLap);
  run.lastLapIndex = static_cast<std::int32_t>(head.lastLap);
  if (head.programType == 1) run.quickWorkout = head.quick;
  if (head.programType == 2) {
    Workout_t workout;
    workout.ReadBody(in, frame);
    run.workout = workout;
  }
  // D1009 tests these numbers as bit flags: 5 contains bit 4, its quick workout, and 2 is one of
  // its workout bits. 32 has neither, so a wire value such as 0 or 3 gives a run without a
  // program.
  run.programType = head.programType == 1 ? 5 : head.programType == 2 ? 2 : 32;
}

}  // namespace

// Walks the steps from end - 1 down to first and needs first <= end <= steps.size(). A repeat
// step's duration value is the 1-based number of the step it returns to. With a repeat of value 2
// at index 3, back is 1: steps 1 and 2 are checked as a range of their own, then the walk goes on
// with step 0. Were index 2 a repeat of value 1, its back of 0 would lie before that range's
// first, and the overlapping loops would be refused.
bool Workout_t::IsValidRepeatStructure(const std::vector<WorkoutStep_t>& steps, std::size_t first, std::size_t end) {
  while (end != first) {
    --end;
    const WorkoutStep_t& step = steps.at(end);
    if (step.durationType != kRepeatDuration) continue;
    // A value of 0 wraps to 65535 here and is refused on the next line, before back is used.
    const std::size_t back = static_cast<std::size_t>(static_cast<std::uint16_t>(step.durationValue - 1));
    if (step.durationValue == 0) return false;
    if (back < first || back > end) return false;
    if (!IsValidRepeatStructure(steps, back, end)) return false;
    end = back;
  }
  return true;
}

void Workout_t::ReadBody(bin::istream& in, const iol::Frame_t& frame) {
  std::uint32_t count = 0;
  in >> count;
  CheckRead(in, frame);
  std::vector<WorkoutStep_t> kept;
  // The record holds kWorkoutSteps slots whatever the count, with the name and sport behind them,
  // so unused slots have to be read too. They are dropped without range checks; a count above
  // kWorkoutSteps keeps every slot.
  for (std::size_t slot = 0; slot < kWorkoutSteps; ++slot) {
    WorkoutStep_t step;
    std::string name = ReadFixedText(in, kNameWidth);
    std::uint8_t intensity = 0, durationType = 0, targetType = 0, targetValue = 0;
    std::uint16_t unused = 0;
    in >> step.customZoneLow >> step.customZoneHigh >> step.durationValue >> intensity >> durationType >> targetType >>
        targetValue >> unused;
    if (slot >= count) continue;
    CheckRead(in, frame);
    FailIf(durationType >= 7, frame);
    step.durationType = durationType;
    step.targetValue = targetValue;
    // For a repeat, the intensity, target type and name on the wire are ignored, so out-of-range
    // values there do not fail the frame.
    if (durationType == kRepeatDuration) {
      step.targetType = kRepeatTarget;
    } else {
      FailIf(intensity >= 2 || targetType >= 4, frame);
      step.customName = name;
      step.intensity = intensity;
      step.targetType = targetType;
    }
    FailIf((durationType == 2 || durationType == 3) && step.durationValue > 356, frame);
    FailIf(step.targetType == 1 && targetValue == 0 && (step.customZoneLow > 356.0f || step.customZoneHigh > 356.0f),
           frame);
    kept.push_back(step);
  }
  FailIf(!IsValidRepeatStructure(kept, 0, kept.size()), frame);
  std::string newName = ReadFixedText(in, kNameWidth);
  std::uint8_t sport = 0;
  in >> sport;
  CheckRead(in, frame);
  FailIf(sport >= 3, frame);
  name = newName;
  sportType = sport;
  steps = kept;
}

void Workout_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  ReadBody(in, frame);
}

iol::Frame_t Workout_t::Write() const {
  iol::FrameStream_t out;
  out << static_cast<std::uint32_t>(steps.size());
  for (std::size_t slot = 0; slot < kWorkoutSteps; ++slot) {
    // Slots past the last step are filled from a default step, so a workout of two steps takes as
    // many bytes as a full one.
    const WorkoutStep_t step = slot < steps.size() ? steps[slot] : WorkoutStep_t();
    WriteFixedText(out, step.customName, kNameWidth);
    out << step.customZoneLow << step.customZoneHigh << step.durationValue << static_cast<std::uint8_t>(step.intensity)
        << static_cast<std::uint8_t>(step.durationType) << static_cast<std::uint8_t>(step.targetType)
        << step.targetValue << static_cast<std::uint16_t>(0);
  }
  WriteFixedText(out, name, kNameWidth);
  out << static_cast<std::uint8_t>(sportType);
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void WorkoutOccurrence_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::string name = ReadFixedText(in, kNameWidth);
  std::uint32_t value = 0;
  in >> value;
  CheckRead(in, frame);
  workoutName = name;
  day = value;
}

iol::Frame_t WorkoutOccurrence_t::Write() const {
  iol::FrameStream_t out;
  WriteFixedText(out, workoutName, kNameWidth);
  out << day;
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

void WorkoutLimits_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::array<std::uint32_t, 3> values{};
  for (std::uint32_t& value : values) in >> value;
  CheckRead(in, frame);
  limits = values;
}

iol::Frame_t WorkoutLimits_t::Write() const {
  iol::FrameStream_t out;
  for (std::uint32_t value : limits) out << value;
  CheckWritten(out);
  return iol::Frame_t(m_packetId, out);
}

iol::Frame_t RunPacket_t::Write() const {
  glo::Assert(false, __FILE__, __LINE__);
  return iol::Frame_t(m_packetId);
}

void D1000Run_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  RunHead_t head;
  // These 16 bits sit where D1010 has its multisport byte and a spare one; the run's multisport
  // keeps its default.
  std::uint16_t unused = 0;
  in >> head.trackIndex >> head.firstLap >> head.lastLap >> head.sportType >> head.programType >> unused >>
      head.quick.time >> head.quick.distance;
  CheckRead(in, frame);
  FailIf(head.sportType >= 3 || head.programType >= 32, frame);
  Run_t value;
  FinishSingleProgramRun(head, in, frame, value);
  run = value;
}

void D1010Run_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  RunHead_t head;
  std::uint8_t unused = 0;
  in >> head.trackIndex >> head.firstLap >> head.lastLap >> head.sportType >> head.programType >> head.multisport >>
      unused >> head.quick.time >> head.quick.distance;
  CheckRead(in, frame);
  FailIf(head.sportType >= 3 || head.programType >= 4 || head.multisport >= 3, frame);
  Run_t value;
  FinishSingleProgramRun(head, in, frame, value);
  value.multisport = head.multisport;
  run = value;
}

void D1009Run_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  iol::FrameStream_t in(frame);
  std::uint16_t track = 0, first = 0, last = 0, unused16 = 0;
  std::uint8_t unused8 = 0;
  RunHead_t head;
  in >> track >> first >> last >> head.sportType >> head.programType >> head.multisport >> unused8 >> unused16 >>
      head.quick.time >> head.quick.distance;
  CheckRead(in, frame);
  FailIf(head.sportType >= 3 || head.multisport >= 3, frame);
  Run_t value;
  value.sportType = head.sportType;
  value.programType = head.programType;
  value.multisport = head.multisport;
  value.trackIndex = track;
  value.firstLapIndex = first;
  value.lastLapIndex = last;
  // The program type is a set of flags here and is kept as sent: 6 selects both a quick workout
  // and a workout, 5 a quick workout alone.
  if ((head.programType & 4) != 0) value.quickWorkout = head.quick;
  if ((head.programType & (2 | 8)) != 0) {
    Workout_t workout;
    workout.ReadBody(in, frame);
    // The body has been read and checked in full by now, so a malformed one fails the frame even
    // when its name is empty. A well-formed body without a name counts as no workout.
    if (!workout.name.empty()) value.workout = workout;
  }
  run = value;
}

}  // namespace ftx
