/*
 * Checks that a memory file grows on writing and follows the position rules of a disk file, in one
 * sequence where each step starts from the position the last one left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fil/FIL_FileError.h"
#include "fil/FIL_MemoryFile.h"

namespace {

TEST(MemoryFile, WritesGrowAndPositionsFollowFileRules) {
  fil::MemoryFile_t file;
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  file.Write(abc, 3);
  EXPECT_EQ(file.GetSize(), 3u);
  EXPECT_EQ(file.Tell(), 3u);
  file.Seek(1);
  const std::uint8_t xy[] = {'x', 'y', 'z'};
  // Replaces b and c and adds z behind them, so the size goes from 3 to 4.
  file.Write(xy, 3);
  EXPECT_EQ(file.GetBytes(), (std::vector<std::uint8_t>{'a', 'x', 'y', 'z'}));

  std::uint8_t buffer[8] = {};
  EXPECT_EQ(file.ReadAt(2, buffer, 8), 2u);  // a short read answers what it read
  EXPECT_EQ(buffer[0], 'y');
  EXPECT_EQ(file.Tell(), 4u);
  EXPECT_EQ(file.Read(buffer, 1), 0u);

  EXPECT_EQ(file.Seek(4), 4u);  // the end itself is a position
  EXPECT_THROW(file.Seek(5), fil::BadFilePosition_t);
  EXPECT_EQ(file.Tell(), 4u);
  EXPECT_EQ(file.Skip(-4), 0u);
  EXPECT_THROW(file.Skip(-1), fil::FileError_t);
  EXPECT_THROW(file.Skip(5), fil::FileError_t);

  const std::uint8_t* data = nullptr;
  std::uint32_t before = 0;
  file.Seek(1);
  // Three of the four bytes follow position 1, and before is 1 + 1.
  EXPECT_EQ(file.Map(data, &before), 3u);
  EXPECT_EQ(data[0], 'x');
  EXPECT_EQ(before, 2u);

  glo::SmartPtr_t<fil::FileIntf_t> clone;
  file.Clone(clone);
  // Map did not move the position, so this overwrites the x at 1 in the original only.
  file.Write(abc, 1);
  EXPECT_EQ(clone->GetSize(), 4u);
  EXPECT_EQ(clone->ReadAt(1, buffer, 1), 1u);
  EXPECT_EQ(buffer[0], 'x');  // the clone kept the bytes it was made from
}

}  // namespace
