/*
 * Runs the downloader against a test HTTP server that answers by path and remembers what it was
 * asked. The fixture keeps the server, a recording listener and a cancel flag; Run attaches the
 * listener and downloads, after which a test compares the events, the requests or the number of
 * temporary files. That number is compared with one taken before the run, so files already in the
 * folder do not matter. Where files must be gone, the downloader sits in an inner block, because
 * its temporary files last as long as it does.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "net/NET_BinaryDownloader.h"
#include "net/NET_Exception.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;
using DownloadServer_t = vdtest::TestHttpServer_t;
using DownloadReply_t = DownloadServer_t::Reply_t;

std::wstring Wide(const std::string& text) { return glo::FromUtf8(text); }

// The files downloads leave in the program's temporary folder.
std::size_t TemporaryDownloads() {
  std::size_t n = 0;
  // Searching with rfind from position 0 matches only at the start of the name, so the comparison
  // adds 1 for a name beginning with "kcd" and 0 for others.
  for (const auto& entry : fs::directory_iterator(win::ToSystemPath(win::GetAppTempFolder())))
    n += entry.path().filename().string().rfind("kcd", 0) == 0;
  return n;
}

// A test that wants a checksum or a target file sets it on the result. The size is in kilobytes,
// and 0 means that none is declared.
net::DownloadItem_t Item(const std::string& url, std::uint32_t size = 0) {
  net::DownloadItem_t item;
  item.url = Wide(url);
  item.size = size;
  return item;
}

// Every notification, as "ok <url>" or "fail <url> <code>".
class RecordingListener_t : public net::DownloadListener_t {
 public:
  void OnDownloadSucceeded(const net::DownloadItem_t& item) override { events.push_back("ok " + glo::ToUtf8(item.url)); }
  void OnDownloadFailed(const net::DownloadItem_t& item, std::uint32_t code) override {
    events.push_back("fail " + glo::ToUtf8(item.url) + " " + std::to_string(code));
  }
  std::vector<std::string> events;
};

// Notes each SetPhase call and still passes it on, so the base keeps working as a progress. The
// Initializing phase given to the base is not in the list, since a call from the base constructor
// cannot reach this override.
class PhaseRecorder_t : public thr::PhasedProgress_t<net::Phase_t> {
 public:
  PhaseRecorder_t() : thr::PhasedProgress_t<net::Phase_t>(99, net::Phase_t::Initializing) {}
  void SetPhase(net::Phase_t phase, unsigned total) override {
    phases.emplace_back(phase, total);
    thr::PhasedProgress_t<net::Phase_t>::SetPhase(phase, total);
  }
  std::vector<std::pair<net::Phase_t, unsigned>> phases;
};

// The free space a test gives the temporary folder.
class FreeSpace_t {
 public:
  // Replaces a function shared by the whole process and keeps the one it displaced. The destructor
  // puts that back, so objects of this type must end in the reverse order of their making, which
  // block scope ensures.
  explicit FreeSpace_t(std::uint64_t bytes)
      : m_old(net::SetFreeSpaceFunction([bytes](const std::wstring&) { return bytes; })) {}
  ~FreeSpace_t() { net::SetFreeSpaceFunction(m_old); }

 private:
  net::FreeSpaceFunction_t m_old;
};

class Downloads : public ::testing::Test {
 protected:
  // Call it once for a downloader, as each call attaches the listener again. The flag passed on is
  // one that no test signals.
  void Run(net::BinaryDownloader_t& downloader, thr::PhasedProgress_t<net::Phase_t>* progress = nullptr) {
    downloader.AddListener(&listener);
    downloader.Download(never, progress, {});
  }
  DownloadServer_t server;
  RecordingListener_t listener;
  thr::CancelRequestedFunctor_t never;
};

TEST_F(Downloads, AnEmptyListDownloadsNothingAndSetsThePhaseWithTotalZero) {
  // No free space at all must not matter here, because the declared total of an empty list is 0.
  FreeSpace_t none(0);
  net::BinaryDownloader_t downloader({});
  PhaseRecorder_t progress;
  Run(downloader, &progress);
  ASSERT_EQ(progress.phases.size(), 1u);
  EXPECT_EQ(progress.phases[0].first, net::Phase_t::Downloading);
  EXPECT_EQ(progress.phases[0].second, 0u);
  EXPECT_TRUE(downloader.GetDownloadedFiles().empty());
  EXPECT_TRUE(listener.events.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Downloads, TheDeclaredTotalMustFitTheFreeSpaceBeforeAnythingIsMade) {
  server.Serve("/a?", DownloadReply_t::Ok("a"));
  server.Serve("/b?", DownloadReply_t::Ok("b"));
  // Room is 11263 bytes. Sizes 4 and 6 need 10 * 1024 = 10240 and fit; 4 and 7 need 11 * 1024 =
  // 11264, one byte too many.
  const std::uint64_t free = 10 * 1024 + 1023;
  {
    // 10 KB of 10 KB and 1023 bytes: fits.
    FreeSpace_t space(free);
    net::BinaryDownloader_t downloader({Item(server.Url("/a"), 4), Item(server.Url("/b"), 6)});
    Run(downloader);
    EXPECT_EQ(downloader.GetDownloadedFiles().size(), 2u);
  }
  const std::size_t requests = server.Requests().size();
  const std::size_t before = TemporaryDownloads();
  FreeSpace_t space(free);
  net::BinaryDownloader_t downloader({Item(server.Url("/a"), 4), Item(server.Url("/b"), 7)});
  try {
    Run(downloader);
    FAIL() << "no space failure";
  } catch (const net::InsufficientDownloadDriveSpace_t& e) {
    const std::wstring volume = net::GetDownloadVolumeName(win::GetAppTempFolder());
    // The file and line given here are not those of the throw, so the two texts can be equal only
    // if the message does not show them.
    EXPECT_EQ(e.GetMessage(), win::ResourceString_t(7710, __FILE__, __LINE__).Format(volume, __FILE__, __LINE__));
    EXPECT_NE(e.GetMessage().find(L"There is not enough free disk space on " + volume), std::wstring::npos);
  }
  EXPECT_EQ(TemporaryDownloads(), before);
  EXPECT_EQ(server.Requests().size(), requests);
}

TEST_F(Downloads, EachFileIsAskedWithItsQueryOrATrailingQuestionMark) {
  server.Serve("/dir/a.bin?", DownloadReply_t::Ok("first"));
  // The length 12 is spelled out because the bytes hold a zero, at which a plain literal would
  // end; the file must keep all of them.
  server.Serve("/b.bin?x=1&y=2", DownloadReply_t::Ok(std::string("second\0bytes", 12)));
  std::vector<std::wstring> paths;
  {
    net::BinaryDownloader_t downloader({Item(server.Url("/dir/a.bin")), Item(server.Url("/b.bin?x=1&y=2"))});
    Run(downloader);
    ASSERT_EQ(downloader.GetDownloadedFiles().size(), 2u);
    for (const auto& file : downloader.GetDownloadedFiles()) paths.push_back(file->GetPath());
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(paths[0])), "first");
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(paths[1])), std::string("second\0bytes", 12));
    EXPECT_EQ(win::SplitPath_t(paths[0]).GetDirectory(), win::GetAppTempFolder());
    EXPECT_EQ(downloader.GetSucceeded().size(), 2u);
  }
  for (const std::wstring& path : paths) EXPECT_FALSE(win::FileExists(path));
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/dir/a.bin?", "/b.bin?x=1&y=2"}));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"ok " + server.Url("/dir/a.bin"), "ok " + server.Url("/b.bin?x=1&y=2")}));
}

TEST_F(Downloads, AStatusOtherThan200IsTheFailureCodeAndMakesNoFile) {
  server.Serve("/gone?", DownloadReply_t::Status(410, "gone"));
  server.Serve("/ok?", DownloadReply_t::Ok("fine"));
  const std::size_t before = TemporaryDownloads();
  // The server has no reply set for /missing, which gives 404; neither failure keeps the last item
  // from being fetched.
  net::BinaryDownloader_t downloader({Item(server.Url("/missing")), Item(server.Url("/gone")), Item(server.Url("/ok"))});
  Run(downloader);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"fail " + server.Url("/missing") + " 404",
                                                        "fail " + server.Url("/gone") + " 410", "ok " + server.Url("/ok")}));
  EXPECT_EQ(downloader.GetDownloadedFiles().size(), 1u);
  // One more than before, since the downloader is still alive and holds the file of /ok.
  EXPECT_EQ(TemporaryDownloads(), before + 1);
}

TEST_F(Downloads, AnMd5MismatchIsRetriedOnceAtTheEndAndTheSumsCompareWithoutCase) {
  // md5("abc") = 900150983cd24fb0d6963f7d28e17f72
  server.Serve("/abc?", DownloadReply_t::Ok("abc"));
  // The first reply has the wrong sum and the second the right one, so only the retry can succeed.
  server.ServeInTurn("/flaky?", {DownloadReply_t::Ok("abd"), DownloadReply_t::Ok("abc")});
  server.Serve("/bad?", DownloadReply_t::Ok("xyz"));
  server.Serve("/other?", DownloadReply_t::Ok("o"));
  net::DownloadItem_t upper = Item(server.Url("/abc")), flaky = Item(server.Url("/flaky")), bad = Item(server.Url("/bad"));
  upper.md5 = std::wstring(L"900150983CD24FB0D6963F7D28E17F72");
  flaky.md5 = std::wstring(L"900150983cd24fb0d6963f7d28e17f72");
  bad.md5 = std::wstring(L"900150983cd24fb0d6963f7d28e17f72");
  net::BinaryDownloader_t downloader({upper, bad, flaky, Item(server.Url("/other"))});
  Run(downloader);
  // The first pass goes through the whole list; /bad and /flaky then get their second request in
  // list order.
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/abc?", "/bad?", "/flaky?", "/other?", "/bad?", "/flaky?"}));
  // No failure is told in the first pass, so /other is heard of before /bad. Code 1001 comes after
  // the second mismatch, and /flaky ends with a plain success.
  EXPECT_EQ(listener.events, (std::vector<std::string>{"ok " + server.Url("/abc"), "ok " + server.Url("/other"),
                                                        "fail " + server.Url("/bad") + " 1001", "ok " + server.Url("/flaky")}));
  // Both files of each retried item stay listed.
  ASSERT_EQ(downloader.GetDownloadedFiles().size(), 6u);
  // The list holds four files of the first pass, then two of the retries: /bad is at 1 and at 4.
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(downloader.GetDownloadedFiles()[1]->GetPath())), "xyz");
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(downloader.GetDownloadedFiles()[4]->GetPath())), "xyz");
}

TEST_F(Downloads, ATargetIsReplacedByTheNewFileOrTheFailureIs1002) {
  server.Serve("/new?", DownloadReply_t::Ok("new bytes"));
  const fs::path folder = vdtest::MakeTempDir("targets");
  const fs::path kept = folder / "kept.bin";
  vdtest::WriteFileBytes(kept, "old bytes");
  const fs::path blocked = folder / "blocked";
  // The subfolder keeps blocked from being empty, so a file cannot take its place and the move has
  // to fail.
  fs::create_directories(blocked / "inside");
  net::DownloadItem_t replace = Item(server.Url("/new")), refuse = Item(server.Url("/new"));
  replace.target = kept.wstring();
  refuse.target = blocked.wstring();
  net::BinaryDownloader_t downloader({replace, refuse});
  Run(downloader);
  EXPECT_EQ(vdtest::ReadFileBytes(kept), "new bytes");
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"ok " + server.Url("/new"), "fail " + server.Url("/new") + " 1002"}));
  // A failed move does not take the file off the list: the transfer itself had worked.
  ASSERT_EQ(downloader.GetDownloadedFiles().size(), 2u);
  // The one that could not be moved stays at its temporary path.
  EXPECT_FALSE(win::FileExists(downloader.GetDownloadedFiles()[0]->GetPath()));
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(downloader.GetDownloadedFiles()[1]->GetPath())), "new bytes");
}

// Cancels when it hears of the first file.
class CancellingListener_t : public net::DownloadListener_t {
 public:
  explicit CancellingListener_t(thr::CancelRequested_t& cancel) : m_cancel(cancel) {}
  void OnDownloadSucceeded(const net::DownloadItem_t&) override { m_cancel.Signal(); }
  void OnDownloadFailed(const net::DownloadItem_t&, std::uint32_t) override { m_cancel.Signal(); }

 private:
  thr::CancelRequested_t& m_cancel;
};

TEST_F(Downloads, ACancelBetweenFilesAbortsAndOneInsideATransferTerminates) {
  server.Serve("/a?", DownloadReply_t::Ok("a"));
  server.Serve("/big?", DownloadReply_t::Padded("", 4 << 20));
  {
    thr::CancelRequestedFunctor_t cancel;
    CancellingListener_t canceller(cancel);
    net::BinaryDownloader_t downloader({Item(server.Url("/a")), Item(server.Url("/a"))});
    downloader.AddListener(&canceller);
    // The flag is raised in the notification of the first file, so the exception must come before
    // the second request; the count of 1 shows it.
    EXPECT_THROW(downloader.Download(cancel, nullptr, {}), net::DownloadAborted_t);
    EXPECT_EQ(server.Requests().size(), 1u);
  }
  // The progress cancels after the first block.
  class CancellingProgress_t : public thr::PhasedProgress_t<net::Phase_t> {
   public:
    explicit CancellingProgress_t(thr::CancelRequested_t& cancel)
        : thr::PhasedProgress_t<net::Phase_t>(0, net::Phase_t::Initializing), m_cancel(cancel) {}
    void Advance(unsigned delta) override {
      thr::PhasedProgress_t<net::Phase_t>::Advance(delta);
      m_cancel.Signal();
    }

   private:
    thr::CancelRequested_t& m_cancel;
  };
  thr::CancelRequestedFunctor_t cancel;
  CancellingProgress_t progress(cancel);
  const std::size_t before = TemporaryDownloads();
  {
    // The declared 4096 KB is exactly the 4 << 20 bytes of the body, so the size check cannot end
    // this transfer before the cancel does.
    net::BinaryDownloader_t downloader({Item(server.Url("/big"), 4096)});
    const auto start = std::chrono::steady_clock::now();
    // A cancel inside a transfer surfaces as glo::Terminate_t, not as the DownloadAborted_t of a
    // cancel between files.
    EXPECT_THROW(downloader.Download(cancel, &progress, {}), glo::Terminate_t);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_EQ(TemporaryDownloads(), before);
}

// Removes itself (and adds another) when it hears of a file.
class LeavingListener_t : public net::DownloadListener_t {
 public:
  LeavingListener_t(net::BinaryDownloader_t& downloader, net::DownloadListener_t& newcomer)
      : m_downloader(downloader), m_newcomer(newcomer) {}
  void OnDownloadSucceeded(const net::DownloadItem_t&) override { Leave(); }
  void OnDownloadFailed(const net::DownloadItem_t&, std::uint32_t) override { Leave(); }
  int heard = 0;

 private:
  // Changes the downloader's listeners in the middle of a notification round, which the downloader
  // has to survive.
  void Leave() {
    ++heard;
    m_downloader.RemoveListener(this);
    m_downloader.AddListener(&m_newcomer);
  }
  net::BinaryDownloader_t& m_downloader;
  net::DownloadListener_t& m_newcomer;
};

TEST_F(Downloads, AListenerLeavingInsideANotificationStillGetsThatOne) {
  server.Serve("/a?", DownloadReply_t::Ok("a"));
  net::BinaryDownloader_t downloader({Item(server.Url("/a")), Item(server.Url("/missing"))});
  RecordingListener_t newcomer;
  LeavingListener_t leaving(downloader, newcomer);
  downloader.AddListener(&leaving);
  // The recording listener is told too, in address order with the others.
  Run(downloader);
  EXPECT_EQ(leaving.heard, 1);
  // The newcomer joined during the round for /a, so it must not hear of that file, only of the
  // next.
  EXPECT_EQ(newcomer.events, (std::vector<std::string>{"fail " + server.Url("/missing") + " 404"}));
  EXPECT_EQ(listener.events.size(), 2u);
}

TEST_F(Downloads, FilesBeyondTheirBoundsOrOnOtherSchemesFailAsTransferErrorsAndLeaveNothing) {
  server.Serve("/big?", DownloadReply_t::Padded("", 100000));
  server.Serve("/big-unsized?", DownloadReply_t::Padded("", 100000, "", false));
  server.Serve("/slow?", DownloadReply_t::Late("late", std::chrono::seconds(20)));
  // The three served addresses break a bound: 100000 bytes against 50000, with and without an
  // announced length, and a 20 second delay against 500 milliseconds. The others have a scheme
  // that is refused, a port that refuses the connection or no URL form at all.
  const std::vector<std::string> urls = {server.Url("/big"), server.Url("/big-unsized"), server.Url("/slow"),
                                         "file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x",
                                         "http://127.0.0.1:1/refused", "not a url"};
  const std::size_t before = TemporaryDownloads();
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    listener.events.clear();
    {
      // No size is declared, so maxBytes is what stops the large bodies, not the size check with
      // its code 1004.
      net::BinaryDownloader_t downloader({Item(url)});
      downloader.maxBytes = 50000;
      downloader.maxTime = std::chrono::milliseconds(500);
      const auto start = std::chrono::steady_clock::now();
      Run(downloader);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_EQ(listener.events, (std::vector<std::string>{"fail " + url + " 1003"}));
      EXPECT_TRUE(downloader.GetSucceeded().empty());
    }
    EXPECT_EQ(TemporaryDownloads(), before);
  }
  // Only the three web addresses of the server were asked.
  EXPECT_EQ(server.Requests().size(), 3u);
}

// An offer of 2 kilobytes may come as up to 3072 bytes (the size is in
// whole kilobytes); a longer body stops there with 1004, whether or not the
// server announced its length, long before the byte bound, and leaves no
// file. A body within the size, or one of an item without a size, is
// taken.
TEST_F(Downloads, ABodyPastTheDeclaredSizeStopsThereWith1004AndLeavesNothing) {
  // The limit for 2 KB is (2 + 1) * 1024 = 3072 bytes; the first two bodies lie on it and one byte
  // past it.
  server.Serve("/fits?", DownloadReply_t::Padded("", 3072));
  server.Serve("/long?", DownloadReply_t::Padded("", 3073));
  server.Serve("/huge?", DownloadReply_t::Padded("", 64u << 20));
  server.Serve("/huge-unsized?", DownloadReply_t::Padded("", 64u << 20, "", false));
  struct Case_t {
    const char* path;
    std::uint32_t size;
    std::string outcome;  // "ok" or the failure code
  };
  // The last case sends the body that failed as 2 KB once more, now without a size, to show that
  // the declared size alone decides.
  const Case_t cases[] = {
      {"/fits", 2, "ok"},          {"/long", 2, "1004"},     {"/huge", 2, "1004"},
      {"/huge-unsized", 2, "1004"}, {"/long", 0, "ok"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " of " + std::to_string(c.size) + " KB");
    listener.events.clear();
    const std::size_t before = TemporaryDownloads();
    {
      net::BinaryDownloader_t downloader({Item(server.Url(c.path), c.size)});
      const auto start = std::chrono::steady_clock::now();
      Run(downloader);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      const std::string url = server.Url(c.path);
      EXPECT_EQ(listener.events, (std::vector<std::string>{c.outcome == "ok" ? "ok " + url : "fail " + url + " " + c.outcome}));
      EXPECT_EQ(downloader.GetSucceededFiles().size(), c.outcome == "ok" ? 1u : 0u);
    }
    EXPECT_EQ(TemporaryDownloads(), before);
  }
}

TEST_F(Downloads, HttpsFilesAreFetchedOnTheirOwnPortWithTheCertificateChecked) {
  // A second server beside the fixture's, on another port, so one downloader has to reach two
  // servers with different schemes.
  DownloadServer_t tls(DownloadServer_t::Mode_t::kTls);
  if (!tls.IsReady()) GTEST_SKIP() << "no TLS test server";
  tls.Serve("/secure.bin?", DownloadReply_t::Ok("secret"));
  server.Serve("/plain.bin?", DownloadReply_t::Ok("plain"));
  {
    net::BinaryDownloader_t downloader({Item(tls.Url("/secure.bin")), Item(server.Url("/plain.bin"))});
    downloader.extraCaFile = Wide(tls.CaFile());
    Run(downloader);
    ASSERT_EQ(downloader.GetDownloadedFiles().size(), 2u);
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(downloader.GetDownloadedFiles()[0]->GetPath())), "secret");
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(downloader.GetDownloadedFiles()[1]->GetPath())), "plain");
  }
  // Without the test's authority the certificate is refused.
  listener.events.clear();
  net::BinaryDownloader_t untrusting({Item(tls.Url("/secure.bin"))});
  Run(untrusting);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"fail " + tls.Url("/secure.bin") + " 1003"}));
  // Still the one request of the first download: the refused certificate ends the connection
  // before a request is sent.
  EXPECT_EQ(tls.Requests().size(), 1u);
}

}  // namespace
