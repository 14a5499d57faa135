/*
 * Turns positions into hemisphere-lettered text, reads such text back, and builds labelled
 * latitude and longitude grid lines for a box. LatLon_t does the shared work: it moves a position
 * into the datum, converts radians to degrees and calls the style's virtual methods for the
 * wording and the grid step. Parsing runs the other way, from text to signed degrees, through the
 * range checks and then out of the datum. The three styles differ only in their writer and in the
 * unit of their grid step. No object state is involved.
 */
#include "geo/GEO_LatLon.h"

#include <algorithm>
#include <cmath>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_Number.h"
#include "win/WIN_ResourceString.h"

namespace geo {
namespace {

const std::wstring kHemisphereLetters = L"NSEW";
const wchar_t* const kBlanks = L" \t";
const wchar_t* const kTrimmed = L" \r\n\t";

// Hemisphere letter of a signed angle; 0 takes the negative letter.
wchar_t Letter(double degrees, wchar_t positive, wchar_t negative) { return degrees > 0.0 ? positive : negative; }

// Fixed notation in the classic locale, with zeros in front up to the width
// (as a stream with fill '0' and that width writes it).
void AppendFixed(std::string& out, double value, int decimals, std::size_t width = 0) {
  const std::string text = glo::NumberText(value, true, decimals);
  // The width counts the decimal point as well: 5.25 with 3 decimals is "5.250", five characters,
  // and a width of 6 makes it "05.250".
  if (text.size() < width) out.append(width - text.size(), '0');
  out += text;
}

// The letters and numbers are ASCII: the text is made narrow (no heap for
// most) and widened once; exports write two for every point.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A single number needs no carry, so rounding is left to AppendFixed: N and 45.5 give "N45.50000".
std::wstring WriteDegrees(wchar_t letter, double magnitude) {
  std::string out(1, static_cast<char>(letter));
  AppendFixed(out, magnitude, 5);
  return Widen(out);
}

std::wstring WriteDegMins(wchar_t letter, double magnitude) {
  // Half a unit of the last minute digit first: the minutes round half up
  // and carry into the degrees, so they never read 60.000.
  const double v = magnitude + (1.0 / 1000.0) / 60.0 / 2.0;
  // For 12 degrees 59.9996 minutes the added half unit makes 60.0001 minutes, so the floor gives
  // 13 degrees and the minutes come out as "00.000".
  const double degrees = std::floor(v);
  // The minutes are cut to thousandths here, so AppendFixed has nothing left to round up.
  const double minutes = std::floor((v - degrees) * 60.0 * 1000.0) / 1000.0;
  std::string out(1, static_cast<char>(letter));
  AppendFixed(out, degrees, 0);
  out += ' ';
  AppendFixed(out, minutes, 3, 6);
  return Widen(out);
}

std::wstring WriteDMS(wchar_t letter, double magnitude) {
  // Half of the last digit, a tenth of a second, is added before the split, so a carry runs
  // through seconds, minutes and degrees: 12 59 59.97 becomes 60.02 seconds and is written "13 00
  // 00.0".
  const double v = magnitude + (1.0 / 10.0) / 60.0 / 60.0 / 2.0;
  const double degrees = std::floor(v);
  const double m = (v - degrees) * 60.0;
  const double minutes = std::floor(m);
  const double seconds = std::floor((m - minutes) * 60.0 * 10.0) / 10.0;
  std::string out(1, static_cast<char>(letter));
  AppendFixed(out, degrees, 0);
  out += ' ';
  AppendFixed(out, minutes, 0, 2);
  out += ' ';
  AppendFixed(out, seconds, 1, 4);
  return Widen(out);
}

std::wstring Trim(const std::wstring& text, const wchar_t* chars) {
  const std::size_t first = text.find_first_not_of(chars);
  // After this return at least one character is kept, so the search from the end below cannot
  // fail.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

// The next word of text from pos (blanks skipped); false at the end.
bool NextWord(const std::wstring& text, std::size_t& pos, std::wstring& word) {
  const std::size_t start = text.find_first_not_of(kBlanks, pos);
  if (start == std::wstring::npos) {
    // Moving pos to the end makes later calls return false too; word keeps its old value.
    pos = text.size();
    return false;
  }
  std::size_t end = text.find_first_of(kBlanks, start);
  if (end == std::wstring::npos) end = text.size();
  word = text.substr(start, end - start);
  pos = end;
  return true;
}

const std::wstring& DegreeSign() {
  static const std::wstring sign = win::ResourceString_t(5391, __FILE__, __LINE__).Get();
  return sign;
}


Position_t PositionFromDegrees(double latitude, double longitude, const PositionText_t& text, const Datum_t& datum) {
  // The angles are taken as lying in the given datum, and the altitude of the text travels with
  // them.
  return impl::PositionFromDatum(RadianPosition_t(latitude / kDegreesPerRadian, longitude / kDegreesPerRadian),
                                 text.altitude, datum);
}

// A grid-line end point given in the datum, as a WGS 84 position.
Position_t EndPoint(double latitude, double longitude, const Datum_t& datum) {
  return PositionFromDegrees(latitude, longitude, PositionText_t(), datum);
}

}  // namespace

PositionText_t LatLon_t::Format(const Position_t& position, const Datum_t& datum) const {
  // The datum change comes first because it alters the angles and the height together; the height
  // returned belongs to the same datum as the text.
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  return PositionText_t(FormatLatitudeDegrees(r.latitude * kDegreesPerRadian) + L" " +
                            FormatLongitudeDegrees(r.longitude * kDegreesPerRadian),
                        r.height);
}

std::wstring LatLon_t::FormatLatitude(const Position_t& position, const Datum_t& datum) const {
  return FormatLatitudeDegrees(impl::PositionInDatum(position, datum).latitude * kDegreesPerRadian);
}

std::wstring LatLon_t::FormatLongitude(const Position_t& position, const Datum_t& datum) const {
  return FormatLongitudeDegrees(impl::PositionInDatum(position, datum).longitude * kDegreesPerRadian);
}

double LatLon_t::ReadAngle(const std::wstring& text, bool allowMinus) {
  // A text of blanks alone is as empty as an empty one: it must not read as 0.
  if (text.find_first_not_of(kBlanks) == std::wstring::npos) impl::ThrowInvalidInput(5265, __FILE__, __LINE__);
  // This filter keeps out spellings that a number reader might accept, such as "1e5" or "+45".
  const std::wstring allowed = allowMinus ? L"0123456789-" : L"0123456789";
  double total = 0.0;
  double divisor = 1.0;
  std::size_t pos = 0;
  std::wstring word;
  // Each further word weighs a sixtieth of the one before: "45 30 36" gives 45 + 30/60 + 36/3600 =
  // 45.51. The index is tested before NextWord is called, so a fourth word is not consumed and is
  // still there for the check after the loop.
  for (int index = 0; index < 3 && NextWord(text, pos, word); ++index, divisor *= 60.0) {
    if (index == 0) {
      // The degree sign is accepted in the degrees word only; in a later word it fails the
      // character filter.
      const std::size_t sign = word.find(DegreeSign());
      if (sign != std::wstring::npos) word.erase(sign, DegreeSign().size());
    }
    bool point = false;
    for (wchar_t c : word) {
      if (allowed.find(c) != std::wstring::npos) continue;
      if (c != L'.' || point) impl::ThrowInvalidInput(5266, __FILE__, __LINE__);
      point = true;
    }
    double value = 0.0;
    if (!impl::ReadNumber(word, value)) impl::ThrowInvalidInput(5266, __FILE__, __LINE__);
    // Minutes and seconds are less than 60: "45 75" is no angle.
    if (index > 0 && !(value >= 0.0 && value < 60.0)) impl::ThrowInvalidInput(5266, __FILE__, __LINE__);
    total += value / divisor;
    // A fraction ends the angle. In "45.5 30" the word "30" stays unread and is refused below with
    // 5262.
    if (point) break;
  }
  if (NextWord(text, pos, word)) impl::ThrowInvalidInput(5262, __FILE__, __LINE__);
  return total;
}

// Takes one coordinate off the front and hands back the remainder, so Parse calls it twice. The
// hemisphere letters serve as separators: a number runs from its letter to the next letter or to
// the end of the text.
double LatLon_t::ReadLetteredCoordinate(const std::wstring& input, bool& isLatitude, std::wstring& rest) {
  std::wstring text = input;
  std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::wstring::npos) impl::ThrowInvalidInput(5285, __FILE__, __LINE__);
  const std::size_t first = text.find_first_of(kHemisphereLetters);
  if (first == std::wstring::npos) impl::ThrowInvalidInput(5285, __FILE__, __LINE__);
  if (first != start) {
    // Letters written after their numbers move in front of them.
    const std::size_t last = text.find_last_of(kHemisphereLetters);
    if (first != last) {
      // "45 30 N 93 15 W" becomes "N45 30  W 93 15 ", which the code below reads like any text
      // with leading letters. Both letters are moved at once, so the rest passed to the second
      // call already starts with its own letter.
      text = text.substr(first, 1) + text.substr(0, first) + L" " + text.substr(last, 1) +
             text.substr(first + 1, last - first - 1);
      start = 0;
    }
  }
  const wchar_t letter = text[start];
  // With a single letter that does not lead, the first character is a digit,
  // not a hemisphere: refuse rather than guess.
  if (kHemisphereLetters.find(letter) == std::wstring::npos) impl::ThrowInvalidInput(5285, __FILE__, __LINE__);
  isLatitude = letter == L'N' || letter == L'S';
  const std::size_t next = text.find_first_of(kHemisphereLetters, start + 1);
  const std::wstring number =
      text.substr(start + 1, next == std::wstring::npos ? std::wstring::npos : next - start - 1);
  // Minus signs are refused here, since the letter alone decides the sign: "S-45" is an error, not
  // 45 north.
  double value = ReadAngle(number, false);
  // South and west are negative. The sign is applied to the finished sum, so minutes and seconds
  // count in the same direction as the degrees.
  if (isLatitude ? letter == L'S' : letter != L'E') value = -value;
  rest = next == std::wstring::npos ? std::wstring() : text.substr(next);
  return value;
}

Position_t LatLon_t::Parse(const PositionText_t& positionText, const Datum_t& datum) const {
  const std::wstring text = Trim(positionText.text, kTrimmed);
  double latitude = 0.0;
  double longitude = 0.0;
  // Only capital letters count as hemispheres. "n45 w93" therefore takes the signed branch, where
  // the n fails the character filter with 5266.
  if (text.find_first_of(kHemisphereLetters) == std::wstring::npos) {
    std::size_t pos = 0;
    // The third slot exists to detect a surplus word: "45.5 -93.25" counts 2 and is read, while
    // "45 30 93" counts 3 and is refused. Signed text thus holds one word per angle, latitude
    // first.
    std::wstring words[3];
    int count = 0;
    while (count < 3 && NextWord(text, pos, words[count])) ++count;
    if (count != 2) impl::ThrowInvalidInput(5265, __FILE__, __LINE__);
    latitude = ReadAngle(words[0], true);
    longitude = ReadAngle(words[1], true);
  } else {
    bool firstIsLatitude = false;
    bool secondIsLatitude = false;
    std::wstring rest;
    const double first = ReadLetteredCoordinate(text, firstIsLatitude, rest);
    // With only one coordinate present, the message depends on which of the two was found; the
    // same pair of messages serves when both are of one kind.
    if (rest.empty()) impl::ThrowInvalidInput(firstIsLatitude ? 5261 : 5260, __FILE__, __LINE__);
    const std::wstring remainder = rest;
    const double second = ReadLetteredCoordinate(remainder, secondIsLatitude, rest);
    if (!rest.empty()) impl::ThrowInvalidInput(5262, __FILE__, __LINE__);
    if (firstIsLatitude == secondIsLatitude) impl::ThrowInvalidInput(firstIsLatitude ? 5261 : 5260, __FILE__, __LINE__);
    // Either order is accepted, so "W93 N45" reads the same as "N45 W93".
    latitude = firstIsLatitude ? first : second;
    longitude = firstIsLatitude ? second : first;
  }
  // The limits apply to the angles as typed, before the datum change, and include 180 and 90
  // themselves.
  if (longitude < -180.0 || longitude > 180.0) impl::ThrowInvalidInput(5263, __FILE__, __LINE__);
  if (latitude < -90.0 || latitude > 90.0) impl::ThrowInvalidInput(5264, __FILE__, __LINE__);
  return PositionFromDegrees(latitude, longitude, positionText, datum);
}

double LatLon_t::StepForUnit(std::uint32_t spacing, double unit) {
  // This check must come first: with a spacing of 0 the halving below would run down to a step of
  // 0, by which GetGridLines divides.
  impl::CheckGridLineSpacing(spacing);
  const double c = spacing / kSemicirclesPerDegree;
  // The step never exceeds the spacing asked for. With a unit of 0.001, a spacing of 0.0057
  // degrees gives 5 units, 0.005; a spacing of 0.0003 halves the unit twice, to 0.00025.
  if (c >= unit) return std::floor(c / unit) * unit;
  double step = unit;
  while (step > c) step /= 2.0;  // ends: c is at least one semicircle
  return step;
}

GridLines_t LatLon_t::GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const {
  // The step is worked out before the test for an empty box, so the spacing is checked even when
  // there is nothing to draw.
  const double step = GridLineStep(spacing);
  GridLines_t lines;
  if (box.IsEmpty()) return lines;
  const double north = box.GetNorth() / kSemicirclesPerDegree;
  const double south = box.GetSouth() / kSemicirclesPerDegree;
  const double west = box.GetWest() / kSemicirclesPerDegree;
  const double east = box.GetEast() / kSemicirclesPerDegree;

  // Longitude spans without a wrap: one, or two for a box across the
  // antimeridian.
  struct Span_t {
    double west, east;
  };
  std::vector<Span_t> spans;
  // An east edge below the west edge marks a box across the antimeridian: from 170 to -170 the
  // spans are 170 to about 180 and -180 to -170.
  if (box.GetEast() >= box.GetWest()) {
    spans.push_back({west, east});
  } else {
    spans.push_back({west, kMaxLongitude / kSemicirclesPerDegree});
    spans.push_back({kMinLongitude / kSemicirclesPerDegree, east});
  }

  // Refused before any line is made when the request is beyond the bound.
  std::uint64_t expected = 0;
  // The whole steps in a span plus one bound its line count: from 1.0 to 3.5 by 1 that is 3, for
  // the meridians 1, 2 and 3.
  for (const Span_t& s : spans) expected += static_cast<std::uint64_t>((s.east - s.west) / step) + 1;
  expected += static_cast<std::uint64_t>((north - south) / step) + 1;
  impl::CheckGridLineCount(expected);

  for (const Span_t& s : spans) {
    // Lines lie on multiples of the step, not at offsets from the box edge, so they stay put when
    // the box moves. A west edge of -93.27 with a step of 0.1 starts at -93.2.
    for (double meridian = std::ceil(s.west / step) * step; meridian <= s.east; meridian += step) {
      GridLine_t line;
      line.line.Append(EndPoint(north, meridian, datum));
      line.line.Append(EndPoint(south, meridian, datum));
      // The end point was converted out of the datum, and FormatLongitude converts it back, so the
      // label shows the meridian's value in that datum.
      line.label = FormatLongitude(line.line.GetPoints().front(), datum);
      lines.push_back(std::move(line));
    }
  }
  double parallel = std::ceil(south / step) * step;
  // The comparison must stay strict: the clamp below holds the value at 90, and with <= a box
  // reaching the pole would add that parallel forever.
  while (parallel < north) {
    GridLine_t line;
    line.line.Append(EndPoint(parallel, west, datum));
    line.line.Append(EndPoint(parallel, east, datum));
    line.label = FormatLatitude(line.line.GetPoints().front(), datum);
    lines.push_back(std::move(line));
    parallel = std::clamp(parallel + step, -90.0, 90.0);
  }
  return lines;
}

std::wstring LatLonDegrees_t::FormatLatitudeDegrees(double degrees) const {
  // The letter carries the sign, so the writer gets the magnitude only.
  return WriteDegrees(Letter(degrees, L'N', L'S'), std::fabs(degrees));
}
std::wstring LatLonDegrees_t::FormatLongitudeDegrees(double degrees) const {
  return WriteDegrees(Letter(degrees, L'E', L'W'), std::fabs(degrees));
}
double LatLonDegrees_t::GridLineStep(std::uint32_t spacing) const { return StepForUnit(spacing, 0.001); }

std::wstring LatLonDegMins_t::FormatLatitudeDegrees(double degrees) const {
  return WriteDegMins(Letter(degrees, L'N', L'S'), std::fabs(degrees));
}
std::wstring LatLonDegMins_t::FormatLongitudeDegrees(double degrees) const {
  return WriteDegMins(Letter(degrees, L'E', L'W'), std::fabs(degrees));
}
double LatLonDegMins_t::GridLineStep(std::uint32_t spacing) const { return StepForUnit(spacing, 1.0 / 600.0); }

std::wstring LatLonDMS_t::FormatLatitudeDegrees(double degrees) const {
  return WriteDMS(Letter(degrees, L'N', L'S'), std::fabs(degrees));
}
std::wstring LatLonDMS_t::FormatLongitudeDegrees(double degrees) const {
  return WriteDMS(Letter(degrees, L'E', L'W'), std::fabs(degrees));
}
// The unit is ten seconds: a spacing of 0.01 degrees holds 3 whole units and gives lines every 30
// seconds.
double LatLonDMS_t::GridLineStep(std::uint32_t spacing) const { return StepForUnit(spacing, 1.0 / 360.0); }

}  // namespace geo
