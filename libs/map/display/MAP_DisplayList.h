#pragma once
// The display layers of one map display, in three groups, one per canvas
// layer of the display's canvas, each group in the ascending order of its
// layers. The list owns its layers.
//
// Drawing redraws only what changed: group 0 when canvas layer 0 needs it;
// group 1 over a fresh copy of layer 0 when group 0 was redrawn or canvas
// layer 1 needs it; group 2 over a copy of layer 1 always. So a change of
// user data redraws groups 1 and 2 over the unchanged map picture, and a
// change of a highlight only group 2.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/display/MAP_DisplayIntf.h"

namespace gdi {
class RenderIntf_t;
}

namespace map {

class Canvas_t;

class DisplayList_t : public NearestSearchIntf_t {
 public:
  static constexpr int kGroups = 3;

  DisplayList_t() = default;
  // Deletes the layers, group 2 first.
  ~DisplayList_t() override;
  DisplayList_t(const DisplayList_t&) = delete;
  DisplayList_t& operator=(const DisplayList_t&) = delete;

  // Not owned; it must outlive the list's drawing.
  void SetCanvas(Canvas_t* canvas) { m_canvas = canvas; }
  Canvas_t* GetCanvas() const { return m_canvas; }

  // Takes the layer over (it is deleted also when it cannot be added) and
  // marks its group's canvas layer for redrawing. Without a canvas, with a
  // null layer, a group other than 0 to 2 or a layer of the same group and
  // order as one in the list: glo::Assert_t.
  void AddLayer(std::unique_ptr<DisplayLayerIntf_t> layer);
  // Deletes the first layer of the group with that order, if any, and marks
  // the group's canvas layer for redrawing either way. Without a canvas or
  // with a group other than 0 to 2: glo::Assert_t.
  void RemoveLayer(std::int32_t group, std::int32_t order);
  // Draws the groups that need it (see above) into the canvas. Without a
  // canvas: glo::Assert_t. A layer's exception (map::RenderAborted_t too)
  // passes on, and the canvas layer being drawn keeps needing a redraw.
  void Draw(gdi::RenderIntf_t& target);
  // Group 2 first, each group from its last layer to its first: the topmost
  // drawn layer answers first.
  void FindNearest(const NearestQuery_t& query, NearestResults_t& results) override;
  // Deletes the layers of group 2, then 1, then 0, each group in ascending
  // order.
  void Clear();

  std::size_t GetLayerCount(std::int32_t group) const;
  // The layer at that place in the group's ascending order.
  DisplayLayerIntf_t& GetLayer(std::int32_t group, std::size_t index) const;

 private:
  struct Entry_t {
    std::int32_t order;
    std::unique_ptr<DisplayLayerIntf_t> layer;
  };
  void DrawGroup(int group);
  std::vector<Entry_t>& Group(std::int32_t group, unsigned line);

  std::array<std::vector<Entry_t>, kGroups> m_groups;
  Canvas_t* m_canvas = nullptr;
};

}  // namespace map
