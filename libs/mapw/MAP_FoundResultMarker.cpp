#include "mapw/MAP_FoundResultMarker.h"

namespace map {

void FoundResultMarker_t::Set(Window_t* window, const std::wstring& text, const geo::Position_t& position,
                              std::int32_t flag) {
  Clear();
  m_window = window;
  m_text = text;
  m_position = position;
  m_flag = flag;
}

void FoundResultMarker_t::SetWithIcon(Window_t* window, const std::wstring& text, const geo::Position_t& position,
                                      const gdi::ImageList_t* images, std::int32_t imageIndex, std::int32_t flag) {
  Clear();
  m_window = window;
  m_text = text;
  m_position = position;
  m_images = images;
  m_imageIndex = imageIndex;
  m_flag = flag;
}

void FoundResultMarker_t::Clear() {
  m_imageIndex = 0;
  m_images = nullptr;
  m_window = nullptr;
}

}  // namespace map
