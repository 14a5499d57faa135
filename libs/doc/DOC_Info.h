#pragma once
// The header of a document stream (".vdb", ".vdt", clipboard entries):
//
//   4 bytes  magic "VdRc"
//   2 bytes  data version (100, 101 or 102)
//   record 'D' (u32 length 2, type byte): the format version, 2 bytes
//   record 'A' (u32 length, type byte): build version (2 bytes), builder,
//            build date and build time as zero-terminated texts
//   only above data version 100: the application name, a zero-terminated
//            text that is not framed as a record
//
// Numbers are little-endian; the header's texts are US-ASCII (or the
// nearest code page the system converts, see GetHeaderCodePage).

#include <cstdint>
#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace doc {

// The build of the program that wrote a stream.
struct AppBuildInfo_t {
  // Major version x 100 + minor version.
  std::uint16_t version = 0;
  std::wstring builder;
  // The compiler's forms: "Oct 14 2010" and "08:33:45".
  std::wstring date;
  std::wstring time;

  bool operator==(const AppBuildInfo_t&) const = default;
};

struct AppName_t {
  std::wstring name;

  bool operator==(const AppName_t&) const = default;
};

class Info_t {
 public:
  // The four bytes "VdRc" read as a little-endian number.
  static constexpr std::uint32_t kMagic = 0x63526456;
  static constexpr std::uint8_t kDataVersionRecord = 'D';
  static constexpr std::uint8_t kBuildRecord = 'A';
  // From this data version on the header ends with the application name.
  static constexpr std::uint16_t kFirstDataVersionWithName = 101;

  // What a reader starts from: magic 0, format version 0, an empty build,
  // no application name, data version 102.
  Info_t() = default;
  Info_t(std::uint32_t magic, std::uint16_t formatVersion, const AppBuildInfo_t& buildInfo,
         const glo::Optional_t<AppName_t>& appName, std::uint16_t dataVersion)
      : magic(magic), formatVersion(formatVersion), buildInfo(buildInfo), appName(appName), dataVersion(dataVersion) {}

  bool operator==(const Info_t&) const = default;

  // Writes the header. Above data version 100 the application name must be
  // present (glo::Assert_t, DOC_Info line 92); the stream keeps the header's
  // code page afterwards.
  static bin::ostream& Write(bin::ostream& out, const Info_t& info);
  // Reads a header into target, which changes only when the whole header was
  // read; a failed stream is not read at all. A short header leaves the
  // stream failed. A record of another type in the place of 'D' or 'A'
  // raises InvalidRecordTypeException_t. The stream is left at the first
  // record after the header.
  static bin::istream& Read(bin::istream& in, Info_t& target);
  // The same into a header that starts from the defaults (magic 0 when the
  // header could not be read).
  static Info_t Read(bin::istream& in);

  std::uint32_t magic = 0;
  std::uint16_t formatVersion = 0;
  AppBuildInfo_t buildInfo;
  glo::Optional_t<AppName_t> appName;
  std::uint16_t dataVersion = 102;
};

// The code page of the header's texts: US-ASCII (20127) where it is
// converted, else 1252, else the user's ANSI code page.
unsigned GetHeaderCodePage();

// A header record of the wrong type. The message is
// "Encountered an invalid record type. \nEncountered Type: <T>\nExpected
// Type: <E>\n<message>", where T is the type as a character when the user's
// locale does not class it as a control character only, else "Control
// Character hex value = " and the byte as a signed number in lower-case
// hexadecimal (0x80 gives ffffff80).
class InvalidRecordTypeException_t : public glo::Exception_t {
 public:
  InvalidRecordTypeException_t(const char* sourceFile, unsigned line, std::uint8_t encountered, std::uint8_t expected,
                               const std::wstring& message);

  std::uint8_t GetEncounteredType() const { return m_encountered; }
  std::uint8_t GetExpectedType() const { return m_expected; }

 private:
  std::uint8_t m_encountered;
  std::uint8_t m_expected;
};

}  // namespace doc
