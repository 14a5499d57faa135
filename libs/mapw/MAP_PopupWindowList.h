#pragma once
// The hover popups of a map window: when the pointer rests over features,
// one label per feature (at most three, the first on top), stacked upwards
// from the spot, a pin on the spot and, over more than three features, a
// hint that the context menu lists them all. The list decides when they
// must be built anew, builds and stacks them, draws them and takes them
// away again.
//
// The popups are drawn over the map in the window's paint: showing them
// asks the window to paint their rectangles, and hiding them asks it to
// paint the map there again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_Types.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_NearestFeatures.h"
#include "mapw/MAP_PopupWindow.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class ProjectorIntf_t;

// What the popup list asks of the window it shows its popups in.
class PopupHostIntf_t {
 public:
  virtual ~PopupHostIntf_t() = default;
  // Pixels around a feature that still count as on it.
  virtual int GetPickTolerance(const NrstFeature_t& feature) const = 0;
  // Whether more than three features get the click-for-more hint.
  virtual bool OffersMoreHint() const = 0;
  // The client rectangle the labels are kept inside.
  virtual gdi::Rect_t GetPopupClientRect() const = 0;
  // Paints the rectangle again: the map with what is shown over it.
  virtual void RedrawPopupRect(const gdi::Rect_t& rect) = 0;
  // Whether the user swapped the left and right mouse buttons.
  virtual bool AreMouseButtonsSwapped() const = 0;
};

class PopupWindowList_t {
 public:
  PopupWindowList_t() = default;
  ~PopupWindowList_t() = default;
  PopupWindowList_t(const PopupWindowList_t&) = delete;
  PopupWindowList_t& operator=(const PopupWindowList_t&) = delete;

  // Hangs the popups for the features at the point, or at the first
  // feature's screen position when it has one; true when they must be
  // shown anew, false when the same spot shows as many features already.
  // No features: glo::Assert_t.
  bool Update(const gdi::Point_t& point, const std::vector<NrstFeature_t>& results,
              const ProjectorIntf_t& projector, PopupHostIntf_t& host);
  // Builds the popups for the features and has the window paint them.
  // No features: glo::Assert_t.
  void Show(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host);
  // Draws every popup, pin first.
  void Draw(gdi::RenderIntf_t& renderer) const;
  // Paints the map again under every popup and forgets them.
  void Hide(PopupHostIntf_t& host);
  bool IsEmpty() const { return m_popups.empty(); }
  // Farther from the spot of the last rebuild than the pick tolerance.
  bool HasMovedAway(const gdi::Point_t& point) const;

  const glo::Optional_t<gdi::Point_t>& GetAnchor() const { return m_anchor; }
  const std::wstring& GetText() const { return m_text; }
  const std::vector<std::unique_ptr<PopupWindowIntf_t>>& GetPopups() const { return m_popups; }

 private:
  void AddPin(const NrstFeature_t& feature);
  void BuildPopups(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host);

  glo::Optional_t<gdi::Point_t> m_anchor;
  std::wstring m_text;
  gdi::Point_t m_lastAnchor;
  std::size_t m_resultCount = 0;
  float m_hideRadius = 0;
  // The pin first, then the hint, then the labels from the bottom up.
  std::vector<std::unique_ptr<PopupWindowIntf_t>> m_popups;
};

}  // namespace map
