/*
 * Builds label records from drawn areas, lines and points, ranks them and carries them through
 * streams and stacks. The feature constructors choose text and looks by category, then let the
 * caller's size and colour override them, except for road shields. The text may stay raw with a
 * pending format, which GetText applies once. Write and Push call GetText first because neither
 * record carries the format; Read and Pop start from a fresh label, whose text counts as final.
 * Write with Read, and Push with Pop, must agree on fields, widths and order.
 */
#include "map/render/MAP_Label.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_CategoryTables.h"
#include "map/style/MAP_DisplayFeatureSettings.h"
#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitConverterTable.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MixedCase.h"
#include "thr/THR_Stack.h"

namespace map {

namespace {

constexpr std::uint8_t kLabelTextColour = 16;  // opaque black
constexpr double kLabelPi = 3.14159265358979;

// Text options of the map's label access.
constexpr std::uint32_t kPlainText = 0;
constexpr std::uint32_t kFullText = 1;
constexpr std::uint32_t kPointText = 2;
constexpr std::uint32_t kPointTextSubtype1 = 18;

// Marks where the height in feet begins in a point's full text; category 30 points read what
// follows it.
constexpr wchar_t kElevationSeparator = L'\x1F';
// 90 degrees in semicircles.
constexpr std::int32_t kLabelMaxLatitude = 0x40000000;
// Font kinds 0 to 15 of the table and 16, the base font by size code.
constexpr std::uint8_t kLabelLastFontKind = 16;

// Feet as a number written in the user's elevation or depth unit; nothing
// when the text is not a number.
std::optional<std::wstring> FeetTextIn(const std::wstring& feet, const mat::UnitConverterIntf_t& feetConverter,
                                       const mat::UnitConverterIntf_t& userConverter, int decimals, bool withUnit) {
  // The base value is in metres, as in MetresText, so what the feet converter parses can go
  // straight to the user's converter.
  double base = 0.0;
  try {
    base = feetConverter.ParseSmall(feet);
  } catch (const glo::InvalidInput_t&) {
    // Only an unreadable number is absorbed here; other exceptions reach the caller. GetText turns
    // the missing result into an empty text, while the point constructor just leaves its suffix
    // off.
    return std::nullopt;
  }
  if (withUnit) return userConverter.FormatWithUnit(base, true, decimals);
  return userConverter.FormatInSmallUnit(base, true, decimals);
}

// Metres written with one decimal, a final ".0" removed.
std::wstring MetresText(double metres, const mat::UnitConverterIntf_t& converter) {
  std::wstring text = converter.FormatInSmallUnit(metres, true, 1);
  // "12.0" becomes "12" and "12.5" stays. The length test comes first because size() - 2 would
  // wrap round on a shorter text.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, L".0") == 0) text.resize(text.size() - 2);
  return text;
}

// Decides whether a value is shown as an elevation or as a depth. Labeler_t::PointPriority tests
// the same type and subtypes to choose the sign of its ranking, so the two must change together.
bool IsSpotHeightPoint(const LabelPoint_t& point) {
  return point.type == 260 && (point.subtype == 8 || point.subtype == 12);
}

// Area categories to their font kinds.
std::int32_t AreaFontKind(std::uint32_t category) {
  switch (category) {
    case 2: case 3: case 4: case 9: return 5;
    case 5: case 6: case 7: case 8: return 9;
    case 11: return 8;
    case 12: return 11;
    default:
      // The conditional binds more loosely than ||, so 10 goes to categories 13 to 21 and 24, and
      // 0 to whatever no case names.
      return (category >= 13 && category <= 21) || category == 24 ? 10 : 0;
  }
}

// Compares character codes as unsigned 16-bit values, without regard to locale, so the order is
// the same on every machine. A text that is the beginning of the other is the smaller one: "A"
// comes before "AB".
int CompareTexts(const std::wstring& a, const std::wstring& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = std::uint16_t(a[i]), cb = std::uint16_t(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Whether position a is greater than b: latitude, longitude, then altitude
// (one with altitude is greater than one without).
bool PositionGreater(const geo::Position_t& a, const geo::Position_t& b) {
  if (a.GetLatitude() != b.GetLatitude()) return a.GetLatitude() > b.GetLatitude();
  if (a.GetLongitude() != b.GetLongitude()) return a.GetLongitude() > b.GetLongitude();
  const bool ha = a.GetAltitude().IsSet(), hb = b.GetAltitude().IsSet();
  if (ha != hb) return ha;
  return ha && a.GetAltitude().Get() > b.GetAltitude().Get();
}

// The argument's type, casts included, decides what is pushed, so a cast dropped at a call in Push
// changes the record that Pop expects.
template <class T>
void PushLabelValue(thr::Stack_t& stack, T value) {
  stack.PushValue(value);
}

}  // namespace

Label_t::Label_t() = default;

// The name is fetched at once but keeps its mixed-case format pending. A non-zero size switches to
// font kind 16, where the size code matters, and the category's own font is then not looked up.
Label_t::Label_t(std::int32_t size, const glo::Optional_t<gdi::Color_t>& colourArg, std::uint32_t labelId,
                 std::uint32_t category, LabelMapIntf_t& map, const geo::Position_t& at, std::uint32_t prio)
    : id(labelId), position(at), priority(prio) {
  text = map.GetLabelText(labelId, kPlainText);
  textFormat = kMixedCase;
  colour = GetMapColour(kLabelTextColour);
  locale = glo::Locale_t(map.GetLocale());
  labelClass = kAreaLabel;
  horizontalAlignment = 1;
  verticalAlignment = 1;
  if (size != 0) {
    sizeCode = size;
    fontKind = 16;
  } else {
    fontKind = AreaFontKind(category);
  }
  if (colourArg.IsSet()) colour = colourArg.Get();
}

// The text comes from the caller, already fetched, and its first character decides between a road
// shield and ordinary text. The two screen points serve only to find the slant.
Label_t::Label_t(std::int32_t size, const glo::Optional_t<gdi::Color_t>& colourArg, std::uint32_t labelId,
                 std::uint32_t category, const geo::Position_t& at, const gdi::Point_t& from, const gdi::Point_t& to,
                 std::uint32_t prio, const std::wstring& textArg, unsigned localeId)
    : id(labelId), position(at), priority(prio), text(textArg), locale(localeId) {
  textFormat = kMixedCase;
  colour = GetMapColour(kLabelTextColour);
  labelClass = kLineLabel;
  horizontalAlignment = 1;
  verticalAlignment = 0;
  // Codes 1 to 6 become kinds 2 to 7, since kind 1 is plain text. Code 2 followed by "95 North"
  // gives kind 3 and the text "95".
  const wchar_t first = text.empty() ? L'\0' : text[0];
  if (first >= 1 && first <= 6) {
    // A road shield: the text is the number after the code, up to a blank.
    kind = std::int32_t(first) + 1;
    textFormat = kFinal;
    verticalAlignment = 1;
    fontKind = kind == 2 ? 3 : 1;
    // The search starts behind the code. With no blank the whole rest is kept, and a text of the
    // code alone leaves an empty number.
    const std::size_t blank = text.find(L' ', 1);
    text = text.substr(1, blank == std::wstring::npos ? std::wstring::npos : blank - 1);
    // Shields leave here with angle 0 and without the caller's size and colour, and they miss the
    // extra priority point for level text as well.
    return;
  }
  // Contour texts arrive as feet and are converted by GetText when first asked for.
  // Labeler_t::OfferLineLabel sets the format back to final for depth texts it has already
  // converted.
  if (category >= 21 && category <= 23) textFormat = kElevation;
  if (category >= 24 && category <= 26) textFormat = kDepth;
  const double dx = double(to.x) - double(from.x);
  const double dy = double(from.y) - double(to.y);  // screen y grows downwards
  // Upright and level segments get exact values instead of a computed angle, because the test at
  // the end compares with ==. Direction does not matter for them: a level segment drawn right to
  // left also gets 0, not 180. From (0, 10) to (10, 0) both differences are 10, which gives 45
  // degrees.
  if (dx == 0.0)
    angle = 90.0f;
  else if (dy == 0.0)
    angle = 0.0f;
  else
    angle = float(geo::NormalizeDegrees(std::atan2(dy, dx) * 180.0 / kLabelPi));
  if (size != 0) {
    sizeCode = size;
    fontKind = 16;
  }
  if (colourArg.IsSet()) colour = colourArg.Get();
  // Level and upright texts read best: they win over slanted ones.
  if (angle == 0.0f || angle == 90.0f || angle == 270.0f) ++priority;
}

// Later steps override earlier ones: the category sets font, colour and format, a size code
// replaces the font, the point's detail may replace text, format or colour, and the caller's
// colour comes last.
Label_t::Label_t(std::int32_t size, const glo::Optional_t<gdi::Color_t>& colourArg, const LabelPoint_t& point,
                 const IconChoice_t& icon, LabelMapIntf_t& map, const geo::Position_t& at, std::uint32_t prio)
    : position(at), priority(prio) {
  colour = GetMapColour(kLabelTextColour);
  locale = glo::Locale_t(map.GetLocale());
  labelClass = kPointLabel;
  // The text is shifted by half the icon's width. Without a list, or with an index outside it, the
  // offset stays 0.
  if (icon.list && icon.index >= 0 && std::size_t(icon.index) < icon.list->GetCount())
    xOffset = icon.list->GetImage(std::size_t(icon.index)).GetWidth() / 2;
  const std::uint32_t category = LookupPointCategory(GetPointCategoryTable(), point.type, point.subtype);
  std::uint32_t options = kPointText;
  if (category == 17 || category == 18 || category == 22 || category == 34) {
    textFormat = kFinal;
  } else if (category == 35 && point.subtype == 1) {
    options = kPointTextSubtype1;
    textFormat = kFinal;
  } else {
    textFormat = kMixedCase;
  }
  // Sets the text and the id together. The category 30 lookup below needs this id, so it cannot
  // move above this line.
  std::tie(text, id) = map.GetPointLabel(point, options);
  const bool lowSubtype = point.subtype == 0 || point.subtype == 1;
  switch (category) {
    case 0: case 17: case 18: case 19: case 33: fontKind = 10; break;
    case 1: case 2: case 3: case 4: case 5: fontKind = 4; break;
    case 6: case 7: case 8: case 9: case 10: fontKind = 7; break;
    case 11: case 12: case 13: fontKind = 12; break;
    case 14: case 25: case 26: fontKind = 5; colour = GetMapColour(18); break;
    case 15: case 16: fontKind = 6; horizontalAlignment = 1; break;
    case 20: fontKind = 13; horizontalAlignment = 1; break;
    case 21: fontKind = 4; horizontalAlignment = 1; break;
    case 22: fontKind = 9; break;
    case 23: case 34: fontKind = 10; horizontalAlignment = 1; break;
    case 24: fontKind = 5; colour = GetMapColour(17); break;
    // Subtypes 0 and 1 get the larger of the two kind numbers here; the colour set is the same one
    // the constructor began with.
    case 27: fontKind = lowSubtype ? 12 : 10; colour = GetMapColour(16); break;
    case 28: fontKind = 10; textFormat = kDepth; break;
    case 29: fontKind = 10; textFormat = kElevation; break;
    case 30: fontKind = 5; colour = GetMapColour(19); break;
    case 31: fontKind = point.subtype == 2 ? 15 : 14; break;
    case 32: fontKind = IsSpotHeightPoint(point) ? 15 : 14; break;
    case 35: fontKind = point.subtype == 1 ? 10 : point.subtype == 2 ? 5 : point.subtype == 3 ? 9 : 0; break;
    case 36: fontKind = 0; horizontalAlignment = 1; break;
    default: fontKind = 0; break;
  }
  const mat::Units_t& units = mat::GetUnitSettings();
  const auto& table = mat::GetUnitConverterTable();
  if (category == 30) {
    // The short text fetched above may lack the height, so the full one is asked for by id. What
    // follows the separator is read as feet and appended after a comma in the user's unit, without
    // decimals; if there is no separator or no number, the name stays as it was.
    const std::wstring full = map.GetLabelText(id, kFullText);
    const std::size_t mark = full.find(kElevationSeparator);
    if (mark != std::wstring::npos) {
      if (const auto suffix = FeetTextIn(full.substr(mark + 1), table.GetElevationConverter(mat::kFeetElevation),
                                         units.GetElevationConverter(), 0, true))
        text += L", " + *suffix;
    }
  }
  if (size != 0) {
    sizeCode = size;
    fontKind = 16;
  }
  const LabelPointDetail_t& detail = point.detail;
  // An unnamed point of detail kind 2 shows its value as a depth, one of kind 3 as an elevation. A
  // named point keeps its name and the value is not shown.
  if ((detail.kind == 2 || detail.kind == 3) && text.empty()) {
    if (icon.index == 0) horizontalAlignment = 1;
    const double metres = mpl::MdbUnitsToMeters(double(detail.value), detail.unitOrColour);
    text = MetresText(metres, detail.kind == 2 ? units.GetDepthConverter() : units.GetElevationConverter());
    // The value is already in the user's unit, so a format left pending by the category must be
    // cleared or GetText would convert it again.
    textFormat = kFinal;
  } else if (detail.kind == 5) {
    // For this kind the shared field holds a colour index, not a unit.
    colour = GetMapColour(detail.unitOrColour);
  } else if (detail.kind == 9 &&
             GetFeatureDisplayFlag(kSpotSoundingsGroup, kSpotSoundingsCategory, kSpotSoundingsItem)) {
    if (icon.index == 0) horizontalAlignment = 1;
    std::wstring value = text;
    // Only value kind 5 carries a number. For other kinds the value is just a copy of the text, so
    // an unnamed point stays without text.
    if (detail.valueKind == 5) {
      const double metres = mpl::MdbUnitsToMeters(double(detail.value), detail.secondUnit);
      value = MetresText(metres, IsSpotHeightPoint(point) ? units.GetElevationConverter() : units.GetDepthConverter());
    }
    if (text.empty()) {
      text = value;
      textFormat = kFinal;
    } else if (detail.valueKind == 5) {
      // A point named "REEF" with a depth of 3.5 metres gives "REEF - 3.5" for a user of metres;
      // GetText then applies mixed case to the joined text.
      text += L" - " + value;
      textFormat = kMixedCase;
    }
  }
  // Must stay last, so that the caller's colour beats those of the category and the detail.
  if (colourArg.IsSet()) colour = colourArg.Get();
}

// Changes the stored text in place. The returned reference is to that member, so it lives only as
// long as the label and follows later changes to it.
const std::wstring& Label_t::GetText() {
  switch (textFormat) {
    case kFinal:
      break;
    case kMixedCase:
      mpl::ToMixedCase(text, locale);
      break;
    case kElevation: {
      const auto& feet = mat::GetUnitConverterTable().GetElevationConverter(mat::kFeetElevation);
      // A text that is no number becomes empty. The conversion runs for users of feet too, which
      // gives their heights the same rounding to whole units.
      text = FeetTextIn(text, feet, mat::GetUnitSettings().GetElevationConverter(), 0, false).value_or(L"");
      break;
    }
    case kDepth: {
      const mat::Units_t& units = mat::GetUnitSettings();
      // Depths are stored in feet, so a user of feet sees the text unchanged; other units get one
      // decimal.
      if (units.GetDepthUnits() != mat::kFeetDepth) {
        const auto& feet = mat::GetUnitConverterTable().GetDepthConverter(mat::kFeetDepth);
        text = FeetTextIn(text, feet, units.GetDepthConverter(), 1, false).value_or(L"");
      }
      break;
    }
    default:
      throw glo::Assert_t(__FILE__, __LINE__);
  }
  // Clearing the format makes further calls plain reads. Without it a second call would take
  // converted metres for feet.
  textFormat = kFinal;
  return text;
}

// A non-zero id settles identity together with priority and class, wherever the label lies. Labels
// with id 0, such as depth contours, have only position and text to tell them apart.
bool Label_t::IsSameLabel(const Label_t& other) const {
  if (priority != other.priority || labelClass != other.labelClass || id != other.id) return false;
  return id != 0 || (position == other.position && text == other.text);
}

// Higher values come first throughout, so among equal priorities points precede lines and lines
// precede areas. Equal labels give false both ways, as a sort comparison requires.
bool Label_t::RanksBefore(const Label_t& other) const {
  if (priority != other.priority) return priority > other.priority;
  if (labelClass != other.labelClass) return labelClass > other.labelClass;
  if (id != other.id) return id > other.id;
  // The same non-zero id means the same label to IsSameLabel, so position and text must not create
  // an order here.
  if (id != 0) return false;
  if (!(position == other.position)) return PositionGreater(position, other.position);
  return CompareTexts(text, other.text) > 0;
}

void Label_t::Write(bin::ostream& stream) {
  GetText();
  // Kind, size code and font kind are cut to one byte each, which their small ranges allow; Read
  // takes them back in exactly this sequence.
  stream << std::uint8_t(kind) << id << position.GetLatitude() << position.GetLongitude() << std::uint8_t(sizeCode)
         << std::uint8_t(fontKind) << priority;
  bin::WriteWideString(stream, text);
  stream << colour.GetA() << colour.GetR() << colour.GetG() << colour.GetB() << std::uint8_t(labelClass) << angle
         << xOffset << std::uint8_t(horizontalAlignment) << std::uint8_t(verticalAlignment);
}

void Label_t::Read(bin::istream& stream) {
  *this = Label_t();
  // The byte-sized fields are read into temporaries because the members are 32 bits wide; reading
  // straight into those would consume more bytes than Write put out.
  std::uint8_t kindByte = 0, sizeByte = 0, fontByte = 0, a = 0, r = 0, g = 0, b = 0, classByte = 0, hAlign = 0,
               vAlign = 0;
  std::int32_t latitude = 0, longitude = 0;
  stream >> kindByte >> id >> latitude >> longitude >> sizeByte >> fontByte >> priority;
  bin::ReadWideString(stream, text);
  stream >> a >> r >> g >> b >> classByte >> angle >> xOffset >> hAlign >> vAlign;
  // A short stream stops here, before kind, position and colour are taken over. Id, priority and
  // text may already have changed, so callers must check the stream's state.
  if (!stream.good()) return;
  // A latitude beyond a pole, a font the cache has no entry for or an angle
  // that is no number: the record is damaged.
  if (latitude > kLabelMaxLatitude || latitude < -kLabelMaxLatitude || fontByte > kLabelLastFontKind ||
      !std::isfinite(angle)) {
    stream.setstate(bin::ios::failbit);
    return;
  }
  kind = kindByte;
  position = geo::Position_t(latitude, longitude);
  sizeCode = sizeByte;
  fontKind = fontByte;
  // Each part is widened before the shift, as 0xFF shifted by 24 would not fit a signed int. The
  // bytes FF, 12, 34 and 56 give 0xFF123456.
  colour = gdi::Color_t((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b);
  labelClass = classByte;
  horizontalAlignment = hAlign;
  verticalAlignment = vAlign;
}

void Label_t::Push(thr::Stack_t& stack) {
  GetText();
  PushLabelValue(stack, std::uint8_t(kind));
  PushLabelValue(stack, id);
  PushLabelValue(stack, position.GetLatitude());
  PushLabelValue(stack, position.GetLongitude());
  PushLabelValue(stack, std::uint8_t(sizeCode));
  PushLabelValue(stack, std::uint8_t(fontKind));
  PushLabelValue(stack, priority);
  // The terminator goes in before the characters, and these go in last to first. "AB" is pushed as
  // 0, B, A, so Pop gets A, then B, and stops at 0.
  PushLabelValue(stack, std::uint16_t(0));
  for (auto it = text.rbegin(); it != text.rend(); ++it) PushLabelValue(stack, std::uint16_t(*it));
  PushLabelValue(stack, colour.GetA());
  PushLabelValue(stack, colour.GetR());
  PushLabelValue(stack, colour.GetG());
  PushLabelValue(stack, colour.GetB());
  PushLabelValue(stack, std::uint8_t(labelClass));
  PushLabelValue(stack, angle);
  PushLabelValue(stack, xOffset);
  PushLabelValue(stack, std::uint8_t(horizontalAlignment));
  PushLabelValue(stack, std::uint8_t(verticalAlignment));
}

// Takes the fields in the exact reverse of Push, so a field added there must be added here at the
// mirrored place. If the stack runs out midway, the label keeps the fields popped so far.
void Label_t::Pop(thr::Stack_t& stack) {
  *this = Label_t();
  verticalAlignment = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  horizontalAlignment = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  xOffset = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  angle = stack.PopValue<float>(__FILE__, __LINE__);
  labelClass = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::uint32_t b = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::uint32_t g = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::uint32_t r = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::uint32_t a = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  colour = gdi::Color_t((a << 24) | (r << 16) | (g << 8) | b);
  // Bounded by the stack: every character popped shrinks it.
  for (;;) {
    const std::uint16_t c = stack.PopValue<std::uint16_t>(__FILE__, __LINE__);
    if (c == 0) break;
    text += wchar_t(c);
  }
  priority = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  fontKind = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  sizeCode = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
  const std::int32_t longitude = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  const std::int32_t latitude = stack.PopValue<std::int32_t>(__FILE__, __LINE__);
  position = geo::Position_t(latitude, longitude);
  id = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  kind = stack.PopValue<std::uint8_t>(__FILE__, __LINE__);
}

// Higher numbers win a place first: category 15 leads with 250, and category 32 starts at 120
// before PointPriority shifts it by its depth or height.
std::uint32_t PointLabelPriority(std::uint32_t category) {
  static const std::uint32_t kPoint[39] = {1,   242, 241, 230, 220, 210, 200, 190, 180, 170, 160, 150, 140,
                                           130, 1,   250, 245, 1,   1,   1,   240, 140, 1,   190, 1,   20,
                                           10,  175, 120, 120, 20,  1,   120, 1,   1,   20,  20,  20,  1};
  return category < 39 ? kPoint[category] : 0;
}

// Categories 11 and 13 rank highest with 180. Categories 22 and 37 give 0, and the labeler drops
// them before it asks for a priority.
std::uint32_t AreaLabelPriority(std::uint32_t category) {
  static const std::uint32_t kArea[40] = {1,  0,  30, 30, 30, 160, 90, 70, 50, 30, 50, 180, 160, 180,
                                          160, 140, 120, 100, 70, 50, 20, 10, 0, 0, 10, 40, 40, 40,
                                          40, 40, 40, 40, 1,  1,  1,  1,  0,  0,  50, 1};
  return category < 40 ? kArea[category] : 0;
}

// Level and upright texts add 1 to these values in the line constructor. A level label of category
// 21 thus rises from 10 to 11 and draws even with a slanted one of category 22.
std::uint32_t LineLabelPriority(std::uint32_t category) {
  static const std::uint32_t kLine[40] = {1,  150, 100, 80, 70, 60, 50, 10, 10, 40, 150, 50, 60, 10,
                                          10, 10,  10,  90, 40, 0,  55, 10, 11, 12, 10,  50, 100, 55,
                                          60, 20,  10,  1,  1,  1,  1,  1,  1,  55, 40, 1};
  return category < 40 ? kLine[category] : 0;
}

}  // namespace map
