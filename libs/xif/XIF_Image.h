#pragma once
// The geotag of a photo: the position (with altitude) that a camera or GPS
// device stored in its EXIF data, the GPS version and the map datum. All the
// work is done when the object is made; an object that was made holds its
// results. The photo's time stamps are not read.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace Exiv2 {
class Value;
}

namespace xif {

class Image_t {
 public:
  using GpsVersion_t = std::array<std::uint8_t, 4>;

  // The photo at exactly that path (no pattern). UnknownImage_t when it is
  // missing or no image Exiv2 can open, ExivError_t when its metadata cannot
  // be read, NoExifData_t without EXIF data, InvalidExifData_t for a GPS
  // version of other than 4 or a latitude or longitude of other than 3
  // components.
  explicit Image_t(const std::wstring& path);
  ~Image_t();
  Image_t(const Image_t&) = delete;
  Image_t& operator=(const Image_t&) = delete;

  const std::wstring& GetPath() const { return m_path; }
  // Empty unless the photo has the GPS version and all four position tags,
  // with values that make a position: finite, latitude within +-90 and
  // longitude within +-180 degrees (+180 is stored as -2^31 semicircles).
  // The altitude, in whole metres, only with both altitude tags and a
  // denominator other than 0.
  const glo::Optional_t<geo::Position_t>& GetPosition() const { return m_position; }
  // 2, 2, 0, 0 unless the photo gives its own.
  const GpsVersion_t& GetGpsVersion() const { return m_gpsVersion; }
  // Empty unless the photo gives one.
  const std::string& GetMapDatum() const { return m_mapDatum; }

 private:
  class Impl_t;
  void ReadGeotag(const Impl_t& impl);

  std::wstring m_path;
  glo::Optional_t<geo::Position_t> m_position;
  GpsVersion_t m_gpsVersion{2, 2, 0, 0};
  std::string m_mapDatum;
  std::unique_ptr<Impl_t> m_impl;
};

// Decimal degrees of a value of three rationals (degrees, minutes,
// seconds): d + m / 60 + s / 3600 in floating point, which is not finite
// when a denominator is 0. Another count raises InvalidExifData_t.
double ToDegrees(const Exiv2::Value& value);

}  // namespace xif
