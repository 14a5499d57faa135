/*
 * Collects facts about the system and the installed products and words them as the texts of an
 * error record. System facts come through ReadSystemFacts, which asks a replaceable source or else
 * reads the system anew on each call, so two texts may rest on two readings. A fact that cannot be
 * read keeps its default and the text is still built. Product texts come from the product
 * directory or from a product passed in, and the version is held as a whole number of hundredths.
 */
#include "errlog/ERR_SystemTexts.h"

#include <cwchar>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "glo/GLO_Char.h"
#include "glo/GLO_StringConv.h"
#include "tdb/TDB_Exception.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductDir.h"
#include "fil/FIL_FileError.h"
#include "win/WIN_Locale.h"
#include "win/WIN_Path.h"

namespace err {

namespace {

// Small system files only; a bound keeps a strange /proc from costing much.
std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buffer[4096];
  // The size is tested before each block, so reading stops after at most 256 full blocks of 4096
  // bytes, which is 1 MiB.
  while (in && text.size() < (1u << 20)) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and fails the stream, but its bytes still count; gcount
    // tells how many there are.
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

std::wstring Widen(const std::string& text) {
  try {
    return glo::FromUtf8(text);
  } catch (...) {
    std::wstring wide;
    for (unsigned char c : text) wide += c < 0x80 ? wchar_t(c) : L'?';
    return wide;
  }
}

SystemFacts_t SystemsOwnFacts() {
  SystemFacts_t facts;
  std::string osRelease = ReadSmallFile("/etc/os-release");
  if (osRelease.empty()) osRelease = ReadSmallFile("/usr/lib/os-release");
  facts.distribution = DistributionName(osRelease);
  utsname names{};
  if (uname(&names) == 0) {
    facts.kernelRelease = Widen(names.release);
    facts.machine = Widen(names.machine);
  }
  facts.is64Bit = sizeof(void*) == 8;
  ParseCpuInfo(ReadSmallFile("/proc/cpuinfo"), facts);
  // Must follow ParseCpuInfo, which sets the count from the listed processors. The number online
  // replaces it when the system gives one, otherwise the listed count stays.
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) facts.processors = static_cast<unsigned>(online);
  struct sysinfo info {};
  // totalram counts units of mem_unit bytes; widening it first keeps the product from overflowing
  // where long has 32 bits.
  if (sysinfo(&info) == 0) facts.totalMemoryBytes = static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
  return facts;
}

// Atomic, so the source can be exchanged while another thread builds a report; null means the
// system's own facts.
std::atomic<SystemFactsSource_t> g_factsSource{nullptr};

std::string Unquote(std::string value) {
  while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
  // Strips one pair of equal quotes: "Linux" in quotes loses both, while a lone quote stays
  // because two characters are required.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

unsigned NumberAfterColon(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return 0;
  unsigned long value = 0;
  std::istringstream in(line.substr(colon + 1));
  in >> value;
  // A value without digits, or too large for the type, fails the stream and gives 0, the same as a
  // line without a colon.
  return in ? static_cast<unsigned>(value) : 0;
}

bool KeyIs(const std::string& line, const char* key) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  std::string name = line.substr(0, colon);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  // The whole key is compared, so "model name" is not taken for "model".
  return name == key;
}

}  // namespace

// Hands back the source used before, so that a caller can restore it.
SystemFactsSource_t SetSystemFactsSource(SystemFactsSource_t source) { return g_factsSource.exchange(source); }

SystemFacts_t ReadSystemFacts() {
  // Loaded once, so the test for null and the call see the same pointer even if another thread
  // exchanges it in between.
  const SystemFactsSource_t source = g_factsSource.load();
  return source ? source() : SystemsOwnFacts();
}

std::wstring DistributionName(const std::string& osRelease) {
  std::string pretty, name;
  std::istringstream in(osRelease);
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 matches only at the start of the line, so
    // "VERSION_CODENAME=" is not read as "NAME=". The 12 is the length of "PRETTY_NAME=".
    if (line.rfind("PRETTY_NAME=", 0) == 0) pretty = Unquote(line.substr(12));
    else if (line.rfind("NAME=", 0) == 0) name = Unquote(line.substr(5));
  }
  if (!pretty.empty()) return Widen(pretty);
  if (!name.empty()) return Widen(name);
  return L"Linux";
}

void ParseCpuInfo(const std::string& cpuInfo, SystemFacts_t& facts) {
  std::istringstream in(cpuInfo);
  std::string line;
  unsigned processors = 0;
  bool first = true;
  while (std::getline(in, line)) {
    if (KeyIs(line, "processor")) {
      // The second "processor" line ends the first block. Level, model and stepping therefore
      // describe the first processor, while the count goes on to the end.
      if (++processors > 1) first = false;
    } else if (first && KeyIs(line, "cpu family")) {
      facts.processorLevel = NumberAfterColon(line);
    } else if (first && KeyIs(line, "model")) {
      facts.model = NumberAfterColon(line) & 0xFF;
    } else if (first && KeyIs(line, "stepping")) {
      facts.stepping = NumberAfterColon(line) & 0xFF;
    }
  }
  facts.processors = processors;
}

std::wstring GetOperatingSystemText() {
  const SystemFacts_t facts = ReadSystemFacts();
  std::wstring text = facts.distribution + L", Linux " + facts.kernelRelease;
  if (facts.is64Bit) text += L" (64-bit)";
  return text;
}

std::wstring GetProcessorText() {
  const SystemFacts_t facts = ReadSystemFacts();
  std::wostringstream out;
  // Besides "x86_64", a name of four characters such as "i386" or "i686" is recognised, whatever
  // its second character. Another machine, "aarch64" for one, is called unknown but still gets its
  // counts.
  if (facts.machine == L"x86_64")
    out << L"x64, Processor Level: " << facts.processorLevel;
  else if (facts.machine.size() == 4 && facts.machine[0] == L'i' && facts.machine.substr(2) == L"86")
    out << L"x86, Processor Level: " << facts.processorLevel;
  else
    out << L"Unknown Processor type";
  out << L", Processors:" << facts.processors << L", Model: " << facts.model << L" Stepping: " << facts.stepping;
  return out.str();
}

std::uint32_t GetTotalPhysicalMemoryKb() {
  // Shifting by 10 divides by 1024: 8 GiB, or 8589934592 bytes, gives 8388608. The 32-bit result
  // holds sizes below 4 TiB.
  return static_cast<std::uint32_t>(ReadSystemFacts().totalMemoryBytes >> 10);
}

std::wstring GetInstalledProductsText() {
  try {
    std::wstring text;
    const tdb::ProductDir_t& directory = tdb::ProductDir_t::Instance();
    for (const tdb::Product_t& product : directory) {
      // The directory may hold the empty placeholder product, which is known by its id and not
      // listed.
      if (product.GetId() == tdb::Product_t::GetEmpty().GetId()) continue;
      text += GetProductText(product);
    }
    // These two exceptions are answers for the record and become fixed words. Others go on to the
    // caller; in a fatal report they end in the plain dialog.
    return text;
  } catch (const tdb::NoProductsInstalled_t&) {
    return L"None";
  } catch (const fil::FileNotFound_t&) {
    return L"None specified by application";
  }
}

std::wstring GetProductText(const tdb::Product_t& product) {
  std::wostringstream out;
  out << L"Name: " << product.GetName();
  for (const tdb::Copyright_t::Entry_t& entry : product.GetCopyright().entries) {
    std::wstring upper = entry.text;
    for (wchar_t& c : upper) c = std::toupper(c, std::locale());
    if (upper.find(L"KORVEX") != std::wstring::npos) {
      out << L" (KRVX)";
      break;
    }
  }
  out << L"\nId: " << product.GetId();
  out << L"\nVersion: " << product.GetVersion() / 100 << L"." << product.GetVersion() % 100;
  out << L"\nType: " << (product.IsCardProduct() ? L"Card\n" : L"Standard\n");
  return out.str();
}

std::wstring DescribeProduct(const std::wstring& name, unsigned version, const std::wstring& dataPath) {
  const unsigned v = version & 0xFFFF;
  wchar_t number[16];
  // Two digits keep the zero of the hundredths: 205 gives "2.05". With the version cut to 16 bits
  // the longest text is "655.35", well within the buffer.
  std::swprintf(number, sizeof number / sizeof number[0], L"%u.%02u", v / 100, v % 100);
  return L"\nActive Map Product: " + name + L"\nVersion: " + number + L"\nData Path: " + dataPath + L"\n\n";
}

std::wstring GetActiveProductText(const tdb::Product_t& product) {
  return DescribeProduct(product.GetName(), product.GetVersion(), product.GetDataPath());
}

std::wstring GetProductVersionText(const tdb::Product_t& product) {
  std::wostringstream out;
  // Fixed notation with two places keeps closing zeros: 300 gives "3.00" and not "3".
  out << std::fixed << std::setprecision(2) << product.GetVersion() / 100.0;
  return out.str();
}

std::wstring GetSourceFileName(const std::string& sourcePath) {
  // Drive and folder are dropped and only the file's own name is kept, in upper case by the rules
  // of the user's locale.
  const win::SplitPath_t split(glo::ToWideString(sourcePath, win::GetAnsiCodePage()));
  const unsigned locale = win::GetUserLocale();
  return glo::ToUpper(split.GetFileName(), locale) + glo::ToUpper(split.GetExtension(), locale);
}

}  // namespace err
