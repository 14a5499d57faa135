/*
 * Supplies the steps that the grids share around their projections. Formatting starts with the
 * shift from WGS 84 into the datum, and parsing ends with the shift back. In between, TextReader_t
 * takes a text apart in the classic locale, and input errors leave as glo::InvalidInput_t with a
 * message for the user. The free functions at the end exchange numbers with edit fields and bound
 * grid-line requests.
 */
#include "geo/impl/GEO_GridSupport.h"

#include <cmath>
#include <cstdio>
#include <locale>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceString.h"

namespace geo::impl {

RadianPosition_t PositionInDatum(const Position_t& position, const Datum_t& datum) {
  RadianPosition_t r = RadianPosition_t::FromPosition(position);
  datum.FromWgs84(r);
  return r;
}

Position_t PositionFromDatum(RadianPosition_t position, const OptionalDouble_t& altitude, const Datum_t& datum) {
  // Set before the shift, so that ToWgs84 works on the height as well.
  position.height = altitude;
  datum.ToWgs84(position);
  return position.ToPosition();
}

Position_t PositionFromText(const RadianPosition_t& position, const OptionalDouble_t& altitude, const Datum_t& datum,
                            unsigned message) {
  try {
    // Only a range failure is turned into an input error; other exceptions pass through unchanged.
    return PositionFromDatum(position, altitude, datum);
  } catch (const glo::OutOfRange_t&) {
    ThrowInvalidInput(message, __FILE__, __LINE__);
  }
}

void ThrowInvalidInput(unsigned resourceId, const char* sourceFile, unsigned line) {
  throw glo::InvalidInput_t(resourceId, sourceFile, line);
}

void ThrowInvalidInput(unsigned resourceId, const std::wstring& arg, const char* sourceFile, unsigned line) {
  // The text is completed here, so this exception carries a finished message instead of a resource
  // id.
  const std::wstring text = win::ResourceString_t(resourceId, sourceFile, line).Format(arg, sourceFile, line);
  throw glo::InvalidInput_t(text, sourceFile, line);
}

TextReader_t::TextReader_t(const std::wstring& text) : m_stream(text) { m_stream.imbue(std::locale::classic()); }

template <class T>
bool TextReader_t::Read(T& value) {
  // Read into a local because a failed extraction can overwrite its target with 0; the caller's
  // value changes only on success. After a failure the stream stays failed, so later reads fail
  // too.
  T v{};
  if (!(m_stream >> v)) return false;
  value = std::move(v);
  return true;
}

bool TextReader_t::ReadInt(int& value) { return Read(value); }
bool TextReader_t::ReadDouble(double& value) { return Read(value); }
bool TextReader_t::ReadWord(std::wstring& word) { return Read(word); }
bool TextReader_t::ReadChar(wchar_t& c) { return Read(c); }

double TextReader_t::ReadCoordinate(unsigned missing, unsigned outOfRange, double max) {
  double value = 0.0;
  if (!ReadDouble(value)) ThrowInvalidInput(missing, __FILE__, __LINE__);
  if (!(value >= 0.0 && value <= max)) ThrowInvalidInput(outOfRange, __FILE__, __LINE__);
  return value;
}

wchar_t TextReader_t::PeekNonBlank() {
  m_stream >> std::ws;
  const auto c = m_stream.peek();
  return c == std::char_traits<wchar_t>::eof() ? L'\0' : static_cast<wchar_t>(c);
}

// PeekNonBlank also gives L'\0' for a null character in the text and after a read that failed
// before the end; eof() tells these from the real end.
bool TextReader_t::AtEnd() { return PeekNonBlank() == L'\0' && m_stream.eof(); }

bool ReadNumber(const std::wstring& word, double& value) {
  std::wistringstream in(word);
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (!(in >> v)) return false;
  // Even a trailing blank is refused: "12 " fails here but passes ReadEditNumber.
  if (in.peek() != std::char_traits<wchar_t>::eof()) return false;
  value = v;
  return true;
}

std::wstring FormatEditNumber(double value) {
  // Shifts are shown turned round, and a zero turned round must read 0.
  if (value == 0.0) value = 0.0;
  wchar_t buffer[64];
  // Fifteen digits show 0.1 as 0.1, where seventeen would give 0.10000000000000001. The longest
  // result is about 22 characters, well within the buffer.
  std::swprintf(buffer, 64, L"%.15g", value);
  return buffer;
}

bool ReadEditNumber(const std::wstring& text, double& value) {
  std::wistringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (!(in >> v)) return false;
  in >> std::ws;
  // Asks for the end of the text, not the stream's state, because skipping blanks when the number
  // already ran to the end may set the fail bit.
  if (!in.eof()) return false;
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

void CheckGridLineSpacing(std::uint32_t spacing) {
  if (spacing == 0) throw glo::OutOfRange_t(__FILE__, __LINE__);
}

void CheckGridLineCount(std::uint64_t count) {
  // Exactly kMaxGridLines still passes. The 64-bit count lets a caller hand over a large total
  // without it wrapping to a small one.
  if (count > kMaxGridLines) throw glo::OutOfRange_t(__FILE__, __LINE__);
}

}  // namespace geo::impl
