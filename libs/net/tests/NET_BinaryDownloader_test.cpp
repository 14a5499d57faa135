#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "net/NET_BinaryDownloader.h"
#include "net/NET_Exception.h"
#include "support/TestEnv.h"
#include "support/TestHttpServer.h"
#include "support/TestProcess.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Reply_t = vdtest::TestHttpServer_t::Reply_t;

std::wstring Wide(const std::string& text) { return glo::FromUtf8(text); }

// The files that downloads leave in the program's temporary folder.
std::size_t DownloadFiles() {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(win::ToSystemPath(win::GetAppTempFolder())))
    n += entry.path().extension() == ".download";
  return n;
}

TEST(BinaryDownloader, EachAnswerLandsInAFileOfItsOwnThatGoesWithTheDownloader) {
  vdtest::TestHttpServer_t server;
  server.Serve("/a.kmz", Reply_t::Ok("first"));
  server.Serve("/b", Reply_t::Ok(std::string("second\0bytes", 12)));
  std::vector<std::wstring> files;
  {
    net::BinaryDownloader_t downloader({{1, Wide(server.Url("/a.kmz")), {}, {}}, {2, Wide(server.Url("/b")), {}, {}}});
    downloader.Download();
    files = downloader.GetLocalFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(files[0])), "first");
    EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(files[1])), std::string("second\0bytes", 12));
    EXPECT_EQ(win::SplitPath_t(files[0]).GetDirectory(), win::GetAppTempFolder());
  }
  for (const std::wstring& file : files) EXPECT_FALSE(win::FileExists(file));
  EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/a.kmz", "/b"}));
}

TEST(BinaryDownloader, TransfersBeyondTheirBoundsFailAndLeaveNothing) {
  vdtest::TestHttpServer_t server;
  server.Serve("/big", Reply_t::Padded("", 100000));
  server.Serve("/big-unsized", Reply_t::Padded("", 100000, "", false));
  server.Serve("/slow", Reply_t::Late("late", std::chrono::seconds(20)));
  struct Case_t {
    std::string url;
  };
  const std::vector<std::string> urls = {server.Url("/missing"),  server.Url("/big"),         server.Url("/big-unsized"),
                                         server.Url("/slow"),     "file:///etc/hostname",      "ftp://127.0.0.1/x",
                                         "gopher://127.0.0.1/x", "http://127.0.0.1:1/refused"};
  const std::size_t before = DownloadFiles();
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    net::BinaryDownloader_t downloader({{0, Wide(url), {}, {}}});
    downloader.maxBytes = 50000;
    downloader.maxTime = std::chrono::milliseconds(500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(downloader.Download(), net::Exception_t);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(downloader.GetLocalFiles().empty());
  }
  EXPECT_EQ(DownloadFiles(), before);
  // Nothing but the four web addresses reached the server.
  EXPECT_EQ(server.Requests().size(), 4u);
}

TEST(BinaryDownloader, ACancelledJobStops) {
  vdtest::TestHttpServer_t server;
  server.Serve("/slow", Reply_t::Late("late", std::chrono::seconds(20)));
  net::BinaryDownloader_t downloader({{0, Wide(server.Url("/slow")), {}, {}}});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(downloader.Download([] { return true; }), net::Exception_t);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A TLS server whose certificate nobody vouches for.
class SelfSignedServer_t {
 public:
  SelfSignedServer_t() {
    const fs::path folder = vdtest::MakeTempDir("tls");
    const std::string key = (folder / "key.pem").string(), cert = (folder / "cert.pem").string();
    const vdtest::ProgramResult_t made =
        vdtest::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                            "-days", "1", "-subj", "/CN=127.0.0.1"});
    if (made.exitCode != 0) return;
    m_port = FreePort();
    const std::string port = std::to_string(m_port);
    std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept", port, "-key", key,
                                     "-cert", cert};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, "openssl", nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
  }
  ~SelfSignedServer_t() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // True once the server takes connections (within a few seconds).
  bool Ready() const {
    for (int i = 0; m_pid > 0 && i < 500; ++i) {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(m_port));
      const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      close(s);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/"; }

 private:
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
  }
  pid_t m_pid = 0;
  int m_port = 0;
};

TEST(BinaryDownloader, ACertificateNobodyVouchesForIsRefused) {
  if (!vdtest::HasProgram("openssl")) GTEST_SKIP() << "openssl is not installed";
  SelfSignedServer_t server;
  ASSERT_TRUE(server.Ready());
  net::BinaryDownloader_t downloader({{0, Wide(server.Url()), {}, {}}});
  downloader.maxTime = std::chrono::seconds(10);
  try {
    downloader.Download();
    FAIL() << "the download succeeded";
  } catch (const net::Exception_t& e) {
    EXPECT_NE(e.GetMessage().find(L"certificate"), std::wstring::npos) << e.GetMessage();
  }
}

}  // namespace
