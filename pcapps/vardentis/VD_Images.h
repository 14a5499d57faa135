#pragma once
// The program's pictures as window-system images.

#include <wx/image.h>

#include <string>

namespace gdi {
class DibSection_t;
}

namespace vd {

wxImage ToWxImage(const gdi::DibSection_t& dib);
// A picture resource of the program (gdi::ImageLoadFailed_t when it yields
// none).
wxImage LoadResourceWxImage(int id, const std::wstring& type);

}  // namespace vd
