#include "devsim/DevSimFrame.h"

namespace devsim {

namespace {
constexpr std::size_t kLargestBlock = 258;  // id, size, 255 data bytes, checksum

void AppendStuffed(Bytes& out, unsigned char c) {
  out.push_back(static_cast<char>(c));
  if (c == kDle) out.push_back(static_cast<char>(c));
}
}  // namespace

std::uint8_t FrameChecksum(std::uint8_t id, const Bytes& data) {
  unsigned sum = id + static_cast<unsigned>(data.size());
  for (char c : data) sum += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
}

Bytes EncodeFrame(std::uint8_t id, const Bytes& data) {
  Bytes out;
  out.reserve(2 * data.size() + 10);
  out.push_back(static_cast<char>(kDle));
  AppendStuffed(out, id);
  AppendStuffed(out, static_cast<unsigned char>(data.size() & 0xFF));
  for (char c : data) AppendStuffed(out, static_cast<unsigned char>(c));
  AppendStuffed(out, FrameChecksum(id, data));
  out.push_back(static_cast<char>(kDle));
  out.push_back(static_cast<char>(kEtx));
  return out;
}

void FrameDecoder::Push(unsigned char c) {
  if (block_.size() >= kLargestBlock + 1) {
    // Longer than any frame: keep the first bytes for the NAK, drop the rest.
    overrun_ = true;
    return;
  }
  block_.push_back(static_cast<char>(c));
}

void FrameDecoder::Finish(std::vector<DecodedFrame>& out) {
  DecodedFrame frame;
  frame.firstByte = block_.empty() ? 0 : static_cast<std::uint8_t>(block_[0]);
  bool shape = !overrun_ && block_.size() > 2 && block_.size() <= kLargestBlock &&
               static_cast<unsigned char>(block_[1]) + 3u == block_.size();
  unsigned sum = 0;
  for (char c : block_) sum += static_cast<unsigned char>(c);
  frame.good = shape && (sum & 0xFF) == 0;
  if (frame.good) {
    frame.id = frame.firstByte;
    frame.data = block_.substr(2, block_.size() - 3);
  }
  if (overrun_) ++overruns_;
  out.push_back(std::move(frame));
  block_.clear();
  overrun_ = false;
}

void FrameDecoder::Feed(const Bytes& bytes, std::vector<DecodedFrame>& out) {
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    switch (state_) {
      case 0:
        if (c == kDle) state_ = 1;
        break;
      case 1:
        if (c == kEtx || c == kDle) {
          state_ = 0;
        } else {
          block_.clear();
          overrun_ = false;
          Push(c);
          state_ = 2;
        }
        break;
      case 2:
        if (c == kDle) state_ = 3;
        else Push(c);
        break;
      default:
        if (c == kDle) {
          Push(c);
          state_ = 2;
        } else if (c == kEtx) {
          Finish(out);
          state_ = 0;
        } else {
          block_.clear();
          overrun_ = false;
          state_ = 0;
        }
        break;
    }
  }
}

}  // namespace devsim
