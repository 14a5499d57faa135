/*
 * Downloads files from a local HTTP server through a server session and checks the saved bytes,
 * the progress steps and the errors. A test serves a body under a path, opens a file object on the
 * session, calls Send and then DownloadToFile, which writes to a local path. Progress and
 * cancellation meet in the recorder: it notes the advances and can signal the same functor that
 * was handed to the download.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "net/NET_HttpFile.h"
#include "net/NET_ServerSession.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "win/WIN_AppMetaData.h"

namespace {

using BinaryServer_t = vdtest::TestHttpServer_t;
using BinaryReply_t = BinaryServer_t::Reply_t;

// Records each advance; may ask for a cancel after some of them.
class RecordingProgress_t : public thr::Progress_t {
 public:
  explicit RecordingProgress_t(unsigned total) : thr::Progress_t(total) {}
  void Advance(unsigned delta) override {
    advances.push_back(delta);
    thr::Progress_t::Advance(delta);
    // The advance is recorded before this comparison, so a cancelAfter of 0 matches no call and
    // the signal fires once, when the count reaches the given number.
    if (cancel != nullptr && advances.size() == cancelAfter) cancel->Signal();
  }
  std::vector<unsigned> advances;
  thr::CancelRequested_t* cancel = nullptr;
  std::size_t cancelAfter = 0;
};

// A file that cannot be opened gives an empty string, so a missing download fails the comparison
// with a non-empty body.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

net::ServerSession_t MakeBinarySession(const BinaryServer_t& server) {
  return net::ServerSession_t(L"agent", L"1.0", L"127.0.0.1", static_cast<std::uint16_t>(server.Port()),
                              glo::FromUtf8(server.Url("/")), 0, false, {}, {});
}

TEST(BinaryHttpFile, DownloadsAdvanceTheProgressByTheirPercentStep) {
  std::string body(1000 * 1024, '\0');
  // As 7 is odd, the pattern runs through all 256 byte values, zero, CR and LF included, so a
  // download that treated the body as text would be noticed.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  BinaryServer_t server;
  server.Serve("/big.bin", BinaryReply_t::Ok(body));
  net::ServerSession_t session = MakeBinarySession(server);
  struct Case_t {
    glo::Optional_t<std::uint8_t> percent;
    std::vector<unsigned> advances;
  };
  std::vector<Case_t> cases(3);
  cases[0].percent = std::uint8_t(10);
  // The body is 1000 KiB and the progress total is 1000, so one unit stands for 1 KiB and 10
  // percent gives ten steps of 100.
  cases[0].advances.assign(10, 100);
  // A percentage above 100 acts as a single step over the whole body; without a percentage the
  // progress moves once per KiB.
  cases[1].percent = std::uint8_t(250);
  cases[1].advances = {1000};
  cases[2].advances.assign(1000, 1);
  const std::filesystem::path folder = vdtest::MakeTempDir("dl");
  for (const Case_t& c : cases) {
    auto file = session.OpenBinaryFile(L"/big.bin");
    file->Send();
    std::uint32_t status = 0;
    EXPECT_TRUE(file->QueryStatusCode(status));
    EXPECT_EQ(status, 200u);
    RecordingProgress_t progress(1000);
    thr::CancelRequestedFunctor_t cancel;
    // The passes share one target, so a download that appended to the old file would fail the
    // comparison from the second pass on.
    const std::filesystem::path target = folder / "big.bin";
    file->DownloadToFile(target.wstring(), __FILE__, __LINE__, &progress, cancel, c.percent);
    EXPECT_EQ(progress.advances, c.advances);
    EXPECT_TRUE(FileBytes(target) == body);
  }
  const auto requests = server.Recorded();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].HasHeader("Accept"));
  EXPECT_EQ(requests[0].Header("User-Agent"),
            glo::ToUtf8(win::GetAppMetaData().GetProductName()) + " " + glo::ToUtf8(win::GetAppMetaData().GetVersionText()));
}

TEST(BinaryHttpFile, ACancelKeepsTheBytesWrittenSoFar) {
  BinaryServer_t server;
  server.Serve("/big.bin", BinaryReply_t::Padded("", 4000 * 1024));
  net::ServerSession_t session = MakeBinarySession(server);
  auto file = session.OpenBinaryFile(L"/big.bin");
  file->Send();
  RecordingProgress_t progress(4000);
  thr::CancelRequestedFunctor_t cancel;
  progress.cancel = &cancel;
  progress.cancelAfter = 5;
  const std::filesystem::path target = vdtest::MakeTempDir("dl") / "part.bin";
  EXPECT_THROW(file->DownloadToFile(target.wstring(), __FILE__, __LINE__, &progress, cancel, std::uint8_t(1)),
               glo::Terminate_t);
  const std::string written = FileBytes(target);
  // One percent of 4000 KiB is 40 KiB and the cancel comes with the fifth advance, which leaves 5
  // * 40 * 1024 = 204800 bytes on disk.
  EXPECT_EQ(written.size(), 5u * 40 * 1024);
  EXPECT_EQ(written.find_first_not_of('x'), std::string::npos);
}

TEST(BinaryHttpFile, FailuresOfTheRequestAndTheLocalFile) {
  BinaryServer_t server;
  server.Serve("/a", BinaryReply_t::Ok("abc"));
  net::ServerSession_t session = MakeBinarySession(server);
  auto missing = session.OpenBinaryFile(L"/missing");
  missing->Send();
  std::uint32_t status = 0;
  // A 404 does not make Send throw; the caller has to ask for the status.
  missing->QueryStatusCode(status);
  EXPECT_EQ(status, 404u);
  auto file = session.OpenBinaryFile(L"/a");
  file->Send();
  thr::CancelRequestedFunctor_t cancel;
  try {
    file->DownloadToFile(L"/nonexistent-folder/x.bin", "caller", 12, nullptr, cancel, {});
    ADD_FAILURE() << "no failure";
  } catch (const glo::FileError_t& e) {
    EXPECT_EQ(e.GetFileName(), L"/nonexistent-folder/x.bin");
    // The error carries the line passed in by the caller, not the place inside the library where
    // opening failed.
    EXPECT_EQ(e.GetLine(), 12);
  }
  net::ServerSession_t nowhere(L"agent", L"1.0", L"127.0.0.1", 1, L"http://127.0.0.1:1/", 0, false, {}, {});
  auto refused = nowhere.OpenBinaryFile(L"/x");
  try {
    refused->Send();
    ADD_FAILURE() << "no failure";
  } catch (const net::HttpCommError_t& e) {
    EXPECT_EQ(e.GetCode(), net::kErrorCannotConnect);
  }
}

}  // namespace
