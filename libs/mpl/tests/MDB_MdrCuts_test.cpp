// Directory indexes cut short at every length, and with every byte of their
// header changed, read through every reader: each read stays inside the
// file (the sanitizer pass checks it) and ends in a status.

#include <gtest/gtest.h>

#include "mpl/tests/MdrExercise.h"
#include "mpl/tests/MdrFixture.h"

namespace {

using mpltest::OpenDirectory;

TEST(MdrCuts, EveryShorterFileReadsWithinBounds) {
  for (mapkit::Mdr m : {mpltest::RichFamily(), mpltest::CompressedFamily(), mpltest::PackedListFamily({1, 2, 3}, {4})}) {
    // Without the blocks that lie at the end of the file, the cut files open.
    m.common.headerLength = 704;
    m.survey.reset();
    const mapkit::Bytes whole = mapkit::WriteMdr(m);
    std::size_t opened = 0;
    for (std::size_t length = 0; length < whole.size(); ++length) {
      OpenDirectory dir(7);
      if (dir.OpenBytes(whole.substr(0, length)) != MDB_OK) continue;
      ++opened;
      mpltest::ExerciseDirectory(dir.get());
    }
    EXPECT_GT(opened, 100u);
  }
}

TEST(MdrCuts, ChangedHeaderBytesReadWithinBounds) {
  const mapkit::Bytes whole = mapkit::WriteMdr(mpltest::RichFamily());
  for (std::size_t at = 14; at < 708; ++at)
    for (std::uint8_t value : {0x00, 0x01, 0x7F, 0xFF}) {
      mapkit::Bytes bytes = whole;
      bytes[at] = static_cast<char>(value);
      OpenDirectory dir;
      if (dir.OpenBytes(bytes) == MDB_OK) mpltest::ExerciseDirectory(dir.get());
    }
}

}  // namespace
