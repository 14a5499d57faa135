/*
 * Compares, edits and streams waypoints. Write and ReadIntoBlank mirror each other: both walk the
 * fields in one fixed order and let the context's format version decide which are in the stream,
 * so a change to one needs the same change in the other. On the way out the Stored helpers replace
 * values the target version does not know. Exact equality and the looser Matches are separate
 * tests, the latter built from the small comparison helpers. Bad values met while reading are
 * reported through the input stream's state.
 */
#include "vdb/records/VDB_Waypoint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "bin/BIN_ostream.h"
#include "geo/GEO_Stream.h"
#include "glo/GLO_StringConv.h"
#include "mpl/MPL_MixedCase.h"
#include "vdb/records/VDB_StreamForms.h"
#include "vdb/records/VDB_WaypointCategoryNames.h"
#include "win/WIN_Locale.h"

namespace vdb {

namespace {
// Each constant is the first format version that holds the field or value; they are compared with
// the context's format version, not its data version.
constexpr std::uint16_t kFormatVersionEte = 102;
constexpr std::uint16_t kFormatVersionCategories = 106;
constexpr std::uint16_t kFormatVersionCustomSymbols = 108;
constexpr std::uint16_t kFormatVersionAllSymbols = 109;
constexpr std::uint16_t kWaypointPhoneNumbersVersion = 109;
constexpr std::uint16_t kFormatVersionImageModes = 110;
constexpr std::uint16_t kFormatVersionManeuver = 110;
constexpr std::uint16_t kWaypointGeocacheVersion = 111;
constexpr std::uint16_t kWaypointThumbnailVersion = 112;
constexpr std::uint16_t kFormatVersionSamples = 119;

// The first 140 symbols are all that the oldest format knew; up to format
// 108 symbols end at 220.
constexpr std::int32_t kFirstSymbolAfter105 = 140;
// Inclusive, unlike the limit above: 220 itself may be written to format 108, while 140 may not go
// to format 105.
constexpr std::int32_t kLastSymbolOf108 = 220;

// In position units, 2^32 to the full circle, so about 3 m along a meridian.
constexpr std::int32_t kMergeDistance = 325;
constexpr double kMergeTolerance = 0.0001;
// The smallest phone-number entry: an empty text and an absent category.
constexpr std::uint32_t kMinContactBytes = 2;
constexpr std::uint32_t kWaypointMinLinkBytes = 1;

// Image modes fall back to their symbol counterparts before format 110. ReadIntoBlank uses this
// too, so an image mode found in an older stream is mapped the same way.
std::int32_t StoredDisplayMode(std::int32_t mode, std::uint16_t version) {
  if (mode < 0 || mode > kLastDisplayMode) return kDisplaySymbolAndName;
  if (version < kFormatVersionImageModes) {
    if (mode == kDisplayImage) return kDisplaySymbol;
    if (mode == kDisplayImageAndName) return kDisplaySymbolAndName;
  }
  return mode;
}

// The limits add up as the version gets older. Symbol 230 becomes kSymbolWaypoint in format 108
// because it exceeds 220; from 109 on IsValidSymbol alone decides.
std::int32_t StoredSymbol(std::int32_t symbol, std::uint16_t version) {
  if (!IsValidSymbol(symbol) ||
      (version < kFormatVersionCategories && symbol >= kFirstSymbolAfter105) ||
      (version < kFormatVersionCustomSymbols && symbol >= kFirstCustomSymbol) ||
      (version < kFormatVersionAllSymbols && symbol > kLastSymbolOf108))
    return kSymbolWaypoint;
  return symbol;
}

std::int32_t StoredColor(std::int32_t color, std::uint16_t version) {
  if (color < 0 || color > Color_t::kLast) return Color_t::kDefault;
  if (version < kFormatVersionCategories && color == Color_t::kTransparent) return Color_t::kDefault;
  return color;
}

// Rounded half away from zero and clamped to what a u32 holds (not a number: 0).
std::uint32_t StoredEte(double ete) {
  // Written as a negation so that a NaN, which fails every comparison, ends here too instead of
  // reaching the cast.
  if (!(ete > 0.0)) return 0;
  const double rounded = std::round(ete);
  // Converting a double beyond the target's range is undefined, so the limit is tested before the
  // cast. Within it, 2.5 gives 3 and 0.4 gives 0.
  if (rounded >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(rounded);
}

template <class T>
bool BothAbsentOrEqual(const glo::Optional_t<T>& a, const glo::Optional_t<T>& b) {
  return a == b;
}

// An absent value counts as unknown and agrees with anything; two present ones must differ by less
// than the tolerance.
bool CloseWhereBothPresent(const glo::Optional_t<double>& a, const glo::Optional_t<double>& b) {
  return !a.IsSet() || !b.IsSet() || std::fabs(a.Get() - b.Get()) < kMergeTolerance;
}

template <class T>
bool EqualWhereBothPresent(const glo::Optional_t<T>& a, const glo::Optional_t<T>& b) {
  return !a.IsSet() || !b.IsSet() || a.Get() == b.Get();
}

template <class C>
bool EqualWhereBothNonEmpty(const C& a, const C& b) {
  return a.empty() || b.empty() || a == b;
}

// Lets line ends differ: "a\r\nb" and "a\nb" compare equal once both have passed through here.
std::wstring WithoutCarriageReturns(const std::wstring& text) {
  std::wstring result = text;
  std::erase(result, L'\r');
  return result;
}

// One altitude without the other is a mismatch, unlike the optional fields in Matches. Differences
// of exactly 1.0 in altitude or kMergeDistance in a coordinate still count as close.
bool PositionsClose(const geo::Position_t& a, const geo::Position_t& b) {
  const auto& altA = a.GetAltitude();
  const auto& altB = b.GetAltitude();
  if (altA.IsSet() != altB.IsSet()) return false;
  if (altA.IsSet() && std::fabs(altA.Get() - altB.Get()) > 1.0) return false;
  // Widened first, since the difference of two 32-bit latitudes can overflow 32 bits.
  const std::int64_t dLat = std::int64_t{a.GetLatitude()} - b.GetLatitude();
  // Longitudes wrap: the difference is taken on the circle.
  const auto dLon = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.GetLongitude()) -
                                              static_cast<std::uint32_t>(b.GetLongitude()));
  return std::llabs(dLat) <= kMergeDistance && std::llabs(std::int64_t{dLon}) <= kMergeDistance;
}

bool IsPictureFile(const std::wstring& link) {
  if (link.empty()) return false;
  std::error_code error;
  // The error_code overload below reports a missing or unreadable path as false instead of
  // throwing.
  const std::filesystem::path path(glo::ToUtf8(link));
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // Without a dot find_last_of gives npos, which min turns into the text's length; substr then
  // yields an empty extension rather than throwing.
  std::wstring extension = link.substr(std::min(link.size(), link.find_last_of(L'.')));
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
  for (const wchar_t* known : {L".BMP", L".ICO", L".GIF", L".JPEG", L".JPG", L".PNG", L".TIFF"})
    if (extension == known) return true;
  return false;
}
}  // namespace

// Exact, doubles included. The ete, routeText, modifiedTime, maneuver, geocache and thumbnail take
// no part, so waypoints that differ only in these are equal.
bool Waypoint_t::operator==(const Waypoint_t& other) const {
  return position == other.position && comment == other.comment && proximity == other.proximity &&
         temperature == other.temperature && depth == other.depth && displayMode == other.displayMode &&
         color == other.color && symbol == other.symbol && subclassCode == other.subclassCode &&
         city == other.city && state == other.state && facility == other.facility &&
         streetAddress == other.streetAddress && crossRoad == other.crossRoad && country == other.country &&
         postalCode == other.postalCode && links == other.links && categories == other.categories &&
         phoneNumbers == other.phoneNumbers && BothAbsentOrEqual(samples, other.samples) &&
         BothAbsentOrEqual(expiration, other.expiration);
}

// Tolerant test in which an empty or absent field agrees with any other, while display mode,
// symbol and comment must agree. It is not transitive: a waypoint without a city can match two
// whose cities differ. Color, facility and subclassCode are not looked at.
bool Waypoint_t::Matches(const Waypoint_t& other) const {
  return PositionsClose(position, other.position) && CloseWhereBothPresent(proximity, other.proximity) &&
         CloseWhereBothPresent(temperature, other.temperature) && CloseWhereBothPresent(depth, other.depth) &&
         displayMode == other.displayMode && symbol == other.symbol &&
         EqualWhereBothNonEmpty(city, other.city) && EqualWhereBothNonEmpty(state, other.state) &&
         EqualWhereBothNonEmpty(streetAddress, other.streetAddress) &&
         EqualWhereBothNonEmpty(crossRoad, other.crossRoad) && EqualWhereBothNonEmpty(country, other.country) &&
         EqualWhereBothNonEmpty(postalCode, other.postalCode) && EqualWhereBothNonEmpty(links, other.links) &&
         (categories == 0 || other.categories == 0 || categories == other.categories) &&
         EqualWhereBothNonEmpty(phoneNumbers, other.phoneNumbers) &&
         WithoutCarriageReturns(comment) == WithoutCarriageReturns(other.comment) &&
         EqualWhereBothPresent(samples, other.samples) && EqualWhereBothPresent(expiration, other.expiration);
}

// Links are copied without looking for a picture, so the thumbnail is not loaded here as it is in
// SetLinksAndThumbnail.
Waypoint_t::Waypoint_t(const geo::Position_t& position, const std::wstring& comment,
                       const glo::Optional_t<double>& proximity, std::int32_t displayMode, std::int32_t color,
                       std::int32_t symbol, const std::wstring& city, const std::wstring& state,
                       const std::wstring& facility, std::uint8_t subclassCode, const glo::Optional_t<double>& depth,
                       const std::wstring& streetAddress, const std::wstring& crossRoad, double ete,
                       const std::vector<std::wstring>& links, const std::vector<ContactInfo_t>& phoneNumbers)
    : position(position),
      proximity(proximity),
      displayMode(displayMode),
      color(color),
      symbol(symbol),
      city(city),
      state(state),
      facility(facility),
      subclassCode(subclassCode),
      depth(depth),
      streetAddress(streetAddress),
      crossRoad(crossRoad),
      ete(ete),
      links(links),
      phoneNumbers(phoneNumbers) {
  SetComment(comment);
  // The parameter hides the member of the same name, hence this->; the case change works on the
  // already trimmed text.
  mpl::ToMixedCase(this->comment, win::GetUserLocale());
}

// Drops trailing spaces only; tabs and line ends stay. "Camp  " has its last other character at
// index 3, so four characters are kept. A text of nothing but spaces becomes empty.
void Waypoint_t::SetComment(const std::wstring& text) {
  const std::size_t end = text.find_last_not_of(L' ');
  comment = end == std::wstring::npos ? std::wstring() : text.substr(0, end + 1);
}

// The first link that names a picture file decides the thumbnail; later pictures are not tried,
// even when that one fails to load.
void Waypoint_t::SetLinksAndThumbnail(const std::vector<std::wstring>& list) {
  links = list;
  for (const std::wstring& link : links) {
    if (!IsPictureFile(link)) continue;
    // The picture is already loaded under this path, so it is not read again; the new links are in
    // place by now.
    if (link == thumbnail.GetPath()) return;
    try {
      thumbnail = Thumbnail_t(link);
    } catch (const std::exception&) {
      // A picture that does not load is no reason to refuse the links.
      thumbnail = Thumbnail_t();
    }
    return;
  }
  // No link is a picture, so a thumbnail left from earlier links is cleared.
  thumbnail = Thumbnail_t();
}

std::vector<std::wstring> Waypoint_t::GetCategoryNames() const {
  std::vector<std::wstring> all;
  WaypointCategoryNames_t::Instance().GetNames(all);
  return GetCategoryNames(all);
}

// Bit i of categories selects allNames[i], so the list must be complete and in bit order. With
// categories 5 (bits 0 and 2) the result is allNames[0] and allNames[2].
std::vector<std::wstring> Waypoint_t::GetCategoryNames(const std::vector<std::wstring>& allNames) const {
  // Guards the indexing below: a shorter list would be read past its end.
  if (allNames.size() != WaypointCategoryNames_t::kCount) throw glo::Assert_t(__FILE__, __LINE__);
  std::vector<std::wstring> names;
  for (std::size_t i = 0; i < WaypointCategoryNames_t::kCount; ++i)
    if (categories & (1u << i)) names.push_back(allNames[i]);
  return names;
}

// Fields have no tags in the stream, so their order and version conditions are the format. The
// data version separately governs the position's form and the geocache placeholder.
void Waypoint_t::Write(DocContext_t& context) const {
  bin::ostream& out = context.GetOutput();
  const std::uint16_t version = context.GetFormatVersion();
  geo::WritePosition(out, context.GetDataVersion(), position);
  WriteText(comment, context);
  WriteOptionalDouble(context, proximity);
  out << static_cast<std::uint32_t>(StoredDisplayMode(displayMode, version));
  out << static_cast<std::uint32_t>(StoredColor(color, version));
  out << static_cast<std::uint32_t>(StoredSymbol(symbol, version));
  WriteText(city, context);
  WriteText(state, context);
  WriteText(facility, context);
  out << subclassCode;
  WriteOptionalDouble(context, depth);
  WriteText(streetAddress, context);
  WriteText(crossRoad, context);
  if (version >= kFormatVersionEte) {
    out << StoredEte(ete);
    WriteText(routeText, context);
  }
  // Formats from 109 on store a counted list of links. Formats 106 to 108 have room for one, so
  // links after the first are not written, and an empty text stands for none.
  if (version >= kWaypointPhoneNumbersVersion) {
    out << static_cast<std::uint32_t>(links.size());
    for (const std::wstring& link : links) WriteText(link, context);
  } else if (version >= kFormatVersionCategories) {
    WriteText(links.empty() ? std::wstring() : links.front(), context);
  }
  if (version >= kFormatVersionCategories) {
    out << categories;
    WriteOptionalDouble(context, temperature);
    WriteOptionalTime(context, modifiedTime);
  }
  // Same condition as the links, but a separate block because the category fields lie between them
  // in the stream.
  if (version >= kWaypointPhoneNumbersVersion) {
    out << static_cast<std::uint32_t>(phoneNumbers.size());
    for (const ContactInfo_t& entry : phoneNumbers) entry.Write(context);
    WriteText(country, context);
    WriteText(postalCode, context);
  }
  if (version >= kFormatVersionManeuver) WriteOptionalByte(context, maneuver);
  if (version >= kWaypointGeocacheVersion) {
    if (geocache.IsSet()) {
      out << std::uint8_t{1};
      geocache.Get().Write(context);
    } else {
      out << std::uint8_t{0};
      // Older data versions carry a geocache block even after a zero flag, so a default one fills
      // its place.
      if (context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders) GeocacheData_t().Write(context);
    }
  }
  if (version >= kWaypointThumbnailVersion) thumbnail.Write(context);
  if (version >= kFormatVersionSamples) {
    WriteOptionalInt32(context, samples);
    WriteOptionalTime(context, expiration);
  }
}

void Waypoint_t::Read(DocContext_t& context) { ReadReplacing(*this, context, &Waypoint_t::ReadIntoBlank); }

// Expects a blank waypoint: links and phone numbers are appended, and fields the format version
// lacks keep the values they had.
void Waypoint_t::ReadIntoBlank(DocContext_t& context) {
  bin::istream& in = context.GetInput();
  const std::uint16_t version = context.GetFormatVersion();
  if (!in.good()) return;
  Waypoint_t& w = *this;
  geo::ReadPosition(in, context.GetDataVersion(), w.position);
  ReadText(w.comment, context);
  ReadOptionalDouble(context, w.proximity);
  std::uint32_t mode = 0, color = 0, symbol = 0;
  in >> mode >> color >> symbol;
  if (!in.good()) return;
  // Compared unsigned, so a stored -1 reads as 4294967295 and is refused as well. Out-of-range
  // values fail the whole read here, while Write replaces them.
  if (mode > static_cast<std::uint32_t>(kLastDisplayMode) || color > static_cast<std::uint32_t>(Color_t::kLast) ||
      !IsValidSymbol(static_cast<std::int32_t>(symbol))) {
    in.setstate(bin::ios::failbit);
    return;
  }
  w.displayMode = StoredDisplayMode(static_cast<std::int32_t>(mode), version);
  w.color = static_cast<std::int32_t>(color);
  w.symbol = static_cast<std::int32_t>(symbol);
  ReadText(w.city, context);
  ReadText(w.state, context);
  ReadText(w.facility, context);
  in >> w.subclassCode;
  ReadOptionalDouble(context, w.depth);
  ReadText(w.streetAddress, context);
  ReadText(w.crossRoad, context);
  if (version >= kFormatVersionEte) {
    std::uint32_t ete = 0;
    in >> ete;
    w.ete = ete;
    ReadText(w.routeText, context);
  }
  if (version >= kWaypointPhoneNumbersVersion) {
    const std::uint32_t count = ReadCount(context, kWaypointMinLinkBytes);
    // Testing the stream on every round ends the loop at the first failed read, whatever the count
    // says.
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      std::wstring link;
      ReadText(link, context);
      if (in.good()) w.links.push_back(std::move(link));
    }
  } else if (version >= kFormatVersionCategories) {
    std::wstring link;
    ReadText(link, context);
    // Undoes the empty text Write stores for no links; in the counted list above, empty links are
    // kept.
    if (!link.empty()) w.links.push_back(std::move(link));
  }
  if (version >= kFormatVersionCategories) {
    in >> w.categories;
    ReadOptionalDouble(context, w.temperature);
    if (!in.good()) return;
    ReadOptionalTime(context, w.modifiedTime);
  }
  if (version >= kWaypointPhoneNumbersVersion) {
    const std::uint32_t count = ReadCount(context, kMinContactBytes);
    for (std::uint32_t i = 0; i < count && in.good(); ++i) {
      ContactInfo_t entry;
      entry.Read(context);
      if (in.good()) w.phoneNumbers.push_back(std::move(entry));
    }
    ReadText(w.country, context);
    ReadText(w.postalCode, context);
  }
  if (version >= kFormatVersionManeuver) ReadOptionalByte(context, w.maneuver);
  if (version >= kWaypointGeocacheVersion && in.good()) {
    std::uint8_t present = 0;
    in >> present;
    GeocacheData_t data;
    // The block has to be consumed even when the flag is zero in older data versions; otherwise
    // the thumbnail would be read from the wrong place.
    if (in.good() && (present != 0 || context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders))
      data.Read(context);
    // A placeholder is read but not kept, so geocache stays unset when the flag was zero.
    if (in.good() && present != 0) w.geocache = std::move(data);
  }
  if (version >= kWaypointThumbnailVersion && in.good()) w.thumbnail.Read(context);
  if (version >= kFormatVersionSamples && in.good()) {
    ReadOptionalInt32(context, w.samples);
    ReadOptionalTime(context, w.expiration);
  }
}

}  // namespace vdb
