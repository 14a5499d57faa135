#pragma once
// Internals shared by the grids: the datum steps around every format and
// parse, the failures with user messages, the text reader that the parsers
// use and the bounds of grid-line requests.

#include <cstdint>
#include <sstream>
#include <string>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_RadianPosition.h"

namespace geo::impl {

// Format steps 1 and 2: the WGS 84 position in radians, shifted into the
// datum (the altitude shifted with it).
RadianPosition_t PositionInDatum(const Position_t& position, const Datum_t& datum);

// Parse steps 2 to 4: the text's altitude as height, shifted from the datum
// to WGS 84, made a position (glo::OutOfRange_t for a latitude beyond the
// poles or an angle that is not finite).
Position_t PositionFromDatum(RadianPosition_t position, const OptionalDouble_t& altitude, const Datum_t& datum);
// The same for a position read from text: coordinates that lie beyond a
// pole (the inverse series accept any easting and northing) fail as text,
// with glo::InvalidInput_t carrying message, not as a range failure that a
// caller reading user input would not expect.
Position_t PositionFromText(const RadianPosition_t& position, const OptionalDouble_t& altitude, const Datum_t& datum,
                            unsigned message);

// glo::InvalidInput_t carrying string resource id.
[[noreturn]] void ThrowInvalidInput(unsigned resourceId, const char* sourceFile, unsigned line);
// The same with the resource text's placeholder %1$@ filled with arg.
[[noreturn]] void ThrowInvalidInput(unsigned resourceId, const std::wstring& arg, const char* sourceFile,
                                    unsigned line);

// Reads the parts of a position text in the manner of a wide string stream
// in the classic locale: numbers stop at the first character that cannot
// continue them, words run to the next blank.
class TextReader_t {
 public:
  explicit TextReader_t(const std::wstring& text);

  // Whitespace is skipped first; false when nothing could be read.
  bool ReadInt(int& value);
  bool ReadDouble(double& value);
  bool ReadWord(std::wstring& word);
  // The next character after any whitespace, consumed; false at the end.
  bool ReadChar(wchar_t& c);
  // The next character after any whitespace, not consumed; L'\0' at the end.
  wchar_t PeekNonBlank();
  // Whether the end of the text has been reached (after any whitespace).
  bool AtEnd();

  // An easting or northing: a number that cannot be read fails with
  // message missing, one outside 0 to max with message outOfRange (the
  // grids' messages for negative values, which also serve for values that
  // no zone can hold).
  double ReadCoordinate(unsigned missing, unsigned outOfRange, double max);

 private:
  template <class T>
  bool Read(T& value);

  std::wistringstream m_stream;
};

// Reads a whole word as a number (optional sign, digits, optional point and
// exponent); false when the word is not exactly one number.
bool ReadNumber(const std::wstring& word, double& value);

// The number exchange of the dialogs' edits: a number written with up to 15
// significant digits, and a text read back as one finite number with blanks
// around it at most.
std::wstring FormatEditNumber(double value);
bool ReadEditNumber(const std::wstring& text, double& value);

// Grid-line requests: a spacing of 0 is refused, and so is a request that
// would give more lines than this (each is sampled and converted, so the
// bound keeps the work of one request bounded). glo::OutOfRange_t.
inline constexpr std::uint64_t kMaxGridLines = 20000;
void CheckGridLineSpacing(std::uint32_t spacing);
void CheckGridLineCount(std::uint64_t count);

// ASCII letters only: the grids' letters are A to Z.
inline bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
inline wchar_t ToAsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace geo::impl
