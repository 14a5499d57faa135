#include "VD_Images.h"

#include "afx/AFX_Image.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_ImageCodec.h"

namespace vd {

wxImage ToWxImage(const gdi::DibSection_t& dib) { return afx::ToWxImage(dib); }

wxImage LoadResourceWxImage(int id, const std::wstring& type) { return ToWxImage(*gdi::LoadResourceImage(id, type)); }

}  // namespace vd
