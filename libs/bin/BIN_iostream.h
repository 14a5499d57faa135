#pragma once
// A stream that is read and written, with a read position and a write
// position of its own. Seen as an istream, Seek and Tell move the read
// position; seen as an ostream, the write position.

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"

namespace bin {

namespace impl {

class iostreamIn_t : public istream {
 public:
  void Seek(std::uint32_t position) final { SeekRead(position); }
  std::int64_t Tell() final { return TellRead(); }
  virtual void SeekRead(std::uint32_t position) = 0;
  virtual std::int64_t TellRead() = 0;
};

class iostreamOut_t : public ostream {
 public:
  void Seek(std::uint32_t position) final { SeekWrite(position); }
  std::int64_t Tell() final { return TellWrite(); }
  virtual void SeekWrite(std::uint32_t position) = 0;
  virtual std::int64_t TellWrite() = 0;
};

}  // namespace impl

class iostream : public impl::iostreamIn_t, public impl::iostreamOut_t {
 public:
  // Both sides share one state (ios is a virtual base) but each keeps its
  // own code page, as the two base streams do; this sets both.
  void SetCodePage(const glo::Optional_t<int>& codePage) {
    istream::SetCodePage(codePage);
    ostream::SetCodePage(codePage);
  }
  void SetCodePage(int codePage) {
    istream::SetCodePage(codePage);
    ostream::SetCodePage(codePage);
  }
  const glo::Optional_t<int>& GetCodePage() const { return istream::GetCodePage(); }
};

}  // namespace bin
