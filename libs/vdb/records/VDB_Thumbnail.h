#pragma once
// The small picture of a waypoint, scaled from an image file one of its links
// names, with that file's path. The picture is kept in the document, so it
// outlives the file. Copies share the picture.

#include <memory>
#include <string>

#include "gdi/GDI_DibSection.h"
#include "vdb/records/VDB_DocContext.h"

namespace vdb {

class Thumbnail_t {
 public:
  static constexpr int kMaxSize = 128;

  // Empty: no picture, no path.
  Thumbnail_t() = default;
  // Loads the file and scales a picture larger than 128 pixels on a side
  // down to fit, keeping its aspect ratio. An empty path gives an empty
  // thumbnail; a file that cannot be loaded raises win::FileError_t naming
  // it (a folder, FIFO or device: access denied; no picture: invalid data).
  explicit Thumbnail_t(const std::wstring& path);

  bool HasImage() const { return m_image != nullptr && m_image->HasPixels(); }
  // Requires a picture (a failed check otherwise).
  const gdi::DibSection_t& GetImage() const;
  const std::shared_ptr<const gdi::DibSection_t>& GetSharedImage() const { return m_image; }
  const std::wstring& GetPath() const { return m_path; }

  // From format version 112: a byte 1 when there is a picture, then (from
  // 114) the path as text and the picture as a PNG with its u32 length.
  // Other versions are a failed check. A picture that does not decode reads
  // as no picture, as does one of more than gdi::kMaxBoxedSourcePixels; one
  // larger than 128 pixels on a side is scaled to fit. A length beyond the
  // bytes left fails the stream.
  void Write(DocContext_t& context) const;
  void Read(DocContext_t& context);

 private:
  std::shared_ptr<const gdi::DibSection_t> m_image;
  std::wstring m_path;
};

}  // namespace vdb
