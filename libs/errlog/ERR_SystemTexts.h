#pragma once
// The texts that describe the computer and the installed map products in
// error reports.

#include <cstdint>
#include <string>

namespace tdb {
class Product_t;
}

namespace err {

// What the machine says about itself. Read from the system by default; tests
// install their own facts.
struct SystemFacts_t {
  std::wstring distribution;  // PRETTY_NAME of os-release, else NAME, else "Linux"
  std::wstring kernelRelease;  // uname's release
  bool is64Bit = false;        // the program's own build
  std::wstring machine;        // uname's machine ("x86_64", "i686", "aarch64")
  unsigned processorLevel = 0;  // cpuinfo "cpu family"
  unsigned processors = 0;
  unsigned model = 0;     // cpuinfo "model", its low byte
  unsigned stepping = 0;  // cpuinfo "stepping", its low byte
  std::uint64_t totalMemoryBytes = 0;
};

using SystemFactsSource_t = SystemFacts_t (*)();
// Null restores the system's own facts; returns the source replaced.
SystemFactsSource_t SetSystemFactsSource(SystemFactsSource_t source);
SystemFacts_t ReadSystemFacts();

// Parses an os-release text: PRETTY_NAME, else NAME, else "Linux".
std::wstring DistributionName(const std::string& osRelease);
// The first processor's family, model and stepping of a cpuinfo text, and
// the number of processors listed.
void ParseCpuInfo(const std::string& cpuInfo, SystemFacts_t& facts);

// "Debian GNU/Linux 13 (trixie), Linux 6.1.0 (64-bit)".
std::wstring GetOperatingSystemText();
// "x64, Processor Level: 6, Processors:8, Model: 23 Stepping: 10".
std::wstring GetProcessorText();
// Total physical memory in KiB, cut to 32 bits.
std::uint32_t GetTotalPhysicalMemoryKb();

// Every installed product but the empty one, or "None" when none is
// installed, "None specified by application" when the directory's file is
// missing.
std::wstring GetInstalledProductsText();
std::wstring GetProductText(const tdb::Product_t& product);
std::wstring GetActiveProductText(const tdb::Product_t& product);
// The description of a map product for the extra text of reports:
// "\nActive Map Product: " name "\nVersion: " version/100 with two places
// "\nData Path: " path "\n\n".
std::wstring DescribeProduct(const std::wstring& name, unsigned version, const std::wstring& dataPath);
// version / 100 with two places: 305 gives "3.05".
std::wstring GetProductVersionText(const tdb::Product_t& product);
// The upper-cased file name and extension of a source path.
std::wstring GetSourceFileName(const std::string& sourcePath);

}  // namespace err
