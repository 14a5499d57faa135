/*
 * Draws the furniture over the map picture: scale bar with status message, attributions, compass,
 * title and focus frame. Draw runs the steps in a fixed order and hands the drawing to one screen
 * renderer, or for the compass to its widget. The canvas's printing state decides at each step
 * what is shown and which rectangle it is placed in. The status message is worked out afresh from
 * the settings and scale information at each draw, while the title stays as it was read at
 * construction.
 */
#include "map/display/MAP_ScreenDisplayLayer.h"

#include <algorithm>

#include "glo/GLO_Exception.h"
#include "map/display/MAP_CompassWidget.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_ScreenRenderer.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "tdb/TDB_ProductSelection.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

// The compass square while printing: its size and its distance from the
// drawing rectangle's top-left corner.
constexpr float kPrintCompassSize = 144.0f;
constexpr float kPrintCompassOffset = 18.0f;
// Attributions start this far from the left edge, and on the screen end
// this far above the bottom edge: clear of the focus frame drawn over the
// pane's edges, so that no line is cut.
constexpr float kAttributionLeft = 5.0f;
constexpr float kScreenAttributionBottom = 5.0f;
// Between printed attribution texts and the pictures above them.
constexpr float kPrintAttributionGap = 1.92f;

// The string is loaded at the first call and kept for the life of the process, so the returned
// reference stays valid and later paints load nothing.
const std::wstring& BasicMapOnlyText() {
  static const std::wstring text = win::ResourceString_t(9939, __FILE__, __LINE__).Get();
  return text;
}

const std::wstring& OverzoomText() {
  static const std::wstring text = win::ResourceString_t(4517, __FILE__, __LINE__).Get();
  return text;
}

}  // namespace

// The product selection alone may be null, and then no attributions are drawn. The other pointers
// are used without further checks for as long as the layer lives, so what they point to must
// outlive it.
ScreenDisplayLayer_t::ScreenDisplayLayer_t(tdb::ProductSelection_t* productSelection, Scale_t* scale,
                                           ScaleInfoIntf_t* scaleInfo, ScreenDisplayIntf_t* screenDisplay,
                                           CanvasIntf_t* canvas, bool statusWhenPrinting,
                                           bool attributionTextsWhenPrinting, bool withCompass, std::int32_t corner)
    : m_productSelection(productSelection),
      m_scale(scale),
      m_scaleInfo(scaleInfo),
      m_screenDisplay(screenDisplay),
      m_canvas(canvas),
      m_statusWhenPrinting(statusWhenPrinting),
      m_attributionTextsWhenPrinting(attributionTextsWhenPrinting),
      m_corner(corner) {
  // Must come before the lines below, which dereference the scale, canvas and display.
  glo::Assert(scale != nullptr && scaleInfo != nullptr && screenDisplay != nullptr && canvas != nullptr, __FILE__,
              __LINE__);
  m_renderer = std::make_unique<ScreenRenderer_t>(m_scale->Projector(), *m_canvas);
  m_title = m_screenDisplay->GetCaption();
  if (withCompass) m_compass = std::make_unique<CompassWidget_t>(m_scale->Projector());
}

// Defined here because the header only forward declares the renderer and the compass, and deleting
// them through unique_ptr needs their complete types.
ScreenDisplayLayer_t::~ScreenDisplayLayer_t() = default;

void ScreenDisplayLayer_t::Draw() {
  DrawStatus();
  DrawAttributions();
  DrawCompass();
  m_renderer->DrawTitle(m_title);
  if (m_screenDisplay->HasFocus()) m_renderer->DrawFocusFrame();
}

// The first condition that applies wins: without an open base map there is no message at all, and
// the basic map text hides the overzoom text. User map mode counts like detailed maps being
// switched on.
std::wstring ScreenDisplayLayer_t::GetStatusMessage() const {
  if (!m_scaleInfo->IsBaseMapOpen()) return {};
  const DisplaySettings_t& settings = DisplaySettings_t::Instance();
  if (!(settings.IsUserMapMode() || settings.GetDrawDetailedMaps())) return BasicMapOnlyText();
  // A positive detail bias asks for more than the view shows; the map is
  // too coarse only against the view's own resolution then.
  const std::uint8_t wanted =
      settings.GetDetail() > 0 ? GetBaseDrawResolution(m_scale->Projector()) : GetDrawResolution(m_scale->Projector());
  // One step of difference is tolerated. With a map resolution of 20, a wanted 21 gives no message
  // (21 < 21 is false), while a wanted 22 does.
  if (int(m_scaleInfo->GetMapResolution()) + 1 < int(wanted)) return OverzoomText();
  return {};
}

void ScreenDisplayLayer_t::DrawStatus() {
  if (m_canvas->IsPrinting() && !m_statusWhenPrinting) return;
  const std::wstring message = GetStatusMessage();
  // The scale bar is drawn even when the message is empty; the flag tells the renderer whether
  // there is one.
  m_renderer->DrawScaleBar(m_scale->GetScaleLabel(), message, !message.empty(), m_corner);
}

void ScreenDisplayLayer_t::DrawAttributions() {
  if (m_productSelection == nullptr || !m_productSelection->HasProduct()) return;
  const tdb::Copyright_t& copyright = m_productSelection->GetProduct().GetCopyright();
  const bool printing = m_canvas->IsPrinting();
  const bool detail = m_scaleInfo->HasDetailMaps();
  // Exactly one of four flags applies, chosen by printing or screen and by whether detail maps are
  // present. An entry is drawn only if its own mask contains that flag.
  const std::uint8_t show = printing ? (detail ? tdb::Copyright_t::kPrintDetail : tdb::Copyright_t::kPrintBasic)
                                     : (detail ? tdb::Copyright_t::kScreenDetail : tdb::Copyright_t::kScreenBasic);
  const gdi::Rect_t area = printing ? m_canvas->GetDrawingRect() : m_scale->Projector().GetScreenRect();

  // Height already taken by attributions. Texts and images share it, so the texts must be drawn
  // first for the images to stand above them.
  float stacked = 0.0f;
  if (!printing || m_attributionTextsWhenPrinting) {
    // Stacked upward from the last, so that they read down in the
    // product's order.
    for (auto it = copyright.entries.rbegin(); it != copyright.entries.rend(); ++it) {
      const tdb::Copyright_t::Entry_t& entry = *it;
      if (entry.isImage || (entry.show & show) == 0) continue;
      const float bottom = printing ? area.Bottom() : area.Bottom() - kScreenAttributionBottom;
      m_renderer->DrawAttributionText(entry.text, gdi::Point_t(area.x + kAttributionLeft, bottom), stacked);
    }
  }
  // The gap is added only if a text was really drawn; a print without texts starts its images at
  // zero.
  if (printing && stacked > 0.0f) stacked += kPrintAttributionGap;

  // Looks at every entry whatever its show mask, so a product with any image entry needs its image
  // folder set, even when that image is not shown in this draw. Products with texts alone may
  // leave the folder unset.
  const bool hasImages = std::any_of(copyright.entries.begin(), copyright.entries.end(),
                                     [](const tdb::Copyright_t::Entry_t& entry) { return entry.isImage; });
  if (!hasImages) return;
  glo::Assert(copyright.imageFolder.IsSet(), __FILE__, __LINE__);
  // Images are taken in the product's order, unlike the texts above, which run from last to first.
  for (const tdb::Copyright_t::Entry_t& entry : copyright.entries) {
    if (!entry.isImage || (entry.show & show) == 0) continue;
    m_renderer->DrawAttributionImage(copyright.imageFolder.Get(), entry.text,
                                     gdi::Point_t(area.x + kAttributionLeft, area.y), area.height, 1.0f,
                                     entry.widthInches, stacked);
  }
}

// On the screen the compass is not drawn from here, even if one was made. In print, a drawing
// rectangle starting at (10, 10) puts the square's corner at (28, 28) and its far corner at (172,
// 172).
void ScreenDisplayLayer_t::DrawCompass() {
  if (!m_canvas->IsPrinting() || !m_compass) return;
  const gdi::Rect_t area = m_canvas->GetDrawingRect();
  m_compass->Draw(m_canvas->GetRenderer(), gdi::Rect_t(area.x + kPrintCompassOffset, area.y + kPrintCompassOffset,
                                                       kPrintCompassSize, kPrintCompassSize));
}

}  // namespace map
