#pragma once
// The updater's command line, one parameter at a time as the parser hands
// them over (a switch without its "-" or "/"): a small state machine in
// which some switches take the parameters after them as values. A parameter
// it cannot place raises app::ParseError_t.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace app {

class ParseError_t : public glo::Exception_t {
 public:
  ParseError_t(const char* sourceFile, unsigned line) : glo::Exception_t(sourceFile, line) {}
};

class CommandLineInfo_t {
 public:
  enum class AutoRunMode_t { kUsb = 0, kSerial = 1 };

  void ParseParam(const std::string& parameter, bool isSwitch);
  // Every parameter after the program's name: "-" or "/" makes a switch,
  // except that "/" followed by a path with another "/" in it is a plain
  // parameter, since absolute paths begin with "/" here and no switch name
  // holds one.
  void ParseArguments(int argc, const char* const* argv);
  void ParseArguments(const std::vector<std::string>& arguments);

  bool help = false;
  std::string fileArgument;
  bool iFlag = false;
  bool kFlag = false;
  bool offline = false;
  bool debug = false;
  glo::Optional_t<AutoRunMode_t> autoRun;
  // Region → the checksum the unit must report for it.
  std::map<std::uint16_t, std::uint32_t> checksums;
  glo::Optional_t<std::uint16_t> mapsRegion;
  glo::Optional_t<std::string> offlinePath;
  glo::Optional_t<std::uint16_t> uploadRegion;
  glo::Optional_t<std::string> uploadPath;

 private:
  enum class Pending_t { kNone, kAutorun, kChecksum, kSacrificeMaps, kOffline, kUploadFile };
  void ParseSwitch(const std::string& name);
  void ParseValue(const std::string& value);

  Pending_t m_pending = Pending_t::kNone;
  glo::Optional_t<std::uint16_t> m_pendingRegion;
};

// "0x" or "0X" then hexadecimal digits, else decimal digits; digits
// followed by other characters give the digits' value. No digit, or a value
// beyond the type, raises glo::BadNumberFormat_t with the text.
std::uint16_t ParseNumber16(const std::string& text, const char* sourceFile, unsigned line);
std::uint32_t ParseNumber32(const std::string& text, const char* sourceFile, unsigned line);

}  // namespace app
