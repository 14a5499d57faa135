// The protocol switch a serial unit gets before it is described.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "PWY_UnitProbe.h"

namespace {

TEST(UnitProbe, EveryRateInOrderGetsTheSwitchAndRatesThatFailAreSkipped) {
  std::vector<std::uint32_t> rates;
  std::vector<std::string> written;
  app::SendProtocolSwitch([&](std::uint32_t rate, const std::string& bytes) {
    rates.push_back(rate);
    // The port cannot be opened at these rates.
    if (rate == 9600 || rate == 600) throw std::runtime_error("cannot open");
    written.push_back(bytes);
  });
  EXPECT_EQ(rates, (std::vector<std::uint32_t>{4800, 9600, 2400, 19200, 1200, 38400, 600, 300}));
  ASSERT_EQ(written.size(), 6u);
  for (const std::string& bytes : written) EXPECT_EQ(bytes, std::string("$PKRVO,,G\r\n", 11));
}

TEST(UnitProbe, APortThatCannotBeOpenedAtAllIsNoFailure) {
  EXPECT_NO_THROW(app::SendProtocolSwitch("/nonexistent/ttyUnit"));
}

}  // namespace
