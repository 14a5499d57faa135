#pragma once
// Headings: against which north the bearing of a leg is shown (true,
// magnetic from the built-in declination grid, magnetic with the user's
// variation, grid north, or one of eight compass points), and their text.

#include <cstdint>
#include <map>
#include <string>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"

namespace geo {

// The heading kinds; the values are stored in the settings.
enum Headings_t : std::int32_t {
  kHeadingAutoMag = 0,
  kHeadingGrid = 1,
  kHeadingTrue = 2,
  kHeadingUserMag = 3,
  kHeadingCardinal = 4,
};

// A heading name without an entry; no message.
class HeadingNameNotFound_t : public glo::OutOfRange_t {
 public:
  HeadingNameNotFound_t(const char* sourceFile, unsigned line) : glo::OutOfRange_t(sourceFile, line) {}
};

class HeadingIntf_t {
 public:
  virtual ~HeadingIntf_t() = default;
  // Degrees in [0, 360).
  virtual double GetHeading(const Vector_t& vector) const = 0;
  // The value and the label, e.g. "12° mag".
  virtual void Format(std::wstring& text, const Vector_t& vector, int precision) const = 0;
  // The same in narrow text (the degree sign is the byte 0xB0).
  virtual void FormatNarrow(std::string& text, const Vector_t& vector, int precision) const = 0;
  // The value with its degree sign. A precision below 0 keeps the stream's
  // default (six significant digits).
  virtual void FormatValue(std::wstring& text, const Vector_t& vector, int precision) const = 0;
  virtual void FormatValueNarrow(std::string& text, const Vector_t& vector, int precision) const = 0;
  virtual std::wstring GetDisplayName() const = 0;
  virtual Headings_t GetKind() const = 0;
  virtual const std::wstring GetLabel() const = 0;
  virtual std::string GetNarrowLabel() const = 0;
};

// The formatting shared by the numeric kinds.
class Heading_t : public HeadingIntf_t {
 public:
  void Format(std::wstring& text, const Vector_t& vector, int precision) const override;
  void FormatNarrow(std::string& text, const Vector_t& vector, int precision) const override;
  // A heading from 359.5 up to 360.5 is written as 0, whatever the
  // precision (it would otherwise round to 360).
  void FormatValue(std::wstring& text, const Vector_t& vector, int precision) const override;
  void FormatValueNarrow(std::string& text, const Vector_t& vector, int precision) const override;
  std::wstring GetDisplayName() const override;
};

// The kind whose internal name equals name exactly (case counts);
// HeadingNameNotFound_t otherwise.
Headings_t GetHeadingKind(const std::wstring& name);
// The stored name of a kind; HeadingNameNotFound_t for a kind without one.
std::wstring GetHeadingName(Headings_t kind);
// The display texts of the kinds.
const std::map<Headings_t, std::wstring>& GetHeadingDisplayNames();

// The magnetic variation (declination) at a position in degrees, east
// positive, interpolated in the built-in 5-degree grid.
double GetMagneticVariation(const Position_t& position);

// The built-in declination grid: 37 rows from the south pole to the north
// pole by 5 degrees, 72 columns from -180 by 5 degrees, in units of
// 180/32768 degree.
inline constexpr int kDeclinationRows = 37;
inline constexpr int kDeclinationColumns = 72;
std::int16_t GetDeclinationGridValue(int row, int column);

}  // namespace geo
