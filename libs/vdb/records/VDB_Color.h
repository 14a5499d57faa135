#pragma once
// The display colours of waypoints, routes and tracks: 18 named colours with
// the screen colour each is drawn in.

#include <cstdint>
#include <map>
#include <string>

namespace vdb {

class Color_t {
 public:
  // The values of the document stream.
  enum Value_t : std::int32_t {
    kDefault = 0,
    kBlack = 1,
    kDarkRed = 2,
    kDarkGreen = 3,
    kDarkYellow = 4,
    kDarkBlue = 5,
    kDarkMagenta = 6,
    kDarkCyan = 7,
    kLightGray = 8,
    kDarkGray = 9,
    kRed = 10,
    kGreen = 11,
    kYellow = 12,
    kBlue = 13,
    kMagenta = 14,
    kCyan = 15,
    kWhite = 16,
    kTransparent = 17,
  };
  static constexpr std::int32_t kLast = kTransparent;

  // A screen colour, 8 bits per channel.
  struct Rgb_t {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb_t&) const = default;
    // The Windows colour value 0x00BBGGRR.
    std::uint32_t ToColorRef() const { return red | (green << 8) | (static_cast<std::uint32_t>(blue) << 16); }
  };

  // The screen colour; a value the table does not hold raises
  // glo::OutOfRange_t.
  static Rgb_t GetRgb(std::int32_t color);
};

struct ColorEntry_t {
  std::wstring name;
  Color_t::Rgb_t rgb;
};

// Every colour in value order, with its name in the program's language.
const std::map<std::int32_t, ColorEntry_t>& GetColorTable();

}  // namespace vdb
