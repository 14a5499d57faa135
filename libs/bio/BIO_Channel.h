#pragma once
// The picture exchanges with a unit over the application protocol: its list
// of pictures, reading one into bitmap form, writing one from it, and the
// check that a bitmap fits a picture before anything is sent.

#include <cstdint>
#include <vector>

#include "bio/BIO_Gfx.h"
#include "bio/BIO_Records.h"
#include "ioa/IOA_Channel.h"
#include "iol/IOL_Link.h"
#include "thr/THR_Progress.h"

namespace bio {

// One open picture transfer (881 and 882): every packet sent carries the
// latest transfer id the unit gave; closing sends 883 with it. Leaving the
// scope closes it too, swallowing what that raises.
class ImageTransfer_t {
 public:
  ImageTransfer_t(iol::Link_t& link, std::uint16_t imageId);
  ~ImageTransfer_t();
  ImageTransfer_t(const ImageTransfer_t&) = delete;
  ImageTransfer_t& operator=(const ImageTransfer_t&) = delete;

  std::uint32_t GetId() const { return m_id; }
  void SetId(std::uint32_t id) { m_id = id; }
  void Close();

 private:
  iol::Link_t& m_link;
  std::uint32_t m_id = 0;
  bool m_open = false;
};

class Channel_t : public ioa::Channel_t {
 public:
  // The data bytes of one 885 the PC sends (after the transfer id).
  static constexpr std::size_t kBlockData = 496;

  // The opening exchange of ioa::Channel_t.
  explicit Channel_t(iol::Link_t& link) : ioa::Channel_t(link) {}
  ~Channel_t() override = default;

  // In the unit's order, with each picture's name, category name (empty for
  // a category the unit did not list) and definition.
  std::vector<ImageInfo_t> GetImageList();
  // The picture as bitmap information (header and colour table) and pixels;
  // the progress advances by the picture bytes received. iol::Exception_t
  // for a block without its transfer id or one past the picture's size.
  void ReadImage(const ImageInfo_t& image, std::vector<std::uint8_t>& information,
                 std::vector<std::uint8_t>& pixels, thr::Progress_t& progress);
  // A bitmap as ReadBitmapFile gives it into the picture, in blocks of
  // kBlockData bytes; the progress advances by the bytes sent.
  void WriteImage(const ImageInfo_t& image, const std::vector<std::uint8_t>& information,
                  const std::vector<std::uint8_t>& pixels, thr::Progress_t& progress);
  // bio::ImageMismatch_t when the bitmap's compression, kind or size does
  // not fit the definition; bio::InvalidBitmap_t when its colour table does
  // not fit its bit count (or the header is cut short).
  static void CheckBitmap(const D908ImgDef_t& definition, const std::vector<std::uint8_t>& information,
                          const std::vector<std::uint8_t>& pixels);
};

}  // namespace bio
