/*
 * Checks the wording of the system texts and the parsers that supply their numbers. The fixture
 * puts CurrentFacts in place of the real source of facts, so a test changes a field of g_facts and
 * the next text call shows the change. The parser tests need no fixture: they hand over literal
 * text, and one reads the running machine.
 */
#include "errlog/ERR_SystemTexts.h"

#include <gtest/gtest.h>

#include "ErrlogTestSupport.h"

namespace {

// Outside the fixture, because CurrentFacts is a plain function with no object to reach it
// through.
err::SystemFacts_t g_facts;
err::SystemFacts_t CurrentFacts() { return g_facts; }

struct FactsFixture_t : ::testing::Test {
  err::SystemFactsSource_t previous = nullptr;
  void SetUp() override {
    // Refilled for each test, so a field changed by an earlier one does not carry over.
    g_facts = errtest::FixedFacts();
    previous = err::SetSystemFactsSource(&CurrentFacts);
  }
  void TearDown() override { err::SetSystemFactsSource(previous); }
};

TEST_F(FactsFixture_t, OperatingSystemNamesDistributionKernelAndWordSize) {
  EXPECT_EQ(err::GetOperatingSystemText(), L"Debian GNU/Linux 13 (trixie), Linux 6.12.1-amd64 (64-bit)");
  g_facts.is64Bit = false;
  EXPECT_EQ(err::GetOperatingSystemText(), L"Debian GNU/Linux 13 (trixie), Linux 6.12.1-amd64");
}

TEST_F(FactsFixture_t, ProcessorTextByMachine) {
  const struct {
    const wchar_t* machine;
    const wchar_t* text;
  } cases[] = {
      {L"x86_64", L"x64, Processor Level: 6, Processors:8, Model: 23 Stepping: 10"},
      {L"i686", L"x86, Processor Level: 6, Processors:8, Model: 23 Stepping: 10"},
      {L"i386", L"x86, Processor Level: 6, Processors:8, Model: 23 Stepping: 10"},
      {L"aarch64", L"Unknown Processor type, Processors:8, Model: 23 Stepping: 10"},
      {L"", L"Unknown Processor type, Processors:8, Model: 23 Stepping: 10"},
  };
  // An unknown machine loses the level part but keeps the count, model and stepping.
  for (const auto& c : cases) {
    g_facts.machine = c.machine;
    EXPECT_EQ(err::GetProcessorText(), c.text);
  }
}

TEST_F(FactsFixture_t, MemoryIsKilobytesCutTo32Bits) {
  // 16 GiB is 2^34 bytes; divided by 1024 that is 2^24 KiB, the same as 16 << 20.
  g_facts.totalMemoryBytes = 16ull << 30;
  EXPECT_EQ(err::GetTotalPhysicalMemoryKb(), 16u << 20);
  g_facts.totalMemoryBytes = (1ull << 42) + (5ull << 10);  // 2^32 KiB and 5 more
  EXPECT_EQ(err::GetTotalPhysicalMemoryKb(), 5u);
}

TEST(SystemTextParsing, OsReleaseNamesThePrettyNameElseTheName) {
  EXPECT_EQ(err::DistributionName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 13 (trixie)\"\n"),
            L"Debian GNU/Linux 13 (trixie)");
  EXPECT_EQ(err::DistributionName("NAME=Fedora\nVERSION_ID=40\n"), L"Fedora");
  EXPECT_EQ(err::DistributionName(""), L"Linux");
  EXPECT_EQ(err::DistributionName("garbage without lines"), L"Linux");
}

TEST(SystemTextParsing, CpuInfoGivesTheFirstProcessorsNumbersAndTheCount) {
  // The second processor has other numbers (15, 2, 1), so a parser that lets the last block win
  // would fail. The "model name" line must not be taken for "model" either.
  const std::string text =
      "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 23\nmodel name\t: Core 2\n"
      "stepping\t: 10\n\nprocessor\t: 1\ncpu family\t: 15\nmodel\t\t: 2\nstepping\t: 1\n";
  err::SystemFacts_t facts;
  err::ParseCpuInfo(text, facts);
  EXPECT_EQ(facts.processorLevel, 6u);
  EXPECT_EQ(facts.model, 23u);
  EXPECT_EQ(facts.stepping, 10u);
  EXPECT_EQ(facts.processors, 2u);
  err::SystemFacts_t none;
  err::ParseCpuInfo("", none);
  EXPECT_EQ(none.processors, 0u);
}

TEST(SystemTextParsing, TheSystemsOwnFactsAreReadable) {
  // These are the facts of the machine running the test, so loose bounds are as much as can be
  // expected.
  const err::SystemFacts_t facts = err::ReadSystemFacts();
  EXPECT_FALSE(facts.kernelRelease.empty());
  EXPECT_GT(facts.processors, 0u);
  EXPECT_GT(facts.totalMemoryBytes, 0u);
}

TEST(SystemTextParsing, SourceFileNameDropsFoldersAndUpperCases) {
  EXPECT_EQ(err::GetSourceFileName("libs/x/application.cpp"), L"APPLICATION.CPP");
  EXPECT_EQ(err::GetSourceFileName("Main"), L"MAIN");
  EXPECT_EQ(err::GetSourceFileName(""), L"");
}

}  // namespace

TEST(ProductDescription, HasTheThreeLinesAndTheVersionInHundredths) {
  struct Case_t {
    unsigned version;
    const wchar_t* text;
  };
  // 305 splits into 3 and 05: the hundredths keep two digits, as the 0 case also shows.
  for (const Case_t& c : {Case_t{305, L"3.05"}, Case_t{1000, L"10.00"}, Case_t{0, L"0.00"}}) {
    EXPECT_EQ(err::DescribeProduct(L"Topo Land", c.version, L"/maps/topo"),
              std::wstring(L"\nActive Map Product: Topo Land\nVersion: ") + c.text + L"\nData Path: /maps/topo\n\n");
  }
}
