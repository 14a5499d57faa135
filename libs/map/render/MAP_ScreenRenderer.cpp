/*
 * Draws the scale bar, texts, pictures and focus frame at places worked out from the projector's
 * screen rectangle, through the canvas's renderer. Text takes one path: set the map font, measure,
 * then let DrawBoxedText paint the glow box and the text over it. The font must be set before
 * measuring, because the measured size decides the place. The attribution methods share the
 * caller's stacked height, which grows by what each one drew, so successive calls build a column
 * upward. Attribution picture names pass the path checks of LoadAttributionImage before a file is
 * opened.
 */
#include "map/render/MAP_ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "map/geometry/MAP_Clipping.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_LayerFactory.h"
#include "map/style/MAP_MapFont.h"
#include "vdres/CustomResources_mapscreen.h"

namespace map {

namespace {

constexpr std::uint32_t kScreenTextColour = 0xFF000000u;
constexpr std::uint32_t kScreenBoxWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kScreenBoxYellow = 0xFFFFFF00u;
constexpr float kFocusFrameWidth = 3.0f;
// The scale bar's distances from the screen's edges.
constexpr float kScaleBarSide = 20.0f;
// Also the height a message may have before it lifts the whole scale bar.
constexpr float kScaleBarBottom = 18.0f;
// A message wider than the picture less this lies this far inside the edge.
constexpr float kStatusMargin = 8.0f;
constexpr float kStatusOverhang = 16.0f;
constexpr float kTitleTop = 5.0f;
constexpr float kTitleRight = 18.0f;
// A text's box lies 1 pixel lower than the text and is 2 pixels higher, so
// it ends 3 pixels below the text.
constexpr float kTextBoxDown = 1.0f;
constexpr float kTextBoxGrowth = 2.0f;
constexpr float kTextBoxBelowText = kTextBoxDown + kTextBoxGrowth;

// Whether the path lies in the folder (both without links or dot parts).
bool LiesWithin(const std::filesystem::path& folder, const std::filesystem::path& path) {
  auto f = folder.begin();
  auto p = path.begin();
  // Compares whole path parts, so /maps/img2 is not taken to lie in /maps/img, as a comparison of
  // the text would have it.
  for (; f != folder.end(); ++f, ++p) {
    if (p == path.end() || *f != *p) return false;
  }
  // At least one part must be left over: the folder does not lie within itself.
  return p != path.end();
}

}  // namespace

void FillGlowBox(gdi::RenderIntf_t& renderer, gdi::Rect_t rect, const gdi::Color_t& colour, int count) {
  glo::Assert(count > 1, __FILE__, __LINE__);
  // An alpha of 255 with 3 fills gives 127 for each. The first rectangle is covered by all three
  // fills and the outermost ring by one, which makes the fading edge. A count of 1 would divide by
  // zero here, hence the assertion.
  renderer.SetSolidBrush(gdi::Color_t(colour, std::uint8_t(colour.GetA() / (count - 1))));
  for (int i = 0; i < count; ++i) {
    renderer.FillRectangle(rect);
    rect = gdi::Rect_t(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2);
  }
}

std::unique_ptr<gdi::DibSection_t> LoadAttributionImage(const std::wstring& folder, const std::wstring& fileName) {
  namespace fs = std::filesystem;
  if (fileName.empty() || folder.empty()) return nullptr;
  const fs::path name(glo::ToUtf8(fileName));
  // Joining a rooted name to the folder would replace the folder instead of extending it, so such
  // names are refused before the join.
  if (name.has_root_name() || name.has_root_directory() || name.is_absolute()) return nullptr;
  // Refused even where the path would come back into the folder, as in a/../b.png.
  for (const fs::path& part : name) {
    if (part == "..") return nullptr;
  }
  std::error_code error;
  // The error_code overloads report a missing folder or file without throwing, so it ends as null.
  // Folder and target are both made canonical because LiesWithin compares their parts as they
  // stand.
  const fs::path base = fs::canonical(fs::path(glo::ToUtf8(folder)), error);
  if (error) return nullptr;
  // Links are followed here, so one that leads elsewhere ends outside.
  const fs::path target = fs::canonical(base / name, error);
  if (error || !LiesWithin(base, target) || !fs::is_regular_file(target, error) || error) return nullptr;
  return gdi::LoadImageFile(glo::FromUtf8(target.string()));
}

ScreenRenderer_t::ScreenRenderer_t(const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_projector(projector), m_canvas(canvas) {
  static std::once_flag registered;
  // The resources must be registered before the picture is loaded; once per process is enough for
  // any number of renderers.
  std::call_once(registered, vdres::RegisterCustomResources_mapscreen);
  // A failed load leaves the pointer null, so it surfaces as the assertion below and not as a
  // loading error. The drawing code relies on this and uses m_scaleBar unchecked.
  try {
    m_scaleBar = gdi::LoadResourceImage(kScaleBarImageId, L"PNG");
  } catch (const gdi::ImageLoadFailed_t&) {
  }
  glo::Assert(m_scaleBar != nullptr && m_scaleBar->HasPixels(), __FILE__, __LINE__);
}

ScreenRenderer_t::~ScreenRenderer_t() = default;

gdi::RenderIntf_t& ScreenRenderer_t::Renderer() { return m_canvas.GetRenderer(); }

void ScreenRenderer_t::SetMapFont() { Renderer().SetFont(GetScreenFontSpec(MapFont_t::Instance().Get())); }

void ScreenRenderer_t::DrawBoxedText(const gdi::Point_t& at, const gdi::Size_t& size, const std::wstring& text,
                                     const gdi::Color_t& box) {
  gdi::RenderIntf_t& renderer = Renderer();
  // A text of 100 x 12 at (50, 200) starts with the box (49, 201, 102, 14), which ends 3 pixels
  // below the text; the third fill is (47, 199, 106, 18). The box comes first, or it would cover
  // the text.
  FillGlowBox(renderer,
              gdi::Rect_t(at.x - 1, at.y + kTextBoxDown, size.width + kTextBoxGrowth, size.height + kTextBoxGrowth),
              box);
  renderer.SetSolidBrush(kScreenTextColour);
  renderer.DrawText(at, text, false);
}

void ScreenRenderer_t::DrawFocusFrame() {
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  gdi::RenderIntf_t& renderer = Renderer();
  renderer.SetSolidPen(GetHighlightColor(), kFocusFrameWidth);
  // For a screen 100 wide starting at 0 the rectangle runs from 1 to 98, which leaves a centred
  // 3-pixel stroke one pixel of reach on either side.
  renderer.DrawRectangle(gdi::Rect_t(screen.x + 1, screen.y + 1, screen.width - 3, screen.height - 3));
}

void ScreenRenderer_t::DrawTitle(const std::wstring& title) {
  if (title.empty()) return;
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  SetMapFont();
  const gdi::Size_t size = Renderer().MeasureText(title);
  // The measured width sets the left end: a title 100 wide on a screen ending at 800 starts at
  // 682.
  DrawBoxedText(gdi::Point_t(screen.Right() - kTitleRight - size.width, screen.y + kTitleTop), size, title,
                kScreenBoxWhite);
}

void ScreenRenderer_t::DrawScaleBar(const std::wstring& scaleText, const std::wstring& message, bool messageSet,
                                    int corner) {
  const gdi::Rect_t& screen = m_projector.GetScreenRect();
  const float imageWidth = float(m_scaleBar->GetWidth());
  const float imageHeight = float(m_scaleBar->GetHeight());
  // The left and bottom edges of the picture, not its top-left corner: the message hangs down from
  // y, while the picture and the scale text stand on it.
  float x = 0.0f, y = 0.0f;
  if (corner == kBottomLeft) {
    x = screen.x + kScaleBarSide;
    y = screen.Bottom() - kScaleBarBottom;
  } else if (corner == kBottomRight) {
    x = screen.Right() - imageWidth - kScaleBarSide;
    y = screen.Bottom() - kScaleBarBottom;
  }
  SetMapFont();
  gdi::RenderIntf_t& renderer = Renderer();

  if (!message.empty()) {
    const gdi::Size_t size = renderer.MeasureText(message);
    float left = x + (imageWidth - size.width) / 2;
    // Centred under the picture, a long message would leave the screen on
    // the corner's side.
    if (size.width > imageWidth - kStatusOverhang) {
      // With a picture 102 wide this applies to messages wider than 86. On the right, a message
      // too wide for the screen falls back to the left margin, so that its beginning stays
      // visible.
      if (corner == kBottomLeft)
        left = screen.x + kStatusMargin;
      else if (corner == kBottomRight)
        left = std::max(screen.Right() - kStatusMargin - size.width, screen.x + kStatusMargin);
    }
    // Must come before the picture and scale text are placed, since it lifts them too. In a bottom
    // corner a message 30 high raises y by 12, which puts its lower end exactly on the screen's
    // bottom.
    if (size.height > kScaleBarBottom) y -= size.height - kScaleBarBottom;
    DrawBoxedText(gdi::Point_t(left, y), size, message, messageSet ? kScreenBoxYellow : kScreenBoxWhite);
  }

  const gdi::Size_t size = renderer.MeasureText(scaleText);
  DrawBoxedText(gdi::Point_t(x + (imageWidth - size.width) / 2, y - imageHeight - size.height), size, scaleText,
                kScreenBoxWhite);
  // Drawn last so that it covers the part of the scale text's box that reaches down into the
  // picture.
  renderer.DrawImage(gdi::Point_t(x, y - imageHeight), *m_scaleBar);
}

void ScreenRenderer_t::DrawAttributionText(const std::wstring& text, const gdi::Point_t& origin,
                                           float& stackedHeight) {
  SetMapFont();
  const gdi::Size_t size = Renderer().MeasureText(text);
  // Each text stands on the box of the one below, not in it.
  stackedHeight += size.height + kTextBoxBelowText;
  // With texts 12 high the stacked height runs 15, 30, 45. The first text has its top 15 above the
  // origin, and the first fill of its box ends at the origin's y.
  DrawBoxedText(gdi::Point_t(origin.x, origin.y - stackedHeight), size, text, kScreenBoxWhite);
}

void ScreenRenderer_t::DrawAttributionImage(const std::wstring& folder, const std::wstring& fileName,
                                            const gdi::Point_t& origin, float baseHeight, float factor,
                                            float widthInches, float& stackedHeight) {
  const std::unique_ptr<gdi::DibSection_t> image = LoadAttributionImage(folder, fileName);
  // A width of zero would divide by zero in the ratio.
  if (!image || image->GetWidth() <= 0) return;
  const double ratio = double(image->GetHeight()) / double(image->GetWidth());
  gdi::RenderIntf_t& renderer = Renderer();
  const gdi::Size_t dpi = renderer.GetDpi();
  glo::Assert(dpi.width > 0 && dpi.height > 0, __FILE__, __LINE__);
  const double width = double(widthInches) * dpi.width;
  // Going through inches keeps the proportions where the two resolutions differ: 2 inches at 96 x
  // 120 dpi are 192 wide, and a 200 x 100 picture becomes 120 high.
  const double height = width * ratio * dpi.height / dpi.width;
  // The width comes from the product file.
  if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0)) return;
  // Origin y 500, base height 100, factor 0.5, height 96 and stacked height 30 give a top of 424
  // and a bottom of 520.
  const gdi::Rect_t dest(origin.x, float(origin.y + double(baseHeight) * factor - height - stackedHeight),
                         float(width), float(height));
  // A picture that loads but cannot be drawn takes up no room: the stacked height grows only after
  // DrawImage has returned. Exceptions of other types pass on to the caller.
  try {
    renderer.DrawImage(dest, *image);
  } catch (const gdi::InvalidImage_t&) {
    return;
  } catch (const gdi::RenderFailed_t&) {
    return;
  }
  stackedHeight += float(height);
}

}  // namespace map
