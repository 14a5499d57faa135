// The reader's header rule over the engine's open traffic state.

#include <gtest/gtest.h>

#include "TrfTestSupport.h"
#include "mapkit/MapKitRecords.h"
#include "trf/TRF_Reader.h"

namespace {

// Builds one file with a 55-byte header and one with 120 bytes, opens each through the engine and
// compares the fixed-size header with the file's bytes.
TEST(TrfReader, AShortHeaderReadsZerosAfterItsLengthAndALongOneIsCutTo73) {
  const auto dir = vdtest::MakeTempDir("trfheader");
  for (std::uint16_t length : {std::uint16_t{55}, std::uint16_t{120}}) {
    mapkit::Trf t;
    t.headerLength = length;
    t.word69 = 0x01020304;
    t.fields = {{57, 2, 0xBEEF}};
    const mapkit::Bytes bytes = mapkit::WriteTrf(t);
    trftest::OpenTraffic in(trftest::WriteSource(dir, bytes));
    ASSERT_EQ(in.status, 0) << length;
    trf::Header_t header;
    // The filler shows that ReadHeader sets every byte, including those past a short header.
    header.fill(0xEE);
    trf::ReadHeader(in.context, header);
    for (unsigned i = 0; i < trf::kHeaderSize; ++i) {
      const std::uint8_t expected = i < length ? static_cast<std::uint8_t>(bytes[i]) : 0;
      EXPECT_EQ(header[i], expected) << length << " at " << i;
    }
    // The four flag bytes lie beyond byte 55, so the short header yields 0.
    EXPECT_EQ(trf::HeaderValue(header, trf::kHdrFlags, 4), length == 120 ? 0x01020304u : 0u);
  }
}

}  // namespace
