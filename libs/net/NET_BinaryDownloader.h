#pragma once
// Fetching files over HTTP and HTTPS into the program's temporary folder
// (which is private to the user). What a server answers is outside input: only http and https are
// spoken (also after a redirection), certificates are checked, and every
// transfer is bounded in size and time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"

namespace net {

struct DownloadRequest_t {
  std::uint32_t number = 0;
  std::wstring url;
  glo::Optional_t<std::wstring> text1;
  glo::Optional_t<std::wstring> text2;
};

// True when the job is to stop.
using CancelFunction_t = std::function<bool()>;

class BinaryDownloader_t {
 public:
  explicit BinaryDownloader_t(std::vector<DownloadRequest_t> requests);
  // Removes the files it produced.
  ~BinaryDownloader_t();
  BinaryDownloader_t(const BinaryDownloader_t&) = delete;
  BinaryDownloader_t& operator=(const BinaryDownloader_t&) = delete;

  // Fetches every request in order, each into a new file of the program's
  // temporary folder. A failure (net::Exception_t) removes that request's
  // file; the files of earlier requests stay listed.
  void Download(const CancelFunction_t& cancel = {});
  // The files produced, in request order; they live as long as the
  // downloader.
  const std::vector<std::wstring>& GetLocalFiles() const { return m_files; }

  // The bounds of each transfer: the bytes of the answer's body and the
  // time from the start to the last byte.
  std::uint64_t maxBytes = std::uint64_t(64) << 20;
  std::chrono::milliseconds maxTime = std::chrono::seconds(60);

 private:
  void Fetch(const DownloadRequest_t& request, const CancelFunction_t& cancel);

  std::vector<DownloadRequest_t> m_requests;
  std::vector<std::wstring> m_files;
};

}  // namespace net
