// The overlay record body of the 'K' record and the ground overlay body
// inside it. Fields came in with the format versions:
//   120  the record and the KML parts of each ground overlay
//   121  a ground overlay's tile metadata
//   122  the record's raster metadata
//   123  kind, flags, picture and file size of each ground overlay; a flag
//        for images still to prepare (123 and 124 only)
//   124  the record's time
//   125  the number of images to prepare
// Absent optional parts of a data version below 102 are followed by the
// form of an empty value, which readers skip.

#include <cstdint>

#include "geo/GEO_Stream.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "vdb/records/VDB_StreamForms.h"

namespace vdb {

namespace {

// These are compared with the format version, which decides whether a field is in the stream; the
// data version separately decides the form of positions, boxes and absent parts. Writer and reader
// must test the same constant for a field, or every later field is read from the wrong place.
constexpr std::uint16_t kVersionTileMetadata = 121;
constexpr std::uint16_t kVersionRasterMetadata = 122;
constexpr std::uint16_t kVersionImageInfo = 123;
constexpr std::uint16_t kVersionTime = 124;
constexpr std::uint16_t kVersionImageCount = 125;

// The least bytes a ground overlay body and a raster level take, to bound
// the counts read from a stream.
constexpr std::uint32_t kMinGroundOverlayBytes = 17;
// Three texts of at least one byte each and the four-byte level number: 3 + 4 = 7. A field added
// to or dropped from a level changes this sum.
constexpr std::uint32_t kMinLevelBytes = 7;

// Asked by writer and reader alike, so both agree on whether bytes follow a zero presence byte.
bool WritesPlaceholders(const DocContext_t& context) {
  return context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders;
}

// A presence byte and the part's form; an absent part is followed by the
// form of an empty part when the data version wants placeholders.
template <class T, class Writer>
void WriteOptionalPart(DocContext_t& context, const glo::Optional_t<T>& part, Writer write) {
  context.GetOutput() << static_cast<std::uint8_t>(part.IsSet() ? 1 : 0);
  if (part.IsSet())
    write(context, part.Get());
  else if (WritesPlaceholders(context))
    write(context, T{});
}

// The target changes only after the whole part has been read from a good stream; a failure at any
// point leaves it as it was. Any non-zero presence byte counts as present.
template <class T, class Reader>
void ReadOptionalPart(DocContext_t& context, glo::Optional_t<T>& target, Reader read) {
  bin::istream& in = context.GetInput();
  if (!in.good()) return;
  std::uint8_t present = 0;
  in >> present;
  if (!in.good()) return;
  T part{};
  // A placeholder is read into the local part and then dropped, which leaves the stream at the
  // next field. Skipping the read for an absent part would take the placeholder's bytes for that
  // field.
  if (present != 0 || WritesPlaceholders(context)) read(context, part);
  if (!in.good()) return;
  if (present != 0)
    target = part;
  else
    target.Reset();
}

using Overlay_t = KmlGroundOverlay_t;

// Also runs on an empty look-at as the placeholder of an absent one. The position is then absent
// in turn and brings its own placeholder, so placeholders nest.
void WriteLookAt(DocContext_t& context, const Overlay_t::LookAtType_t& lookAt) {
  WriteOptionalPart(context, lookAt.position, [](DocContext_t& c, const geo::Position_t& position) {
    geo::WritePosition(c.GetOutput(), c.GetDataVersion(), position);
  });
  WriteOptionalDouble(context, lookAt.heading);
  WriteOptionalDouble(context, lookAt.tilt);
  WriteOptionalDouble(context, lookAt.range);
}

void ReadLookAt(DocContext_t& context, Overlay_t::LookAtType_t& lookAt) {
  ReadOptionalPart(context, lookAt.position, [](DocContext_t& c, geo::Position_t& position) {
    geo::ReadPosition(c.GetInput(), c.GetDataVersion(), position);
  });
  ReadOptionalDouble(context, lookAt.heading);
  ReadOptionalDouble(context, lookAt.tilt);
  ReadOptionalDouble(context, lookAt.range);
}

// Carries absence over as absence, so an unset enum is not mistaken for the enumerator with value
// 0.
template <class Enum>
glo::Optional_t<std::int32_t> ToInt(const glo::Optional_t<Enum>& value) {
  glo::Optional_t<std::int32_t> number;
  if (value.IsSet()) number = static_cast<std::int32_t>(value.Get());
  return number;
}

// The number is cast without a range check. Both enums read this way have a 32-bit underlying
// type, so an unknown value such as 7 is held as 7 and written back as 7.
template <class Enum>
void ReadEnum(DocContext_t& context, glo::Optional_t<Enum>& target) {
  glo::Optional_t<std::int32_t> number;
  ReadOptionalInt32(context, number);
  // After a failed read the number may be unset merely because nothing arrived; returning here
  // keeps that from clearing the target.
  if (!context.GetInput().good()) return;
  if (number.IsSet())
    target = static_cast<Enum>(number.Get());
  else
    target.Reset();
}

void WriteIcon(DocContext_t& context, const Overlay_t::Icon_t& icon) {
  WriteOptionalText(context, icon.href);
  WriteOptionalInt32(context, ToInt(icon.refreshMode));
  WriteOptionalFloat(context, icon.viewRefreshTime);
  WriteOptionalFloat(context, icon.viewBoundScale);
  WriteOptionalText(context, icon.viewFormat);
  WriteOptionalText(context, icon.httpQuery);
}

// The fields carry no tags, so this order has to stay the same as in WriteIcon.
void ReadIcon(DocContext_t& context, Overlay_t::Icon_t& icon) {
  ReadOptionalText(context, icon.href);
  ReadEnum(context, icon.refreshMode);
  ReadOptionalFloat(context, icon.viewRefreshTime);
  ReadOptionalFloat(context, icon.viewBoundScale);
  ReadOptionalText(context, icon.viewFormat);
  ReadOptionalText(context, icon.httpQuery);
}

void WriteDegreesBox(DocContext_t& context, const Overlay_t::DegreesBox_t& box) {
  // The edges are listed by address to avoid copying the optionals; their order here is the stream
  // order and is repeated in ReadDegreesBox.
  for (const auto* edge : {&box.north, &box.south, &box.east, &box.west, &box.rotation})
    WriteOptionalDouble(context, *edge);
}

void ReadDegreesBox(DocContext_t& context, Overlay_t::DegreesBox_t& box) {
  // Pointers are essential here: a list of the optionals themselves would hold copies, and the
  // values read would never reach the box.
  for (auto* edge : {&box.north, &box.south, &box.east, &box.west, &box.rotation}) ReadOptionalDouble(context, *edge);
}

// 64-bit numbers go through long long: the streams refuse long, whose size
// differs between systems.
void WriteInt64(bin::ostream& out, std::int64_t value) { out << static_cast<long long>(value); }
void ReadInt64(bin::istream& in, std::int64_t& value) {
  long long read = 0;
  in >> read;
  // On a failed read the value keeps what it held before.
  if (in.good()) value = read;
}

void WriteTile(DocContext_t& context, const Overlay_t::JnxTileMetadata_t& tile) {
  WriteInt64(context.GetOutput(), tile.value);
  context.GetOutput() << tile.order << tile.width << tile.height;
  WriteText(tile.text, context);
  geo::WriteBox(context.GetOutput(), context.GetDataVersion(), tile.box);
}

// No stream check is needed between the fields, since ReadOptionalPart discards a tile whose read
// ended in a bad stream.
void ReadTile(DocContext_t& context, Overlay_t::JnxTileMetadata_t& tile) {
  ReadInt64(context.GetInput(), tile.value);
  context.GetInput() >> tile.order >> tile.width >> tile.height;
  ReadText(tile.text, context);
  geo::ReadBox(context.GetInput(), context.GetDataVersion(), tile.box);
}

void WriteRasterMetadata(DocContext_t& context, const KmlOverlayData_t::JnxMetadata_t& metadata) {
  WriteText(metadata.text1, context);
  WriteText(metadata.text2, context);
  WriteText(metadata.text3, context);
  bin::ostream& out = context.GetOutput();
  out << metadata.number;
  geo::WriteBox(out, context.GetDataVersion(), metadata.bounds);
  out << static_cast<std::uint32_t>(metadata.levels.size());
  // The map key is not written, only the level's own number. The reader files each level under
  // that number, so key and levelNumber have to agree for the map to come back the same.
  for (const auto& [number, level] : metadata.levels) {
    WriteText(level.text1, context);
    WriteText(level.text2, context);
    WriteText(level.text3, context);
    out << level.levelNumber;
  }
  // A spare number after the levels, always 0.
  out << std::uint32_t{0};
}

void ReadRasterMetadata(DocContext_t& context, KmlOverlayData_t::JnxMetadata_t& metadata) {
  bin::istream& in = context.GetInput();
  ReadText(metadata.text1, context);
  ReadText(metadata.text2, context);
  ReadText(metadata.text3, context);
  in >> metadata.number;
  geo::ReadBox(in, context.GetDataVersion(), metadata.bounds);
  const std::uint32_t count = ReadCount(context, kMinLevelBytes);
  // The stream test ends the loop at the first failed level, however large the count was.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    KmlOverlayData_t::JnxLevel_t level;
    ReadText(level.text1, context);
    ReadText(level.text2, context);
    ReadText(level.text3, context);
    in >> level.levelNumber;
    // A later level of the same number replaces the earlier one.
    if (in.good()) metadata.levels[level.levelNumber] = level;
  }
  // The spare number is read and not judged.
  std::uint32_t spare = 0;
  in >> spare;
}

}  // namespace

// The resolved path is left out because it is a cache that GetImagePath can work out again from
// the other fields.
void KmlGroundOverlay_t::Write(DocContext_t& context) const {
  const std::uint16_t version = context.GetFormatVersion();
  if (version < kFormatVersionOverlays) return;
  bin::ostream& out = context.GetOutput();
  WriteText(sourcePath, context);
  WriteText(imagePath, context);
  WriteOptionalText(context, name);
  out << static_cast<std::uint8_t>(visibility ? 1 : 0);
  WriteOptionalBool(context, open);
  for (const auto* text : {&address, &phoneNumber, &snippet, &description}) WriteOptionalText(context, *text);
  WriteOptionalPart(context, lookAt, WriteLookAt);
  WriteOptionalText(context, styleUrl);
  WriteOptionalUInt32(context, color);
  WriteOptionalInt32(context, drawOrder);
  WriteOptionalPart(context, icon, WriteIcon);
  WriteOptionalDouble(context, altitude);
  WriteOptionalInt32(context, ToInt(altitudeMode));
  WriteOptionalPart(context, latLonBox, WriteDegreesBox);
  if (version >= kVersionTileMetadata) WriteOptionalPart(context, jnxTileMetadata, WriteTile);
  if (version >= kVersionImageInfo) {
    // The zero after kind holds a reserved byte, which the reader takes in and ignores; without it
    // the two flags and the sizes would shift by one byte.
    out << kind << std::uint8_t{0} << static_cast<std::uint8_t>(relativeImagePath ? 1 : 0)
        << static_cast<std::uint8_t>(kmlImage ? 1 : 0) << imageWidth << imageHeight;
    WriteInt64(out, imageFileSize);
  }
}

void KmlGroundOverlay_t::Read(DocContext_t& context) {
  const std::uint16_t version = context.GetFormatVersion();
  bin::istream& in = context.GetInput();
  if (version < kFormatVersionOverlays || !in.good()) return;
  // Everything is read into a fresh overlay, so fields newer than the stream's version get their
  // defaults: a version 122 body ends up with kind 0, both image flags false and all sizes 0.
  KmlGroundOverlay_t fresh;
  ReadText(fresh.sourcePath, context);
  ReadText(fresh.imagePath, context);
  ReadOptionalText(context, fresh.name);
  std::uint8_t visible = 1;
  in >> visible;
  fresh.visibility = visible != 0;
  ReadOptionalBool(context, fresh.open);
  for (auto* text : {&fresh.address, &fresh.phoneNumber, &fresh.snippet, &fresh.description})
    ReadOptionalText(context, *text);
  ReadOptionalPart(context, fresh.lookAt, ReadLookAt);
  ReadOptionalText(context, fresh.styleUrl);
  ReadOptionalUInt32(context, fresh.color);
  ReadOptionalInt32(context, fresh.drawOrder);
  ReadOptionalPart(context, fresh.icon, ReadIcon);
  ReadOptionalDouble(context, fresh.altitude);
  ReadEnum(context, fresh.altitudeMode);
  ReadOptionalPart(context, fresh.latLonBox, ReadDegreesBox);
  // The tile metadata is stored as read: draw order and picture size are
  // fields of their own.
  if (version >= kVersionTileMetadata) ReadOptionalPart(context, fresh.jnxTileMetadata, ReadTile);
  if (version >= kVersionImageInfo) {
    std::uint8_t reserved = 0, relative = 0, isKmlImage = 0;
    in >> fresh.kind >> reserved >> relative >> isKmlImage >> fresh.imageWidth >> fresh.imageHeight;
    ReadInt64(in, fresh.imageFileSize);
    fresh.relativeImagePath = relative != 0;
    fresh.kmlImage = isKmlImage != 0;
  }
  // Replacing the whole object also empties resolvedImagePath, so a path cached for the previous
  // image does not outlive it.
  if (in.good()) *this = fresh;
}

// With three images counted, version 124 writes just the flag 1, while version 125 drops the flag
// and writes the number 3. percentDone is never written, since reading derives it again.
void KmlOverlayData_t::Write(DocContext_t& context) const {
  const std::uint16_t version = context.GetFormatVersion();
  if (version < kFormatVersionOverlays) return;
  bin::ostream& out = context.GetOutput();
  if (version >= kVersionRasterMetadata) WriteOptionalPart(context, jnxMetadata, WriteRasterMetadata);
  if (version >= kVersionImageInfo && version <= kVersionTime)
    out << static_cast<std::uint8_t>(kmlImageCount > 0 ? 1 : 0);
  if (version >= kVersionTime) WriteOptionalTime(context, time);
  if (version >= kVersionImageCount) out << kmlImageCount;
  out << static_cast<std::uint32_t>(groundOverlays.size());
  // The indices are not written. Overlays stored under 0, 2 and 5 come back under 0, 1 and 2, in
  // the same order.
  for (const auto& [index, overlay] : groundOverlays) overlay.Write(context);
}

void KmlOverlayData_t::Read(DocContext_t& context) {
  const std::uint16_t version = context.GetFormatVersion();
  bin::istream& in = context.GetInput();
  if (version < kFormatVersionOverlays || !in.good()) return;
  KmlOverlayData_t fresh;
  if (version >= kVersionRasterMetadata) ReadOptionalPart(context, fresh.jnxMetadata, ReadRasterMetadata);
  // The flag is read only to move past it. It gives no number, so kmlImageCount stays 0 for
  // versions 123 and 124.
  if (version >= kVersionImageInfo && version <= kVersionTime) {
    std::uint8_t ignored = 0;
    in >> ignored;
  }
  if (version >= kVersionTime) {
    // A time the program cannot hold is damaged input, not a failure of
    // the program.
    try {
      ReadOptionalTime(context, fresh.time);
    } catch (const glo::OutOfRange_t&) {
      // Setting failbit sends this case down the same path as any other bad input: no overlays are
      // read and the record stays unchanged.
      in.setstate(bin::ios::failbit);
    }
  }
  if (version >= kVersionImageCount) in >> fresh.kmlImageCount;
  const std::uint32_t count = ReadCount(context, kMinGroundOverlayBytes);
  for (std::uint32_t index = 0; index < count && in.good(); ++index) {
    KmlGroundOverlay_t overlay;
    overlay.Read(context);
    fresh.groundOverlays.emplace(index, overlay);
  }
  // On failure the record keeps all its former contents, percentDone included.
  if (!in.good()) return;
  *this = fresh;
  std::uint32_t done = 0;
  // Each test adds 0 or 1, and the map walked is the one just assigned. With kmlImageCount 4, one
  // overlay of kind 3 and one of kind 4 give done = 2, hence 50 percent.
  for (const auto& [index, overlay] : groundOverlays) done += overlay.IsKind3() || overlay.IsKind4();
  UpdatePercent(done);
}

}  // namespace vdb
