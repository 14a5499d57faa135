#pragma once
// The program's pictures as window-system images.

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstddef>

#include <string>
#include <vector>

#include "afx/AFX_ImageGrid.h"

namespace gdi {
class DibSection_t;
}
namespace vdb {
class WaypointImages_t;
}

namespace vd {

wxImage ToWxImage(const gdi::DibSection_t& dib);
// A picture resource of the program (gdi::ImageLoadFailed_t when it yields
// none).
wxImage LoadResourceWxImage(int id, const std::wstring& type);
// The picture of button n (counting buttons, not separators) of the tool
// bar's strip (a "TOOLBAR" resource of 19-pixel-wide pictures).
wxBitmap GetToolBarButtonImage(unsigned toolBarId, std::size_t button);

// The symbol groups of the waypoint images as a symbol selector offers them.
std::vector<afx::ImageSelectorGroupDesc_t> GetSymbolSelectorGroups(vdb::WaypointImages_t& images);

}  // namespace vd
