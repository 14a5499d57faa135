#pragma once
// A list of symbol images of one cell size (waypoint symbols, road shields),
// with the metrics callers place labels and hit boxes by.

#include <cstddef>
#include <memory>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Types.h"
#include "glo/GLO_Optional.h"

namespace gdi {

class RenderIntf_t;

class ImageList_t {
 public:
  ImageList_t(int cellWidth, int cellHeight);
  // Adds the "PNG" resource images of the ids in order; a missing one raises
  // ImageLoadFailed_t.
  ImageList_t(int cellWidth, int cellHeight, const std::vector<int>& resourceIds);
  virtual ~ImageList_t();
  ImageList_t(const ImageList_t&) = delete;
  ImageList_t& operator=(const ImageList_t&) = delete;

  // Keeps a copy of the image (scaled down to fit maxSize when given and
  // exceeded) and records its metrics; its cell is the image itself when it
  // has the cell size, otherwise the image centred in the cell, scaled down
  // to fit when larger.
  void Add(const DibSection_t& image, const glo::Optional_t<Size_t>& maxSize = {});

  std::size_t GetCount() const { return m_images.size(); }
  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }

  // Index beyond the list: glo::Assert_t.
  const DibSection_t& GetImage(std::size_t i) const;
  // The tight bounds of the pixels with alpha; all zero when there are none.
  const Rect_t& GetOpaqueRect(std::size_t i) const;
  // The opaque part centred: width less twice the smaller side margin, height
  // less twice the smaller top or bottom margin; zero when transparent.
  const Size_t& GetOpaqueSize(std::size_t i) const;
  // Where a label goes relative to the image centre, (d, -d): d grows the
  // nearer the top-right corner the picture reaches.
  const Point_t& GetLabelOffset(std::size_t i) const;

  // The cells stand in for the platform's image list, which always exists.
  bool HasSystemList() const { return true; }
  const DibSection_t& GetCell(std::size_t i) const;
  // Draws cell i with its top-left at (x, y); false for an index beyond the list.
  bool Draw(RenderIntf_t& renderer, std::size_t i, int x, int y) const;

  // The metrics of one image, as Add records them.
  static Rect_t OpaqueRect(const DibSection_t& image);
  static Size_t OpaqueSize(const DibSection_t& image);
  static Point_t LabelOffset(const DibSection_t& image);

 private:
  void Check(std::size_t i) const;

  int m_cellWidth;
  int m_cellHeight;
  std::vector<Point_t> m_labelOffsets;
  std::vector<Size_t> m_opaqueSizes;
  std::vector<Rect_t> m_opaqueRects;
  std::vector<std::unique_ptr<DibSection_t>> m_images;
  std::vector<std::unique_ptr<DibSection_t>> m_cells;
};

}  // namespace gdi
