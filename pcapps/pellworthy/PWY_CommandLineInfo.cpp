#include "PWY_CommandLineInfo.h"

#include <cctype>
#include <limits>

#include "glo/GLO_StringConv.h"

namespace app {

namespace {

bool SameText(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

// The value after a prefix compared without regard to case ("rgn=", "chk=",
// "path="); false when the text does not begin with it.
bool TakePrefix(const std::string& text, const char* prefix, std::string& rest) {
  const std::string prefixText(prefix);
  if (text.size() < prefixText.size() || !SameText(text.substr(0, prefixText.size()), prefix)) return false;
  rest = text.substr(prefixText.size());
  return true;
}

std::uint64_t ParseNumber(const std::string& text, std::uint64_t most, const char* sourceFile, unsigned line) {
  const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::size_t at = hex ? 2 : 0;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  // Digits beyond the type's range are refused, never wrapped.
  for (; at < text.size(); ++at, ++digits) {
    const int c = static_cast<unsigned char>(text[at]);
    int digit = -1;
    if (std::isdigit(c)) digit = c - '0';
    else if (hex && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    if (value > most) throw glo::BadNumberFormat_t(sourceFile, line, glo::FromUtf8(text));
  }
  if (digits == 0) throw glo::BadNumberFormat_t(sourceFile, line, glo::FromUtf8(text));
  return value;
}

}  // namespace

std::uint16_t ParseNumber16(const std::string& text, const char* sourceFile, unsigned line) {
  return static_cast<std::uint16_t>(ParseNumber(text, std::numeric_limits<std::uint16_t>::max(), sourceFile, line));
}

std::uint32_t ParseNumber32(const std::string& text, const char* sourceFile, unsigned line) {
  return static_cast<std::uint32_t>(ParseNumber(text, std::numeric_limits<std::uint32_t>::max(), sourceFile, line));
}

void CommandLineInfo_t::ParseArguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i] != nullptr ? argv[i] : "");
  ParseArguments(arguments);
}

void CommandLineInfo_t::ParseArguments(const std::vector<std::string>& arguments) {
  for (const std::string& parameter : arguments) {
    const bool isSwitch = !parameter.empty() && (parameter[0] == '-' ||
                                                 (parameter[0] == '/' && parameter.find('/', 1) == std::string::npos));
    ParseParam(isSwitch ? parameter.substr(1) : parameter, isSwitch);
  }
}

void CommandLineInfo_t::ParseParam(const std::string& parameter, bool isSwitch) {
  try {
    if (isSwitch)
      ParseSwitch(parameter);
    else
      ParseValue(parameter);
  } catch (const glo::BadNumberFormat_t&) {
    throw ParseError_t(__FILE__, __LINE__);
  }
}

void CommandLineInfo_t::ParseSwitch(const std::string& name) {
  if (m_pending != Pending_t::kNone) throw ParseError_t(__FILE__, __LINE__);
  if (SameText(name, "i")) {
    iFlag = true;
  } else if (SameText(name, "k")) {
    kFlag = true;
  } else if (SameText(name, "Help") || SameText(name, "h") || SameText(name, "?")) {
    help = true;
  } else if (SameText(name, "Autorun")) {
    m_pending = Pending_t::kAutorun;
  } else if (SameText(name, "checksum_check")) {
    m_pending = Pending_t::kChecksum;
  } else if (SameText(name, "Sacrifice_maps")) {
    m_pending = Pending_t::kSacrificeMaps;
  } else if (SameText(name, "Offline")) {
    offline = true;
    m_pending = Pending_t::kOffline;
  } else if (SameText(name, "Upload_file")) {
    m_pending = Pending_t::kUploadFile;
  } else if (SameText(name, "debug")) {
    debug = true;
  } else {
    throw ParseError_t(__FILE__, __LINE__);
  }
}

void CommandLineInfo_t::ParseValue(const std::string& value) {
  std::string rest;
  switch (m_pending) {
    case Pending_t::kNone:
      if (value == "?") {
        help = true;
        return;
      }
      if (!fileArgument.empty()) throw ParseError_t(__FILE__, __LINE__);
      fileArgument = value;
      return;
    case Pending_t::kAutorun:
      if (SameText(value, "Serial"))
        autoRun.Set(AutoRunMode_t::kSerial);
      else if (SameText(value, "USB"))
        autoRun.Set(AutoRunMode_t::kUsb);
      else
        throw ParseError_t(__FILE__, __LINE__);
      m_pending = Pending_t::kNone;
      return;
    case Pending_t::kChecksum:
      if (TakePrefix(value, "rgn=", rest)) {
        m_pendingRegion.Set(ParseNumber16(rest, __FILE__, __LINE__));
        return;
      }
      if (TakePrefix(value, "chk=", rest)) {
        const std::uint32_t checksum = ParseNumber32(rest, __FILE__, __LINE__);
        if (!m_pendingRegion.IsSet()) throw ParseError_t(__FILE__, __LINE__);
        checksums[m_pendingRegion.Get()] = checksum;
        m_pendingRegion.Reset();
        m_pending = Pending_t::kNone;
        return;
      }
      throw ParseError_t(__FILE__, __LINE__);
    case Pending_t::kSacrificeMaps:
      if (!TakePrefix(value, "rgn=", rest)) throw ParseError_t(__FILE__, __LINE__);
      mapsRegion.Set(ParseNumber16(rest, __FILE__, __LINE__));
      m_pending = Pending_t::kNone;
      return;
    case Pending_t::kOffline:
      if (!TakePrefix(value, "path=", rest)) throw ParseError_t(__FILE__, __LINE__);
      offlinePath.Set(rest);
      m_pending = Pending_t::kNone;
      return;
    case Pending_t::kUploadFile:
      if (TakePrefix(value, "rgn=", rest)) {
        const std::uint16_t region = ParseNumber16(rest, __FILE__, __LINE__);
        if (region != 10 && region != 49 && region != 77) throw ParseError_t(__FILE__, __LINE__);
        uploadRegion.Set(region);
      } else if (TakePrefix(value, "path=", rest)) {
        uploadPath.Set(rest);
      } else {
        throw ParseError_t(__FILE__, __LINE__);
      }
      if (uploadRegion.IsSet() && uploadPath.IsSet()) m_pending = Pending_t::kNone;
      return;
  }
}

}  // namespace app
