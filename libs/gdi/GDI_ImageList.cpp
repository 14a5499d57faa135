/*
 * Holds symbol images in two forms, the picture itself and a copy set into a cell of fixed size,
 * along with figures for placing labels and hit boxes. Add does the work once: it scales, composes
 * the cell and measures the visible pixels, and the getters only look up what it stored. The
 * results lie in parallel vectors that share one index. Images are only appended, so an index
 * stays good for the life of the list.
 */
#include "gdi/GDI_ImageList.h"

#include <algorithm>
#include <cstdint>

#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageCodec.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"

namespace gdi {
namespace {

// Any alpha above 0 counts as visible. The caller must keep x and y inside the image.
bool Opaque(const DibSection_t& image, int x, int y) { return (image.GetRow(y)[x] >> 24) != 0; }

struct Bounds_t {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < 0: none
};

// The edges start beyond the opposite side, so the first visible pixel sets all four. With none,
// right stays -1, which is the value RectOf and SizeOf test; left and top mean nothing then.
Bounds_t OpaqueBounds(const DibSection_t& image) {
  Bounds_t b;
  if (!image.HasPixels()) return b;
  b.left = image.GetWidth();
  b.top = image.GetHeight();
  for (int y = 0; y < image.GetHeight(); ++y) {
    const std::uint32_t* row = image.GetRow(y);
    for (int x = 0; x < image.GetWidth(); ++x) {
      if ((row[x] >> 24) == 0) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

DibSection_t FitCopy(const DibSection_t& image, int maxWidth, int maxHeight) {
  int w = 0, h = 0;
  FitToBox(image.GetWidth(), image.GetHeight(), maxWidth, maxHeight, w, h);
  if (w == image.GetWidth() && h == image.GetHeight()) return image;
  return ScaleImage(image, w, h);
}

}  // namespace

ImageList_t::ImageList_t(int cellWidth, int cellHeight)
    : m_cellWidth(cellWidth), m_cellHeight(cellHeight) {
  std::size_t bytes = 0;
  // Checked once here, because Add later allocates cells of this size without a check of its own.
  glo::Assert(cellWidth > 0 && cellHeight > 0 && CheckedImageBytes(cellWidth, cellHeight, bytes),
              __FILE__, __LINE__);
}

ImageList_t::ImageList_t(int cellWidth, int cellHeight, const std::vector<int>& resourceIds)
    : ImageList_t(cellWidth, cellHeight) {
  // LoadResourceImage throws rather than returning null, so the result can be dereferenced. The
  // delegated constructor has finished by then, so a throw midway runs the destructor and frees
  // the images already added.
  for (int id : resourceIds) Add(*LoadResourceImage(id, L"PNG"));
}

ImageList_t::~ImageList_t() = default;

namespace {

Rect_t RectOf(const Bounds_t& b) {
  if (b.right < 0) return Rect_t();
  // The bounds are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
  return Rect_t(float(b.left), float(b.top), float(b.right - b.left + 1), float(b.bottom - b.top + 1));
}

Size_t SizeOf(const Bounds_t& b, const DibSection_t& image) {
  if (b.right < 0) return Size_t();
  const int w = image.GetWidth(), h = image.GetHeight();
  // Takes the smaller margin off both sides, so the result, centred on the image, still covers
  // every visible pixel. With width 16 and visible columns 3 to 14 the margins are 3 and 1, giving
  // 16 - 2 = 14.
  const int side = std::min(b.left, w - 1 - b.right);
  const int end = std::min(b.top, h - 1 - b.bottom);
  return Size_t(float(w - 2 * side), float(h - 2 * end));
}

}  // namespace

Rect_t ImageList_t::OpaqueRect(const DibSection_t& image) { return RectOf(OpaqueBounds(image)); }

Size_t ImageList_t::OpaqueSize(const DibSection_t& image) { return SizeOf(OpaqueBounds(image), image); }

Point_t ImageList_t::LabelOffset(const DibSection_t& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  // Square rings from the top-right corner inwards; the first ring that
  // holds a visible pixel decides.
  for (int j = 0; image.HasPixels() && j < w / 2; ++j) {
    bool found = false;
    const int column = w - 1 - j;
    // Ring j is an L: column w - 1 - j down to row j - 1, then row j from that column to the right
    // edge. The tests against h keep wide, flat images in range.
    for (int y = 0; y < j && y < h && !found; ++y) found = Opaque(image, column, y);
    if (j < h) {
      for (int x = column; x < w && !found; ++x) found = Opaque(image, x, j);
    }
    if (found) {
      // For width 16 a visible corner pixel gives 9 and the last ring, j = 7, gives 2, the same as
      // the fallback for an image where no ring hits.
      const float d = float(w / 2 - j + 1);
      return Point_t(d, -d);
    }
  }
  return Point_t(2, -2);
}

void ImageList_t::Add(const DibSection_t& image, const glo::Optional_t<Size_t>& maxSize) {
  auto kept = std::make_unique<DibSection_t>(
      maxSize.IsSet() ? FitCopy(image, int(maxSize.Get().width), int(maxSize.Get().height)) : image);
  std::unique_ptr<DibSection_t> cell;
  // The cell is built from the image passed in, not from kept, so maxSize has no effect on it.
  if (image.GetWidth() == m_cellWidth && image.GetHeight() == m_cellHeight) {
    cell = std::make_unique<DibSection_t>(image);
  } else {
    const DibSection_t fitted = FitCopy(image, m_cellWidth, m_cellHeight);
    cell = std::make_unique<DibSection_t>(m_cellWidth, m_cellHeight);
    // An odd remainder goes to the right and bottom: an 11 wide image in a 16 wide cell starts at
    // column 2 and leaves 3 free.
    cell->CopyRect((m_cellWidth - fitted.GetWidth()) / 2, (m_cellHeight - fitted.GetHeight()) / 2,
                   fitted.GetWidth(), fitted.GetHeight(), fitted, 0, 0);
  }
  // Measured on kept, so the figures match GetImage and not GetCell.
  m_labelOffsets.push_back(LabelOffset(*kept));
  // Icon lists are made on every drawing thread's first map: the bounds
  // both figures come from are found once.
  const Bounds_t bounds = OpaqueBounds(*kept);
  m_opaqueSizes.push_back(SizeOf(bounds, *kept));
  m_opaqueRects.push_back(RectOf(bounds));
  m_images.push_back(std::move(kept));
  m_cells.push_back(std::move(cell));
}

// Testing m_images alone serves the other vectors too, because Add gives each of them one entry
// per call.
void ImageList_t::Check(std::size_t i) const { glo::Assert(i < m_images.size(), __FILE__, __LINE__); }

const DibSection_t& ImageList_t::GetImage(std::size_t i) const {
  Check(i);
  return *m_images[i];
}

// The reference points into the vector, so a later Add may invalidate it. GetImage and GetCell
// refer to separately allocated images, which stay in place.
const Rect_t& ImageList_t::GetOpaqueRect(std::size_t i) const {
  Check(i);
  return m_opaqueRects[i];
}

const Size_t& ImageList_t::GetOpaqueSize(std::size_t i) const {
  Check(i);
  return m_opaqueSizes[i];
}

const Point_t& ImageList_t::GetLabelOffset(std::size_t i) const {
  Check(i);
  return m_labelOffsets[i];
}

const DibSection_t& ImageList_t::GetCell(std::size_t i) const {
  Check(i);
  return *m_cells[i];
}

bool ImageList_t::Draw(RenderIntf_t& renderer, std::size_t i, int x, int y) const {
  if (i >= m_cells.size()) return false;
  renderer.DrawImage(Point_t(float(x), float(y)), *m_cells[i]);
  return true;
}

}  // namespace gdi
