/*
 * Checks workouts, their occurrences and limits, and the three run records that may embed a
 * workout. StepBytes_t describes a step as it lies in the frame, and WorkoutBody turns a list of
 * them into a full body; Step instead makes the in-memory form for tests that need no frame. The
 * run builders append the same workout body to their own header. Since the step count is passed
 * separately from the steps, tests can make the two disagree. Records are often read several times
 * in a row, so a later check also covers what an earlier read left behind.
 */
#include <gtest/gtest.h>

#include "ftx/FTX_Workout.h"
#include "ftx/tests/FTX_TestBytes.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

using ftxtest::Bytes_t;

namespace {

// The defaults form a step that reads without error, so a test sets only the fields it is about.
struct StepBytes_t {
  std::string name = "STEP";
  float low = 0, high = 0;
  std::uint16_t durationValue = 60;
  std::uint8_t intensity = 0, durationType = 0, targetType = 0, targetValue = 0;
};

// 32 bytes a step: 16 for the name, 8 for the zone limits, 2 for the duration value, 4 single
// bytes and 2 zeros.
void AppendStep(Bytes_t& b, const StepBytes_t& s) {
  b.Text(s.name, 16).F32(s.low).F32(s.high).U16(s.durationValue).U8(s.intensity).U8(s.durationType);
  b.U8(s.targetType).U8(s.targetValue).U16(0);
}

// Always 4 + 20 * 32 + 16 + 1 = 661 bytes. Slots past the given steps are filled with default
// ones, and count goes in unchecked.
Bytes_t WorkoutBody(std::uint32_t count, const std::vector<StepBytes_t>& steps, const std::string& name = "TEMPO",
                    std::uint8_t sport = 1) {
  Bytes_t b;
  b.U32(count);
  for (std::size_t i = 0; i < 20; ++i) AppendStep(b, i < steps.size() ? steps[i] : StepBytes_t{});
  b.Text(name, 16).U8(sport);
  return b;
}

// back is the 1-based number of the step to return to, stored in the duration value.
StepBytes_t Repeat(std::uint16_t back) {
  StepBytes_t s;
  s.durationType = 6;
  s.durationValue = back;
  return s;
}

ftx::WorkoutStep_t Step(std::int32_t durationType, std::uint16_t durationValue = 0) {
  ftx::WorkoutStep_t s;
  s.durationType = durationType;
  s.durationValue = durationValue;
  return s;
}

}  // namespace

TEST(FitnessWorkouts, StepCountsAndFrameLengths) {
  ftx::Workout_t workout;
  StepBytes_t junk;
  junk.durationType = 9;  // not a valid step, but beyond the count
  workout.Read(WorkoutBody(0, {junk, junk}).Frame(991));
  EXPECT_TRUE(workout.steps.empty());
  EXPECT_EQ(workout.name, "TEMPO");
  EXPECT_EQ(workout.sportType, 1);

  // A count above the 20 slots is capped rather than rejected.
  workout.Read(WorkoutBody(25, {}).Frame(991));
  EXPECT_EQ(workout.steps.size(), 20u);

  Bytes_t shorter = WorkoutBody(0, {});
  shorter.Drop(1);
  EXPECT_EQ(shorter.Get().size(), 660u);
  EXPECT_THROW(workout.Read(shorter.Frame(991)), iol::BadFrame_t);
  // The 20 steps of the previous read survive the frame that was one byte short.
  EXPECT_EQ(workout.steps.size(), 20u);
  EXPECT_THROW(workout.Read(WorkoutBody(0, {}, "X", 3).Frame(991)), iol::BadFrame_t);
}

TEST(FitnessWorkouts, RepeatStructures) {
  using Steps = std::vector<ftx::WorkoutStep_t>;
  // In the valid nested case the repeats cover steps 2-3 and 1-4, one inside the other. In "A, B,
  // repeat 1, C, repeat 2" they cover 1-3 and 2-5, which overlap without nesting. Repeat 0 fails
  // because step numbers start at 1.
  const struct {
    const char* name;
    Steps steps;
    bool valid;
  } cases[] = {
      {"A, B, repeat 1", {Step(0), Step(0), Step(6, 1)}, true},
      {"A, B, repeat 2, repeat 1", {Step(0), Step(0), Step(6, 2), Step(6, 1)}, true},
      {"A, repeat 3", {Step(0), Step(6, 3)}, false},
      {"repeat 0", {Step(0), Step(6, 0)}, false},
      {"A, B, repeat 1, C, repeat 2", {Step(0), Step(0), Step(6, 1), Step(0), Step(6, 2)}, false},
      {"no steps", {}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ftx::Workout_t::IsValidRepeatStructure(c.steps, 0, c.steps.size()), c.valid) << c.name;

  ftx::Workout_t workout;
  // Step 2 pointing to step 3 shows that Read applies the structure check too.
  EXPECT_THROW(workout.Read(WorkoutBody(2, {StepBytes_t{}, Repeat(3)}).Frame(991)), iol::BadFrame_t);
}

TEST(FitnessWorkouts, StepChecks) {
  StepBytes_t d356;
  d356.durationType = 3;
  d356.durationValue = 356;
  StepBytes_t d357 = d356;
  d357.durationValue = 357;
  StepBytes_t zoneBad;
  // The custom zone limits count only when the target value is 0, so the same 356.5 is rejected
  // here and accepted in zoneNamed with value 3.
  zoneBad.targetType = 1;
  zoneBad.targetValue = 0;
  zoneBad.high = 356.5f;
  StepBytes_t zoneNamed = zoneBad;
  zoneNamed.targetValue = 3;
  StepBytes_t repeat = Repeat(1);
  // Intensity 5 and target 9 are put in to show that a repeat step's other fields are not checked.
  repeat.intensity = 5;
  repeat.targetType = 9;
  repeat.name = "IGNORED";
  const struct {
    const char* name;
    std::vector<StepBytes_t> steps;
    bool reads;
  } cases[] = {
      {"duration 356", {d356}, true},
      {"duration 357", {d357}, false},
      {"zone 356.5 with value 0", {zoneBad}, false},
      {"zone 356.5 with value 3", {zoneNamed}, true},
      {"repeat with intensity 5", {StepBytes_t{}, repeat}, true},
  };
  for (const auto& c : cases) {
    // A new workout for each case keeps one case from leaning on the state of the one before.
    ftx::Workout_t workout;
    const iol::Frame_t frame = WorkoutBody(static_cast<std::uint32_t>(c.steps.size()), c.steps).Frame(991);
    if (c.reads)
      EXPECT_NO_THROW(workout.Read(frame)) << c.name;
    else
      EXPECT_THROW(workout.Read(frame), iol::BadFrame_t) << c.name;
  }
  ftx::Workout_t workout;
  workout.Read(WorkoutBody(2, {StepBytes_t{}, repeat}).Frame(991));
  // A repeat gets the fixed target type 4, not the 9 in its bytes.
  EXPECT_EQ(workout.steps[1].targetType, 4);
  EXPECT_EQ(workout.steps[1].customName, "");
  EXPECT_EQ(workout.steps[0].customName, "STEP");
}

TEST(FitnessWorkouts, ThreeStepsAreWrittenAsCountThreeAndTwentySlots) {
  ftx::Workout_t workout;
  workout.name = "EASY";
  workout.sportType = 2;
  for (int i = 0; i < 3; ++i) workout.steps.push_back(Step(0, 30));
  const iol::Frame_t frame = workout.Write();
  ASSERT_EQ(frame.GetData().size(), 661u);
  // Low byte of the 32-bit count; the other 17 slots are still written, which gives the full 661
  // bytes.
  EXPECT_EQ(frame.GetData()[0], 3);
  ftx::Workout_t back;
  back.Read(frame);
  EXPECT_EQ(back.steps.size(), 3u);
  EXPECT_EQ(back.name, "EASY");
  EXPECT_EQ(back.sportType, 2);
}

TEST(FitnessWorkouts, OfTwoWorkoutsWithOneNameTheFirstStays) {
  ftx::Workouts_t set;
  ftx::Workout_t first;
  first.name = "SAME";
  first.sportType = 1;
  ftx::Workout_t second = first;
  second.sportType = 2;
  // The set compares names only, so the second insert finds an equal element and does nothing,
  // although the sport types differ.
  set.insert(first);
  set.insert(second);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set.begin()->sportType, 1);
}

TEST(FitnessWorkouts, OccurrencesAndLimitsRoundTrip) {
  ftx::WorkoutOccurrence_t occurrence("TEMPO", 1234567);
  ftx::WorkoutOccurrence_t back;
  back.Read(occurrence.Write());
  EXPECT_EQ(back.workoutName, "TEMPO");
  EXPECT_EQ(back.day, 1234567u);
  EXPECT_THROW(back.Read(iol::Frame_t(992, std::vector<std::uint8_t>(19))), iol::BadFrame_t);
  ftx::WorkoutLimits_t limits;
  limits.limits = {1, 2, 3};
  ftx::WorkoutLimits_t limitsBack;
  limitsBack.Read(limits.Write());
  EXPECT_EQ(limitsBack.limits, limits.limits);
}

namespace {

// The header has 24 bytes; withBody adds the 661 of a workout. Leaving the body out lets a test
// offer a program type that needs one without it.
Bytes_t D1000Run(std::uint8_t program, bool withBody) {
  Bytes_t b;
  b.U32(1).U32(2).U32(3).U8(0).U8(program).U16(0).U32(600).F32(2000.0f);
  if (withBody) {
    const Bytes_t body = WorkoutBody(0, {});
    for (auto byte : body.Get()) b.U8(byte);
  }
  return b;
}

Bytes_t D1010Run(std::uint8_t program) {
  Bytes_t b;
  b.U32(1).U32(2).U32(3).U8(0).U8(program).U8(1).U8(0).U32(600).F32(2000.0f);
  return b;
}

// The 16-bit indices make this header 20 bytes long, and the workout body always follows, whatever
// the program type.
Bytes_t D1009Run(std::uint8_t program, const std::string& workoutName) {
  Bytes_t b;
  b.U16(4).U16(5).U16(6).U8(1).U8(program).U8(2).U8(0).U16(0).U32(900).F32(3000.0f);
  const Bytes_t body = WorkoutBody(0, {}, workoutName);
  for (auto byte : body.Get()) b.U8(byte);
  return b;
}

}  // namespace

TEST(FitnessRuns, ProgramTypesOfTheThreeRunRecords) {
  ftx::D1000Run_t d1000;
  // Program bytes are mapped, not copied: here 7 becomes 32 and 1 becomes 5, while a 32 in the
  // frame itself is rejected.
  d1000.Read(D1000Run(7, false).Frame(990));
  EXPECT_EQ(d1000.run.programType, 32);
  EXPECT_EQ(d1000.run.trackIndex, 1);
  EXPECT_EQ(d1000.run.lastLapIndex, 3);
  EXPECT_FALSE(d1000.run.quickWorkout.IsSet());
  d1000.Read(D1000Run(1, false).Frame(990));
  EXPECT_EQ(d1000.run.programType, 5);
  ASSERT_TRUE(d1000.run.quickWorkout.IsSet());
  EXPECT_EQ(d1000.run.quickWorkout.Get().time, 600u);
  d1000.Read(D1000Run(2, true).Frame(990));
  EXPECT_EQ(d1000.run.programType, 2);
  EXPECT_TRUE(d1000.run.workout.IsSet());
  EXPECT_THROW(d1000.Read(D1000Run(2, false).Frame(990)), iol::BadFrame_t);
  EXPECT_THROW(d1000.Read(D1000Run(32, false).Frame(990)), iol::BadFrame_t);

  ftx::D1010Run_t d1010;
  // The mapping depends on the record: 7 is bad in a D1010 run, where 3 is the byte that gives 32.
  EXPECT_THROW(d1010.Read(D1010Run(7).Frame(990)), iol::BadFrame_t);
  d1010.Read(D1010Run(3).Frame(990));
  EXPECT_EQ(d1010.run.programType, 32);
  EXPECT_EQ(d1010.run.multisport, 1);
  EXPECT_THROW(d1010.Write(), glo::Assert_t);
}

TEST(FitnessRuns, AD1009RunOfProgramSixHoldsAQuickWorkoutAndANamedWorkout) {
  ftx::D1009Run_t run;
  run.Read(D1009Run(6, "HILLS").Frame(990));
  EXPECT_EQ(run.run.programType, 6);
  EXPECT_EQ(run.run.multisport, 2);
  EXPECT_EQ(run.run.trackIndex, 4);
  ASSERT_TRUE(run.run.quickWorkout.IsSet());
  EXPECT_EQ(run.run.quickWorkout.Get().distance, 3000.0f);
  ASSERT_TRUE(run.run.workout.IsSet());
  EXPECT_EQ(run.run.workout.Get().name, "HILLS");

  // Reading into the same record shows that the workout of the first read is cleared and not
  // carried over.
  run.Read(D1009Run(6, "").Frame(990));
  EXPECT_TRUE(run.run.quickWorkout.IsSet());
  EXPECT_FALSE(run.run.workout.IsSet());
}
