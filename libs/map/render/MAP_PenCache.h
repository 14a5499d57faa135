#pragma once
// The pens map lines are drawn with: a fixed table of 93 pens by pen id,
// built on first request, 20 of them widening and narrowing with the zoom,
// and the pens the renderer builds from a map's own draw types by type key.
// One per map renderer, used on its thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "gdi/GDI_PenDescriptor.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

struct PenTypeKey_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  std::uint8_t variant = 0;
  friend bool operator<(const PenTypeKey_t& a, const PenTypeKey_t& b) {
    return std::tie(a.type, a.subtype, a.variant) < std::tie(b.type, b.subtype, b.variant);
  }
};

struct PenSpec_t {
  // 0 solid, 1 long dash, 2 dot, 3 dash-dot, 4 the dash pattern.
  std::int32_t style = 0;
  float width = 1.0f;
  std::uint32_t colour = 0xFF000000u;
  std::vector<float> dashes;
  // A line picture whose opaque black becomes the colour; style and width
  // are then unused.
  std::optional<std::uint32_t> imageId;
};

class PenCache_t : public tdb::ProductSelectionListener_t, public ScaleListener_t {
 public:
  using TypePens_t = std::map<PenTypeKey_t, std::unique_ptr<gdi::PenDescriptor_t>>;
  static constexpr std::int32_t kPenCount = 93;
  // Below this scale (semicircles per pixel) the renderers pick finer pens.
  static constexpr double kFineScaleLimit = 20000.0;

  // Both outlive the cache.
  PenCache_t(tdb::ProductSelection_t& selection, ScaleIntf_t& scale);
  ~PenCache_t() override;
  PenCache_t(const PenCache_t&) = delete;
  PenCache_t& operator=(const PenCache_t&) = delete;

  // An id outside the table is glo::Assert_t; picture loading errors pass on.
  const gdi::PenDescriptor_t& GetPen(std::int32_t id);

  TypePens_t::iterator FindTypePen(const PenTypeKey_t& key) { return m_typePens.find(key); }
  TypePens_t::iterator TypePensEnd() { return m_typePens.end(); }
  // Takes the pen; an existing entry for the key stays.
  TypePens_t::iterator AddTypePen(const PenTypeKey_t& key, std::unique_ptr<gdi::PenDescriptor_t> pen);
  void ClearTypePens() { m_typePens.clear(); }

  float GetWidthFactor() const { return m_widthFactor; }
  bool IsFineScale() const { return m_fineScale; }

  void OnProductSelectionChanged() override { ClearTypePens(); }
  void OnScreenBoxChanged() override {}
  // A new width factor drops the pens that follow the zoom.
  void OnScaleChanged(const ProjectorView_t& view) override;

  // The zoom factor of the widening pens at a scale: 1 at 826, between 0.25
  // and 3.
  static float WidthFactor(double scale);
  // The table entry of an id; glo::Assert_t outside it.
  static const PenSpec_t& GetPenSpec(std::int32_t id);
  static bool IsScalable(std::int32_t id);

 private:
  tdb::ProductSelection_t& m_selection;
  ScaleIntf_t& m_scale;
  std::map<std::int32_t, std::unique_ptr<gdi::PenDescriptor_t>> m_idPens;
  TypePens_t m_typePens;
  float m_widthFactor = 1.0f;
  bool m_fineScale = false;
};

}  // namespace map
