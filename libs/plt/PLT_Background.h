#pragma once
// The plot's background: gradient stripes between the rows of the vertical
// scale's ticks, each the mirror image of its neighbours, so the colour runs
// on across every tick row.

#include <utility>

#include "gdi/GDI_RenderIntf.h"
#include "plt/PLT_Scale.h"

namespace plt {

class BackgroundIntf_t {
 public:
  virtual ~BackgroundIntf_t() = default;
  virtual void Update() = 0;
  virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& plotArea) = 0;
};

class StripedBackground_t : public BackgroundIntf_t {
 public:
  // colours: the first and the second stripe colour.
  StripedBackground_t(const std::pair<gdi::Color_t, gdi::Color_t>& colours, const ScaleDataIntf_t* vertical);
  void Update() override {}
  // The lowest stripe runs from the first colour at its top to the second
  // at its bottom, the next the other way round, and so on.
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& plotArea) override;

 private:
  const ScaleDataIntf_t* m_vertical;
  gdi::Color_t m_first{0xFF000000u};
  gdi::Color_t m_second{0xFF000000u};
};

}  // namespace plt
