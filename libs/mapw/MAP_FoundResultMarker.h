#pragma once
// The label and pin with which a map window marks the place a find
// produced. It is a plain value of the window: set when an item is shown,
// cleared when the user goes on, drawn with the window's overlays.

#include <cstdint>
#include <string>

#include "geo/GEO_Position.h"
#include "map/features/MAP_SelectedFeatureIntf.h"

namespace gdi {
class ImageList_t;
}

namespace map {

class Window_t;

class FoundResultMarker_t : public ResultItemIntf_t {
 public:
  // Both clear the marker first; the window is not owned.
  void Set(Window_t* window, const std::wstring& text, const geo::Position_t& position, std::int32_t flag);
  void SetWithIcon(Window_t* window, const std::wstring& text, const geo::Position_t& position,
                   const gdi::ImageList_t* images, std::int32_t imageIndex, std::int32_t flag);
  void Clear();
  // True while no window is set.
  bool IsClear() const { return m_window == nullptr; }
  // The pin at the position and the label beside it (the hover popups'
  // label and pins), when the position lies in the window's view; nothing
  // otherwise.
  void Draw(gdi::RenderIntf_t& renderer) const override;

  Window_t* GetWindow() const { return m_window; }
  const std::wstring& GetText() const { return m_text; }
  const geo::Position_t& GetPosition() const { return m_position; }
  const gdi::ImageList_t* GetImageList() const { return m_images; }
  std::int32_t GetImageIndex() const { return m_imageIndex; }
  std::int32_t GetFlag() const { return m_flag; }

 private:
  Window_t* m_window = nullptr;
  std::wstring m_text;
  geo::Position_t m_position;
  const gdi::ImageList_t* m_images = nullptr;
  std::int32_t m_imageIndex = 0;
  std::int32_t m_flag = 0;
};

}  // namespace map
