#include "map/display/MAP_DisplayList.h"

#include <algorithm>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"

namespace map {

DisplayList_t::~DisplayList_t() {
  try {
    Clear();
  } catch (...) {
    // A layer that fails to go must not take the display with it.
  }
}

std::vector<DisplayList_t::Entry_t>& DisplayList_t::Group(std::int32_t group, unsigned line) {
  glo::Assert(group >= 0 && group < kGroups, __FILE__, line);
  return m_groups[std::size_t(group)];
}

void DisplayList_t::AddLayer(std::unique_ptr<DisplayLayerIntf_t> layer) {
  glo::Assert(m_canvas != nullptr, __FILE__, __LINE__);
  glo::Assert(layer != nullptr, __FILE__, __LINE__);
  const std::int32_t group = layer->GetCanvasGroup();
  std::vector<Entry_t>& entries = Group(group, __LINE__);
  const std::int32_t order = layer->GetLayerOrder();
  const auto at = std::lower_bound(entries.begin(), entries.end(), order,
                                   [](const Entry_t& entry, std::int32_t o) { return entry.order < o; });
  // One layer per group and order.
  glo::Assert(at == entries.end() || at->order != order, __FILE__, __LINE__);
  entries.insert(at, Entry_t{order, std::move(layer)});
  // Only marked: a canvas layer's own invalidation also runs the abort check,
  // which belongs to drawing and would let a waiting key fail the addition.
  m_canvas->GetLayer(group).SetNeedsRedraw();
}

void DisplayList_t::RemoveLayer(std::int32_t group, std::int32_t order) {
  glo::Assert(m_canvas != nullptr, __FILE__, __LINE__);
  std::vector<Entry_t>& entries = Group(group, __LINE__);
  const auto at =
      std::find_if(entries.begin(), entries.end(), [order](const Entry_t& entry) { return entry.order == order; });
  if (at != entries.end()) {
    // Out of the list before it is deleted, in case its destructor throws.
    std::unique_ptr<DisplayLayerIntf_t> gone = std::move(at->layer);
    entries.erase(at);
    m_canvas->GetLayer(group).SetNeedsRedraw();
    gone.reset();
    return;
  }
  m_canvas->GetLayer(group).SetNeedsRedraw();
}

void DisplayList_t::DrawGroup(int group) {
  // The layers stay in the list while they draw; a layer that adds or
  // removes layers does so between paints.
  for (Entry_t& entry : m_groups[std::size_t(group)]) {
    gdi::RenderStateSaver_t state(m_canvas->GetLayer(group).GetRenderer());
    entry.layer->Draw();
  }
}

void DisplayList_t::Draw(gdi::RenderIntf_t& target) {
  glo::Assert(m_canvas != nullptr, __FILE__, __LINE__);
  Canvas_t& canvas = *m_canvas;
  canvas.BeginDraw(target);
  bool baseRedrawn = false;
  if (canvas.GetLayer(0).NeedsRedraw()) {
    DrawGroup(0);
    baseRedrawn = true;
  }
  canvas.EndBaseLayer();
  if (baseRedrawn || canvas.IsUserLayerDirty()) {
    canvas.BeginUserLayer(target);
    DrawGroup(1);
    canvas.EndUserLayer();
  }
  canvas.BeginOverlayLayer(target);
  DrawGroup(2);
}

void DisplayList_t::FindNearest(const NearestQuery_t& query, NearestResults_t& results) {
  for (int group = kGroups - 1; group >= 0; --group) {
    const std::vector<Entry_t>& entries = m_groups[std::size_t(group)];
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) it->layer->FindNearest(query, results);
  }
}

void DisplayList_t::Clear() {
  for (int group = kGroups - 1; group >= 0; --group) {
    std::vector<Entry_t> entries = std::move(m_groups[std::size_t(group)]);
    m_groups[std::size_t(group)].clear();
    for (Entry_t& entry : entries) entry.layer.reset();
  }
}

std::size_t DisplayList_t::GetLayerCount(std::int32_t group) const {
  glo::Assert(group >= 0 && group < kGroups, __FILE__, __LINE__);
  return m_groups[std::size_t(group)].size();
}

DisplayLayerIntf_t& DisplayList_t::GetLayer(std::int32_t group, std::size_t index) const {
  glo::Assert(group >= 0 && group < kGroups && index < m_groups[std::size_t(group)].size(), __FILE__, __LINE__);
  return *m_groups[std::size_t(group)][index].layer;
}

}  // namespace map
