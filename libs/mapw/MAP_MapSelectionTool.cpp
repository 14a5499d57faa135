/*
 * Keeps two overlays on the selector window in step with the pointer: the rubber band of a drag
 * and the outlines of the tiles a release would act on. Pointer events and DrawOverlay lead to
 * UpdateHighlight, which works out the tiles and changes m_highlight through AddHighlight and
 * ClearHighlight. A paint is bracketed by EraseOverlay and DrawOverlay, in that order. The band
 * exists from the press until the release or the loss of the mouse capture, and its presence marks
 * the operation as pending.
 */
#include "mapw/MAP_MapSelectionTool.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

#include "glo/GLO_Exception.h"
#include "mapw/MAP_SelectorWindow.h"
#include "mapw/MAP_ToolCursors.h"
#include "mapw/MAP_Zoomer.h"

namespace map {

namespace {

constexpr int kSelectionBandThickness = 2;
constexpr float kSelectionClickPixels = 10.0f;

// Named cursors come from the toolkit's stock; the program knows no other
// system cursor than the arrow.
wxCursor SelectionCursor(const char* cursorName) {
  // The name itself is not read: null gives the tool's own cursor, any name the arrow.
  if (cursorName == nullptr) return LoadToolCursor(kMapSelectionCursor);
  return wxCursor(wxCURSOR_ARROW);
}

// One side over the limit is enough: 11 x 1 is a drag, 10 x 10 still a click.
bool IsDrag(const gdi::Rect_t& r) { return r.width > kSelectionClickPixels || r.height > kSelectionClickPixels; }

}  // namespace

MapTool_t::MapTool_t(SelectorWindow_t& window, const char* cursorName)
    : Tool_t(SelectionCursor(cursorName), false, &window), m_window(window) {}

MapTool_t::~MapTool_t() = default;

void MapTool_t::Activate() {
  Tool_t::Activate();
  // The window outlines the tiles only while this tool is current.
  m_window.InvalidateMapLayer();
}

void MapTool_t::Deactivate() {
  Tool_t::Deactivate();
  m_window.InvalidateMapLayer();
  ClearHighlight();
}

// Needs a band; callers check for it first.
gdi::Rect_t MapTool_t::VisibleDragRect() const { return ClipBandToMapArea(m_band->GetRect(), m_window.GetProjector()); }

void MapTool_t::MoveCorner(const gdi::Point_t& point) {
  const wxRealPoint corner = m_band->ClampPoint(wxRealPoint(point.x, point.y));
  m_band->cornerX = float(corner.x);
  m_band->cornerY = float(corner.y);
}

void MapTool_t::OnLButtonDown(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive()) return;
  Tool_t::OnLButtonDown(flags, point);
  ClearHighlight();
  // Destroys an old band before the new one is built; the assignment alone would do it afterwards.
  m_band.reset();
  m_band = std::make_unique<afx::Marquee_t>(wxRealPoint(point.x, point.y), m_window, kSelectionBandThickness, true);
}

void MapTool_t::OnMouseEnter(std::uint32_t flags, const gdi::Point_t& point) {
  Tool_t::OnMouseEnter(flags, point);
  UpdateHighlight(point);
}

void MapTool_t::OnMouseMove(std::uint32_t flags, const gdi::Point_t& point) {
  Tool_t::OnMouseMove(flags, point);
  UpdateHighlight(point);
}

void MapTool_t::OnMouseLeave() {
  Tool_t::OnMouseLeave();
  ClearHighlight();
}

void MapTool_t::EraseOverlay() {
  // Drawing the band a second time at the same place takes it off, so Draw calls come in pairs
  // around each change of its corner.
  if (IsLButtonDown() && m_band != nullptr) m_band->Draw();
  // Saved before the clearing, for DrawOverlay to compare with what it outlines.
  m_shownBeforePaint = m_highlight;
  ClearHighlight();
}

void MapTool_t::DrawOverlay(const gdi::Point_t& point) {
  if (IsLButtonDown() && m_band != nullptr) {
    MoveCorner(point);
    m_band->Draw();
  }
  UpdateHighlight(point);
  // The paint may cover less than the outlines that came or went since the
  // last one (the pointer moved on before its motion arrived); those get a
  // paint of their own. The same outlines ask for none, so a pointer
  // resting on a tile leaves the window idle.
  RegionSet_t changed;
  // With {4, 5} shown before and {5, 6} now, tiles 4 and 6 are repainted.
  std::set_symmetric_difference(m_shownBeforePaint.begin(), m_shownBeforePaint.end(), m_highlight.begin(),
                                m_highlight.end(), std::inserter(changed, changed.end()));
  m_shownBeforePaint.clear();
  if (!changed.empty()) m_window.RepaintRegionOutlines(changed);
}

void MapTool_t::UpdateHighlight(const gdi::Point_t& point) {
  // On a stale map layer neither band nor outlines change.
  if (m_window.IsMapLayerStale()) return;
  gdi::Rect_t r;
  if (IsLButtonDown() && m_band != nullptr) {
    m_band->Draw();
    MoveCorner(point);
    m_band->Draw();
    r = VisibleDragRect();
  }
  // The band is hidden while outlines change so that they never cover it.
  const bool band = m_band != nullptr;
  if (band) m_band->Draw();
  if (IsDrag(r)) {
    RegionSet_t touched;
    for (std::uint32_t id : m_window.RegionsInRect(r.x, r.y, r.width, r.height)) {
      if (m_window.IsSelectableRegion(id)) touched.insert(id);
    }
    // Outlines can be added singly, but dropping one means erasing all and drawing anew. From {1,
    // 2} to {1, 2, 3} only 3 is drawn; from {1, 2} to {2, 3} all go and both are drawn. Both sets
    // are sorted, as std::includes needs.
    const bool fewer = !std::includes(touched.begin(), touched.end(), m_highlight.begin(), m_highlight.end());
    if (fewer) {
      ClearHighlight();
      AddHighlight(touched);
    } else {
      RegionSet_t added;
      std::set_difference(touched.begin(), touched.end(), m_highlight.begin(), m_highlight.end(),
                          std::inserter(added, added.end()));
      AddHighlight(added);
    }
  } else {
    const glo::Optional_t<std::uint32_t> id = m_window.RegionAt(point.x, point.y);
    if (id.IsSet() && m_window.IsSelectableRegion(id.Get())) {
      // Keeps the outline when the pointer is still on the same single tile; AddHighlight then
      // finds nothing to draw.
      if (!(m_highlight.size() == 1 && *m_highlight.begin() == id.Get())) ClearHighlight();
      AddHighlight(RegionSet_t{id.Get()});
    } else {
      ClearHighlight();
    }
  }
  if (band) {
    MoveCorner(point);
    m_band->Draw();
  }
}

void MapTool_t::AddHighlight(const RegionSet_t& regionIds) {
  // Outlines already shown are not drawn again: each motion over the same
  // tile would otherwise repaint it.
  RegionSet_t added;
  std::set_difference(regionIds.begin(), regionIds.end(), m_highlight.begin(), m_highlight.end(),
                      std::inserter(added, added.end()));
  m_highlight.insert(added.begin(), added.end());
  // Counted after the insertion, so the text names a tile only when it is the sole one outlined.
  if (m_highlight.size() == 1) {
    m_statusText = m_window.GetRegionText(*m_highlight.begin());
  } else {
    m_statusText.clear();
  }
  if (!added.empty()) m_window.DrawRegionOutlines(added);
}

void MapTool_t::ClearHighlight() {
  // Erasing needs the ids, so the set is emptied last.
  m_window.EraseRegionOutlines(m_highlight);
  m_statusText.clear();
  m_highlight.clear();
}

void MapTool_t::OnLButtonUp(std::uint32_t flags, const gdi::Point_t& point) {
  if (!IsActive() || m_band == nullptr) {
    Tool_t::OnLButtonUp(flags, point);
    return;
  }
  try {
    const gdi::Rect_t r = VisibleDragRect();
    // All four values must be zero to skip the choice; a rectangle without size at (50, 60) still
    // counts as a click.
    if (!(r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0)) {
      if (IsDrag(r)) {
        // A drag acts on the tiles already outlined. The copy keeps the set fixed should the
        // highlight change during the call.
        const RegionSet_t chosen = m_highlight;
        if ((flags & kMouseKeyControl) != 0) {
          m_window.DeselectRegions(chosen);
        } else {
          m_window.SelectRegions(chosen);
        }
        UpdateHighlight(point);
      } else if (m_window.IsMapLayerStale()) {
        UpdateHighlight(point);
      } else {
        const glo::Optional_t<std::uint32_t> id = m_window.RegionAt(point.x, point.y);
        if (id.IsSet() && m_window.IsSelectableRegion(id.Get())) {
          if (m_window.IsRegionSelected(id.Get())) {
            m_window.DeselectRegions(RegionSet_t{id.Get()});
          } else {
            m_window.SelectRegions(RegionSet_t{id.Get()});
          }
        }
        UpdateHighlight(point);
      }
    }
  } catch (...) {
    // The band goes and the base tool gets the release even when selecting throws, so no operation
    // stays pending.
    m_band.reset();
    Tool_t::OnLButtonUp(flags, point);
    throw;
  }
  m_band.reset();
  Tool_t::OnLButtonUp(flags, point);
}

void MapTool_t::OnMouseCaptureLost() {
  // A lost capture drops the drag without selecting anything.
  m_band.reset();
  Tool_t::OnMouseCaptureLost();
}

}  // namespace map
