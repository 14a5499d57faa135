#include "map/render/MAP_ImageList.h"

#include <vector>

#include "map/render/impl/MAP_MapPictures.h"

namespace map {

namespace {
std::vector<int> FixedIconResourceIds() {
  // The pictures must be known before the base loads them.
  impl::RegisterMapPictures();
  std::vector<int> ids;
  ids.reserve(ImageList_t::kFixedIconCount);
  for (int i = 0; i < ImageList_t::kFixedIconCount; ++i) ids.push_back(ImageList_t::IconResourceId(i));
  return ids;
}
}  // namespace

int ImageList_t::IconResourceId(int index) { return index <= 160 ? 26010 + index : 26039 + index; }

ImageList_t::ImageList_t()
    : gdi::ImageList_t(kCellSize, kCellSize, FixedIconResourceIds()), m_composer(std::make_unique<IconComposer_t>(*this)) {}

ImageList_t::~ImageList_t() {
  try {
    m_composer.reset();
  } catch (...) {
    // A destructor must not throw; the maps hold nothing else.
  }
}

std::optional<std::int32_t> ImageList_t::GetComposedIcon(const PointIconFacts_t& point) {
  return m_composer->Compose(point);
}

}  // namespace map
