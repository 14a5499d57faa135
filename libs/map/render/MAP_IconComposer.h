#pragma once
// Composes the icons of single map points into the map icon list: the map's
// own icons from its product family's custom draw types, and recoloured
// copies of the fixed templates for lights (point type 258), navaids (257)
// and coloured marine points (260). Each distinct key is composed once; the
// list keeps the pictures, the composer the indexes.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "gdi/GDI_DibSection.h"

namespace map {

class ImageList_t;
struct PointIconFacts_t;

// The map's own point pictures of one product family. The custom draw types
// of the access layer supply them through the composer's source.
class CustomPointImagesIntf_t {
 public:
  virtual ~CustomPointImagesIntf_t() = default;
  virtual bool HasDefinitions() const = 0;
  // Whether the types define a picture for the point at that cell size.
  virtual bool HasPointImage(const PointIconFacts_t& point, int cellWidth, int cellHeight) const = 0;
  // The picture, its pixels' top bytes holding transparency; throws when it
  // cannot be rendered.
  virtual gdi::DibSection_t RenderPointImage(const PointIconFacts_t& point, int cellWidth, int cellHeight) const = 0;
};

class IconComposer_t {
 public:
  // The custom pictures of a product family; null when it has none.
  using CustomImagesSource_t = std::function<const CustomPointImagesIntf_t*(std::uint16_t family)>;

  explicit IconComposer_t(ImageList_t& list);
  IconComposer_t(const IconComposer_t&) = delete;
  IconComposer_t& operator=(const IconComposer_t&) = delete;

  // The index of the point's composed icon, or none. Codes the colour tables
  // lack come from map data and must not fail a tile: they give none, so the
  // fixed icon is drawn.
  std::optional<std::int32_t> Compose(const PointIconFacts_t& point);

  // Where the custom pictures come from (none until set).
  void SetCustomImagesSource(CustomImagesSource_t source);
  // The display setting "NavaidType": on picks the alternate navaid table.
  void SetAlternateNavaidIcons(bool on) { m_alternateNavaidIcons = on; }

 private:
  std::optional<std::int32_t> ComposeCustom(const PointIconFacts_t& point);
  std::optional<std::int32_t> ComposeLight(const PointIconFacts_t& point);
  std::optional<std::int32_t> ComposeMarine(const PointIconFacts_t& point);
  std::optional<std::int32_t> ComposeNavaid(const PointIconFacts_t& point);
  std::int32_t NavaidIcon(const PointIconFacts_t& point) const;
  // Adds a recoloured copy of the icon; each pair replaces the colour whose
  // low 24 bits match by the whole ARGB value.
  std::int32_t AddRecoloured(std::int32_t icon, const std::pair<std::uint32_t, std::uint32_t>* replacements,
                             std::size_t count, bool limitSize);

  ImageList_t& m_list;
  std::uint32_t m_productId = 0;
  CustomImagesSource_t m_customSource;
  const CustomPointImagesIntf_t* m_customImages = nullptr;
  bool m_alternateNavaidIcons = false;
  std::map<std::tuple<std::int32_t, std::uint8_t, std::uint8_t>, std::int32_t> m_lightIcons;
  std::map<std::tuple<std::int32_t, std::uint8_t>, std::int32_t> m_marineIcons;
  std::map<std::tuple<std::uint16_t, std::uint16_t, std::uint8_t, std::int32_t>, std::int32_t> m_customIcons;
  std::map<std::tuple<std::uint32_t, std::uint8_t>, std::int32_t> m_navaidIcons;
};

}  // namespace map
