#pragma once
// A data-card programmer with a NAND card in it, as the program's driver
// calls reach it: vendor requests, bulk reads on pipe 0 and writes on pipe
// 1, pipe aborts and resets. The card has any number of chips of a given
// shape; pages are kept as raw bytes (data and spare), erased pages read as
// 0xFF and programming only clears bits, as on flash. Its own page codec
// (page number, CRC-16, Hamming codes) builds the pages a test stores on it,
// bad block tables included. Faults: no card, bit flips on read, unreadable
// pages, erase statuses that do not match, short transfers, the card or the
// whole programmer pulled after some bytes.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devsim {

// Error codes the driver gives, as the system names them.
constexpr unsigned kCardNoDevice = 2;
constexpr unsigned kCardGeneralFailure = 31;
constexpr unsigned kCardAborted = 995;

struct CardShape {
  std::uint8_t maker = 0;
  std::uint8_t device = 0;
  int chips = 1;
  int devSize = 0;    // log2 of a chip's bytes
  int blockSize = 0;  // log2 of a block's bytes
  int pageSize = 0;   // log2 of a page's data bytes
  int spareSize = 0;
  std::uint32_t bbtOffset = 512;  // where the table sits in a block
  std::uint32_t bbtSize = 512;
};

struct CardCall {
  enum Kind { Vendor, BulkRead, BulkWrite, Abort, Reset } kind;
  int request = 0;  // vendor request code, or the pipe
  std::size_t length = 0;
  std::string data;  // the data stage of a request to the programmer
};

// Raw pages of the programmer's format, for the tests' own images.
std::uint16_t CardCrc16(const std::uint8_t* data, std::size_t length);
// Fills in the spare area after 'data' for the page number.
void EncodeCardPage(std::vector<std::uint8_t>& raw, std::size_t dataSize, std::size_t spareSize, std::uint32_t page);

class CardProgrammer {
 public:
  CardProgrammer(const CardShape& shape, bool highSpeed = false);

  // The driver's calls; each returns 0 or an error code.
  unsigned Vendor(int direction, int request, std::uint8_t* data, std::size_t length, std::size_t& moved);
  unsigned BulkRead(unsigned pipe, std::uint8_t* buffer, std::size_t length, std::size_t& moved);
  unsigned BulkWrite(unsigned pipe, const std::uint8_t* data, std::size_t length, std::size_t& moved);
  unsigned Abort(unsigned pipe);
  unsigned Reset();

  // The card: its raw page (all 0xFF when erased).
  std::vector<std::uint8_t> RawPage(std::uint64_t page) const;
  // The data part of the pages of a byte range of the card.
  std::vector<std::uint8_t> Data(std::uint64_t address, std::size_t length) const;
  void StoreRaw(std::uint64_t page, const std::vector<std::uint8_t>& raw);
  // Stores the data of one page, with a spare area made by the codec.
  void StorePage(std::uint64_t page, const std::vector<std::uint8_t>& data);
  // A bad block table record in the table area of a block.
  void StoreTable(std::uint32_t block, const std::vector<std::uint16_t>& bad, std::uint8_t creator = 0,
                  std::uint8_t reserved = 0, std::uint32_t value = 0);
  void EraseBlock(std::uint64_t block);
  std::size_t PageBytes() const { return std::size_t{1} << shape_.pageSize; }
  std::size_t RawBytes() const { return PageBytes() + shape_.spareSize; }
  std::uint64_t ChipBytes() const { return std::uint64_t{1} << shape_.devSize; }
  std::uint32_t BlockBytes() const { return std::uint32_t{1} << shape_.blockSize; }
  const CardShape& Shape() const { return shape_; }

  // What request 0x8A answers: by default a text of the full-speed or of
  // the high-speed programmer model.
  void SetIdentification(const std::string& text) { identification_ = text; }
  static const char* HighSpeedText() { return "High Speed Data Card Programmer Software Version 3.01"; }
  static const char* FullSpeedText() { return "Data Card Programmer Software Version 2.10"; }

  // Faults.
  void SetCardPresent(bool present) { present_ = present; }
  // Flips a bit of the data or spare byte each time the page is read.
  void FlipOnRead(std::uint64_t page, std::size_t byte, int bit) { flips_[page].push_back({byte, bit}); }
  // Programming the page leaves it as it was (a worn cell), without an error.
  void StickPage(std::uint64_t page) { stuck_.insert(page); }
  // Reads of the page give bytes no codec accepts.
  void MakeUnreadable(std::uint64_t page) { unreadable_.insert(page); }
  // The n-th erase status from now (0: the next) names the wrong block.
  void SpoilEraseStatus(int n) { spoilStatus_ = n; }
  // The n-th bulk call from now moves one byte less than asked.
  void ShortenBulk(int n) { shortBulk_ = n; }
  // After this many more bulk bytes the card is gone (reads and writes
  // fail, the identification shows no card).
  void PullCardAfter(std::size_t bytes) { pullCardAfter_ = static_cast<long long>(bytes); }
  // After this many more bulk bytes every call fails as for a device that
  // is gone.
  void PullProgrammerAfter(std::size_t bytes) { pullProgrammerAfter_ = static_cast<long long>(bytes); }
  // The n-th bulk call from now waits, moving nothing, until its pipe is
  // aborted (then it answers 995), as a programmer that stops answering.
  void StallBulk(int n);
  // The programmer unplugged at once: every later call fails as for a
  // device that is gone.
  void Unplug();
  bool Stalled() const;
  bool Plugged() const { return plugged_; }

  std::vector<CardCall> Calls() const;
  void ClearCalls();
  std::size_t Programs() const { return programs_; }
  std::size_t Erases() const { return erases_; }

 private:
  struct Flip {
    std::size_t byte;
    int bit;
  };
  void Count(std::size_t bytes);
  // The bytes a transfer moves before a pull takes effect.
  std::size_t Limit(std::size_t length) const;
  void Program(std::uint64_t page, const std::vector<std::uint8_t>& raw);
  std::vector<std::uint8_t> ReadRaw(std::uint64_t page);
  // Waits for an abort when this bulk call is the stalled one.
  bool Stall(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  CardShape shape_;
  std::string identification_;
  bool present_ = true;
  bool plugged_ = true;
  std::map<std::uint64_t, std::vector<std::uint8_t>> pages_;
  std::map<std::uint64_t, std::vector<Flip>> flips_;
  std::set<std::uint64_t> unreadable_;
  std::set<std::uint64_t> stuck_;
  int spoilStatus_ = -1;
  int shortBulk_ = -1;
  long long pullCardAfter_ = -1;
  long long pullProgrammerAfter_ = -1;
  int stallBulk_ = -1;
  bool stalled_ = false;
  std::condition_variable aborted_;
  // The page stream after a begin request: the next raw page and the bytes
  // of it already moved.
  enum class Mode { Idle, Reading, Writing } mode_ = Mode::Idle;
  std::uint64_t streamPage_ = 0;
  std::uint64_t streamEnd_ = 0;
  std::vector<std::uint8_t> current_;
  std::size_t currentAt_ = 0;
  std::vector<std::uint8_t> statuses_;
  std::vector<CardCall> calls_;
  std::size_t programs_ = 0;
  std::size_t erases_ = 0;
};

}  // namespace devsim
