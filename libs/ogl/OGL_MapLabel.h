#pragma once
// The labels of a map tile in the scene: text and road shields rendered
// into pictures, camera-facing and centred on their map position; the set
// a label job fills, and the store that holds the scene's current labels.

#include <memory>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_PointerPredicates.h"
#include "glo/GLO_PointerSet.h"
#include "ogl/OGL_Billboard.h"

namespace map {
class FontCache_t;
class Label_t;
}  // namespace map

namespace ogl {

class MapLabel_t : public Billboard_t {
 public:
  MapLabel_t(const Scale_t& camera, double scaleBase, const Point3_t& position, const Point3_t& orientation);

  // Takes the label's position as the sort key and renders its picture by
  // kind: 1 text, 8 nothing, any other a road shield (without one when the
  // shield list has no picture for the kind).
  void SetLabel(map::Label_t& label, map::FontCache_t& fonts);
  // The picture and the part of it that holds the image.
  void SetPicture(std::unique_ptr<gdi::DibSection_t> picture, float contentWidth, float contentHeight);
  void CreateTexture() override;

  const geo::Position_t& GetSortKey() const { return m_sortKey; }
  const gdi::DibSection_t* GetPicture() const { return m_picture.get(); }
  float GetContentWidth() const { return m_contentWidth; }
  float GetContentHeight() const { return m_contentHeight; }

  // By latitude, then longitude, then altitude (none first).
  bool operator<(const MapLabel_t& other) const;

 private:
  geo::Position_t m_sortKey;
  std::unique_ptr<gdi::DibSection_t> m_picture;
  float m_contentWidth = 0.0f;
  float m_contentHeight = 0.0f;
};

using LabelSet_t = glo::PointerSet_t<MapLabel_t, glo::PointerLessThanPredicate_t<MapLabel_t*>>;

// The shield's size around a text of that width: 6 pixels wider than a
// text wider than 26, else 32; always 32 high.
gdi::Size_t ShieldSize(float textWidth);
// White on shields 2 and 5 (and kinds outside 2 to 7), black on 3, 4, 6, 7.
gdi::Color_t ShieldTextColour(std::int32_t kind);

class LabelStore_t {
 public:
  // Destroys the labels held and takes every label of the set, which is
  // left empty.
  void Replace(LabelSet_t& labels);
  void Draw();
  const LabelSet_t& GetLabels() const { return m_labels; }

 private:
  LabelSet_t m_labels;
};

}  // namespace ogl
