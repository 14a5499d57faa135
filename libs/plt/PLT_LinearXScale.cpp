/*
 * Draws a horizontal axis with marks, labels and title below its line, and reports the height it
 * needs. Both jobs first ask EnsureTicks for the ticks and give up when there are none to be had.
 * Scrolling works on the range from GetFullMin to GetFullMax, with m_shownMin as the start of the
 * visible part.
 */
#include "plt/PLT_LinearXScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "glo/GLO_Exception.h"

namespace plt {

LinearXScale_t::LinearXScale_t(const ScaleSettings_t& settings, const DataSeries_t* series)
    : LinearScale_t(settings, series) {}

void LinearXScale_t::Resize(const gdi::Size_t& size) { ResizeFor(size.width, size, __LINE__); }

// With an axis width of 2, marks of 4, a label gap of 2, a title 14 high and a font size of 12,
// the sum is 1 + 4 + 2, then 14, then 4 + 2 + 12, which makes 39. The small 0.001 keeps a half
// that falls just short of a whole number from being rounded down.
float LinearXScale_t::GetThickness(gdi::RenderIntf_t& renderer) {
  if (!EnsureTicks()) return 0.0f;
  const bool labelsOutside = m_settings.showLabels && !m_settings.labelsInside;
  float t = std::floor(m_settings.axisWidth / 2 + 0.001f) + m_settings.markLength + m_labelGap;
  renderer.SetFont(m_settings.labelFont);
  if (m_settings.showTitle) t += renderer.MeasureText(m_settings.title).height;
  if (labelsOutside) t += m_settings.markLength + m_labelGap + renderer.GetFontSize();
  // With neither title nor outside labels the sum above is dropped and the line's own width
  // counts.
  if (!m_settings.showTitle && !labelsOutside) t = std::floor(m_settings.axisWidth);
  return std::max(t, m_settings.minimumThickness);
}

void LinearXScale_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& area, int /*side*/,
                          const glo::Optional_t<gdi::Rect_t>& plotArea) {
  glo::Assert(HasData(), __FILE__, __LINE__);
  if (!EnsureTicks()) return;
  const float x = area.x, y = area.y, w = area.width, h = area.height;
  renderer.SetSolidPen(m_settings.axisColour, m_settings.axisWidth);
  // Moves the line down by half its width, so a thick pen does not reach above the band.
  const float k = std::floor(m_settings.axisWidth / 2 + 0.001f);
  renderer.DrawLine({x - k, y + k}, {x + w, y + k});
  renderer.SetSolidBrush(m_settings.textColour);
  renderer.SetFont(m_settings.labelFont);

  if (m_settings.showTitle) {
    const std::wstring text = TitleText();
    const gdi::Size_t size = renderer.MeasureText(text);
    gdi::Rect_t ref = area;
    if (plotArea.IsSet()) {
      const gdi::Rect_t& p = plotArea.Get();
      const float left = std::max(area.x, p.x), top = std::max(area.y, p.y);
      const float right = std::min(area.Right(), p.Right()), bottom = std::min(area.Bottom(), p.Bottom());
      ref = gdi::Rect_t(left, top, right - left, bottom - top);
    }
    renderer.DrawText({ref.x + ref.width / 2 - size.width / 2, ref.Bottom() - size.height}, text, false);
  }
  (void)h;
  // Marks are drawn together with their labels, so switching the labels off removes both.
  if (!m_settings.showLabels || m_ticks.empty()) return;

  // First pass: where every label would go.
  const std::size_t n = m_ticks.size();
  std::vector<gdi::Rect_t> labels(n);
  std::vector<bool> precise(n, true);
  for (std::size_t i = 0; i < n; ++i) {
    const float px = x + ValueToPixel(w, m_ticks[i].value);
    // Kept per label, so the second pass writes exactly the text that was measured here.
    if (i == 0 || i + 1 == n) precise[i] = m_preciseEndLabels;
    const gdi::Size_t size = renderer.MeasureText(Label(m_ticks[i].value, precise[i]));
    // The last label ends 4 pixels right of its tick.
    const float half = i + 1 == n && n > 1 ? size.width - 4 : size.width / 2;
    gdi::Rect_t r(px - half, y + m_settings.markLength + m_labelGap, size.width, size.height);
    if (m_settings.keepEndLabelsInside) {
      if (i == 0) r.x = px + m_labelGap;
      else if (i + 1 == n) r.x -= m_labelGap;
    }
    labels[i] = r;
  }
  // Second pass: an inner label that would meet the one drawn before it or
  // the last one is left out with its mark; the first is always drawn.
  bool drawnAny = false;
  float lastDrawnRight = 0.0f;
  const gdi::Rect_t& last = labels[n - 1];
  for (std::size_t i = 0; i < n; ++i) {
    const gdi::Rect_t& r = labels[i];
    // Touching counts as meeting. Inner labels that reach the last one are refused below, so the
    // last label itself drops out here only when it meets the first.
    if (i > 0 && drawnAny && r.x <= lastDrawnRight) continue;
    if (i > 0 && i + 1 < n && last.x <= r.Right()) continue;
    const float px = x + ValueToPixel(w, m_ticks[i].value);
    renderer.DrawLine({px, y}, {px, y + m_settings.markLength});
    renderer.DrawText({r.x, r.y}, Label(m_ticks[i].value, precise[i]), false);
    drawnAny = true;
    lastDrawnRight = r.Right();
  }
}

void LinearXScale_t::Scroll(int code, int position) {
  if (!HasData()) return;
  ScrollFor(code, position, 1, GetFullMin(), GetFullMax());
}

// Maps the thumb position linearly onto lower to upper and returns the distance from the present
// start. With a range of 0 to 131070, position 100 stands for 200; if the view starts at 50, the
// result is 150.
double LinearXScale_t::ThumbOffset(int position, double lower, double upper) const {
  return lower + double(position) * (upper - lower) / 65535.0 - m_shownMin;
}

void LinearXScale_t::GetScrollInfo(ScrollInfo_t& info) const {
  if (!HasData()) {
    // Clears whatever the caller's structure held before the maximum is set.
    info = ScrollInfo_t();
    info.maximum = 0xfffe;
    return;
  }
  FillScrollInfo(info, GetFullMin(), GetFullMax(), m_shownMin - GetFullMin());
}

}  // namespace plt
