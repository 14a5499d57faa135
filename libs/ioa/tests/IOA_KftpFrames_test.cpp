// The file transfer's data phase on frames in memory: what no device on a
// line would take the time to send.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bin/BIN_stringstream.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_Kftp.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/tests/IOA_FrameLink.h"
#include "thr/THR_CancelRequested.h"

namespace {

iol::Frame_t DataFrame(std::uint8_t sequence, std::size_t size) {
  std::vector<std::uint8_t> data(size + 1, 0x5A);
  data[0] = sequence;
  return iol::Frame_t(90, data);
}

TEST(FileTransferFrames, ASenderStuckOnRepeatsOrOtherPacketsIsGivenUp) {
  const struct {
    const char* name;
    iol::Frame_t filler;
    std::size_t count;
    bool givenUp;
  } cases[] = {
      {"repeats", DataFrame(0, 254), ioa::Kftp_t::kLargestSkipRun + 1, true},
      {"other packets", iol::Frame_t(77, std::vector<std::uint8_t>{1, 2}), ioa::Kftp_t::kLargestSkipRun + 1, true},
      {"as many as are taken", iol::Frame_t(77), ioa::Kftp_t::kLargestSkipRun, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<iol::Frame_t> frames{DataFrame(0, 254)};
    frames.insert(frames.end(), c.count, c.filler);
    frames.push_back(DataFrame(1, 10));
    thr::CancelRequestedFunctor_t cancel;
    ioatest::FrameLink_t link(cancel, frames);
    bin::stringstream file;
    if (c.givenUp) {
      EXPECT_THROW(ioa::Kftp_t(link).ReceiveData(file, 0), ioa::KftpException_t);
      ASSERT_EQ(link.GetWritten().size(), 1u);
      ioa::KftpError_t error(9, L"x");
      error.Read(link.GetWritten()[0]);
      EXPECT_EQ(error.GetCode(), 0);
      EXPECT_EQ(file.GetSize(), 254u);
    } else {
      ioa::Kftp_t(link).ReceiveData(file, 0);
      EXPECT_TRUE(link.GetWritten().empty());
      EXPECT_EQ(file.GetSize(), 264u);
    }
  }
}

}  // namespace
