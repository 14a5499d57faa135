#pragma once
// What every fitness record shares on the wire: positions in semicircles
// with 0x7FFFFFFF twice for none, device times, 1.0e25 for a missing
// altitude or distance, totals in hundredths of a second and fixed-length
// texts that end in a NUL when written.

#include <cstdint>
#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "iol/IOL_Frame.h"

namespace ftx {

using OptionalPosition_t = glo::Optional_t<geo::Position_t>;

inline constexpr std::int32_t kNoCoordinate = 0x7FFFFFFF;
inline constexpr float kNoValue = 1.0e25f;

// A position from its two semicircle values. A latitude geo::Position_t
// refuses gives none; with skipMarker the pair 0x7FFFFFFF, 0x7FFFFFFF does
// not even try.
OptionalPosition_t MakePosition(std::int32_t latitude, std::int32_t longitude, bool skipMarker);
void WritePosition(bin::ostream& out, const OptionalPosition_t& position);

// None when the float is exactly the marker.
glo::Optional_t<float> FromWireValue(float value);
float ToWireValue(const glo::Optional_t<float>& value);

// Hundredths of a second, taken unsigned.
double FromHundredths(std::uint32_t count);
// Truncated toward zero, low 32 bits.
std::uint32_t ToHundredths(double seconds);

// A field of width bytes read whole: the bytes before the first NUL.
std::string ReadFixedText(bin::istream& in, std::size_t width);
// The first width - 1 bytes of the text, NUL-padded to the full width.
void WriteFixedText(bin::ostream& out, const std::string& text, std::size_t width);

// A present byte unless it is 0.
glo::Optional_t<unsigned char> FromByte(std::uint8_t value);
std::uint8_t ToByte(const glo::Optional_t<unsigned char>& value);

// The device time of a record, or iol::BadFrame_t of the frame for none.
glo::Time_t ReadDeviceTime(std::uint32_t value, const iol::Frame_t& frame);
std::uint32_t WriteDeviceTime(const glo::Time_t& time);

// Throws iol::BadFrame_t of the frame unless the stream read everything
// asked of it.
void CheckRead(const bin::istream& in, const iol::Frame_t& frame);
// Throws iol::BadFrame_t of the frame when the condition holds.
void FailIf(bool bad, const iol::Frame_t& frame);

}  // namespace ftx
