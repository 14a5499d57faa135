/*
 * Writes and reads the KML overlay record in the document stream, where the format version decides
 * which fields exist and the data version whether an absent value carries a placeholder body. Each
 * ground overlay passes through a struct of all its stream fields, but only the image path and its
 * relative flag are shared with the record; the rest are written as defaults and dropped after
 * reading. Nothing in the stream names a field, so writer and reader must keep the same order and
 * version tests. Reading fills a fresh record and hands it over only when the stream is still
 * good.
 */
#include "vdb/VDB_DocOverlay.h"

#include <map>
#include <string>
#include <utility>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Stream.h"
#include "glo/GLO_Optional.h"
#include "vdb/VDB_DocInfo.h"
#include "vdb/VDB_StreamForms.h"

namespace vdb {

namespace {

// Each constant is the first format version that holds its field. Changing one moves every later
// byte of a document, for writing and reading alike.
constexpr std::uint16_t kFormatWithTile = 121;
constexpr std::uint16_t kFormatWithJnx = 122;
constexpr std::uint16_t kFormatWithImageInfo = 123;
constexpr std::uint16_t kFormatWithTime = 124;
constexpr std::uint16_t kFormatWithImageCount = 125;

// Asked by both the optional writer and the optional reader, so they agree on whether a body
// follows a zero presence byte.
bool Placeholders(const DocContext_t& context) {
  return context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders;
}

// The optional form of a structure: the presence byte, then the body when
// present, or below data version 102 the body of an empty value.
template <class T, class WriteBody>
void WriteOptionalBody(DocContext_t& context, const glo::Optional_t<T>& value, WriteBody writeBody) {
  context.GetOutput() << static_cast<std::uint8_t>(value.IsSet() ? 1 : 0);
  // writeBody must also cope with a default value, and placeholders nest: an absent latLonBox,
  // five optional doubles, takes 1 + 5 * (1 + 8) = 46 bytes with placeholders and a single byte
  // without.
  if (value.IsSet())
    writeBody(value.Get());
  else if (Placeholders(context))
    writeBody(T{});
}

// Counterpart of WriteOptionalBody. On a failed stream the target keeps its old value; otherwise
// it is either set or reset.
template <class T, class ReadBody>
void ReadOptionalBody(DocContext_t& context, glo::Optional_t<T>& target, ReadBody readBody) {
  bin::istream& in = context.GetInput();
  std::uint8_t present = 0;
  in >> present;
  if (!in.good()) return;
  if (present == 0 && !Placeholders(context)) {
    target.Reset();
    return;
  }
  T value{};
  // With placeholders the body is read even when the presence byte is 0, because the stream must
  // move past it before the next field; the value is then thrown away below.
  readBody(value);
  if (!in.good()) return;
  // Any nonzero presence byte counts as present, not just the 1 that the writer uses.
  if (present != 0)
    target = std::move(value);
  else
    target.Reset();
}

// For values the stream operators handle directly. An absent 32-bit number takes one byte, or five
// with a placeholder. Texts don't go this way, since they need the code page set first.
template <class T>
void WriteOptionalValue(DocContext_t& context, const glo::Optional_t<T>& value) {
  WriteOptionalBody(context, value, [&](const T& v) { context.GetOutput() << v; });
}

template <class T>
void ReadOptionalValue(DocContext_t& context, glo::Optional_t<T>& target) {
  ReadOptionalBody(context, target, [&](T& v) { context.GetInput() >> v; });
}

void WriteBox(DocContext_t& context, const geo::Box_t& box) {
  geo::WriteBox(context.GetOutput(), context.GetDataVersion(), box);
}
void ReadBox(DocContext_t& context, geo::Box_t& box) { geo::ReadBox(context.GetInput(), context.GetDataVersion(), box); }

// ---- JNX metadata ----

struct JnxEntry_t {
  std::wstring text1, text2, text3;
  std::uint32_t number = 0;
};

struct JnxMetadata_t {
  std::wstring text1, text2, text3;
  std::uint16_t number = 0;
  geo::Box_t box;
  // Keyed by the entry's own number; the stream holds no separate key.
  std::map<std::uint32_t, JnxEntry_t> entries;
};

void WriteJnxMetadata(DocContext_t& context, const JnxMetadata_t& metadata) {
  bin::ostream& out = context.GetOutput();
  WriteText(metadata.text1, context);
  WriteText(metadata.text2, context);
  WriteText(metadata.text3, context);
  out << metadata.number;
  WriteBox(context, metadata.box);
  out << static_cast<std::uint32_t>(metadata.entries.size());
  // The map yields entries in ascending key order, so equal metadata gives equal bytes.
  for (const auto& [number, entry] : metadata.entries) {
    WriteText(entry.text1, context);
    WriteText(entry.text2, context);
    WriteText(entry.text3, context);
    out << entry.number;
  }
  // Reserved; always 0 and followed by nothing.
  out << std::uint32_t{0};
}

void ReadJnxMetadata(DocContext_t& context, JnxMetadata_t& metadata) {
  bin::istream& in = context.GetInput();
  ReadText(metadata.text1, context);
  ReadText(metadata.text2, context);
  ReadText(metadata.text3, context);
  in >> metadata.number;
  ReadBox(context, metadata.box);
  // An entry is at least three empty texts and its number.
  const std::uint32_t count = ReadCount(context, 7);
  // The stream is tested on each round, so a count larger than the data ends the loop at the first
  // failed read instead of running on.
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    JnxEntry_t entry;
    ReadText(entry.text1, context);
    ReadText(entry.text2, context);
    ReadText(entry.text3, context);
    in >> entry.number;
    // A later entry of the same number replaces the earlier one.
    if (in.good()) metadata.entries[entry.number] = std::move(entry);
  }
  // The reserved word is read whatever it holds.
  std::uint32_t reserved = 0;
  in >> reserved;
}

// ---- Ground overlays ----

struct LookAt_t {
  glo::Optional_t<geo::Position_t> position;
  glo::Optional_t<double> heading, tilt, range;
};

struct Icon_t {
  glo::Optional_t<std::wstring> href;
  glo::Optional_t<std::uint32_t> refreshMode;
  glo::Optional_t<float> viewRefreshTime, viewBoundScale;
  glo::Optional_t<std::wstring> viewFormat, httpQuery;
};

struct DegreesBox_t {
  glo::Optional_t<double> north, south, east, west, rotation;
};

struct Tile_t {
  double value = 0.0;
  std::uint32_t number = 0;
  std::uint16_t width = 0, height = 0;
  std::wstring text;
  geo::Box_t box;
};

// Every field of a ground overlay as the stream holds it.
struct GroundOverlayFields_t {
  std::wstring sourcePath, imagePath;
  glo::Optional_t<std::wstring> name;
  // FieldsOf leaves this default alone, so every ground overlay is written with 1 here.
  std::uint8_t visibility = 1;
  glo::Optional_t<bool> open;
  glo::Optional_t<std::wstring> address, phoneNumber, snippet, description;
  glo::Optional_t<LookAt_t> lookAt;
  glo::Optional_t<std::wstring> styleUrl;
  glo::Optional_t<std::uint32_t> color;
  glo::Optional_t<std::int32_t> drawOrder;
  glo::Optional_t<Icon_t> icon;
  glo::Optional_t<double> altitude;
  glo::Optional_t<std::uint32_t> altitudeMode;
  glo::Optional_t<DegreesBox_t> latLonBox;
  glo::Optional_t<Tile_t> tile;
  std::uint32_t imageState = 0;
  std::uint8_t relativeImagePath = 0;
  std::uint8_t imagePending = 0;
  float imageWidth = 0.0f, imageHeight = 0.0f;
  // Eight bytes, low half first.
  std::uint64_t imageFileSize = 0;
};

// Fills in only what the record keeps. All optionals stay absent and the image state, sizes and
// file size stay 0, which fixes what WriteGroundOverlay puts out for them.
GroundOverlayFields_t FieldsOf(const KmlGroundOverlay_t& overlay) {
  GroundOverlayFields_t fields;
  fields.imagePath = overlay.imagePath;
  fields.relativeImagePath = overlay.relativeImagePath ? 1 : 0;
  return fields;
}

KmlGroundOverlay_t OverlayOf(const GroundOverlayFields_t& fields) {
  KmlGroundOverlay_t overlay;
  overlay.imagePath = fields.imagePath;
  // Any nonzero byte means relative. Below format version 123 the stream has no such byte, the
  // field keeps its default 0 and the path is taken as it stands.
  overlay.relativeImagePath = fields.relativeImagePath != 0;
  return overlay;
}

// The order of these calls is the stream layout; a field added or moved here needs the same change
// in ReadGroundOverlay, under the same version test.
void WriteGroundOverlay(DocContext_t& context, const GroundOverlayFields_t& f) {
  bin::ostream& out = context.GetOutput();
  const std::uint16_t v = context.GetFormatVersion();
  WriteText(f.sourcePath, context);
  WriteText(f.imagePath, context);
  WriteOptionalText(context, f.name);
  out << f.visibility;
  WriteOptionalBool(context, f.open);
  WriteOptionalText(context, f.address);
  WriteOptionalText(context, f.phoneNumber);
  WriteOptionalText(context, f.snippet);
  WriteOptionalText(context, f.description);
  // The optional position sits inside the optional look-at, so each has its own presence byte, and
  // with placeholders an absent look-at still writes all four inner fields as absent.
  WriteOptionalBody(context, f.lookAt, [&](const LookAt_t& lookAt) {
    WriteOptionalBody(context, lookAt.position, [&](const geo::Position_t& position) {
      geo::WritePosition(out, context.GetDataVersion(), position);
    });
    WriteOptionalDouble(context, lookAt.heading);
    WriteOptionalDouble(context, lookAt.tilt);
    WriteOptionalDouble(context, lookAt.range);
  });
  WriteOptionalText(context, f.styleUrl);
  WriteOptionalValue(context, f.color);
  WriteOptionalInt32(context, f.drawOrder);
  WriteOptionalBody(context, f.icon, [&](const Icon_t& icon) {
    WriteOptionalText(context, icon.href);
    WriteOptionalValue(context, icon.refreshMode);
    WriteOptionalValue(context, icon.viewRefreshTime);
    WriteOptionalValue(context, icon.viewBoundScale);
    WriteOptionalText(context, icon.viewFormat);
    WriteOptionalText(context, icon.httpQuery);
  });
  WriteOptionalDouble(context, f.altitude);
  WriteOptionalValue(context, f.altitudeMode);
  WriteOptionalBody(context, f.latLonBox, [&](const DegreesBox_t& box) {
    WriteOptionalDouble(context, box.north);
    WriteOptionalDouble(context, box.south);
    WriteOptionalDouble(context, box.east);
    WriteOptionalDouble(context, box.west);
    WriteOptionalDouble(context, box.rotation);
  });
  if (v >= kFormatWithTile) {
    WriteOptionalBody(context, f.tile, [&](const Tile_t& tile) {
      out << tile.value << tile.number << tile.width << tile.height;
      WriteText(tile.text, context);
      WriteBox(context, tile.box);
    });
  }
  if (v >= kFormatWithImageInfo) {
    // The zero byte after the image state is a spare that the reader skips. The file size goes out
    // as two 32-bit halves: 0x100000002 becomes 2, then 1.
    out << f.imageState << std::uint8_t{0} << f.relativeImagePath << f.imagePending << f.imageWidth << f.imageHeight
        << static_cast<std::uint32_t>(f.imageFileSize) << static_cast<std::uint32_t>(f.imageFileSize >> 32);
  }
}

// Mirrors WriteGroundOverlay field by field. It doesn't report failure; the caller checks the
// stream before using the fields, which may be only partly filled.
void ReadGroundOverlay(DocContext_t& context, GroundOverlayFields_t& f) {
  bin::istream& in = context.GetInput();
  const std::uint16_t v = context.GetFormatVersion();
  ReadText(f.sourcePath, context);
  ReadText(f.imagePath, context);
  ReadOptionalText(context, f.name);
  in >> f.visibility;
  ReadOptionalBool(context, f.open);
  ReadOptionalText(context, f.address);
  ReadOptionalText(context, f.phoneNumber);
  ReadOptionalText(context, f.snippet);
  ReadOptionalText(context, f.description);
  ReadOptionalBody(context, f.lookAt, [&](LookAt_t& lookAt) {
    ReadOptionalBody(context, lookAt.position, [&](geo::Position_t& position) {
      geo::ReadPosition(in, context.GetDataVersion(), position);
    });
    ReadOptionalDouble(context, lookAt.heading);
    ReadOptionalDouble(context, lookAt.tilt);
    ReadOptionalDouble(context, lookAt.range);
  });
  ReadOptionalText(context, f.styleUrl);
  ReadOptionalValue(context, f.color);
  ReadOptionalInt32(context, f.drawOrder);
  ReadOptionalBody(context, f.icon, [&](Icon_t& icon) {
    ReadOptionalText(context, icon.href);
    ReadOptionalValue(context, icon.refreshMode);
    ReadOptionalValue(context, icon.viewRefreshTime);
    ReadOptionalValue(context, icon.viewBoundScale);
    ReadOptionalText(context, icon.viewFormat);
    ReadOptionalText(context, icon.httpQuery);
  });
  ReadOptionalDouble(context, f.altitude);
  ReadOptionalValue(context, f.altitudeMode);
  ReadOptionalBody(context, f.latLonBox, [&](DegreesBox_t& box) {
    ReadOptionalDouble(context, box.north);
    ReadOptionalDouble(context, box.south);
    ReadOptionalDouble(context, box.east);
    ReadOptionalDouble(context, box.west);
    ReadOptionalDouble(context, box.rotation);
  });
  if (v >= kFormatWithTile) {
    ReadOptionalBody(context, f.tile, [&](Tile_t& tile) {
      in >> tile.value >> tile.number >> tile.width >> tile.height;
      ReadText(tile.text, context);
      ReadBox(context, tile.box);
    });
  }
  if (v >= kFormatWithImageInfo) {
    std::uint8_t spare = 0;
    std::uint32_t sizeLow = 0, sizeHigh = 0;
    in >> f.imageState >> spare >> f.relativeImagePath >> f.imagePending >> f.imageWidth >> f.imageHeight >> sizeLow >>
        sizeHigh;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    f.imageFileSize = static_cast<std::uint64_t>(sizeHigh) << 32 | sizeLow;
  }
}

}  // namespace

// Whole percent, rounded down, except that a started job never shows 0: 1 of 1000 gives 0.1 and
// returns 1, while 2 of 3 returns 66. Nothing to prepare counts as done, and that first test also
// keeps the division from a zero divisor.
std::uint32_t PercentPrepared(std::uint32_t prepared, std::uint32_t toPrepare) {
  if (prepared >= toPrepare) return 100;
  const float x = static_cast<float>(static_cast<double>(prepared) / toPrepare * 100.0);
  if (x > 0.0f && x < 1.0f) return 1;
  return static_cast<std::uint32_t>(x);
}

void WriteKmlOverlayBody(const KmlOverlayData_t& overlay, DocContext_t& context) {
  const std::uint16_t v = context.GetFormatVersion();
  if (v < kFormatVersionOverlays) return;
  bin::ostream& out = context.GetOutput();
  const glo::Optional_t<JnxMetadata_t> jnx;
  const std::uint32_t imagesToPrepare = 0;
  if (v >= kFormatWithJnx)
    WriteOptionalBody(context, jnx, [&](const JnxMetadata_t& metadata) { WriteJnxMetadata(context, metadata); });
  // Versions 123 and 124 hold one flag byte here; from 125 a 32-bit count replaces it, placed
  // after the time instead of before it.
  if (v >= kFormatWithImageInfo && v < kFormatWithImageCount)
    out << static_cast<std::uint8_t>(imagesToPrepare != 0 ? 1 : 0);
  if (v >= kFormatWithTime) WriteOptionalTime(context, overlay.time);
  if (v >= kFormatWithImageCount) out << imagesToPrepare;
  out << static_cast<std::uint32_t>(overlay.groundOverlays.size());
  // The map index isn't written, only the order it gives.
  for (const auto& [index, ground] : overlay.groundOverlays) WriteGroundOverlay(context, FieldsOf(ground));
}

// On a failed stream, or a format version without overlays, the target is left as it was.
void ReadKmlOverlayBody(KmlOverlayData_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  const std::uint16_t v = context.GetFormatVersion();
  if (in.fail() || v < kFormatVersionOverlays) return;
  KmlOverlayData_t fresh;
  glo::Optional_t<JnxMetadata_t> jnx;
  // Read only to move past it; the value isn't used afterwards.
  std::uint32_t imagesToPrepare = 0;
  if (v >= kFormatWithJnx)
    ReadOptionalBody(context, jnx, [&](JnxMetadata_t& metadata) { ReadJnxMetadata(context, metadata); });
  if (v >= kFormatWithImageInfo && v < kFormatWithImageCount) {
    std::uint8_t ignored = 0;
    in >> ignored;
  }
  if (v >= kFormatWithTime) ReadOptionalTime(context, fresh.time);
  if (v >= kFormatWithImageCount) in >> imagesToPrepare;
  // A ground overlay takes at least 17 bytes: two empty texts, the
  // visibility byte and fourteen presence bytes.
  const std::uint32_t count = ReadCount(context, 17);
  for (std::uint32_t i = 0; i < count && in.good(); ++i) {
    GroundOverlayFields_t fields;
    ReadGroundOverlay(context, fields);
    // Overlays are renumbered from 0 in stream order, so those written from indexes 3 and 8 come
    // back as 0 and 1.
    if (in.good()) fresh.groundOverlays.emplace(i, OverlayOf(fields));
  }
  // A failure anywhere above discards the whole fresh record, so the target never holds half an
  // overlay.
  if (!in.good()) return;
  target = std::move(fresh);
}

}  // namespace vdb
