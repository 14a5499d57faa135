/*
 * Checks the parts of the network library that need no server: the status texts, the options of a
 * session and the exception classes. The tests build their objects directly and compare what the
 * getters return, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NET_Exception.h"
#include "net/NET_InternetSession.h"

namespace {

TEST(InternetSession, StatusTextsTakeTheInformationUpToItsLength) {
  const std::wstring wideName = L"host.example";
  const std::string name = "10.0.0.1xyz";
  struct Case_t {
    std::uint32_t status;
    const void* information;
    std::uint32_t length;
    std::string text;
  };
  const std::vector<Case_t> cases = {
      {10, wideName.data(), static_cast<std::uint32_t>(4 * sizeof(wchar_t)), "Resolving Name: host\n"},
      {11, name.data(), 8, "Name Resolved: 10.0.0.1\n"},
      {20, name.data(), 8, "Connection to Server: 10.0.0.1\n"},
      {21, name.data(), 2, "Connected to Server: 10\n"},
      {30, nullptr, 0, "Sending to Request to Server\n"},
      {31, nullptr, 0, "Request Sent to Server\n"},
      {40, nullptr, 0, "Receiving Response from Server\n"},
      {41, nullptr, 0, "Received Response from Server\n"},
      {50, nullptr, 0, "Closing Connection from Server\n"},
      {51, nullptr, 0, "Connection Closed from Server\n"},
      {60, nullptr, 0, "Internet Handle Created\n"},
      {70, nullptr, 0, "Internet Handle Closing\n"},
      {99, nullptr, 0, "Unknown Internet Status Value 99"},
  };
  for (const Case_t& c : cases) EXPECT_EQ(net::GetStatusText(c.status, c.information, c.length), c.text) << c.status;
}

TEST(InternetSession, OptionsAndCredentials) {
  net::InternetSession_t session(L"agent", 0, false, std::uint32_t(1500), std::uint32_t(2));
  EXPECT_EQ(session.GetAgent(), L"agent");
  EXPECT_EQ(session.GetStallTimeoutMs(), 1500u);
  EXPECT_EQ(session.GetConnectRetries(), 2u);
  // The constructor takes no connect time-out, so this is the default even in a session with its
  // own options.
  EXPECT_EQ(session.GetConnectTimeoutMs(), 30000u);
  net::InternetSession_t defaults(L"agent", 0, false, {}, {});
  EXPECT_EQ(defaults.GetStallTimeoutMs(), 60000u);
  EXPECT_EQ(defaults.GetConnectRetries(), 0u);
  std::string user, password;
  // Until credentials are set the getter returns false, which tells the caller not to use the two
  // strings.
  EXPECT_FALSE(defaults.GetProxyCredentials(user, password));
  defaults.SetProxyCredentials(L"u", L"p\u00e9");
  EXPECT_TRUE(defaults.GetProxyCredentials(user, password));
  EXPECT_EQ(user, "u");
  // The wide text comes back as UTF-8, so the one character U+00E9 turns into the two bytes C3 A9.
  EXPECT_EQ(password, "p\xC3\xA9");
}

TEST(NetExceptions, CarryTheirUrlCodeAndTexts) {
  const net::HttpCommError_t withCode(__FILE__, __LINE__, 12002u), withUrl(__FILE__, __LINE__, L"/p"),
      both(__FILE__, __LINE__, L"/q", 404u);
  EXPECT_EQ(withCode.GetCode(), 12002u);
  EXPECT_EQ(withCode.GetUrl(), L"");
  // Whatever a constructor is not given stays neutral: code 0 or an empty URL.
  EXPECT_EQ(withUrl.GetCode(), 0u);
  EXPECT_EQ(both.GetUrl(), L"/q");
  const net::HttpCommError_t copy = both;
  EXPECT_EQ(copy.GetCode(), 404u);
  // An empty request or response drops its whole line from the message, label included.
  EXPECT_EQ(net::InvalidResponse_t(__FILE__, __LINE__, "", "r").GetMessage(), L"Response=r\n");
  EXPECT_EQ(net::InvalidResponse_t(__FILE__, __LINE__, "q", "").GetMessage(), L"Request=q\n");
  EXPECT_EQ(net::InvalidRequest_t(__FILE__, __LINE__, "q%20").GetMessage(), L"q%20");
}

}  // namespace
