#pragma once
// The map icon list of one thread: the fixed point icons in 24 x 24 cells,
// growing with the icons composed for single map points (the map's own
// icons and recoloured copies of light, navaid and marine templates). An
// index of a composed icon means something only in the list that made it.

#include <cstdint>
#include <memory>
#include <optional>

#include "gdi/GDI_ImageList.h"
#include "map/render/MAP_IconComposer.h"

namespace map {

struct PointIconFacts_t;

class ImageList_t : public gdi::ImageList_t {
 public:
  // Number of fixed icons; composed ones follow.
  static constexpr int kFixedIconCount = 289;
  static constexpr int kCellSize = 24;

  // Loads the fixed icons; a missing picture raises gdi::ImageLoadFailed_t.
  ImageList_t();
  ~ImageList_t() override;

  // The point's composed icon, when it has one; otherwise the caller takes a
  // fixed icon from the tables.
  std::optional<std::int32_t> GetComposedIcon(const PointIconFacts_t& point);
  IconComposer_t& GetComposer() { return *m_composer; }

  // The PNG resource id of a fixed icon.
  static int IconResourceId(int index);

 private:
  std::unique_ptr<IconComposer_t> m_composer;
};

}  // namespace map
