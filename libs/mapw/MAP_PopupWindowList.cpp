#include "mapw/MAP_PopupWindowList.h"

#include <algorithm>

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/style/MAP_DisplaySettings.h"
#include "mapw/MAP_PipWindow.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// "(Right-click for more)", or with swapped buttons "(Left-click for more)".
constexpr unsigned kRightClickHint = 9928;
constexpr unsigned kLeftClickHint = 9929;
constexpr std::size_t kMaxLabels = 3;
// The intersection kind of a feature gets the marked pin.
constexpr std::int32_t kIntersectionKind = 4;

// Popups are smoothed unless the user asked for lower rendering quality.
void SmoothPopupsAsSettingsSay(gdi::RenderIntf_t& renderer) {
  renderer.SetAntiAlias(DisplaySettings_t::Instance().GetRenderingQuality() >= 0);
}

}  // namespace

bool PopupWindowList_t::Update(const gdi::Point_t& point, const std::vector<NrstFeature_t>& results,
                               const ProjectorIntf_t& projector, PopupHostIntf_t& host) {
  glo::Assert(!results.empty(), __FILE__, __LINE__);
  const NrstFeature_t& first = results.front();
  const gdi::Point_t anchor = first.position.IsSet() ? projector.MapToScreen(first.position.Get()) : point;
  if (m_anchor.IsSet() && anchor == m_lastAnchor && results.size() == m_resultCount) return false;
  m_lastAnchor = anchor;
  m_resultCount = results.size();
  Hide(host);
  m_anchor = anchor;
  return true;
}

void PopupWindowList_t::Show(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host) {
  glo::Assert(!results.empty(), __FILE__, __LINE__);
  const NrstFeature_t& first = results.front();
  m_hideRadius = static_cast<float>(host.GetPickTolerance(first));
  if (first.position.IsSet()) AddPin(first);
  BuildPopups(results, host);
  for (const auto& popup : m_popups) host.RedrawPopupRect(popup->GetRect());
}

void PopupWindowList_t::AddPin(const NrstFeature_t& feature) {
  glo::Assert(m_anchor.IsSet(), __FILE__, __LINE__);
  if (feature.imageList != nullptr) {
    m_popups.push_back(std::make_unique<IconPipWindow_t>(m_anchor.Get(), *feature.imageList, feature.imageIndex));
  } else {
    m_popups.push_back(std::make_unique<PipWindow_t>(m_anchor.Get(), feature.kind == kIntersectionKind));
  }
}

void PopupWindowList_t::BuildPopups(const std::vector<NrstFeature_t>& results, PopupHostIntf_t& host) {
  glo::Assert(m_text.empty(), __FILE__, __LINE__);
  glo::Assert(m_anchor.IsSet(), __FILE__, __LINE__);
  const gdi::Rect_t client = host.GetPopupClientRect();
  gdi::Point_t stack = m_anchor.Get();
  const std::size_t firstNew = m_popups.size();
  const auto add = [&](std::wstring text, const gdi::ImageList_t* images, std::int32_t index) {
    auto popup = std::make_unique<PopupWindow_t>(std::move(text), stack, client, images, index, false);
    stack.y -= popup->GetRect().height - 1;
    m_popups.push_back(std::move(popup));
  };
  if (host.OffersMoreHint() && results.size() > kMaxLabels) {
    const unsigned hint = host.AreMouseButtonsSwapped() ? kLeftClickHint : kRightClickHint;
    add(win::ResourceString_t(hint, __FILE__, __LINE__).Get(), nullptr, -1);
  }
  // Built from the bottom up, so the first feature ends on top. A single
  // feature's label goes without its icon: the pin shows it.
  const std::size_t labels = std::min(results.size(), kMaxLabels);
  for (std::size_t i = labels; i-- > 0;) {
    const NrstFeature_t& feature = results[i];
    m_text = feature.label + feature.secondText;
    add(m_text, results.size() > 1 ? feature.imageList : nullptr, feature.imageIndex);
  }
  // Labels pushed down from the top of the client area overlap; going down
  // from the top, each is moved with those below it to hang one pixel into
  // the one above.
  for (std::size_t k = m_popups.size(); k-- > firstNew + 1;) {
    const gdi::Rect_t& above = m_popups[k]->GetRect();
    const gdi::Rect_t& below = m_popups[k - 1]->GetRect();
    if (below.y >= above.Bottom()) continue;
    const float shift = above.Bottom() - 1 - below.y;
    for (std::size_t j = firstNew; j < k; ++j) {
      const gdi::Rect_t r = m_popups[j]->GetRect();
      m_popups[j]->SetRect(r.x, r.y + shift, r.width, r.height);
    }
  }
}

void PopupWindowList_t::Draw(gdi::RenderIntf_t& renderer) const {
  if (m_popups.empty()) return;
  renderer.SaveState();
  SmoothPopupsAsSettingsSay(renderer);
  try {
    for (const auto& popup : m_popups) popup->Draw(renderer);
  } catch (...) {
    renderer.RestoreState();
    throw;
  }
  renderer.RestoreState();
}

void PopupWindowList_t::Hide(PopupHostIntf_t& host) {
  // Taken out first, so a failing repaint request leaves no popup behind.
  std::vector<std::unique_ptr<PopupWindowIntf_t>> popups;
  popups.swap(m_popups);
  m_anchor.Reset();
  m_text.clear();
  for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
    const gdi::Rect_t& r = (*it)->GetRect();
    host.RedrawPopupRect(gdi::Rect_t(r.x - 1, r.y - 1, r.width + 2, r.height + 2));
  }
}

bool PopupWindowList_t::HasMovedAway(const gdi::Point_t& point) const {
  const float dx = point.x - m_lastAnchor.x, dy = point.y - m_lastAnchor.y;
  return dx * dx + dy * dy > m_hideRadius * m_hideRadius;
}

}  // namespace map
