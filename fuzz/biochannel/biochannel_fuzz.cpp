// Arbitrary bytes as what a unit answers while the program reads one of its
// pictures: a series of frames (16-bit packet id, 16-bit length, data), the
// first the picture's definition, the rest whatever the unit sends after the
// program opened the transfer. The read ends in a bitmap no larger than the
// largest picture, a bad frame, a time-out when the frames run out, or one
// of the image module's failures; never in a failed internal check, a read
// out of bounds or an allocation the frames do not justify.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "bio/BIO_Channel.h"
#include "bio/BIO_Exception.h"
#include "bio/BIO_Records.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_Protocols.h"
#include "iol/IOL_Exception.h"
#include "thr/THR_CancelRequested.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A unit that answers from a script and swallows what it is sent.
class ScriptedLink_t : public iol::Link_t {
 public:
  ScriptedLink_t(thr::CancelRequested_t& cancel, std::deque<iol::Frame_t> frames)
      : iol::Link_t(cancel), m_frames(std::move(frames)) {}
  void ReadFrame(iol::Frame_t& frame, std::uint32_t) override {
    if (m_frames.empty()) throw glo::Timeout_t(__FILE__, __LINE__);
    frame = m_frames.front();
    m_frames.pop_front();
  }
  void WriteFrame(const iol::Frame_t&, std::uint32_t) override {}
  std::uint32_t GetMaxPacketSize() override { return 0xFFFF; }
  void Push(const iol::Frame_t& frame) { m_frames.push_back(frame); }

 private:
  std::deque<iol::Frame_t> m_frames;
};

// The opening exchange of a unit that speaks the picture protocol.
std::deque<iol::Frame_t> Opening() {
  ioa::Protocols_t protocols;
  for (const ioa::Protocols_t::Entry_t& entry : {ioa::Protocols_t::Entry_t{'P', 0}, ioa::Protocols_t::Entry_t{'L', 1},
                                                 ioa::Protocols_t::Entry_t{'A', 10}})
    protocols.Append(entry);
  return {ioa::ProductData_t(1000, 300, {L"Picture unit"}).Write(), protocols.Write()};
}

void AppendFrame(std::string& out, const iol::Frame_t& frame) {
  const Bytes& data = frame.GetData();
  for (std::uint16_t v : {frame.GetPacketId(), static_cast<std::uint16_t>(data.size())}) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  }
  out.append(data.begin(), data.end());
}

bio::D908ImgDef_t Definition(std::uint8_t bits, std::int16_t rows, std::int16_t pixels, std::uint16_t bytesPerRow) {
  bio::D908ImgDef_t d;
  d.bitsPerPixel = bits;
  d.rows = rows;
  d.pixelsPerRow = pixels;
  d.bytesPerRow = bytesPerRow;
  return d;
}

// The unit's side of a read, as the records write it: the definition, the
// transfer's id, the palette, the pixel blocks and the closing block.
std::string Exchange(const bio::D908ImgDef_t& definition, const std::vector<std::uint32_t>& palette,
                     const std::vector<Bytes>& blocks) {
  std::string out;
  AppendFrame(out, definition.Write());
  AppendFrame(out, bio::TransferOpened_t(7).Write());
  AppendFrame(out, bio::PalettePacket_t(definition, palette, 8).Write());
  for (const Bytes& block : blocks) {
    Bytes data{9, 0, 0, 0};
    data.insert(data.end(), block.begin(), block.end());
    AppendFrame(out, bio::RawPacket_t(bio::kImageData, data).Write());
  }
  AppendFrame(out, bio::RawPacket_t(bio::kImageData, Bytes{9, 0, 0, 0}).Write());
  return out;
}

void WriteSeeds(const std::string& folder) {
  std::vector<std::uint32_t> grey;
  for (std::uint32_t n = 0; n < 16; ++n) grey.push_back(n * 0x111111u);
  std::ofstream(folder + "/four-bit-two-blocks", std::ios::binary)
      << Exchange(Definition(4, 2, 8, 4), grey, {{0x10, 0x32, 0x54}, {0x76, 0x98, 0xBA, 0xDC, 0xFE}});
  std::ofstream(folder + "/sixteen-bit", std::ios::binary)
      << Exchange(Definition(16, 2, 2, 4), {0xF800, 0x07E0, 0x001F}, {{0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}});
  std::ofstream(folder + "/thirty-two-bit", std::ios::binary)
      << Exchange(Definition(32, 2, 2, 8), {0xFF0000, 0xFF00, 0xFF}, {Bytes(16, 0x5A)});
  std::ofstream(folder + "/largest-closing-only", std::ios::binary)
      << Exchange(Definition(1, bio::kMaxPictureSide, bio::kMaxPictureSide, bio::kMaxPictureSide / 8), {0, 0xFFFFFF},
                  {});
}

struct Counter_t : thr::Progress_t {
  Counter_t() : thr::Progress_t(0xFFFFFFFFu) {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("VD_FUZZ_WRITE_SEEDS")) WriteSeeds(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::deque<iol::Frame_t> frames;
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::uint16_t id = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
    const std::size_t length = std::min<std::size_t>(data[at + 2] | data[at + 3] << 8, size - at - 4);
    frames.emplace_back(id, Bytes(data + at + 4, data + at + 4 + length));
    at += 4 + length;
  }
  if (frames.empty()) return 0;
  bio::ImageInfo_t image;
  // The definition came from the image list's exchange, under its own id.
  frames.front().SetPacketId(bio::kImageDef);
  try {
    image.definition.Read(frames.front());
  } catch (const iol::BadFrame_t&) {
    return 0;
  } catch (const bio::UnsupportedImage_t&) {
    return 0;
  }
  frames.pop_front();

  thr::CancelRequestedFunctor_t cancel;
  std::deque<iol::Frame_t> script = Opening();
  ScriptedLink_t link(cancel, script);
  for (const iol::Frame_t& frame : frames) link.Push(frame);
  try {
    bio::Channel_t channel(link);
    Bytes information, pixels;
    Counter_t progress;
    channel.ReadImage(image, information, pixels, progress);
    if (pixels.size() > bio::kMaxPictureBytes || information.size() > 40 + 256 * 4) std::abort();
  } catch (const glo::Assert_t&) {
    std::abort();
  } catch (const iol::Exception_t&) {
  } catch (const glo::CommunicationsError_t&) {
  } catch (const bio::Exception_t&) {
  }
  return 0;
}
