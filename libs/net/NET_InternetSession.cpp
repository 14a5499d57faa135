/*
 * Settles a session's time-outs and retries when it is built, keeps its proxy credentials, and
 * turns status numbers into debug log text. The prompt that asks for credentials belongs to the
 * whole process and has its own lock, while each session guards its credentials with m_lock.
 * Asking stores nothing: the answer reaches later requests only once it is passed to
 * SetProxyCredentials.
 */
#include "net/NET_InternetSession.h"

#include <utility>

#include "glo/GLO_StringConv.h"
#include "net/NET_Utilities.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Locale.h"

namespace net {

namespace {

std::mutex& PromptLock() {
  static std::mutex lock;
  return lock;
}

// Built on first use; the callers hold PromptLock while they touch it.
ProxyCredentialsPrompt_t& Prompt() {
  static ProxyCredentialsPrompt_t prompt;
  return prompt;
}

constexpr std::uint32_t kDefaultConnectSeconds = 30;
constexpr std::uint32_t kDefaultStallSeconds = 60;

}  // namespace

ProxyCredentialsPrompt_t SetProxyCredentialsPrompt(ProxyCredentialsPrompt_t prompt) {
  std::lock_guard<std::mutex> guard(PromptLock());
  return std::exchange(Prompt(), std::move(prompt));
}

bool AskProxyCredentials(const std::wstring& url, std::wstring& user, std::wstring& password) {
  ProxyCredentialsPrompt_t prompt;
  {
    // Only the copy is made under the lock. The prompt may wait long for the user, or replace
    // itself through SetProxyCredentialsPrompt, which would deadlock if the lock were still held.
    std::lock_guard<std::mutex> guard(PromptLock());
    prompt = Prompt();
  }
  return prompt && prompt(url, user, password);
}

InternetSession_t::InternetSession_t(const std::wstring& agent, std::uint32_t, bool statusCallback,
                                     const glo::Optional_t<std::uint32_t>& receiveTimeout,
                                     const glo::Optional_t<std::uint32_t>& connectRetries)
    : m_agent(agent), m_statusCallback(statusCallback) {
  const ServerSettings_t& settings = GetServerSettings();
  // Turns a setting in seconds into milliseconds. Absent or 0 takes the fallback, and anything
  // above an hour is cut to an hour, which also keeps the product within 32 bits: 45 gives 45000,
  // 5000 gives 3600000.
  const auto seconds = [](const glo::Optional_t<std::uint32_t>& value, std::uint32_t fallback) {
    const std::uint32_t s = value.IsSet() && value.Get() > 0 ? value.Get() : fallback;
    return s > 3600 ? 3600000u : s * 1000u;
  };
  m_connectTimeoutMs = seconds(settings.connectTimeout, kDefaultConnectSeconds);
  // The argument is already in milliseconds and is taken uncapped; the machine setting is in
  // seconds and goes through the conversion.
  m_stallTimeoutMs = receiveTimeout.IsSet() && receiveTimeout.Get() > 0 ? receiveTimeout.Get()
                                                                         : seconds(settings.stallTimeout, kDefaultStallSeconds);
  // At most 10 retries; absent means none.
  m_connectRetries = connectRetries.IsSet() ? std::min<std::uint32_t>(connectRetries.Get(), 10) : 0;
  if (settings.extraCaFile.IsSet()) m_extraCaFile = settings.extraCaFile.Get();
}

void InternetSession_t::SetProxyCredentials(const std::wstring& user, const std::wstring& password) {
  // Flag, user and password change together, so a reader never pairs a new user with an old
  // password.
  std::lock_guard<std::mutex> guard(m_lock);
  m_hasCredentials = true;
  m_proxyUser = glo::ToUtf8(user);
  m_proxyPassword = glo::ToUtf8(password);
}

bool InternetSession_t::GetProxyCredentials(std::string& user, std::string& password) const {
  std::lock_guard<std::mutex> guard(m_lock);
  // Both strings are overwritten even when the result is false; they are then empty.
  user = m_proxyUser;
  password = m_proxyPassword;
  return m_hasCredentials;
}

std::string GetStatusText(std::uint32_t status, const void* information, std::uint32_t length) {
  const auto narrow = [&] {
    return information != nullptr ? std::string(static_cast<const char*>(information), length) : std::string();
  };
  switch (status) {
    case 10: {
      std::wstring wide;
      // The length counts bytes, so it is divided to get characters: 40 bytes are 10 characters of
      // 4 bytes. The text is then cut at its first zero, or kept whole if there is none.
      if (information != nullptr) wide.assign(static_cast<const wchar_t*>(information), length / sizeof(wchar_t));
      const std::size_t zero = wide.find(L'\0');
      return "Resolving Name: " + glo::ToNarrowString(wide.substr(0, zero), win::GetAnsiCodePage()) + "\n";
    }
    case 11: return "Name Resolved: " + narrow().substr(0, narrow().find('\0')) + "\n";
    case 20: return "Connection to Server: " + narrow().substr(0, narrow().find('\0')) + "\n";
    case 21: return "Connected to Server: " + narrow().substr(0, narrow().find('\0')) + "\n";
    case 30: return "Sending to Request to Server\n";
    case 31: return "Request Sent to Server\n";
    case 40: return "Receiving Response from Server\n";
    case 41: return "Received Response from Server\n";
    case 50: return "Closing Connection from Server\n";
    case 51: return "Connection Closed from Server\n";
    case 60: return "Internet Handle Created\n";
    case 70: return "Internet Handle Closing\n";
    default: return "Unknown Internet Status Value " + std::to_string(status);
  }
}

void InternetSession_t::OnStatusCallback(std::uintptr_t, std::uint32_t status, const void* information,
                                         std::uint32_t length) {
  win::GetDebugServer() << "\nInternet Status Callback: " << GetStatusText(status, information, length);
}

}  // namespace net
