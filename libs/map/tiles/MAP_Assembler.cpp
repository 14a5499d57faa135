#include "map/tiles/MAP_Assembler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_BoxContainment.h"
#include "map/geometry/MAP_GenericMapBox.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_LabelRenderer.h"
#include "tdb/TDB_Product.h"

namespace map {

namespace {

constexpr const char* kAssemblerSource = "libs/MAP/impl/MAP_Assembler";
// Extents no larger than this are degenerate.
constexpr float kAssemblerMinimumExtent = 1.1920929e-7f;
constexpr double kAssemblerWorldSemicircles = 4294967296.0;
// Pixels from the screen's middle beyond which no copy of the image is
// drawn (cairo places coordinates up to 2^23).
constexpr double kAssemblerFarthestCopy = 4194304.0;

bool AssemblerRectIsReal(const gdi::Rect_t& r) {
  return r.width > kAssemblerMinimumExtent && r.height > kAssemblerMinimumExtent;
}

// An image the drawing library can make: finite, above the degenerate
// extent, and within its pixel cap once rounded up to whole pixels.
bool AssemblerImageSizeUsable(double w, double h) {
  if (!std::isfinite(w) || !std::isfinite(h)) return false;
  if (!(w > kAssemblerMinimumExtent) || !(h > kAssemblerMinimumExtent)) return false;
  if (w > 1e9 || h > 1e9) return false;
  std::size_t bytes = 0;
  return gdi::CheckedImageBytes(static_cast<long long>(std::ceil(w)), static_cast<long long>(std::ceil(h)), bytes);
}

// The visible box reaches over the 180-degree meridian (or the view shows
// more than the world).
bool AssemblerViewCrossesSeam(const ProjectorIntf_t& projector) {
  const geo::Box_t visible = projector.GetVisibleBox();
  return projector.IsWrapped() ||
         (!visible.IsEmpty() && visible.ContainsLongitude(std::numeric_limits<std::int32_t>::min()));
}

// The tile's image into its rectangle (whole pixels). An image within a
// pixel of the rectangle's size is laid on it pixel for pixel: scaled by so
// little, every pixel is resampled, and along the edges the filter mixed in
// what lay beyond the image, a faint line where a neighbour's edge met it
// (down the 180-degree meridian, where the tiles of the last column are
// narrower than the grid's and their edges fall between pixels). A
// rectangle a pixel wider or higher than the image ends in the image's own
// last column or row.
void AssemblerDrawTileImage(gdi::RenderIntf_t& r, const gdi::Rect_t& rect, const gdi::DibSection_t& image) {
  const float extraX = rect.width - float(image.GetWidth()), extraY = rect.height - float(image.GetHeight());
  if (std::fabs(extraX) > 1.0f || std::fabs(extraY) > 1.0f) {
    r.DrawImage(rect, image);
    return;
  }
  auto lay = [&](float dx, float dy, const gdi::Rect_t& clip) {
    gdi::RenderStateSaver_t saver(r);
    r.SetClipRect(clip);
    r.DrawImage(gdi::Point_t(rect.x + dx, rect.y + dy), image);
  };
  const float right = rect.x + rect.width, bottom = rect.y + rect.height;
  if (extraX > 0.0f) lay(extraX, 0.0f, gdi::Rect_t(right - extraX, rect.y, extraX, rect.height));
  if (extraY > 0.0f) lay(0.0f, extraY, gdi::Rect_t(rect.x, bottom - extraY, rect.width, extraY));
  if (extraX > 0.0f && extraY > 0.0f) lay(extraX, extraY, gdi::Rect_t(right - extraX, bottom - extraY, extraX, extraY));
  lay(0.0f, 0.0f, gdi::Rect_t(rect.x, rect.y, std::min(rect.width, float(image.GetWidth())),
                              std::min(rect.height, float(image.GetHeight()))));
}

}  // namespace

Assembler_t::Assembler_t(AssemblerListener_t& progressListener, tdb::ProductSelection_t& productSelection,
                         TileViewIntf_t& view, Scale_t& scale, TileFactory_t& factory,
                         gdi::LayerFactoryIntf_t& tileRenderer, LabelRendererIntf_t& labelRenderer,
                         std::int32_t displayMode)
    : m_progressListener(progressListener),
      m_productSelection(productSelection),
      m_view(view),
      m_scale(scale),
      m_factory(factory),
      m_tileRenderer(tileRenderer),
      m_labelRenderer(labelRenderer),
      m_projector(2147483648.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 0, 0), 35.0) {
  m_tileManager =
      std::make_unique<TileManager_t>(*this, m_view, ScaleProjector(), m_factory, &m_tileRenderer, displayMode);
  m_basicLabeler = std::make_unique<TileLabeler_t>(m_tileManager->GetHeld(), ScaleProjector(), m_labelRenderer);
  m_productSelection.AddListener(this);
  m_scale.AddListener(this);
  m_factory.AddListener(this);
}

Assembler_t::~Assembler_t() {
  try {
    m_productSelection.RemoveListener(this);
    m_scale.RemoveListener(this);
    m_factory.RemoveListener(this);
  } catch (...) {
    // The view goes anyway; nothing can be told about it.
  }
  try {
    m_detailedLabeler.reset();
    m_basicLabeler.reset();
    m_tileManager.reset();
  } catch (...) {
  }
}

ProjectorIntf_t& Assembler_t::ScaleProjector() const { return m_scale.Projector(); }

std::uint32_t Assembler_t::GetPercentComplete() const {
  if (!m_tileManager) throw glo::Assert_t(kAssemblerSource, __LINE__);
  return m_tileManager->GetPercentComplete();
}

void Assembler_t::ReportProgress() {
  m_progressListener.OnAssemblyProgress(m_detailedPainted ? 1 : 0, m_highestResolution,
                                        static_cast<std::int32_t>(GetPercentComplete()));
}

gdi::Color_t Assembler_t::FillColour() const { return m_coverageHoldsImage ? kCoveredFill : kUncoveredFill; }

gdi::Rect_t Assembler_t::ComputeDetailRect() const {
  if (!m_productSelection.HasProduct() || m_productSelection.GetProduct().GetId() == 0) return {};
  const gdi::Rect_t& screen = ScaleProjector().GetScreenRect();
  const float in[4] = {screen.x, screen.y, screen.x + screen.width, screen.y + screen.height};
  float out[4] = {0, 0, 0, 0};
  m_productSelection.GetProduct().ClampToZoomRange(in, out);
  const gdi::Rect_t clamped(out[0], out[1], out[2] - out[0], out[3] - out[1]);
  if (clamped == screen) return {};
  return clamped;
}

void Assembler_t::UpdateLabelers() {
  if (!AssemblerRectIsReal(m_detailRect)) {
    m_detailedLabeler.reset();
    m_basicLabeler->SetTileFilter(TileLabeler_t::kAllTiles);
    return;
  }
  if (!m_detailedLabeler)
    m_detailedLabeler =
        std::make_unique<TileLabeler_t>(m_tileManager->GetHeld(), ScaleProjector(), m_labelRenderer);
  m_basicLabeler->SetTileFilter(TileLabeler_t::kBaseTilesOnly);
  m_detailedLabeler->SetTileFilter(TileLabeler_t::kDetailedTilesOnly);
}

void Assembler_t::UpdateLabelerModes() {
  if (!m_basicLabeler) throw glo::Assert_t(kAssemblerSource, __LINE__);
  if (!m_detailedPainted || !AssemblerRectIsReal(m_detailRect) || !m_detailedLabeler) {
    m_basicLabeler->SetClipMode(TileLabeler_t::kClipNone);
    return;
  }
  m_basicLabeler->SetClipMode(TileLabeler_t::kClipOutside);
  m_basicLabeler->SetClipRect(m_detailRect);
  m_detailedLabeler->SetClipMode(TileLabeler_t::kClipInside);
  m_detailedLabeler->SetClipRect(m_detailRect);
}

void Assembler_t::ClearLayers(const gdi::Color_t& colour) {
  if (m_basicLayer) m_basicLayer->GetRenderer().Clear(colour);
  if (m_detailedLayer) m_detailedLayer->GetRenderer().Clear(colour);
}

void Assembler_t::Draw(gdi::RenderIntf_t& renderer) {
  if (!m_active) {
    m_active = true;
    OnProductSelectionChanged();
  }
  if (m_viewBox.IsEmpty() || !m_basicLayer) return;
  const ProjectorIntf_t& projector = ScaleProjector();
  GenericMapBox_t detailBox;
  if (GetPercentComplete() == 100 && m_detailedPainted && AssemblerRectIsReal(m_detailRect))
    detailBox = projector.ScreenRectToMapBox(m_detailRect);
  const bool rotated = std::lround(projector.GetRotation()) != 0;
  // The image's north-west corner found from its middle: the projector puts
  // every longitude within half a world of the view centre, and the west
  // edge of an image wider than half the world can lie farther west than
  // that, which would put the corner one world east, off the screen.
  const gdi::Point_t middle = projector.MapToScreen(m_viewBox.GetCenter());
  const double radians = rotated ? projector.GetRotation() * 3.14159265358979323846 / 180.0 : 0.0;
  const double c = std::cos(radians), s = std::sin(radians);
  const double halfWidth = m_imageWidth / 2.0, halfHeight = m_imageHeight / 2.0;
  const gdi::Point_t anchor(static_cast<float>(middle.x - (halfWidth * c - halfHeight * s)),
                            static_cast<float>(middle.y - (halfWidth * s + halfHeight * c)));
  DrawImage(renderer, *m_basicLayer, anchor, rotated, nullptr);
  if (!detailBox.IsEmpty() && m_detailedLayer) DrawImage(renderer, *m_detailedLayer, anchor, rotated, &m_detailRect);
  if (m_detailedPainted && AssemblerRectIsReal(m_detailRect)) DrawDetailFrame(renderer, m_detailRect);
}

void Assembler_t::DrawImage(gdi::RenderIntf_t& renderer, const gdi::LayerIntf_t& layer, const gdi::Point_t& anchor,
                            bool rotated, const gdi::Rect_t* clip) {
  const ProjectorIntf_t& projector = ScaleProjector();
  gdi::RenderStateSaver_t saver(renderer);
  if (clip != nullptr) renderer.SetClipRect(*clip);
  if (m_coverageHoldsView) renderer.SetBlending(false);
  // Unturned, the image lies on whole pixels, as its tiles lie in it, and
  // so does its copy a whole number of pixels away: the two meet without a
  // pixel that both cover in part.
  gdi::Point_t at(std::round(anchor.x), std::round(anchor.y));
  if (rotated) {
    renderer.Translate(anchor.x, anchor.y);
    renderer.Rotate(static_cast<float>(projector.GetRotation()));
    at = gdi::Point_t(0.0f, 0.0f);
  }
  const gdi::Rect_t source(0.0f, 0.0f, std::round(m_imageWidth), std::round(m_imageHeight));
  renderer.DrawLayerPart(at, source, layer);
  // An image that goes round the world has its own edge where its first
  // column begins, wherever the view is: an unturned image that leaves a
  // side of the screen open needs its copy there as well.
  const gdi::Rect_t& shown = projector.GetScreenRect();
  const bool leavesOpen =
      !rotated && (at.x > shown.x || at.x + source.width < shown.x + shown.width);
  if (!leavesOpen && !AssemblerViewCrossesSeam(projector)) return;
  // The world continues beyond the image's edge, one world width away,
  // towards the side of the screen the image leaves open. A copy farther
  // away than any screen reaches is not drawn: the drawing library cannot
  // place coordinates that large.
  const double longitudeScale = projector.GetLongitudeScale();
  if (!(longitudeScale > 0.0)) return;
  const double world = std::round(kAssemblerWorldSemicircles / longitudeScale);
  const gdi::Rect_t& screen = projector.GetScreenRect();
  const double screenCentreX = screen.x + screen.width / 2.0, screenCentreY = screen.y + screen.height / 2.0;
  const double radians = rotated ? projector.GetRotation() * 3.14159265358979323846 / 180.0 : 0.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // Where the middle of the image lies on the screen after a shift of dx.
  auto middle = [&](double dx, double& x, double& y) {
    const double ix = dx + m_imageWidth / 2.0, iy = m_imageHeight / 2.0;
    x = anchor.x + ix * c - iy * s;
    y = anchor.y + ix * s + iy * c;
  };
  double mx = 0.0, my = 0.0;
  middle(0.0, mx, my);
  const double shift = (mx - screenCentreX) * c + (my - screenCentreY) * s < 0.0 ? world : -world;
  middle(shift, mx, my);
  if (std::hypot(mx - screenCentreX, my - screenCentreY) > kAssemblerFarthestCopy) return;
  renderer.DrawLayerPart(gdi::Point_t(at.x + static_cast<float>(shift), at.y), source, layer);
}

void Assembler_t::DrawDetailFrame(gdi::RenderIntf_t& renderer, gdi::Rect_t rect) {
  gdi::RenderStateSaver_t saver(renderer);
  for (const std::uint8_t alpha : {255, 204, 153, 102, 51}) {
    renderer.SetSolidPen(gdi::Color_t(std::uint32_t(alpha) << 24), 1.0f);
    renderer.DrawRectangle(rect);
    rect = gdi::Rect_t(rect.x - 1.0f, rect.y - 1.0f, rect.width + 2.0f, rect.height + 2.0f);
  }
}

bool Assembler_t::PaintTile(const Tile_t& tile) {
  if (tile.GetResolution() == 0 || m_viewBox.IsEmpty()) return false;
  const TileDescriptor_t& d = tile.GetDescriptor();
  if (m_viewBox.Intersection(d.GetBox()).IsEmpty()) return false;
  const geo::Box_t& box = d.GetBox();
  const gdi::Point_t sw = m_projector.MapToScreen(box.GetSouthWest());
  const gdi::Point_t ne = m_projector.MapToScreen(box.GetNorthEast());
  float west = sw.x, east = ne.x;
  if (!(west < east)) {
    // An edge lies half a world from the image's middle, where the
    // projector wraps: the tile reaches over 180 degrees (its west side lies
    // one world further west), or it ends at the west edge of an image that
    // goes round the world (its east side lies one world further east).
    const double longitudeScale = m_projector.GetLongitudeScale();
    if (longitudeScale > 0.0) {
      const auto world = static_cast<float>(kAssemblerWorldSemicircles / longitudeScale);
      const float middle = m_projector.MapToScreen(d.GetBox().GetCenter()).x;
      if (west > middle)
        west -= world;
      else
        east += world;
    }
  }
  // Each edge on a whole pixel, where its neighbour's edge falls too: a tile
  // drawn to a fractional edge covers that pixel only in part, and neither
  // tile covering it whole left a faint line of what lay under along every
  // tile edge.
  const float left = std::round(west), right = std::round(east), top = std::round(ne.y), bottom = std::round(sw.y);
  const gdi::Rect_t rect(left, top, right - left, bottom - top);
  if (d.IsDetailed()) m_detailedPainted = true;
  m_highestResolution = std::max(m_highestResolution, tile.GetResolution());
  gdi::LayerIntf_t* target =
      d.IsDetailed() && AssemblerRectIsReal(m_detailRect) ? m_detailedLayer.get() : m_basicLayer.get();
  if (target == nullptr) return true;
  gdi::RenderIntf_t& r = target->GetRenderer();
  // The composed image is the tile's own cache, built on this thread, the
  // only one that draws held tiles.
  const gdi::DibSection_t& image = const_cast<Tile_t&>(tile).GetImage();
  const bool blending = r.GetBlending();
  r.SetBlending(false);
  if (m_coverageHoldsImage) {
    // The tile lies over the fill, as on a fresh image: under it may lie the
    // old picture stretched as a stand-in, which must not show through the
    // tile's transparent pixels once the tile has arrived.
    r.SetSolidBrush(FillColour());
    r.FillRectangle(rect);
    r.SetBlending(blending);
    AssemblerDrawTileImage(r, rect, image);
  } else {
    // Outside the coverage the tile's transparent pixels must stay
    // transparent in the image.
    AssemblerDrawTileImage(r, rect, image);
    r.SetBlending(blending);
  }
  return true;
}

std::unique_ptr<gdi::LayerIntf_t> Assembler_t::GrowLayer(std::unique_ptr<gdi::LayerIntf_t> layer, float w, float h) {
  if (layer) {
    const gdi::Size_t size = layer->GetSize();
    if (size.width >= w && size.height >= h) return layer;
    w = std::max(w, size.width);
    h = std::max(h, size.height);
  }
  return m_tileRenderer.CreateLayer(gdi::Size_t(std::ceil(w), std::ceil(h)));
}

void Assembler_t::OnTilesChanged(const std::vector<TileDescriptor_t>& removed,
                                 const std::vector<TileDescriptor_t>& added) {
  if (!m_active) return;
  const geo::Box_t box = m_tileManager->GetLastBox();
  const bool assembled = !box.IsEmpty() && Reassemble(box);
  // The labelers follow the tile set also when the image stays as it was,
  // so no label set outlives its tile's place in the view.
  m_basicLabeler->OnTilesChanged(removed, added);
  if (m_detailedLabeler) m_detailedLabeler->OnTilesChanged(removed, added);
  if (assembled) ReportProgress();
}

bool Assembler_t::Reassemble(const geo::Box_t& box) {
  const ProjectorIntf_t& scaleProjector = ScaleProjector();
  const double w = double(box.Width()) / scaleProjector.GetLongitudeScale();
  const double h = double(box.Height()) / scaleProjector.GetScale();
  // A degenerate or an impossibly large image leaves the picture as it was.
  if (!AssemblerImageSizeUsable(w, h)) return false;
  if (m_basicLayer && !AssemblerImageSizeUsable(std::max(w, double(m_basicLayer->GetSize().width)),
                                                std::max(h, double(m_basicLayer->GetSize().height))))
    return false;
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);

  const double reference = m_projector.GetReferenceLatitude();
  m_projector = CosProjector_t(scaleProjector.GetScale(), box.GetCenter(), gdi::Rect_t(0, 0, fw, fh), reference);

  const bool heldNothing = m_tileManager->GetHeld().empty();
  m_backLayer = GrowLayer(std::move(m_backLayer), fw, fh);
  m_coverageHoldsImage = BoxContainsBox(m_coverage, box);
  m_backLayer->GetRenderer().Clear(FillColour());
  if (heldNothing && m_basicLayer && !m_viewBox.IsEmpty() && m_imageWidth > 0.0f && m_imageHeight > 0.0f) {
    // Until tiles arrive the old picture, stretched, stands in for a zoom by
    // less than a factor of 4.
    const gdi::Point_t nw = m_projector.MapToScreen(geo::Position_t(m_viewBox.GetNorth(), m_viewBox.GetWest()));
    const gdi::Point_t se = m_projector.MapToScreen(geo::Position_t(m_viewBox.GetSouth(), m_viewBox.GetEast()));
    const gdi::Rect_t r(nw.x, nw.y, se.x - nw.x, se.y - nw.y);
    if (0.25f * fw < r.width && r.width < 4.0f * fw && 0.25f * fh < r.height && r.height < 4.0f * fh) {
      const gdi::Size_t old = m_basicLayer->GetSize();
      const gdi::Rect_t dest(r.x, r.y, r.width * old.width / m_imageWidth, r.height * old.height / m_imageHeight);
      m_backLayer->GetRenderer().DrawLayer(dest, *m_basicLayer);
    }
  }
  std::swap(m_basicLayer, m_backLayer);
  m_imageWidth = fw;
  m_imageHeight = fh;

  if (!AssemblerRectIsReal(m_detailRect)) {
    m_detailedLayer.reset();
  } else {
    m_detailedLayer = GrowLayer(std::move(m_detailedLayer), fw, fh);
    m_detailedLayer->GetRenderer().Clear(FillColour());
  }
  m_detailedPainted = false;
  m_highestResolution = 0;
  m_viewBox = box;
  for (const auto& [d, tile] : m_tileManager->GetHeld())
    if (tile) PaintTile(*tile);
  return true;
}

void Assembler_t::OnTileReady(const ConstTilePtr_t& tile) {
  if (!m_active || !tile) return;
  const bool painted = PaintTile(*tile);
  m_basicLabeler->OnTileReady(tile);
  if (m_detailedLabeler) m_detailedLabeler->OnTileReady(tile);
  if (painted) ReportProgress();
}

void Assembler_t::OnTilesCleared() {
  if (!m_active) return;
  m_viewBox = geo::Box_t();
  m_coverageHoldsImage = false;
  m_coverageHoldsView = false;
  m_basicLabeler->Clear();
  if (m_detailedLabeler) m_detailedLabeler->Clear();
  m_progressListener.OnAssemblyProgress(0, 0, 100);
}

void Assembler_t::OnTilesStale(const std::vector<TileDescriptor_t>& descriptors) {
  if (!m_active) return;
  const HeldTiles_t& held = m_tileManager->GetHeld();
  if (m_coverageHoldsImage) {
    for (const TileDescriptor_t& d : descriptors) {
      const auto found = held.find(d);
      if (found != held.end() && found->second) PaintTile(*found->second);
    }
  } else {
    ClearLayers(gdi::Color_t(kUncoveredFill));
    for (const auto& [d, tile] : held)
      if (tile) PaintTile(*tile);
  }
  ReportProgress();
}

void Assembler_t::OnAllTilesPresent() {
  if (!m_active) return;
  m_basicLabeler->RebuildGrid();
  if (m_detailedLabeler) m_detailedLabeler->RebuildGrid();
  ReportProgress();
}

void Assembler_t::OnTilesFlushed() {
  if (!m_active) return;
  ClearLayers(FillColour());
  m_tileManager->OnTilesFlushed();
}

void Assembler_t::RefreshTiles() {
  if (!m_active) return;
  m_tileManager->MarkAllStale();
}

void Assembler_t::OnProductSelectionChanged() {
  if (!m_active) return;
  ClearLayers(gdi::Color_t(kUncoveredFill));
  m_detailRect = ComputeDetailRect();
  double reference = 35.0;
  m_coverage = geo::Box_t();
  if (m_productSelection.HasProduct() && (m_productSelection.GetProduct().GetId() & 0xFFFFu) != 0) {
    const tdb::Product_t& product = m_productSelection.GetProduct();
    const BasemapState_t basemap = m_view.GetBasemapState();
    const geo::Box_t* bounds = basemap.open ? &basemap.bounds : nullptr;
    m_coverage = product.GetBounds(bounds);
    reference = product.GetReferenceLatitude(bounds);
  }
  m_projector.SetReferenceLatitude(reference);
  UpdateLabelers();
  m_tileManager->OnProductChanged();
}

void Assembler_t::OnScreenBoxChanged() {
  if (!m_active) return;
  m_detailRect = ComputeDetailRect();
  UpdateLabelers();
  m_basicLabeler->MoveLabels();
  if (m_detailedLabeler) m_detailedLabeler->MoveLabels();
  m_tileManager->OnScaleChanged();
}

void Assembler_t::OnScaleChanged(const ProjectorView_t& view) {
  if (!m_active) return;
  m_basicLabeler->OnViewChanged(view);
  if (m_detailedLabeler) m_detailedLabeler->OnViewChanged(view);
  const geo::Box_t visible = ScaleProjector().GetVisibleBox();
  if (!BoxContainsBox(m_viewBox, visible) || view.scale != m_lastResolution) {
    m_lastResolution = view.scale;
    m_tileManager->OnScaleChanged();
  }
  m_coverageHoldsView = BoxContainsBox(m_coverage, m_viewBox) && BoxContainsBox(m_viewBox, visible);
}

}  // namespace map
