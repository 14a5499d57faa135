/*
 * Answers a driver's calls against a card held in memory and records each call. A vendor request
 * checks its parameters, then opens a page stream or erases blocks; the bulk calls that follow
 * move raw pages out of or into a map in which an absent page counts as erased. Erasing also
 * queues status bytes, which bulk reads hand out before page data. Armed faults can stall a bulk
 * call, shorten it or end it with the card gone. The driver's calls hold one mutex, and the
 * private helpers run under it without locking again.
 */
#include "devsim/DevSimCardProgrammer.h"

#include <algorithm>
#include <cstring>

namespace devsim {

namespace {

// Request fields are big-endian, unlike the little-endian spare fields. Four bytes are read
// regardless, so the caller checks the length first.
std::uint32_t Big32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The code over the covered bytes: the XOR, for every set bit, of
// (base + byte index) * 16 + 2 * bit + 1; bit 0 then carries the parity of
// the whole word.
std::uint32_t Hamming(const std::uint8_t* data, std::size_t dataSize, const std::uint8_t* spare,
                      std::size_t spareSize, std::uint32_t dataBase, std::uint32_t spareBase, int width) {
  // With only bit 0 of data byte 0 set and a base of 0xC00, the XOR gives 0xC00 * 16 + 1 = 0xC001.
  // Its three set bits have odd parity, so bit 0 stays 1 and the code is 0xC001.
  std::uint32_t code = 0;
  auto cover = [&](const std::uint8_t* bytes, std::size_t count, std::uint32_t base) {
    for (std::size_t i = 0; i < count; ++i)
      for (int bit = 0; bit < 8; ++bit)
        if (bytes[i] >> bit & 1) code ^= (base + static_cast<std::uint32_t>(i)) * 16 + 2 * bit + 1;
  };
  cover(spare, spareSize, spareBase);
  cover(data, dataSize, dataBase);
  if (width == 16) code &= 0xFFFF;
  unsigned parity = 0;
  for (int bit = 0; bit < width; ++bit) parity ^= code >> bit & 1;
  return (code & ~1u) | parity;
}

}  // namespace

// Reflected CRC, low bit first, with no final inversion. No input gives 0xFFFF; the single byte
// 0xFF leaves 0xFF00 after the XOR, and eight plain shifts make that 0x00FF.
std::uint16_t CardCrc16(const std::uint8_t* data, std::size_t length) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
  }
  return crc;
}

// Data shorter than dataSize is padded with 0xFF. A spare area under 8 bytes gets no fields at
// all. Otherwise the page number goes in first, because the check codes written after it cover it.
void EncodeCardPage(std::vector<std::uint8_t>& raw, std::size_t dataSize, std::size_t spareSize, std::uint32_t page) {
  raw.resize(dataSize + spareSize, 0xFF);
  if (spareSize < 8) return;
  std::uint8_t* spare = raw.data() + dataSize;
  std::fill(spare, spare + spareSize, 0);
  spare[0] = static_cast<std::uint8_t>(page);
  spare[1] = static_cast<std::uint8_t>(page >> 8);
  spare[2] = static_cast<std::uint8_t>(page >> 16);
  // Pages of 2048 bytes carry parity bits and a 32-bit code instead of the CRC and 16-bit code
  // below.
  if (dataSize == 2048) {
    spare[3] = 1;
    for (std::size_t group = 0; group < dataSize / 16; ++group) {
      int ones = 0;
      for (std::size_t i = 0; i < 16; ++i)
        for (int bit = 0; bit < 8; ++bit) ones += raw[group * 16 + i] >> bit & 1;
      // The 128 groups fill spare bytes 4 to 19: an odd number of ones in group 10 sets bit 2 of
      // spare[5].
      if (ones % 2) spare[4 + group / 8] |= static_cast<std::uint8_t>(1 << (group % 8));
    }
    // Covers spare bytes 0 to 59 and is stored in 60 to 63, so this layout relies on a spare area
    // of at least 64 bytes.
    const std::uint32_t code = Hamming(raw.data(), dataSize, spare, 60, 0xC000000, 0x6000000, 32);
    for (int i = 0; i < 4; ++i) spare[60 + i] = static_cast<std::uint8_t>(code >> (8 * i));
    return;
  }
  // The CRC must be stored before the Hamming code is computed, since that covers it. With 512
  // data and 16 spare bytes, the CRC runs over 524 bytes and lands in spare bytes 12 and 13, the
  // code in 14 and 15.
  const std::uint16_t crc = CardCrc16(raw.data(), dataSize + spareSize - 4);
  spare[spareSize - 4] = static_cast<std::uint8_t>(crc);
  spare[spareSize - 3] = static_cast<std::uint8_t>(crc >> 8);
  const std::uint32_t code = Hamming(raw.data(), dataSize, spare, spareSize - 2, 0xC00, 0x600, 16);
  spare[spareSize - 2] = static_cast<std::uint8_t>(code);
  spare[spareSize - 1] = static_cast<std::uint8_t>(code >> 8);
}

CardProgrammer::CardProgrammer(const CardShape& shape, bool highSpeed)
    : shape_(shape), identification_(highSpeed ? HighSpeedText() : FullSpeedText()) {}

// Charges moved bytes to the armed pulls; -1 means not armed. With 1000 bytes left and 528-byte
// transfers, the first leaves 472, the second is cut to 472 by Limit and still succeeds, and the
// card is gone for the third.
void CardProgrammer::Count(std::size_t bytes) {
  const auto left = static_cast<long long>(bytes);
  if (pullCardAfter_ >= 0) {
    pullCardAfter_ = std::max(0LL, pullCardAfter_ - left);
    if (pullCardAfter_ == 0) present_ = false, pullCardAfter_ = -1;
  }
  if (pullProgrammerAfter_ >= 0) {
    pullProgrammerAfter_ = std::max(0LL, pullProgrammerAfter_ - left);
    if (pullProgrammerAfter_ == 0) plugged_ = false, pullProgrammerAfter_ = -1;
  }
}

std::size_t CardProgrammer::Limit(std::size_t length) const {
  for (long long left : {pullCardAfter_, pullProgrammerAfter_})
    if (left >= 0) length = std::min(length, static_cast<std::size_t>(left));
  return length;
}

// Gives the page as stored: flips and unreadable marks affect only bulk reads, through ReadRaw.
std::vector<std::uint8_t> CardProgrammer::RawPage(std::uint64_t page) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = pages_.find(page);
  return found == pages_.end() ? std::vector<std::uint8_t>(RawBytes(), 0xFF) : found->second;
}

// RawPage locks for each page, so this must not hold the mutex itself, and a range spanning pages
// is not one snapshot. With 512-byte pages, 20 bytes from address 500 come as 12 from page 0 and 8
// from page 1.
std::vector<std::uint8_t> CardProgrammer::Data(std::uint64_t address, std::size_t length) const {
  std::vector<std::uint8_t> out;
  for (std::uint64_t at = address; at < address + length;) {
    const std::uint64_t page = at / PageBytes();
    const std::size_t offset = static_cast<std::size_t>(at % PageBytes());
    const std::size_t part = std::min<std::size_t>(PageBytes() - offset, static_cast<std::size_t>(address + length - at));
    const std::vector<std::uint8_t> raw = RawPage(page);
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
               raw.begin() + static_cast<std::ptrdiff_t>(offset + part));
    at += part;
  }
  return out;
}

// Replaces the page outright, so unlike Program it can turn 0 bits back into 1. Raw bytes of
// another length are cut or padded with 0xFF.
void CardProgrammer::StoreRaw(std::uint64_t page, const std::vector<std::uint8_t>& raw) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::uint8_t> copy = raw;
  copy.resize(RawBytes(), 0xFF);
  pages_[page] = copy;
}

void CardProgrammer::StorePage(std::uint64_t page, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> raw = data;
  raw.resize(PageBytes(), 0xFF);
  EncodeCardPage(raw, PageBytes(), shape_.spareSize, static_cast<std::uint32_t>(page));
  StoreRaw(page, raw);
}

// Record layout: a 5-byte mark, checksum, 16-bit count, the sorted block numbers, then a 6-byte
// trailer. All of it must fit bbtSize; 512 bytes hold up to 249 entries, as 8 + 498 + 6 = 512.
void CardProgrammer::StoreTable(std::uint32_t block, const std::vector<std::uint16_t>& bad, std::uint8_t creator,
                                std::uint8_t reserved, std::uint32_t value) {
  std::vector<std::uint8_t> record(shape_.bbtSize, 0);
  std::memcpy(record.data(), "XBLKS", 5);
  record[6] = static_cast<std::uint8_t>(bad.size());
  record[7] = static_cast<std::uint8_t>(bad.size() >> 8);
  std::vector<std::uint16_t> sorted = bad;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    record[8 + 2 * i] = static_cast<std::uint8_t>(sorted[i]);
    record[9 + 2 * i] = static_cast<std::uint8_t>(sorted[i] >> 8);
  }
  unsigned sum = 0;
  for (std::size_t i = 0; i < 8 + 2 * sorted.size(); ++i) sum += record[i];
  // Byte 5 was still 0 while summing, so header and entries now add up to 0 modulo 256; the
  // trailer is not covered. For block 5 alone the sum is 394 and the checksum 118, together 512.
  record[5] = static_cast<std::uint8_t>(-sum);
  std::uint8_t* trailer = record.data() + 8 + 2 * sorted.size();
  trailer[0] = creator;
  trailer[1] = reserved;
  for (int i = 0; i < 4; ++i) trailer[2 + i] = static_cast<std::uint8_t>(value >> (8 * i));
  // With 16 KB blocks, 512-byte pages and an offset of 512, block 2 starts its table at byte
  // 33280, which is page 65.
  const std::uint64_t start = std::uint64_t{block} * BlockBytes() + shape_.bbtOffset;
  for (std::size_t done = 0; done < record.size(); done += PageBytes()) {
    const std::uint64_t page = (start + done) / PageBytes();
    std::vector<std::uint8_t> data(record.begin() + static_cast<std::ptrdiff_t>(done),
                                   record.begin() + static_cast<std::ptrdiff_t>(std::min(record.size(), done + PageBytes())));
    StorePage(page, data);
  }
}

// Dropping the map entries is the erase. Unlike request 0x85, this keeps the pages' read faults
// and does not add to the erase count.
void CardProgrammer::EraseBlock(std::uint64_t block) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::uint64_t first = block * BlockBytes() / PageBytes();
  const std::uint64_t end = (block + 1) * BlockBytes() / PageBytes();
  pages_.erase(pages_.lower_bound(first), pages_.lower_bound(end));
}

// Programming ANDs into the old content: 0x3C over 0xF0 leaves 0x30. A stuck page still counts as
// programmed, so only reading it back shows the failure.
void CardProgrammer::Program(std::uint64_t page, const std::vector<std::uint8_t>& raw) {
  if (stuck_.count(page)) {
    ++programs_;
    return;
  }
  auto found = pages_.find(page);
  if (found == pages_.end()) found = pages_.emplace(page, std::vector<std::uint8_t>(RawBytes(), 0xFF)).first;
  for (std::size_t i = 0; i < RawBytes(); ++i) found->second[i] &= raw[i];
  ++programs_;
}

// An unreadable mark wins over flips. Flips change a copy, so the stored page stays intact and
// each read shows the same errors.
std::vector<std::uint8_t> CardProgrammer::ReadRaw(std::uint64_t page) {
  if (unreadable_.count(page)) {
    std::vector<std::uint8_t> garbage(RawBytes(), 0x5A);
    std::fill(garbage.begin() + static_cast<std::ptrdiff_t>(PageBytes()), garbage.end(), 0xA5);
    return garbage;
  }
  const auto found = pages_.find(page);
  std::vector<std::uint8_t> raw = found == pages_.end() ? std::vector<std::uint8_t>(RawBytes(), 0xFF) : found->second;
  if (const auto flips = flips_.find(page); flips != flips_.end())
    for (const Flip& flip : flips->second)
      if (flip.byte < raw.size()) raw[flip.byte] ^= static_cast<std::uint8_t>(1 << flip.bit);
  return raw;
}

unsigned CardProgrammer::Vendor(int direction, int request, std::uint8_t* data, std::size_t length,
                                std::size_t& moved) {
  std::lock_guard<std::mutex> lock(mutex_);
  moved = 0;
  CardCall call{CardCall::Vendor, request, length, {}};
  if (direction == 0 && data) call.data.assign(reinterpret_cast<const char*>(data), length);
  // Recorded before the checks below, so refused calls show up in the record too.
  calls_.push_back(call);
  if (!plugged_) return kCardNoDevice;
  const std::uint64_t chipPages = ChipBytes() / PageBytes();
  if (direction == 1) {
    if (request == 0x82 && length >= 4) {
      const std::uint8_t id[4] = {shape_.maker, shape_.device, static_cast<std::uint8_t>(shape_.chips),
                                  static_cast<std::uint8_t>(present_ ? 1 : 0)};
      std::memcpy(data, id, 4);
      moved = 4;
      return 0;
    }
    if (request == 0x8A && length > 0) {
      std::memset(data, 0, length);
      // One byte is held back so that the text, cut if need be, ends in a zero; the reply then
      // reports the full length.
      moved = std::min(length - 1, identification_.size());
      std::memcpy(data, identification_.data(), moved);
      moved = length;
      return 0;
    }
    return kCardGeneralFailure;
  }
  switch (request) {
    case 0x81:
    case 0x86: {
      if (length != 10 || !present_) return kCardGeneralFailure;
      const int chip = data[0];
      const std::uint32_t address = Big32(data + 2);
      const std::uint32_t pageWord = Big32(data + 6) & 0x7FFFFFFFu;
      if (chip >= shape_.chips || pageWord != PageBytes() || address % PageBytes() != 0 || address >= ChipBytes())
        return kCardGeneralFailure;
      mode_ = request == 0x81 ? Mode::Reading : Mode::Writing;
      // The address counts within its chip, while the page map numbers pages across the whole
      // card. With 16 MB chips and 512-byte pages, address 0x400 on chip 1 is page 32768 + 2 =
      // 32770, and the stream ends at 65536.
      streamPage_ = chip * chipPages + address / PageBytes();
      streamEnd_ = (chip + 1) * chipPages;
      current_.clear();
      currentAt_ = 0;
      moved = length;
      return 0;
    }
    case 0x83:
    case 0x87:
      // Ending a stream discards a partly received page without programming it.
      mode_ = Mode::Idle;
      current_.clear();
      return 0;
    case 0x85: {
      if (length != 14 || !present_) return kCardGeneralFailure;
      const int chip = data[0];
      const std::uint32_t address = Big32(data + 2), count = Big32(data + 6), blockSize = Big32(data + 10);
      if (chip >= shape_.chips || blockSize != BlockBytes() || address % BlockBytes() != 0 ||
          address / BlockBytes() + count > ChipBytes() / BlockBytes())
        return kCardGeneralFailure;
      // Block numbers also run across chips: with 16 MB chips and 16 KB blocks, address 0x8000 on
      // chip 1 is block 1024 + 2 = 1026.
      const std::uint64_t first = (chip * ChipBytes() + address) / BlockBytes();
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t pageFirst = (first + i) * BlockBytes() / PageBytes();
        const std::uint64_t pageEnd = pageFirst + BlockBytes() / PageBytes();
        pages_.erase(pages_.lower_bound(pageFirst), pages_.lower_bound(pageEnd));
        // Read faults were the pages' own: an erased page reads well again.
        flips_.erase(flips_.lower_bound(pageFirst), flips_.lower_bound(pageEnd));
        unreadable_.erase(unreadable_.lower_bound(pageFirst), unreadable_.lower_bound(pageEnd));
        ++erases_;
        // Each status carries the block's position in this request, not its number on the card.
        // Erasing three blocks with spoilStatus_ at 1 reports 0, 2, 2.
        std::uint32_t index = i;
        if (spoilStatus_ == 0) index += 1;
        if (spoilStatus_ >= 0) --spoilStatus_;
        PutBig32(statuses_, 0x426C4B65u);
        PutBig32(statuses_, static_cast<std::uint32_t>(chip));
        PutBig32(statuses_, index);
      }
      moved = length;
      return 0;
    }
    default:
      return kCardGeneralFailure;
  }
}

void CardProgrammer::StallBulk(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  stallBulk_ = n;
}

// Does not wake a stalled bulk call; that one still waits for Abort.
void CardProgrammer::Unplug() {
  std::lock_guard<std::mutex> lock(mutex_);
  plugged_ = false;
}

// Lets another thread see that a bulk call is really waiting; an Abort sent earlier releases
// nothing and is not remembered.
bool CardProgrammer::Stalled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stalled_;
}

// Counts down once per bulk call that finds the programmer plugged in: a count of 2 lets two calls
// pass and holds the third, leaving -1, which is disarmed.
bool CardProgrammer::Stall(std::unique_lock<std::mutex>& lock) {
  if (stallBulk_ < 0) return false;
  if (stallBulk_-- != 0) return false;
  stalled_ = true;
  // The wait gives up the mutex, without which Abort could not get in to clear stalled_. The
  // condition keeps a spurious wake-up from ending the stall.
  aborted_.wait(lock, [this] { return !stalled_; });
  return true;
}

unsigned CardProgrammer::BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& moved) {
  std::unique_lock<std::mutex> lock(mutex_);
  moved = 0;
  calls_.push_back({CardCall::BulkRead, static_cast<int>(pipe), length, {}});
  if (!plugged_) return kCardNoDevice;
  if (Stall(lock)) return kCardAborted;
  if (pipe != 0) return kCardGeneralFailure;
  std::size_t want = Limit(length);
  if (shortBulk_ == 0 && want > 0) --want;
  if (shortBulk_ >= 0) --shortBulk_;
  // Queued erase statuses go out first, whatever the mode and even with the card gone.
  if (!statuses_.empty()) {
    moved = std::min(want, statuses_.size());
    std::memcpy(buffer, statuses_.data(), moved);
    statuses_.erase(statuses_.begin(), statuses_.begin() + static_cast<std::ptrdiff_t>(moved));
    Count(moved);
    return 0;
  }
  if (mode_ != Mode::Reading || !present_) return kCardGeneralFailure;
  // Transfers need not match pages: with 528-byte raw pages, a read of 1000 takes page one and 472
  // bytes of the next, whose last 56 wait for the next call. At the chip's end the read succeeds
  // with fewer bytes, down to 0.
  while (moved < want) {
    if (currentAt_ == current_.size()) {
      if (streamPage_ >= streamEnd_) break;
      current_ = ReadRaw(streamPage_++);
      currentAt_ = 0;
    }
    const std::size_t part = std::min(want - moved, current_.size() - currentAt_);
    std::memcpy(buffer + moved, current_.data() + currentAt_, part);
    currentAt_ += part;
    moved += part;
  }
  Count(moved);
  return 0;
}

unsigned CardProgrammer::BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, std::size_t& moved) {
  std::unique_lock<std::mutex> lock(mutex_);
  moved = 0;
  calls_.push_back({CardCall::BulkWrite, static_cast<int>(pipe), length, {}});
  if (!plugged_) return kCardNoDevice;
  if (Stall(lock)) return kCardAborted;
  if (pipe != 1 || mode_ != Mode::Writing || !present_) return kCardGeneralFailure;
  std::size_t take = Limit(length);
  if (shortBulk_ == 0 && take > 0) --take;
  if (shortBulk_ >= 0) --shortBulk_;
  // A page is programmed only once all its raw bytes are in; a remainder waits in current_ for the
  // next call. Pages past the chip's end are accepted and counted as moved, but dropped.
  for (std::size_t i = 0; i < take && present_; ++i) {
    current_.push_back(data[i]);
    ++moved;
    if (current_.size() == RawBytes()) {
      if (streamPage_ < streamEnd_) Program(streamPage_++, current_);
      current_.clear();
    }
  }
  Count(moved);
  return 0;
}

// The pipe is only recorded: a waiting call is released whichever one is named, even after an
// unplug. The page stream stays open.
unsigned CardProgrammer::Abort(unsigned pipe) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({CardCall::Abort, static_cast<int>(pipe), 0, {}});
  if (stalled_) {
    stalled_ = false;
    aborted_.notify_all();
  }
  return plugged_ ? 0 : kCardNoDevice;
}

// Drops the stream and unread statuses but keeps the card's pages and the armed faults. It does
// not release a stalled call.
unsigned CardProgrammer::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({CardCall::Reset, 0, 0, {}});
  if (!plugged_) return kCardNoDevice;
  mode_ = Mode::Idle;
  statuses_.clear();
  current_.clear();
  return 0;
}

std::vector<CardCall> CardProgrammer::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void CardProgrammer::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

}  // namespace devsim
