#include "ftx/FTX_Wire.h"

#include <cmath>
#include <limits>
#include <vector>

#include "glo/GLO_Exception.h"
#include "iok/IOK_UnitTime.h"
#include "iol/IOL_Exception.h"

namespace ftx {

OptionalPosition_t MakePosition(std::int32_t latitude, std::int32_t longitude, bool skipMarker) {
  if (skipMarker && latitude == kNoCoordinate && longitude == kNoCoordinate) return {};
  try {
    return geo::Position_t(latitude, longitude);
  } catch (const glo::OutOfRange_t&) {
    return {};
  }
}

void WritePosition(bin::ostream& out, const OptionalPosition_t& position) {
  if (position.IsSet())
    out << position.Get().GetLatitude() << position.Get().GetLongitude();
  else
    out << kNoCoordinate << kNoCoordinate;
}

glo::Optional_t<float> FromWireValue(float value) {
  if (value == kNoValue) return {};
  return value;
}

float ToWireValue(const glo::Optional_t<float>& value) { return value.IsSet() ? value.Get() : kNoValue; }

double FromHundredths(std::uint32_t count) { return static_cast<double>(count) * 0.01; }

std::uint32_t ToHundredths(double seconds) {
  // A count read as count x 0.01 can come back a hair below the count
  // (1058.85 x 100 = 105884.99999999999), and truncating that would write a
  // record back a hundredth shorter than it was read. Only such a hair is
  // taken as the count; a true fraction (12.345 s) still truncates.
  double product = seconds * 100.0;
  const double nearest = std::round(product);
  if (std::fabs(product - nearest) <= std::fabs(nearest) * 4.0 * std::numeric_limits<double>::epsilon()) product = nearest;
  const double hundredths = std::trunc(product);
  if (!(std::fabs(hundredths) < 9.0e18)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(hundredths));
}

std::string ReadFixedText(bin::istream& in, std::size_t width) {
  std::vector<char> bytes(width, '\0');
  in.ReadExact(bytes.data(), width);
  std::string text(bytes.data(), width);
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

void WriteFixedText(bin::ostream& out, const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width - 1);
  field.resize(width, '\0');
  out.write(field.data(), static_cast<std::uint32_t>(width));
}

glo::Optional_t<unsigned char> FromByte(std::uint8_t value) {
  if (value == 0) return {};
  return static_cast<unsigned char>(value);
}

std::uint8_t ToByte(const glo::Optional_t<unsigned char>& value) { return value.IsSet() ? value.Get() : 0; }

glo::Time_t ReadDeviceTime(std::uint32_t value, const iol::Frame_t& frame) {
  const glo::Optional_t<glo::Time_t> time = iok::UnitTime_t(value).GetTime();
  FailIf(!time.IsSet(), frame);
  return time.Get();
}

std::uint32_t WriteDeviceTime(const glo::Time_t& time) {
  // A time before the device epoch cannot be told to the unit.
  if (iok::UnitTime_t::IsBeforeEpoch(time)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  iok::UnitTime_t value;
  value.SetTime(time);
  return value.GetValue();
}

void CheckRead(const bin::istream& in, const iol::Frame_t& frame) { FailIf(!in.good(), frame); }

void FailIf(bool bad, const iol::Frame_t& frame) {
  if (bad) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
}

}  // namespace ftx
