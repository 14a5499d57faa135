#include "xif/XIF_Image.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <utility>

#include <exiv2/exiv2.hpp>

#include "glo/GLO_StringConv.h"
#include "xif/XIF_Exception.h"

namespace xif {

namespace {

enum KeyIndex_t {
  kGpsVersion = 0,
  kLatitudeRef,
  kLatitude,
  kLongitudeRef,
  kLongitude,
  kAltitudeRef,
  kAltitude,
  kDateTime,
  kDateTimeOriginal,
  kMapDatum,
};

std::map<int, Exiv2::ExifKey> BuildKeyTable() {
  std::map<int, Exiv2::ExifKey> keys;
  const std::pair<int, const char*> names[] = {
      {kGpsVersion, "Exif.GPSInfo.GPSVersionID"},     {kLatitudeRef, "Exif.GPSInfo.GPSLatitudeRef"},
      {kLatitude, "Exif.GPSInfo.GPSLatitude"},        {kLongitudeRef, "Exif.GPSInfo.GPSLongitudeRef"},
      {kLongitude, "Exif.GPSInfo.GPSLongitude"},      {kAltitudeRef, "Exif.GPSInfo.GPSAltitudeRef"},
      {kAltitude, "Exif.GPSInfo.GPSAltitude"},        {kDateTime, "Exif.Image.DateTime"},
      {kDateTimeOriginal, "Exif.Photo.DateTimeOriginal"}, {kMapDatum, "Exif.GPSInfo.GPSMapDatum"},
  };
  for (const auto& [index, name] : names) keys.emplace(index, Exiv2::ExifKey(name));
  return keys;
}

// Photos from outside carry all kinds of odd tags; Exiv2 would report each
// on standard error.
void MuteExiv2Warnings() {
  static const bool muted = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    return true;
  }();
  (void)muted;
}

// Rational i of a value: unsigned rationals keep their full 32 bits, every
// other type goes through Exiv2's signed conversion.
std::pair<std::int64_t, std::int64_t> RationalAt(const Exiv2::Value& value, long i) {
  if (const auto* u = dynamic_cast<const Exiv2::URationalValue*>(&value))
    return {u->value_.at(static_cast<std::size_t>(i)).first, u->value_.at(static_cast<std::size_t>(i)).second};
  const Exiv2::Rational r = value.toRational(i);
  return {r.first, r.second};
}

// Semicircles of degrees within +-180, truncated toward zero; +180 itself
// wraps to -2^31 as every longitude of the system does.
std::int32_t SemicirclesOf(double degrees) {
  double semicircles = std::trunc(degrees * geo::kSemicirclesPerDegree);
  if (semicircles >= 2147483648.0) semicircles -= 4294967296.0;
  return static_cast<std::int32_t>(semicircles);
}

}  // namespace

class Image_t::Impl_t {
 public:
  Impl_t() : keys(BuildKeyTable()) {}

  const Exiv2::Value* Find(int index) const {
    auto it = exifData.findKey(keys.at(index));
    return it == exifData.end() ? nullptr : &it->value();
  }

  std::map<int, Exiv2::ExifKey> keys;
  std::unique_ptr<Exiv2::Image> image;
  Exiv2::ExifData exifData;
};

Image_t::Image_t(const std::wstring& path) : m_path(path), m_impl(std::make_unique<Impl_t>()) {
  MuteExiv2Warnings();
  // The exact name: a name holding "*" or "?" must not find another photo.
  const std::string narrowPath = glo::ToUtf8(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(narrowPath, error);
  if (status.type() == std::filesystem::file_type::not_found) throw UnknownImage_t("XIF_Image", 64);
  if (error) throw UnknownImage_t("XIF_Image", 69);

  try {
    m_impl->image.reset(Exiv2::ImageFactory::open(narrowPath).release());
  } catch (const Exiv2::AnyError&) {
    throw UnknownImage_t("XIF_Image", 82);
  }
  glo::Assert(m_impl->image != nullptr, "XIF_Image", 85);

  // Whatever the Exif library meets in a damaged photo becomes the one
  // failure the photo import expects, so one bad photo does not end it.
  // (Exiv2's errors and the standard exceptions its values raise all derive
  // from std::exception; the module's own failures pass unchanged.)
  try {
    m_impl->image->readMetadata();
    m_impl->exifData = m_impl->image->exifData();
    if (m_impl->exifData.empty()) throw NoExifData_t("XIF_Image", 92);
    ReadGeotag(*m_impl);
  } catch (const glo::Exception_t&) {
    throw;
  } catch (const std::exception&) {
    throw ExivError_t(__FILE__, __LINE__);
  }
}

Image_t::~Image_t() = default;

void Image_t::ReadGeotag(const Impl_t& impl) {
  const Exiv2::Value* version = impl.Find(kGpsVersion);
  if (!version) return;  // no position and no datum without it
  if (version->count() != 4) throw InvalidExifData_t("XIF_Image", 100);
  for (long i = 0; i < 4; ++i) m_gpsVersion[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(version->toLong(i));

  const Exiv2::Value* latitudeRef = impl.Find(kLatitudeRef);
  const Exiv2::Value* latitude = impl.Find(kLatitude);
  const Exiv2::Value* longitudeRef = impl.Find(kLongitudeRef);
  const Exiv2::Value* longitude = impl.Find(kLongitude);
  if (latitudeRef && latitude && longitudeRef && longitude) {
    double latitudeDegrees = ToDegrees(*latitude);
    double longitudeDegrees = ToDegrees(*longitude);
    if (longitudeRef->toString() == "W") longitudeDegrees = -longitudeDegrees;
    if (latitudeRef->toString() == "S") latitudeDegrees = -latitudeDegrees;
    // Zero denominators and values beyond the globe give no position rather
    // than an undefined conversion.
    if (std::isfinite(latitudeDegrees) && std::isfinite(longitudeDegrees) && std::fabs(latitudeDegrees) <= 90.0 &&
        std::fabs(longitudeDegrees) <= 180.0) {
      geo::Position_t position(SemicirclesOf(latitudeDegrees), SemicirclesOf(longitudeDegrees));
      const Exiv2::Value* altitudeRef = impl.Find(kAltitudeRef);
      const Exiv2::Value* altitude = impl.Find(kAltitude);
      if (altitudeRef && altitude && altitude->count() >= 1) {
        const auto [numerator, denominator] = RationalAt(*altitude, 0);
        if (denominator != 0) {
          const std::int64_t metres = numerator / denominator;
          const bool below = altitudeRef->count() >= 1 && altitudeRef->toLong(0) == 1;
          position.SetAltitudeMetres(static_cast<double>(below ? -metres : metres));
        }
      }
      m_position = position;
    }
  }

  if (const Exiv2::Value* datum = impl.Find(kMapDatum)) m_mapDatum = datum->toString();
}

double ToDegrees(const Exiv2::Value& value) {
  if (value.count() != 3) throw InvalidExifData_t("XIF_Image", 333);
  double degrees = 0.0;
  double scale = 1.0;
  for (long i = 0; i < 3; ++i, scale *= 60.0) {
    const auto [numerator, denominator] = RationalAt(value, i);
    if (denominator == 0) return std::numeric_limits<double>::quiet_NaN();
    degrees += static_cast<double>(numerator) / static_cast<double>(denominator) / scale;
  }
  return degrees;
}

}  // namespace xif
