/*
 * Picks or builds the icon of a map point and returns its index in the image list. Compose first
 * offers the point to the custom pictures of its product family, then dispatches on the point type
 * to a method that recolours a template. Each of these methods looks its key up in its own map and
 * only on a miss appends a picture to the list and records the index. The recorded indexes hold as
 * long as the list keeps its pictures in place.
 */
#include "map/render/MAP_IconComposer.h"

#include <utility>

#include "glo/GLO_Exception.h"
#include "map/features/MAP_PointIconFacts.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/style/MAP_ColorReplacementTable.h"

namespace map {

namespace {
// Marine templates use their markers as switches: a marked part is either painted opaque black or,
// with zero alpha, disappears.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kClear = 0x00000000u;
// Marker colours of the templates (low 24 bits).
constexpr std::uint32_t kMarkMagenta = 0xFF00FFu;
constexpr std::uint32_t kMarkBlue = 0x0000FFu;
constexpr std::uint32_t kMarkMaroon = 0x800000u;
constexpr std::uint32_t kMarkYellow = 0xFFFF00u;
constexpr std::uint32_t kMarkCyan = 0x00FFFFu;
constexpr std::uint32_t kMarkRed = 0xFF0000u;
constexpr std::uint32_t kMarkGreen = 0x00FF00u;
// Marine icons are never larger than this.
constexpr float kMarineIconLimit = 32.0f;
}  // namespace

IconComposer_t::IconComposer_t(ImageList_t& list) : m_list(list) {}

void IconComposer_t::SetCustomImagesSource(CustomImagesSource_t source) {
  m_customSource = std::move(source);
  // Fetched at once for the current family, because Compose asks the source again only when the
  // product id changes. A first point with product id 0 would otherwise never reach it.
  m_customImages = m_customSource ? m_customSource(std::uint16_t(m_productId >> 16)) : nullptr;
}

std::optional<std::int32_t> IconComposer_t::Compose(const PointIconFacts_t& point) {
  // Points of one product usually follow each other, so the source is asked per change of product
  // and not per point. The upper 16 bits of the id are the family: 0x00120003 gives 0x0012.
  if (point.productId != m_productId) {
    m_productId = point.productId;
    m_customImages = m_customSource ? m_customSource(std::uint16_t(m_productId >> 16)) : nullptr;
  }
  // Once a custom picture is defined for the point, its result is final: if rendering fails there
  // is no composed icon, and the recoloured templates are not tried.
  if (m_customImages && m_customImages->HasDefinitions() &&
      m_customImages->HasPointImage(point, ImageList_t::kCellSize, ImageList_t::kCellSize))
    return ComposeCustom(point);
  // Codes missing from the colour tables come from the map's data: no
  // composed icon then, so the fixed one is drawn and the tile survives.
  try {
    if (point.type == 258) return ComposeLight(point);
    if (point.type == 260) return ComposeMarine(point);
    if (point.type == 257) return ComposeNavaid(point);
  } catch (const glo::Exception_t&) {
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int32_t> IconComposer_t::ComposeCustom(const PointIconFacts_t& point) {
  // The key holds the family instead of the whole product id, so products of one family share
  // their pictures.
  const auto key = std::make_tuple(std::uint16_t(m_productId >> 16), point.type, point.subtype, point.extendedValue);
  const auto found = m_customIcons.find(key);
  if (found != m_customIcons.end()) return found->second;
  gdi::DibSection_t image;
  try {
    image = m_customImages->RenderPointImage(point, ImageList_t::kCellSize, ImageList_t::kCellSize);
  } catch (const std::exception&) {
    return std::nullopt;  // nothing cached: the next request tries again
  }
  if (!image.HasPixels()) return std::nullopt;
  // The rendered picture carries transparency in its top bytes while the list works with alpha, so
  // 0 has to become 255 before the picture is added.
  gdi::InvertAlpha(image.GetPixels(), std::size_t(image.GetPixelCount()));
  // The count before adding is the index the new picture gets, so it must be read first.
  const auto index = std::int32_t(m_list.GetCount());
  m_list.Add(image);
  m_customIcons.emplace(key, index);
  return index;
}

std::int32_t IconComposer_t::NavaidIcon(const PointIconFacts_t& point) const {
  return m_alternateNavaidIcons ? LookupNavaidIconAlternate(point.type, point.subtype)
                                : LookupNavaidIcon(point.type, point.subtype);
}

std::optional<std::int32_t> IconComposer_t::ComposeLight(const PointIconFacts_t& point) {
  if (point.subtype == 23 || point.subtype == 24) return std::nullopt;
  // A linked navaid record takes precedence over the codes in the point's own detail.
  const std::uint8_t pattern = point.navaid ? point.navaid->patternCode : point.detailPatternCode;
  const std::uint8_t colour = point.navaid ? point.navaid->colourCode : point.detailColourCode;
  const std::int32_t icon = NavaidIcon(point);
  // The tables first: an unknown code fails also where the icon is cached.
  const auto& table = ColorReplacementTable_t::Instance();
  const auto& c = table.GetColors(colour);
  const auto& p = table.GetPatternColors(pattern);
  // The icon is part of the key, so switching to the alternate navaid table leads to separate
  // entries and not to pictures made from the other template.
  const auto key = std::make_tuple(icon, pattern, colour);
  const auto found = m_lightIcons.find(key);
  if (found != m_lightIcons.end()) return found->second;
  // Three markers take the colours of the light and four take those of its pattern.
  const std::pair<std::uint32_t, std::uint32_t> replacements[] = {
      {kMarkMagenta, c[0].GetValue()}, {kMarkBlue, c[1].GetValue()},  {kMarkMaroon, c[2].GetValue()},
      {kMarkYellow, p[0].GetValue()},  {kMarkCyan, p[1].GetValue()},  {kMarkRed, p[2].GetValue()},
      {kMarkGreen, p[3].GetValue()}};
  const std::int32_t index = AddRecoloured(icon, replacements, std::size(replacements), false);
  m_lightIcons.emplace(key, index);
  return index;
}

std::optional<std::int32_t> IconComposer_t::ComposeMarine(const PointIconFacts_t& point) {
  const bool lightDetail = point.detailKind == 9;
  const std::uint8_t s = point.subtype;
  // Subtype 10 is composed with or without light detail; the other subtypes need detail kind 9 and
  // must not be one of the five excluded here. Everything refused keeps its fixed icon.
  const bool composed = s == 10 || (lightDetail && s != 6 && s != 9 && s != 11 && s != 12 && s != 14);
  if (!composed) return std::nullopt;
  std::int32_t icon = point.symbolCode ? LookupSymbolIcon(*point.symbolCode) : 0;
  // Icon 0 counts as no symbol, so a point without a symbol code, or with one that yields 0, falls
  // back to the style of its type and subtype.
  if (icon == 0) icon = LookupPointStyle(point.type, point.subtype);
  const std::uint8_t colour = lightDetail ? point.detailColourCode : 0;
  const auto key = std::make_tuple(icon, colour);
  const auto found = m_marineIcons.find(key);
  if (found != m_marineIcons.end()) return found->second;
  // By default only the blue part shows. Colour 2 adds the red part, except for icon 133, where
  // all three parts vanish; colour 5 adds the green part to the blue one.
  std::uint32_t blue = kOpaqueBlack, green = kClear, red = kClear;
  if (colour == 2) {
    if (icon == 133)
      blue = kClear;
    else
      red = kOpaqueBlack;
  } else if (colour == 5) {
    green = kOpaqueBlack;
  }
  const std::pair<std::uint32_t, std::uint32_t> replacements[] = {
      {kMarkBlue, blue}, {kMarkGreen, green}, {kMarkRed, red}};
  const std::int32_t index = AddRecoloured(icon, replacements, std::size(replacements), true);
  m_marineIcons.emplace(key, index);
  return index;
}

std::optional<std::int32_t> IconComposer_t::ComposeNavaid(const PointIconFacts_t& point) {
  if (point.recordKind != 4 || !point.navaid) return std::nullopt;
  const std::int32_t icon = NavaidIcon(point);
  // Looked up before the cache, so a colour code missing from the table throws on every request
  // and Compose answers with none.
  const auto& c = ColorReplacementTable_t::Instance().GetColors(point.navaid->colourCode);
  const auto key = std::make_tuple(point.navaid->linkedRecordIndex, point.navaid->colourCode);
  const auto found = m_navaidIcons.find(key);
  if (found != m_navaidIcons.end()) return found->second;
  const std::pair<std::uint32_t, std::uint32_t> replacements[] = {
      {kMarkBlue, c[1].GetValue()}, {kMarkMaroon, c[2].GetValue()}, {kMarkMagenta, c[0].GetValue()}};
  const std::int32_t index = AddRecoloured(icon, replacements, std::size(replacements), false);
  m_navaidIcons.emplace(key, index);
  return index;
}

std::int32_t IconComposer_t::AddRecoloured(std::int32_t icon, const std::pair<std::uint32_t, std::uint32_t>* replacements,
                                           std::size_t count, bool limitSize) {
  gdi::DibSection_t copy = m_list.GetImage(std::size_t(icon));
  std::uint32_t* pixels = copy.GetPixels();
  const std::size_t total = std::size_t(copy.GetPixelCount());
  for (std::size_t i = 0; i < total; ++i) {
    // Every pixel is compared with the template's colours as they were, so
    // a replacement never becomes the marker of a later one.
    const std::uint32_t rgb = pixels[i] & 0x00FFFFFFu;
    // The match ignores alpha but the replacement writes all 32 bits: with blue mapped to opaque
    // black, a half-transparent 0x800000FF becomes 0xFF000000. Pixels matching no marker keep
    // their value, alpha included.
    for (std::size_t r = 0; r < count; ++r) {
      if (rgb == replacements[r].first) {
        pixels[i] = replacements[r].second;
        break;
      }
    }
  }
  const auto index = std::int32_t(m_list.GetCount());
  // Only marine icons pass a size limit; light and navaid copies are added without one.
  if (limitSize)
    m_list.Add(copy, gdi::Size_t(kMarineIconLimit, kMarineIconLimit));
  else
    m_list.Add(copy);
  return index;
}

}  // namespace map
