#pragma once
// One HTTP request to the server of a session and the reading of its reply:
// the text file (form posts, raw data and multipart bodies, replies read line
// by line) and the binary file (a GET copied into a local file).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "net/NET_InternetSession.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace net {

// The phases of a transfer.
enum class Phase_t : std::uint32_t { Initializing = 0, Connecting = 1, Downloading = 2, Done = 3 };

// The request verbs, numbered as the program has always numbered them.
enum Verb_t : int { kVerbPost = 0, kVerbGet = 1, kVerbHead = 2, kVerbPut = 3, kVerbLink = 4, kVerbDelete = 5, kVerbUnlink = 6 };

using HeaderMap_t = std::map<std::wstring, std::wstring>;

class HttpFileIntf_t : public glo::RefCounter_t {
 public:
  ~HttpFileIntf_t() noexcept(false) override = default;
  virtual bool QueryStatusCode(std::uint32_t& status) = 0;
  // True when the request is done, false when it must be sent again.
  virtual bool CheckProxyAuthentication(int attempt) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual std::wstring GetUrl() const = 0;
};

class HttpRequest_t;

class HttpFile_t : public virtual HttpFileIntf_t {
 public:
  HttpFile_t(const ServerAddress_t& server, InternetSession_t& session);
  ~HttpFile_t() noexcept(false) override;

  bool QueryStatusCode(std::uint32_t& status) override;
  bool CheckProxyAuthentication(int attempt) override;
  bool IsOpen() const override;
  void Close() override;
  std::wstring GetUrl() const override;

 protected:
  // A new request (closing the one before), no header yet.
  HttpRequest_t& Open(bool secure, int verb, const std::wstring& objectPath);
  HttpRequest_t& Request() const;
  // "User-Agent: " + product name + " " + version text.
  void AddUserAgentHeader(HttpRequest_t& request);
  // Adds a header line (ended by CR LF) unless its name is there already.
  static void AddHeader(HttpRequest_t& request, const std::string& line);
  const ServerAddress_t& GetServer() const { return *m_server; }
  InternetSession_t& GetSession() const { return *m_session; }

 private:
  const ServerAddress_t* m_server;
  InternetSession_t* m_session;
  std::unique_ptr<HttpRequest_t> m_request;
};

class TextHttpFileIntf_t : public virtual HttpFileIntf_t {
 public:
  virtual void Post(bool secure, int verb, const std::wstring& objectPath, glo::Optional_t<std::string>* reply,
                    thr::CancelRequested_t& cancel, const std::string& body,
                    thr::PhasedProgress_t<Phase_t>* progress) = 0;
  virtual void OpenAndSend(bool secure, int verb, const std::wstring& objectPath, const std::string& body,
                           thr::CancelRequested_t& cancel) = 0;
  virtual void PostData(bool secure, const std::wstring& objectPath, int verb, const std::uint8_t* data,
                        const std::wstring& contentType, std::uint32_t length, const HeaderMap_t& extraHeaders,
                        glo::Optional_t<std::string>* replyText, HeaderMap_t& replyHeaders,
                        thr::CancelRequested_t& cancel) = 0;
  virtual void PostMultipart(bool secure, const std::wstring& objectPath, const std::vector<std::uint8_t>& partData,
                             const std::string& partName, const std::string& fileName, const std::string& contentType,
                             const std::string& transferEncoding, const HeaderMap_t& extraHeaders,
                             thr::CancelRequested_t& cancel) = 0;
  virtual void PostMany(bool secure, int verb, const std::vector<std::wstring>& objectPaths,
                        const std::vector<std::string>& bodies, std::map<std::wstring, std::string>& replies,
                        thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress) = 0;
  virtual std::string ReadLine(const char* sourceFile, unsigned line) = 0;
  virtual bool IsEndOfData() = 0;
};

class TextHttpFile_t : public virtual HttpFile_t, public virtual TextHttpFileIntf_t {
 public:
  TextHttpFile_t(const ServerAddress_t& server, InternetSession_t& session);

  void Close() override;
  void Post(bool secure, int verb, const std::wstring& objectPath, glo::Optional_t<std::string>* reply,
            thr::CancelRequested_t& cancel, const std::string& body, thr::PhasedProgress_t<Phase_t>* progress) override;
  void OpenAndSend(bool secure, int verb, const std::wstring& objectPath, const std::string& body,
                   thr::CancelRequested_t& cancel) override;
  void PostData(bool secure, const std::wstring& objectPath, int verb, const std::uint8_t* data,
                const std::wstring& contentType, std::uint32_t length, const HeaderMap_t& extraHeaders,
                glo::Optional_t<std::string>* replyText, HeaderMap_t& replyHeaders,
                thr::CancelRequested_t& cancel) override;
  void PostMultipart(bool secure, const std::wstring& objectPath, const std::vector<std::uint8_t>& partData,
                     const std::string& partName, const std::string& fileName, const std::string& contentType,
                     const std::string& transferEncoding, const HeaderMap_t& extraHeaders,
                     thr::CancelRequested_t& cancel) override;
  void PostMany(bool secure, int verb, const std::vector<std::wstring>& objectPaths,
                const std::vector<std::string>& bodies, std::map<std::wstring, std::string>& replies,
                thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress) override;
  std::string ReadLine(const char* sourceFile, unsigned line) override;
  bool IsEndOfData() override;

  // The multipart boundary: the maker's web host + "_boundary_(:?+)".
  static const std::string& GetBoundary();

 private:
  void OpenRequest(bool secure, int verb, const std::wstring& objectPath);
  void SendWithRetry(int verb, const std::uint8_t* data, std::size_t length, thr::CancelRequested_t& cancel);
  std::string ReadReplyText(thr::CancelRequested_t& cancel);
  bool Refill();

  static constexpr std::size_t kBufferSize = 1000;
  char m_buffer[kBufferSize];
  std::size_t m_position = 0;
  std::size_t m_count = 0;
};

class BinaryHttpFileIntf_t : public virtual HttpFileIntf_t {
 public:
  virtual void DownloadToFile(const std::wstring& localPath, const char* sourceFile, unsigned line,
                              thr::Progress_t* progress, thr::CancelRequested_t& cancel,
                              const glo::Optional_t<std::uint8_t>& percentStep) = 0;
  virtual void Send() = 0;
  // The same, ended by the cancel (glo::Terminate_t) while it waits.
  virtual void Send(thr::CancelRequested_t& cancel) = 0;
};

// A GET (over HTTPS when secure) whose reply is copied into a local file.
class BinaryHttpFile_t : public virtual HttpFile_t, public virtual BinaryHttpFileIntf_t {
 public:
  BinaryHttpFile_t(const ServerAddress_t& server, InternetSession_t& session, const std::wstring& objectPath,
                   bool secure = false);

  // Creates the file exclusively (an existing one is replaced) and copies the
  // reply in blocks of 1024 bytes, advancing the progress every step blocks.
  // A cancel leaves the bytes written so far and raises glo::Terminate_t.
  void DownloadToFile(const std::wstring& localPath, const char* sourceFile, unsigned line,
                      thr::Progress_t* progress, thr::CancelRequested_t& cancel,
                      const glo::Optional_t<std::uint8_t>& percentStep) override;
  // Sends the request (with proxy credentials as asked), without resends.
  void Send() override;
  void Send(thr::CancelRequested_t& cancel) override;

  thr::CancelRequestedFunctor_t& GetSendCancel() { return m_sendCancel; }

 private:
  thr::CancelRequestedFunctor_t m_sendCancel;
};

// The status of a GET of the URL (http or https only); transport failures
// raise InternetException_t.
std::uint32_t GetUrlStatus(InternetSession_t& session, const std::wstring& url);

// The progress step of a download, in blocks of 1024 bytes: 1, or the
// percent (at most 100) of the total, rounded.
std::uint32_t GetDownloadStep(const glo::Optional_t<std::uint8_t>& percentStep, const thr::Progress_t* progress);

}  // namespace net
