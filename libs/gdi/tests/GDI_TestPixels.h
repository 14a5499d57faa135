#pragma once
// Pixel references drawn as text: one string per row, one character per
// pixel. Each character names an exact colour, or '?' for a pixel on an
// anti-aliased edge, which may hold anything.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"

namespace gditest {

inline std::string Hex(std::uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

inline ::testing::AssertionResult MatchesPicture(const gdi::DibSection_t& image,
                                                 const std::vector<std::string>& rows,
                                                 const std::map<char, std::uint32_t>& colours,
                                                 int originX = 0, int originY = 0) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      if (c == '?') continue;
      const auto want = colours.at(c);
      const auto got = image.GetPixel(originX + int(x), originY + int(y));
      if (got != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << originX + x << ", " << originY + y << ") is " << Hex(got)
               << ", the picture says '" << c << "' = " << Hex(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The image as text, for failure messages: '#' for `ink`, '.' for `paper`,
// '+' for anything else.
inline std::string Picture(const gdi::DibSection_t& image, std::uint32_t ink, std::uint32_t paper) {
  std::string s;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const auto p = image.GetPixel(x, y);
      s += p == ink ? '#' : (p == paper ? '.' : '+');
    }
    s += '\n';
  }
  return s;
}

inline gdi::DibSection_t Filled(int w, int h, std::uint32_t colour) {
  gdi::DibSection_t d(w, h);
  d.Fill(colour);
  return d;
}

}  // namespace gditest
