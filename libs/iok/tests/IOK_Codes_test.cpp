/*
 * Pins down three small value types of iok by their numbers: the two-byte symbol code, the
 * one-byte colour code and the 32-bit time count. Symbols and colours are checked in both
 * directions, from code to program value and back. Input from outside that has no meaning falls
 * back to a default or to no time in some cases and throws in others, and the tests fix which.
 */
#include <gtest/gtest.h>

#include <set>

#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "iok/IOK_Color110.h"
#include "iok/IOK_Smbl102.h"
#include "iok/IOK_UnitTime.h"

namespace {

TEST(Smbl102, TableCoversEverySymbolOnceWith313Codes) {
  std::set<std::uint16_t> codes;
  for (std::int32_t symbol = 0; symbol <= 563; ++symbol) {
    const bool valid = symbol <= 248 || symbol >= 500;
    const auto code = iok::Smbl102_t::FindCode(symbol);
    // Stops the test on a mismatch, so Get below is not reached on an unset code.
    ASSERT_EQ(code.IsSet(), valid) << symbol;
    if (!valid) continue;
    codes.insert(code.Get());
    EXPECT_EQ(iok::Smbl102_t(code.Get()).ToSymbol(), symbol);
  }
  // Symbols 0 to 248 and 500 to 563 make 249 + 64 = 313; a code shared by two symbols would leave
  // the set smaller.
  EXPECT_EQ(codes.size(), iok::Smbl102_t::kRowCount);
  unsigned rows = 0;
  // The counter is wider than 16 bits because a std::uint16_t would wrap at 0xFFFF and the loop
  // would not end.
  for (unsigned code = 0; code <= 0xFFFF; ++code) rows += iok::Smbl102_t::HasRow(static_cast<std::uint16_t>(code));
  EXPECT_EQ(rows, iok::Smbl102_t::kRowCount);
}

TEST(Smbl102, RunsMapAsListed) {
  struct Case_t {
    std::uint16_t code;
    std::int32_t symbol;
  };
  // Many pairs sit where the offset between code and symbol changes: 19 gives 19, but 21 gives 20
  // as code 20 has no row.
  const Case_t cases[] = {{0, 0},       {18, 18},     {19, 19},     {21, 20},     {37, 36},     {150, 37},
                          {179, 65},    {8195, 66},   {8255, 117},  {16384, 107}, {16402, 116}, {8262, 119},
                          {8277, 221},  {8280, 224},  {8282, 139},  {8284, 141},  {181, 150},   {193, 164},
                          {8331, 189},  {8340, 216},  {8353, 220},  {8354, 228},  {8364, 232},  {8380, 248},
                          {8382, 225},  {8384, 227},  {7680, 500},  {7743, 563}};
  for (const Case_t& c : cases) {
    EXPECT_EQ(iok::Smbl102_t(c.code).ToSymbol(), c.symbol) << c.code;
    EXPECT_EQ(iok::Smbl102_t::FromSymbol(c.symbol).GetCode(), c.code) << c.symbol;
  }
}

TEST(Smbl102, CodesWithoutRowBecomeWaypoint) {
  for (std::uint16_t code : {20, 38, 168, 8201, 8381, 65535}) {
    EXPECT_EQ(iok::Smbl102_t(code).GetCode(), 18) << code;
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)};
    bin::imemstream in(bytes, sizeof bytes);
    // Starts from a code other than 18, so the 18 expected below can only come from the read.
    iok::Smbl102_t symbol(8195);
    symbol.ReadFrom(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(symbol.GetCode(), 18) << code;
  }
}

TEST(Smbl102, ReadsAndWritesTwoBytesLittleEndian) {
  bin::stringstream stream;
  iok::Smbl102_t(8195).WriteTo(stream);
  EXPECT_EQ(stream.GetData(), (std::vector<std::uint8_t>{0x03, 0x20}));
  iok::Smbl102_t symbol;
  symbol.ReadFrom(stream);
  EXPECT_EQ(symbol.GetCode(), 8195);
  // A short stream changes nothing.
  const std::uint8_t one = 7;
  bin::imemstream in(&one, 1);
  symbol.ReadFrom(in);
  EXPECT_FALSE(in.good());
  EXPECT_EQ(symbol.GetCode(), 8195);
}

TEST(Smbl102, SymbolWithoutCodeIsAProgramFault) {
  // The nearest values outside both symbol ranges.
  for (std::int32_t symbol : {-1, 249, 499, 564}) {
    EXPECT_FALSE(iok::Smbl102_t::FindCode(symbol).IsSet());
    EXPECT_THROW(iok::Smbl102_t::FromSymbol(symbol), glo::Assert_t) << symbol;
  }
}

TEST(Color110, CodesAndColours) {
  for (int code = 0; code <= 16; ++code) {
    EXPECT_EQ(iok::Color110_t(static_cast<std::uint8_t>(code)).ToColor(), code + 1);
    EXPECT_EQ(iok::Color110_t::FromColor(code + 1).GetCode(), code);
  }
  // Colours are the code plus one, which leaves 0 free for code 255.
  EXPECT_EQ(iok::Color110_t(255).ToColor(), 0);
  for (std::int32_t color : {0, -1, 18, 1000}) EXPECT_EQ(iok::Color110_t::FromColor(color).GetCode(), 255);
  for (int code : {17, 100, 254}) EXPECT_THROW(iok::Color110_t(static_cast<std::uint8_t>(code)), glo::OutOfRange_t);
}

TEST(UnitTime, NoTimeValuesAndTheEpoch) {
  for (std::uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_FALSE(iok::UnitTime_t(value).GetTime().IsSet());
  EXPECT_EQ(iok::UnitTime_t(1).GetTime().Get(), glo::Time_t(1989, 12, 31, 0, 0, 1));
  // Beyond what glo::Time_t holds (2038): no time rather than a failure.
  EXPECT_FALSE(iok::UnitTime_t(0x7FFFFFFE).GetTime().IsSet());

  iok::UnitTime_t time;
  EXPECT_EQ(time.GetValue(), 0xFFFFFFFFu);
  // The epoch itself is accepted and stored as 0, a value GetTime reports as no time.
  time.SetTime(glo::Time_t(1989, 12, 31, 0, 0, 0));
  EXPECT_EQ(time.GetValue(), 0u);
  time.SetTime(glo::Time_t(2024, 2, 29, 12, 0, 0));
  // Unix seconds less those of 1989-12-31 00:00, giving 1078142400.
  EXPECT_EQ(time.GetValue(), 1709208000u - 631065600u);
  EXPECT_EQ(time.GetTime().Get(), glo::Time_t(2024, 2, 29, 12, 0, 0));
  EXPECT_THROW(time.SetTime(glo::Time_t(1989, 12, 30, 23, 59, 59)), glo::Assert_t);
  EXPECT_TRUE(iok::UnitTime_t::IsBeforeEpoch(glo::Time_t(1989, 12, 30, 23, 59, 59)));
}

}  // namespace
