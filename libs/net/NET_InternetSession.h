#pragma once
// The program's internet session (agent text, time-outs, the certificate
// authorities trusted beside the system's, the proxy and its credentials)
// and the address of one web server.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "glo/GLO_Optional.h"

namespace net {

struct ServerAddress_t {
  std::wstring host;
  std::uint16_t port = 0;
};

// Asked when a proxy wants credentials for the URL; true with user and
// password filled in, false when the user declines.
using ProxyCredentialsPrompt_t = std::function<bool(const std::wstring& url, std::wstring& user, std::wstring& password)>;
// Replaces the prompt (an empty function: none, every request for
// credentials is declined); the previous one is returned.
ProxyCredentialsPrompt_t SetProxyCredentialsPrompt(ProxyCredentialsPrompt_t prompt);
// Runs the prompt in force.
bool AskProxyCredentials(const std::wstring& url, std::wstring& user, std::wstring& password);

class InternetSession_t {
 public:
  // Access type 0 takes the proxy of the environment (http_proxy and
  // friends); the receive time-out (milliseconds) bounds how long a transfer
  // may stand still, the connect retries how often a refused connection is
  // tried again. Absent options take the machine settings or their defaults.
  InternetSession_t(const std::wstring& agent, std::uint32_t accessType, bool statusCallback,
                    const glo::Optional_t<std::uint32_t>& receiveTimeout,
                    const glo::Optional_t<std::uint32_t>& connectRetries);
  virtual ~InternetSession_t() = default;
  InternetSession_t(const InternetSession_t&) = delete;
  InternetSession_t& operator=(const InternetSession_t&) = delete;

  // Writes the status to the debug log, the information text taken up to
  // its length.
  virtual void OnStatusCallback(std::uintptr_t context, std::uint32_t status, const void* information,
                                std::uint32_t length);
  bool IsStatusCallbackOn() const { return m_statusCallback; }

  const std::wstring& GetAgent() const { return m_agent; }
  std::uint32_t GetConnectTimeoutMs() const { return m_connectTimeoutMs; }
  std::uint32_t GetStallTimeoutMs() const { return m_stallTimeoutMs; }
  std::uint32_t GetConnectRetries() const { return m_connectRetries; }
  void SetConnectTimeoutMs(std::uint32_t ms) { m_connectTimeoutMs = ms; }
  void SetStallTimeoutMs(std::uint32_t ms) { m_stallTimeoutMs = ms; }
  // Bounds of every transfer of the session: the whole time of one request
  // and the bytes of a streamed reply body; 0 leaves either unbounded.
  std::uint32_t GetTransferTimeLimitMs() const { return m_transferTimeLimitMs; }
  void SetTransferTimeLimitMs(std::uint32_t ms) { m_transferTimeLimitMs = ms; }
  std::uint64_t GetMaxStreamBytes() const { return m_maxStreamBytes; }
  void SetMaxStreamBytes(std::uint64_t bytes) { m_maxStreamBytes = bytes; }

  // A PEM file of authorities trusted beside the system's (the machine
  // setting "ExtraCAFile" by default).
  const std::wstring& GetExtraCaFile() const { return m_extraCaFile; }
  void SetExtraCaFile(const std::wstring& file) { m_extraCaFile = file; }
  // A proxy URL of our own; empty: the environment's.
  const std::string& GetProxy() const { return m_proxy; }
  void SetProxy(const std::string& proxy) { m_proxy = proxy; }

  // The credentials the prompt gave, kept for the session's later requests.
  void SetProxyCredentials(const std::wstring& user, const std::wstring& password);
  bool GetProxyCredentials(std::string& user, std::string& password) const;

 private:
  std::wstring m_agent;
  bool m_statusCallback;
  std::uint32_t m_connectTimeoutMs;
  std::uint32_t m_stallTimeoutMs;
  std::uint32_t m_connectRetries;
  std::uint32_t m_transferTimeLimitMs = 0;
  std::uint64_t m_maxStreamBytes = 0;
  std::wstring m_extraCaFile;
  std::string m_proxy;
  mutable std::mutex m_lock;
  bool m_hasCredentials = false;
  std::string m_proxyUser, m_proxyPassword;
};

// The text OnStatusCallback writes for a status (without the prefix).
std::string GetStatusText(std::uint32_t status, const void* information, std::uint32_t length);

}  // namespace net
