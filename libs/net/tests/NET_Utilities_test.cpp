#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/NET_Exception.h"
#include "net/NET_OpenUrl.h"
#include "net/NET_Utilities.h"
#include "support/TestChild.h"
#include "support/TestEnv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"

namespace {

TEST(NetUtilities, CrackUrlSplitsHostFolderFileAndQuery) {
  struct Case_t {
    std::wstring url;
    bool ok;
    std::wstring host, folder, file, query;
  };
  const std::vector<Case_t> cases = {
      {L"http://h/a/b.xml?x=1", true, L"h", L"/a/", L"b.xml", L"x=1"},
      {L"http://h/", true, L"h", L"/", L"", L""},
      {L"http://h", true, L"h", L"", L"", L""},
      {L"http://h/a/b?", true, L"h", L"/a/", L"b", L""},
      {L"http://h/a/b#frag", true, L"h", L"/a/", L"b", L""},
      {L"https://user@h:8443/dir/?q=2#f", true, L"h", L"/dir/", L"", L"q=2"},
      {L"", false, L"", L"", L"", L""},
      {L"no scheme", false, L"", L"", L"", L""},
      {L"http:///path", false, L"", L"", L"", L""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.url.begin(), c.url.end()));
    std::wstring host = L"x", folder = L"x", file = L"x", query = L"x";
    EXPECT_EQ(net::CrackUrl(c.url, host, folder, file, query), c.ok);
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(query, c.query);
    std::wstring host2, folder2, file2;
    EXPECT_EQ(net::CrackUrl(c.url, host2, folder2, file2), c.ok);
    EXPECT_EQ(file2, c.file);
  }
}

TEST(NetUtilities, EncodingKeepsOnlyLettersAndDigits) {
  EXPECT_EQ(net::UrlEncode(std::string("a /\xE9")), "a%20%2f%e9");
  EXPECT_EQ(net::UrlEncode("Az09-._~+"), "Az09%2d%2e%5f%7e%2b");
  EXPECT_EQ(net::UrlEncode(std::string("\0", 1)), "%00");
}

TEST(NetUtilities, CanonicalisedTextIsPrintableAscii) {
  EXPECT_EQ(net::CanonicalizeUrl(std::string("<a b=\"1%\">\xC3\xA9\n")), "%3Ca%20b=%221%25%22%3E%C3%A9%0A");
  EXPECT_EQ(net::CanonicalizeUrl(std::string("http://h/a?x=1&y=2")), "http://h/a?x=1&y=2");
  EXPECT_EQ(net::CanonicalizeUrl(std::wstring(L"http://h/\u00e9 x")), L"http://h/%C3%A9%20x");
}

TEST(NetUtilities, HeaderTableKeepsTheFirstOfANameAndOnlyEndedLines) {
  const net::HeaderTable_t table =
      net::ParseHttpHeaders(L"HTTP/1.1 200 OK\r\nContent-Length: 12\r\ncontent-length: 13\r\n\r\n");
  EXPECT_EQ(table, (net::HeaderTable_t{{L"CONTENT-LENGTH", L" 12"}}));
  EXPECT_EQ(net::ParseHttpHeaders(L"A: 1\r\nB: 2"), (net::HeaderTable_t{{L"A", L" 1"}}));
  EXPECT_TRUE(net::ParseHttpHeaders(L"").empty());
}

TEST(NetUtilities, ShellOpenRaisesTheTargetWhenTheDesktopCannotOpenIt) {
  std::vector<std::wstring> opened;
  const auto previous = net::SetOpenUrlFunction([&](const std::wstring& url) {
    opened.push_back(url);
    return url != L"http://bad/";
  });
  net::ShellOpen(L"http://good/");
  try {
    net::ShellOpen(L"http://bad/");
    ADD_FAILURE() << "no failure";
  } catch (const net::URLOpenFailure_t& e) {
    EXPECT_EQ(e.GetUrl(), L"http://bad/");
  }
  net::SetOpenUrlFunction(previous);
  EXPECT_EQ(opened, (std::vector<std::wstring>{L"http://good/", L"http://bad/"}));
}

// A machine store of the test's own.
class MachineStore_t {
 public:
  explicit MachineStore_t(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    win::RegStore_t::Open(path.wstring(), false, m_store);
    m_root = win::RegKey_t::MakeRoot(m_store, L"HKEY_LOCAL_MACHINE", true);
  }
  void SetString(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    win::RegKey_t(m_root, key).SetStringValue(name, value);
  }
  void SetPort(const std::wstring& key, std::uint16_t port) {
    std::uint8_t bytes[win::RegTraits_t<unsigned short>::kSize];
    win::RegTraits_t<unsigned short>::Encode(port, bytes);
    win::RegKey_t(m_root, key).SetValue(L"ServerPort", win::RegTraits_t<unsigned short>::kType, bytes,
                                        win::RegTraits_t<unsigned short>::kSize);
  }
  const win::RegKey_t& Root() const { return m_root; }

 private:
  std::shared_ptr<win::RegStore_t> m_store;
  win::RegKey_t m_root;
};

TEST(NetServerSettings, CountOnlyUnderTheProgramsMachineKey) {
  const std::wstring product = win::GetAppMetaData().GetProductName();
  ASSERT_FALSE(product.empty());
  struct Case_t {
    const char* name;
    std::wstring key;
    bool counts;
  };
  const std::vector<Case_t> cases = {
      {"program key", L"Software\\Korvex\\" + product, true},
      {"another program", L"Software\\Korvex\\Other", false},
      {"another company", L"Software\\Other\\" + product, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    MachineStore_t store(vdtest::MakeTempDir("machine") / "registry.sqlite");
    store.SetString(c.key, L"WebServer", L"test.host");
    store.SetPort(c.key, 8080);
    store.SetString(c.key, L"TestUrl", L"http://test.host:8080/t");
    store.SetString(c.key, L"ErrorReportUrl", L"https://reports.test.host/post");
    const net::ServerSettings_t settings = net::ReadServerSettings(store.Root(), product);
    EXPECT_EQ(settings.errorReportUrl.IsSet(), c.counts);
    EXPECT_EQ(settings.webServer.IsSet(), c.counts);
    EXPECT_EQ(settings.serverPort.IsSet(), c.counts);
    EXPECT_EQ(settings.testUrl.IsSet(), c.counts);
    if (c.counts) {
      EXPECT_EQ(settings.webServer.Get(), L"test.host");
      EXPECT_EQ(settings.serverPort.Get(), 8080);
      EXPECT_EQ(settings.testUrl.Get(), L"http://test.host:8080/t");
      EXPECT_EQ(settings.errorReportUrl.Get(), L"https://reports.test.host/post");
    }
  }
}

// The machine store of the child names its own server; a change after the
// first use is not seen.
VD_CHILD_TEST(NetServerSettingsChild, ReadOncePerProcess) {
  const std::wstring key = L"Software\\Korvex\\" + win::GetAppMetaData().GetProductName();
  MachineStore_t store(std::filesystem::path(std::getenv("KORVEX_MACHINE_ROOT")) / "registry.sqlite");
  store.SetString(key, L"WebServer", L"first.host");
  store.SetPort(key, 8080);
  EXPECT_TRUE(net::IsServerOverrideEnabled());
  EXPECT_EQ(net::GetDefaultServerHost(), L"first.host");
  EXPECT_EQ(net::GetDefaultServerPort(), 8080);
  EXPECT_EQ(net::GetDefaultServerUrl(), L"https://www.korvex.com");
  store.SetString(key, L"WebServer", L"second.host");
  store.SetString(key, L"TestUrl", L"http://second.host/");
  EXPECT_EQ(net::GetDefaultServerHost(), L"first.host");
  EXPECT_EQ(net::GetDefaultServerUrl(), L"https://www.korvex.com");
}

VD_CHILD_TEST(NetServerSettingsChild, DefaultsWithoutTheKey) {
  EXPECT_FALSE(net::IsServerOverrideEnabled());
  EXPECT_EQ(net::GetDefaultServerHost(), L"www.korvex.com");
  EXPECT_EQ(net::GetDefaultServerPort(), 443);
  EXPECT_EQ(net::GetDefaultServerUrl(), L"https://www.korvex.com");
}

TEST(NetServerSettings, AreReadOncePerProcessAndDefaultToHttps) {
  for (const char* child : {"NetServerSettingsChild.ReadOncePerProcess", "NetServerSettingsChild.DefaultsWithoutTheKey"}) {
    SCOPED_TRACE(child);
    const std::filesystem::path root = vdtest::MakeTempDir("machine");
    vdtest::ChildEnvironment environment(child, {"KORVEX_MACHINE_ROOT=" + root.string()}, {"KORVEX_MACHINE_ROOT="});
    EXPECT_EQ(vdtest::RunChild(environment), 0);
  }
}

}  // namespace
