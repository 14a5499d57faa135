/*
 * Checks a maneuver packed into one byte: the low five bits hold the kind, and the upper three
 * hold details whose meaning depends on that kind. FromByte takes the byte as it is, while
 * construction from a bare kind and the detail accessors check the kind and throw glo::Assert_t.
 * Read and Write take the document's format number, and the byte is in the stream from 110 on.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "bin/BIN_memstream.h"
#include "glo/GLO_Exception.h"
#include "mpl/MPL_Maneuver.h"

namespace {

TEST(Maneuver, KindAndDetailBitsOfTheByte) {
  // 0x36 is 22 + 0x20: kind 22 with bit 5 set.
  const mpl::Maneuver_t start = mpl::Maneuver_t::FromByte(0x36);
  EXPECT_EQ(mpl::GetFeatureKind(0x36), 22);
  EXPECT_EQ(start.GetKind(), 22);
  EXPECT_TRUE(start.NameFromNextNode());

  // The turn count sits in the top two bits, whereas the crossing type below starts at bit 5.
  const mpl::Maneuver_t fourthRight = mpl::Maneuver_t::FromByte(15 | 3 << 6);
  EXPECT_TRUE(fourthRight.HasTurnCount());
  EXPECT_EQ(fourthRight.GetTurnCount(), 3);

  const mpl::Maneuver_t leftExit = mpl::Maneuver_t::FromByte(10 | 0x40 | 0x80);
  EXPECT_TRUE(leftExit.IsLeft());
  EXPECT_TRUE(leftExit.IsExitRamp());
  EXPECT_EQ(mpl::Maneuver_t::FromByte(21 | 3 << 5).GetCrossingType(), 3);
  EXPECT_TRUE(mpl::Maneuver_t::FromByte(17 | 0x40).IsExit());
}

TEST(Maneuver, AccessorsOfAnotherKindAndBareKindsThatNeedDetailBitsFailTheirChecks) {
  for (const std::uint8_t kind : {10, 15, 16, 18, 19, 20, 21}) {
    SCOPED_TRACE(kind);
    EXPECT_THROW(mpl::Maneuver_t{kind}, glo::Assert_t);
  }
  EXPECT_EQ(mpl::Maneuver_t{25}.GetByte(), 25);
  // FromByte lets the bare kind 20 through, which the constructor above refuses; the accessor then
  // fails on the kind.
  const mpl::Maneuver_t crossing = mpl::Maneuver_t::FromByte(20);
  EXPECT_THROW(crossing.NameFromNextNode(), glo::Assert_t);
  EXPECT_THROW(mpl::Maneuver_t{8}.GetCrossingType(), glo::Assert_t);
  EXPECT_THROW(mpl::Maneuver_t{8}.GetTurnCount(), glo::Assert_t);
  EXPECT_THROW(mpl::Maneuver_t{8}.IsLeft(), glo::Assert_t);
  EXPECT_THROW(mpl::Maneuver_t{8}.IsExitRamp(), glo::Assert_t);
  EXPECT_THROW(mpl::Maneuver_t{8}.IsExit(), glo::Assert_t);
}

TEST(Maneuver, DocumentsBeforeFormat110NeitherStoreNorReadTheByte) {
  std::uint8_t buffer[4] = {0x59, 0x77, 0, 0};
  bin::imemstream in(buffer, sizeof buffer);
  mpl::Maneuver_t m = mpl::Maneuver_t::FromByte(8);
  // Format 109 sets the value to 0 and consumes nothing, so the next read still gets the first
  // byte, 0x59.
  m.Read(in, 109);
  EXPECT_EQ(m.GetByte(), 0);
  m.Read(in, 110);
  EXPECT_EQ(m.GetByte(), 0x59);

  std::uint8_t out[4] = {};
  bin::omemstream os(out, sizeof out);
  // Writes nothing, which is why 0x37 lands in out[0].
  mpl::Maneuver_t::FromByte(0x36).Write(os, 109);
  mpl::Maneuver_t::FromByte(0x37).Write(os, 110);
  EXPECT_EQ(out[0], 0x37);
  EXPECT_EQ(out[1], 0);
}

TEST(Maneuver, AFailedReadKeepsTheOldValue) {
  std::uint8_t buffer[1] = {0x11};
  // The stream has length 0 despite the byte in the buffer, so the read fails and 8 stays, unlike
  // format 109, which resets to 0.
  bin::imemstream in(buffer, 0);
  mpl::Maneuver_t m = mpl::Maneuver_t::FromByte(8);
  m.Read(in, 110);
  EXPECT_EQ(m.GetByte(), 8);
}

}  // namespace
