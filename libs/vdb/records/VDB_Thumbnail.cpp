#include "vdb/records/VDB_Thumbnail.h"

#include "bin/BIN_ostream.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_StreamForms.h"
#include "win/WIN_Error.h"

namespace vdb {

namespace {
constexpr std::uint16_t kFormatVersionThumbnail = 112;
constexpr std::uint16_t kFormatVersionThumbnailPath = 114;
}  // namespace

Thumbnail_t::Thumbnail_t(const std::wstring& path) : m_path(path) {
  if (path.empty()) return;
  std::unique_ptr<gdi::DibSection_t> image = gdi::LoadImageFileScaled(path, kMaxSize, kMaxSize);
  if (!image) {
    const unsigned code = win::GetLastError();
    throw win::FileError_t(__FILE__, __LINE__, path, code != 0 ? code : win::kErrorInvalidData);
  }
  m_image = std::move(image);
}

const gdi::DibSection_t& Thumbnail_t::GetImage() const {
  glo::Assert(HasImage(), __FILE__, __LINE__);
  return *m_image;
}

void Thumbnail_t::Write(DocContext_t& context) const {
  glo::Assert(context.GetFormatVersion() >= kFormatVersionThumbnail, __FILE__, __LINE__);
  bin::ostream& out = context.GetOutput();
  const bool hasImage = HasImage();
  out << std::uint8_t{hasImage ? std::uint8_t{1} : std::uint8_t{0}};
  if (!hasImage) return;
  if (context.GetFormatVersion() >= kFormatVersionThumbnailPath) WriteText(m_path, context);
  gdi::WriteImage(out, *m_image, gdi::ContainerFormat_t::kPng, true);
}

void Thumbnail_t::Read(DocContext_t& context) {
  glo::Assert(context.GetFormatVersion() >= kFormatVersionThumbnail, __FILE__, __LINE__);
  bin::istream& in = context.GetInput();
  if (!in.good()) return;
  std::uint8_t hasImage = 0;
  in >> hasImage;
  if (!in.good()) return;
  Thumbnail_t thumbnail;
  if (hasImage == 1) {
    if (context.GetFormatVersion() >= kFormatVersionThumbnailPath) ReadText(thumbnail.m_path, context);
    // A picture that does not decode costs the waypoint its thumbnail, not
    // the whole document. Pictures are stored at thumbnail size; a larger
    // one is scaled to it, and one declaring a huge size is dropped unread.
    std::unique_ptr<gdi::DibSection_t> image = gdi::ReadImage(in, kMaxSize, kMaxSize);
    if (image) thumbnail.m_image = std::move(image);
  }
  if (in.good()) *this = std::move(thumbnail);
}

}  // namespace vdb
