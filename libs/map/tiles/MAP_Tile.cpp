/*
 * Draws one map tile, composes its picture and stores it in or reads it from a cache file. Render,
 * or Read for a stored tile, makes the canvases and the labeler through CreateLayers, which takes
 * the box from the descriptor, so that must be set first. With a second canvas, areas and lines
 * are kept apart until GetImage or Compose puts them together, and m_dirty tells whether that
 * picture must be made again. Write and Read must keep the same field order. A resolution of 0
 * marks a tile without a picture.
 */
#include "map/tiles/MAP_Tile.h"

#include <cmath>
#include <utility>

#include "bin/BIN_ifstream.h"
#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "bin/BIN_stringstream.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_OverlayManager.h"
#include "map/tiles/MAP_TileFiles.h"
#include "win/WIN_Folders.h"
#include "win/WIN_PathSave.h"

namespace map {

namespace {

// Pixels of a layer as the file lays them out: blue, green, red, alpha, the
// top row first.
void WriteTilePixels(bin::ostream& stream, const gdi::DibSection_t& image) {
  // One row buffer serves the whole image. Splitting by shifts fixes the byte order whatever the
  // machine's: pixel 0xFF112233 is stored as 33 22 11 FF.
  std::vector<std::uint8_t> row(std::size_t(image.GetWidth()) * 4);
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::uint32_t* pixels = image.GetRow(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint32_t p = pixels[x];
      row[std::size_t(x) * 4 + 0] = std::uint8_t(p);
      row[std::size_t(x) * 4 + 1] = std::uint8_t(p >> 8);
      row[std::size_t(x) * 4 + 2] = std::uint8_t(p >> 16);
      row[std::size_t(x) * 4 + 3] = std::uint8_t(p >> 24);
    }
    // A layer of width 0 gives an empty row, which has no data to point to.
    if (!row.empty()) stream.Write(row.data(), static_cast<std::uint32_t>(row.size()));
  }
}

// Stops at the first row that cannot be read in full. Rows already copied stay in the image and
// the stream stays failed, which is how the caller learns of it.
void ReadTilePixels(bin::istream& stream, gdi::DibSection_t& image) {
  std::vector<std::uint8_t> row(std::size_t(image.GetWidth()) * 4);
  for (int y = 0; y < image.GetHeight() && !row.empty(); ++y) {
    stream.ReadExact(row.data(), row.size());
    if (stream.fail()) return;
    std::uint32_t* pixels = image.GetRow(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::uint8_t* b = &row[std::size_t(x) * 4];
      pixels[x] = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                  std::uint32_t(b[3]) << 24;
    }
  }
}

// NaN, infinities, zero and negative sizes are refused. The upper limit also keeps the later
// conversion to whole pixels within range.
bool TileSizeIsSound(float v) { return std::isfinite(v) && v > 0.0f && v <= Tile_t::kMaxPixels; }

// Bytes of a pixel block for the descriptor's size (the layer truncates).
std::uint64_t TileBlockBytes(const TileDescriptor_t& d) {
  // Each side is truncated before multiplying: 256.7 by 256.0 counts as 256 * 256 * 4 = 262144
  // bytes.
  return std::uint64_t(d.GetWidth()) * std::uint64_t(d.GetHeight()) * 4u;
}

bool SameTileRecord(const TileDescriptor_t& a, const TileDescriptor_t& b) {
  // Box and size are compared in addition to the descriptors' own equality, and the floats must
  // match exactly.
  return a == b && a.GetBox() == b.GetBox() && a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// The local scale of a tile job: the tile's level, rectangle and centre.
std::unique_ptr<Scale_t> MakeTileScale(const TileDescriptor_t& d) {
  // The screen rectangle starts at 0,0, so positions from this scale are pixels within the tile.
  // Each job gets a scale of its own.
  auto scale = std::make_unique<Scale_t>(Scale_t::kUnturned, d.GetLevel(), false);
  scale->SetScreenRect(gdi::Rect_t(0.0f, 0.0f, d.GetWidth(), d.GetHeight()));
  scale->SetCenter(d.GetCenter());
  return scale;
}

}  // namespace

ElevationGridParameters_t MakeElevationGridParameters(const TileDrawSettings_t& settings) {
  ElevationGridParameters_t p;
  // A rendering quality of -1 gives 50, 0 gives 100 and 1 gives 150; the cast drops any fraction.
  p.quality = static_cast<std::int32_t>(std::fabs(double(settings.renderingQuality) + 1.0) / 2.0 * 100.0 + 50.0);
  p.exaggeration = double(settings.elevationExaggeration / 100);
  p.tolerance = 5.9604644775390625e-08;
  return p;
}

// For a tile that is to be read from a file: Read fills in the descriptor. A null image factory is
// accepted here, but composing two canvases then fails a check.
Tile_t::Tile_t(gdi::LayerFactoryIntf_t* imageFactory) : m_imageFactory(imageFactory) {}

Tile_t::Tile_t(const TileDescriptor_t& descriptor, gdi::LayerFactoryIntf_t* imageFactory)
    : m_descriptor(descriptor), m_imageFactory(imageFactory) {}

Tile_t::~Tile_t() noexcept(false) = default;

namespace {

std::unique_ptr<TileCanvas_t> MakeTileCanvas(const gdi::Size_t& size) {
  return std::make_unique<TileCanvas_t>(std::make_unique<gdi::Layer_t>(size, 1));
}

// The bitmap layer under a tile canvas; another kind of layer cannot be
// stored in or read from a tile file.
gdi::Layer_t& TileBitmapLayer(TileCanvas_t& canvas, unsigned line) {
  // The line argument only tells the callers apart in the failed check.
  auto* layer = dynamic_cast<gdi::Layer_t*>(&canvas.GetLayer());
  if (!layer) throw glo::Assert_t("libs/MAP/pc/impl/MAP_Tile", line);
  return *layer;
}

}  // namespace

// Makes the area canvas and, on request, the line canvas, with one labeler for both. Canvases and
// labeler share the same pixel rectangle from 0,0.
void Tile_t::CreateLayers(const gdi::Size_t& size, bool secondLayer) {
  m_areaCanvas = MakeTileCanvas(size);
  if (secondLayer) m_lineCanvas = MakeTileCanvas(size);
  const gdi::Rect_t rect(0.0f, 0.0f, size.width, size.height);
  m_labeler = std::make_unique<SimpleLabeler_t>(rect, m_descriptor.GetBox());
  m_areaCanvas->SetDrawingRect(rect);
  if (m_lineCanvas) m_lineCanvas->SetDrawingRect(rect);
}

// Fails a check until CreateLayers has run, and again after Reset.
TileCanvas_t& Tile_t::GetAreaCanvas() const {
  if (!m_areaCanvas) throw glo::Assert_t("MAP_Tile", __LINE__);
  return *m_areaCanvas;
}

// A tile with a single canvas also fails this check, so callers test m_lineCanvas first where one
// canvas is allowed.
TileCanvas_t& Tile_t::GetLineCanvas() const {
  if (!m_lineCanvas) throw glo::Assert_t("MAP_Tile", __LINE__);
  return *m_lineCanvas;
}

gdi::Layer_t& Tile_t::GetAreaLayer() const { return TileBitmapLayer(GetAreaCanvas(), 473); }

gdi::Layer_t& Tile_t::GetLineLayer() const { return TileBitmapLayer(GetLineCanvas(), 456); }

SimpleLabeler_t& Tile_t::GetLabeler() const {
  if (!m_labeler) throw glo::Assert_t("libs/MAP/pc/impl/MAP_Tile", 268);
  return *m_labeler;
}

// Draws the tile anew on fresh canvases. If a service throws, m_resolution keeps its earlier
// value, because it is assigned only from the finished drawing.
void Tile_t::Render(TileRenderServicesIntf_t& services, const TileRenderJob_t& job,
                    const TileDrawSettings_t& settings, thr::CancelRequested_t& cancel, bool secondLayer) {
  CreateLayers(gdi::Size_t(m_descriptor.GetWidth(), m_descriptor.GetHeight()), secondLayer);
  TileCanvas_t& area = GetAreaCanvas();
  // Without a second canvas both names mean the same one, so lines are drawn straight onto the
  // areas.
  TileCanvas_t& line = m_lineCanvas ? *m_lineCanvas : area;
  const gdi::Rect_t clip(0.0f, 0.0f, m_descriptor.GetWidth(), m_descriptor.GetHeight());
  area.GetRenderer().SetClipRect(clip);
  line.GetRenderer().SetClipRect(clip);
  std::unique_ptr<Scale_t> scale = MakeTileScale(m_descriptor);
  TileRenderTarget_t target{area, line, *m_labeler, *scale};
  // The renderer is declared after the target and the scale it was given, so it is destroyed
  // before them.
  std::unique_ptr<TileMapRendererIntf_t> renderer = services.CreateRenderer(job, target, settings, cancel);
  if (!renderer) throw glo::Assert_t("MAP_Tile", __LINE__);
  // Set before drawing starts, so that the limit is in force while the renderer works with the
  // labeler.
  m_labeler->SetMinimumLabelPriority(renderer->GetMinLabelPriority(scale->GetScale()));
  m_resolution = renderer->Render(m_descriptor.IsDetailed(), settings.demShading);
}

void Tile_t::AddElevationGrid(TileRenderServicesIntf_t& services, const TileDrawSettings_t& settings,
                              thr::CancelRequested_t& cancel) {
  std::unique_ptr<Scale_t> scale = MakeTileScale(m_descriptor);
  // The tile's old grid is replaced only after the new one is complete; an exception from the
  // service leaves it as it was.
  ElevationGrid_t grid =
      services.BuildElevationGrid(m_descriptor, *scale, MakeElevationGridParameters(settings), cancel);
  SetElevationGrid(grid.columns, grid.rows, std::move(grid.heights));
}

void Tile_t::SetElevationGrid(std::uint32_t columns, std::uint32_t rows, std::vector<float> heights) {
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and match an empty vector.
  // The check comes before any assignment, so a mismatch leaves the old grid in place.
  if (std::uint64_t(columns) * rows != heights.size()) throw glo::Assert_t("MAP_Tile", __LINE__);
  m_gridColumns = columns;
  m_gridRows = rows;
  m_grid = std::move(heights);
}

// Puts the lines over the areas without ground overlays. Clearing m_dirty makes GetImage return
// this picture as it is. A tile with one canvas needs no composing.
void Tile_t::Compose() {
  if (!m_lineCanvas) return;
  if (!m_areaCanvas || !m_imageFactory) throw glo::Assert_t("MAP_Tile", __LINE__);
  m_composed = m_imageFactory->CreateLayer(m_lineCanvas->GetSize());
  gdi::RenderIntf_t& r = m_composed->GetRenderer();
  r.DrawImage(gdi::Point_t(0.0f, 0.0f), std::as_const(GetAreaLayer()).GetDibSection());
  r.DrawImage(gdi::Point_t(0.0f, 0.0f), std::as_const(GetLineLayer()).GetDibSection());
  m_dirty = false;
}

const gdi::DibSection_t& Tile_t::GetImage() {
  // A single canvas is already the picture; it is returned directly, without overlays.
  if (!m_lineCanvas) return std::as_const(GetAreaLayer()).GetDibSection();
  // The composed picture is kept and made again only when marked dirty or absent. The returned
  // reference points into the tile, so a new composition or Reset ends its validity.
  if (m_dirty || !m_composed) {
    if (!m_areaCanvas || !m_imageFactory) throw glo::Assert_t("MAP_Tile", __LINE__);
    // Ground overlays lie between the areas and the lines, so roads and
    // labels stay readable over a photograph.
    const gdi::Size_t size = m_lineCanvas->GetSize();
    m_composed = m_imageFactory->CreateLayer(size);
    gdi::RenderIntf_t& r = m_composed->GetRenderer();
    r.DrawImage(gdi::Point_t(0.0f, 0.0f), std::as_const(GetAreaLayer()).GetDibSection());
    OverlayManager_t::Instance().Render(m_descriptor.GetBox(), size.width, size.height, r);
    r.DrawImage(gdi::Point_t(0.0f, 0.0f), std::as_const(GetLineLayer()).GetDibSection());
    m_dirty = false;
  }
  if (!m_composed) throw glo::Assert_t("MAP_Tile", __LINE__);
  return gdi::GetLayerImage(*m_composed, "MAP_Tile", __LINE__);
}

void Tile_t::Write(bin::ostream& stream) const {
  m_descriptor.Write(stream);
  stream << m_resolution;
  // The record ends here for a tile without a picture, and Read refuses such a record.
  if (m_resolution == 0) return;
  stream << bool(m_lineCanvas);
  // Line pixels come before area pixels, though they are drawn in the opposite order; Read relies
  // on this.
  if (m_lineCanvas) WriteTilePixels(stream, std::as_const(TileBitmapLayer(*m_lineCanvas, 394)).GetDibSection());
  if (!m_areaCanvas) throw glo::Assert_t("libs/MAP/pc/impl/MAP_Tile", 405);
  WriteTilePixels(stream, std::as_const(TileBitmapLayer(*m_areaCanvas, 405)).GetDibSection());
  GetLabeler().WriteLabels(stream);
  const bool grid = HasElevationGrid();
  stream << grid;
  if (!grid) return;
  // Rows are stored before columns, whereas SetElevationGrid takes columns first.
  stream << m_gridRows << m_gridColumns;
  for (float h : m_grid) stream << h;
}

// Drops everything drawn or read but keeps the descriptor and the image factory, so the tile can
// be filled again.
void Tile_t::Reset() {
  m_resolution = 0;
  m_lineCanvas.reset();
  m_areaCanvas.reset();
  m_labeler.reset();
  m_composed.reset();
  m_grid.clear();
  m_gridColumns = m_gridRows = 0;
  m_dirty = true;
}

void Tile_t::Read(bin::istream& stream, const TileDescriptor_t& requested) {
  Reset();
  // Marks the stream as failed, which Load reports as false, and drops whatever was built so far,
  // so no half-read tile remains.
  auto failed = [&]() {
    stream.setstate(bin::ios::failbit);
    Reset();
  };
  auto fits = [&](std::uint64_t bytes) {
    // A negative remainder counts as not fitting.
    const std::int64_t remaining = stream.Remaining();
    return remaining >= 0 && bytes <= std::uint64_t(remaining);
  };
  TileDescriptor_t read;
  read.Read(stream);
  // The record holds no source: the file's name, made from the requested
  // descriptor, does.
  read.SetSource(requested.GetSource());
  // A file of another tile, or one whose size is no tile's, is never taken:
  // the layers are sized from these floats.
  if (stream.fail() || !SameTileRecord(read, requested) || !TileSizeIsSound(read.GetWidth()) ||
      !TileSizeIsSound(read.GetHeight())) {
    return failed();
  }
  std::uint8_t resolution = 0;
  bool line = false;
  stream >> resolution;
  // With resolution 0 no picture follows, so the caller is told the same as for a damaged file.
  if (stream.fail() || resolution == 0) return failed();
  stream >> line;
  const std::uint64_t block = TileBlockBytes(read);
  // Checked before the layers are made. A 256 by 256 tile needs 262144 bytes, or 524288 with a
  // line layer.
  if (stream.fail() || !fits(block * (line ? 2 : 1))) return failed();
  // Must precede CreateLayers, which gives the labeler the descriptor's box.
  m_descriptor = read;
  m_resolution = resolution;
  CreateLayers(gdi::Size_t(read.GetWidth(), read.GetHeight()), line);
  if (line) ReadTilePixels(stream, GetLineLayer().GetDibSection());
  if (stream.fail()) return failed();
  ReadTilePixels(stream, GetAreaLayer().GetDibSection());
  if (stream.fail()) return failed();
  std::vector<Label_t> labels;
  // Labels are gathered apart and reach the labeler only once the whole block has been read.
  if (!ReadLabelBlock(stream, labels)) return failed();
  for (const Label_t& label : labels) m_labeler->AddLabel(label);
  bool grid = false;
  stream >> grid;
  if (stream.fail()) return failed();
  if (grid) {
    std::uint32_t rows = 0, columns = 0;
    stream >> rows >> columns;
    if (stream.fail() || !fits(std::uint64_t(rows) * columns * 4u)) return failed();
    std::vector<float> heights(std::size_t(rows) * columns);
    for (float& h : heights) stream >> h;
    if (stream.fail()) return failed();
    SetElevationGrid(columns, rows, std::move(heights));
  }
}

void Tile_t::Save() const { Save(GetTileCacheFolder()); }

void Tile_t::Save(const std::wstring& folder) const {
  const std::wstring path = MakeTileFileName(folder, m_descriptor);
  win::EnsureParentFolder(path);
  bin::stringstream bytes;
  // The record is built in memory first, so a failed check in Write leaves no partly written tile
  // file.
  Write(bytes);
  // A tile file is a cache whose reader checks every byte: one torn by a
  // crash is drawn again, so it is not worth a flush to disk per tile.
  win::SaveFileBytes(path, bytes.GetData().data(), bytes.GetData().size(), false);
}

// A file that cannot be opened leaves the tile untouched, whereas a failed read leaves it reset.
// The requested descriptor, not the path, decides whether the content is accepted.
bool Tile_t::Load(const std::wstring& path, const TileDescriptor_t& requested) {
  bin::ifstream file(path);
  if (!file.is_open() || file.fail()) return false;
  Read(file, requested);
  return !file.fail();
}

}  // namespace map
