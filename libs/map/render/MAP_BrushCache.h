#pragma once
// The brushes map areas are filled with: a fixed table of 68 brushes by
// brush id (solid colours and texture pictures), built on first request, and
// the brushes the renderer builds from a map's own draw types by type key.
// One per map renderer, used on its thread.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "gdi/GDI_BrushDescriptor.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {

struct BrushTypeKey_t {
  std::uint16_t type = 0;
  std::uint8_t subtype = 0;
  friend bool operator<(const BrushTypeKey_t& a, const BrushTypeKey_t& b) {
    return std::tie(a.type, a.subtype) < std::tie(b.type, b.subtype);
  }
};

class BrushCache_t : public tdb::ProductSelectionListener_t, public ScaleListener_t {
 public:
  using TypeBrushes_t = std::map<BrushTypeKey_t, std::unique_ptr<gdi::BrushDescriptor_t>>;

  // Both outlive the cache; the scale is kept but not listened to.
  BrushCache_t(tdb::ProductSelection_t& selection, ScaleIntf_t& scale);
  ~BrushCache_t() override;
  BrushCache_t(const BrushCache_t&) = delete;
  BrushCache_t& operator=(const BrushCache_t&) = delete;

  // An id outside the table (66, or beyond 0 to 68) is glo::Assert_t; a
  // texture that fails to load passes its error on and is tried again next
  // time.
  const gdi::BrushDescriptor_t& GetBrush(std::int32_t id);

  TypeBrushes_t::iterator FindTypeBrush(const BrushTypeKey_t& key) { return m_typeBrushes.find(key); }
  TypeBrushes_t::iterator TypeBrushesEnd() { return m_typeBrushes.end(); }
  // Takes the brush; an existing entry for the key stays.
  TypeBrushes_t::iterator AddTypeBrush(const BrushTypeKey_t& key, std::unique_ptr<gdi::BrushDescriptor_t> brush);
  void ClearTypeBrushes() { m_typeBrushes.clear(); }

  void OnProductSelectionChanged() override { ClearTypeBrushes(); }
  void OnScreenBoxChanged() override {}
  void OnScaleChanged(const ProjectorView_t& /*view*/) override {}

 private:
  tdb::ProductSelection_t& m_selection;
  [[maybe_unused]] ScaleIntf_t& m_scale;  // kept for the renderer, not listened to
  std::map<std::int32_t, std::unique_ptr<gdi::BrushDescriptor_t>> m_idBrushes;
  TypeBrushes_t m_typeBrushes;
};

}  // namespace map
