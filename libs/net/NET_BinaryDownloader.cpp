#include "net/NET_BinaryDownloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <cstdio>
#include <mutex>
#include <random>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace net {

namespace {

void InitializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer writes and what it may still write.
struct Transfer_t {
  int fd = -1;
  std::uint64_t written = 0;
  std::uint64_t maxBytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  const CancelFunction_t* cancel = nullptr;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto& transfer = *static_cast<Transfer_t*>(context);
  const std::size_t bytes = size * count;
  if (transfer.written + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0;
  }
  for (std::size_t done = 0; done < bytes;) {
    const ssize_t n = write(transfer.fd, data + done, bytes - done);
    if (n <= 0) {
      transfer.writeFailed = true;
      return 0;
    }
    done += static_cast<std::size_t>(n);
  }
  transfer.written += bytes;
  return bytes;
}

int PollCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer_t*>(context);
  return transfer.cancel != nullptr && *transfer.cancel && (*transfer.cancel)() ? 1 : 0;
}

// A file of ours, made exclusively, removed unless kept.
class DownloadFile_t {
 public:
  DownloadFile_t() {
    const std::wstring folder = win::GetAppTempFolder();
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (unsigned attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "dl%016llx.download", static_cast<unsigned long long>(random()));
      m_path = folder + glo::FromUtf8(name);
      m_fd = open(win::ToSystemPath(m_path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (m_fd < 0) throw Exception_t(__FILE__, __LINE__, L"No file for the download in " + folder);
  }
  ~DownloadFile_t() {
    if (m_fd >= 0) close(m_fd);
    if (!m_kept) win::DeleteFile(m_path);
  }
  DownloadFile_t(const DownloadFile_t&) = delete;
  DownloadFile_t& operator=(const DownloadFile_t&) = delete;
  int GetFd() const { return m_fd; }
  const std::wstring& GetPath() const { return m_path; }
  std::wstring Keep() {
    m_kept = true;
    return m_path;
  }

 private:
  int m_fd = -1;
  std::wstring m_path;
  bool m_kept = false;
};

class Easy_t {
 public:
  Easy_t() : m_curl(curl_easy_init()) {
    if (m_curl == nullptr) throw Exception_t(__FILE__, __LINE__, L"The HTTP client cannot start.");
  }
  ~Easy_t() { curl_easy_cleanup(m_curl); }
  Easy_t(const Easy_t&) = delete;
  Easy_t& operator=(const Easy_t&) = delete;
  CURL* Get() const { return m_curl; }

 private:
  CURL* m_curl;
};

}  // namespace

BinaryDownloader_t::BinaryDownloader_t(std::vector<DownloadRequest_t> requests) : m_requests(std::move(requests)) {}

BinaryDownloader_t::~BinaryDownloader_t() {
  for (const std::wstring& file : m_files) win::DeleteFile(file);
}

void BinaryDownloader_t::Download(const CancelFunction_t& cancel) {
  for (const DownloadRequest_t& request : m_requests) Fetch(request, cancel);
}

void BinaryDownloader_t::Fetch(const DownloadRequest_t& request, const CancelFunction_t& cancel) {
  InitializeCurlOnce();
  DownloadFile_t file;
  Transfer_t transfer;
  transfer.fd = file.GetFd();
  transfer.maxBytes = maxBytes;
  transfer.cancel = &cancel;
  const std::string url = glo::ToUtf8(request.url);
  const Easy_t easy;
  CURL* curl = easy.Get();
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(maxTime.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(maxTime.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &PollCancel);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    std::wstring reason = glo::FromUtf8(error[0] != '\0' ? error : curl_easy_strerror(result));
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) reason = L"The answer is larger than allowed.";
    if (transfer.writeFailed) reason = L"The download could not be written.";
    throw Exception_t(__FILE__, __LINE__, request.url + L": " + reason);
  }
  m_files.push_back(file.Keep());
}

}  // namespace net
