// The route planner's handheld: the proxy finder and the proxy reading the
// planner's status file afresh at every call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "win/WIN_Folders.h"

namespace {

// Leaves the DisplayName element out altogether when displayName is empty, so a proxy has only the
// description to name itself by. The texts go in unescaped, so they must hold no XML markup
// characters.
std::string Status(const std::string& description, const std::string& displayName, unsigned unitId) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<PdaStatus xmlns=\"http://www.korvex.com/xmlschemas/PdaStatus/v1\">"
         "<ProtocolCapabilities><Application Id=\"10\"/></ProtocolCapabilities>"
         "<ProductData><ProductId>7</ProductId><SoftwareVersion>100</SoftwareVersion>"
         "<ProductDescription>" + description + "</ProductDescription></ProductData>"
         "<UnitId>" + std::to_string(unitId) + "</UnitId>" +
         (displayName.empty() ? std::string() : "<DisplayName>" + displayName + "</DisplayName>") + "</PdaStatus>";
}

// The planner's file in the temporary folder while the test runs.
struct InfoFile_t {
  // Works out the path but creates no file, which the finder test relies on for its empty first
  // search. The destructor copes with a file already gone, since remove then returns false instead
  // of throwing.
  InfoFile_t() : path(glo::ToUtf8(win::GetTempFolder() + kdx::TavrinProxyDeviceFinder_t::kInfoFile)) {}
  ~InfoFile_t() { std::filesystem::remove(path); }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the next proxy call reads it.
  void Write(const std::string& text) const { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
  std::string path;
};

TEST(DeviceProxy, NameFromDisplayNameElseTheDescriptionBeforeSoftware) {
  InfoFile_t info;
  struct Case_t {
    std::string description, displayName;
    std::wstring name;
  };
  // The description is cut before the first " Software" with a capital S: "Aera Software 2
  // Software 3" gives "Aera", while "iZel software 3" stays whole.
  const Case_t cases[] = {
      {"iZel Software Version 3", "Trip Unit", L"Trip Unit"},
      {"iZel Software Version 3", "", L"iZel"},
      {"Aera Software 2 Software 3", "", L"Aera"},
      {"iZel software 3", "", L"iZel software 3"},
      {"iZel", "", L"iZel"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.description + "/" + c.displayName);
    info.Write(Status(c.description, c.displayName, 42));
    kdx::DeviceProxy_t proxy(glo::FromUtf8(info.path));
    EXPECT_EQ(proxy.GetName(), c.name);
    EXPECT_EQ(proxy.GetUnitId(), 42u);
  }
}

TEST(DeviceProxy, TheFinderListsTheFileAndEveryCallReadsItAgain) {
  InfoFile_t info;
  kdxtest::RecordingMessageBox_t box;
  {
    kdx::DeviceList_t devices;
    kdx::TavrinProxyDeviceFinder_t().Find(devices, box);
    EXPECT_TRUE(devices.empty());
  }
  info.Write(Status("iZel Software", "Trip Unit", 1));
  kdx::DeviceList_t devices;
  kdx::TavrinProxyDeviceFinder_t().Find(devices, box);
  ASSERT_EQ(devices.size(), 1u);
  // The list holds plain pointers, so the test takes the device over here to have it deleted.
  std::unique_ptr<kdx::Device_t> proxy(devices[0]);
  EXPECT_EQ(proxy->GetName(), L"Trip Unit");
  EXPECT_EQ(proxy->GetSupportedTransfers(), (kdx::TransferKinds_t{9}));
  EXPECT_EQ(proxy->GetUnitId(), 1u);

  info.Write(Status("Other Software", "", 2));
  EXPECT_EQ(proxy->GetName(), L"Other");
  EXPECT_EQ(proxy->GetUnitId(), 2u);
  EXPECT_EQ(proxy->GetSupportedTransfers(), (kdx::TransferKinds_t{9}));

  // Two proxies keep names of their own.
  kdx::DeviceProxy_t second(glo::FromUtf8(info.path));
  // A reference into the first proxy, not a copy. It must still read "Other" after the second
  // proxy has read "Third", which a name buffer shared between proxies would break.
  const std::wstring& first = proxy->GetName();
  info.Write(Status("Third Software", "", 3));
  EXPECT_EQ(second.GetName(), L"Third");
  EXPECT_EQ(first, L"Other");
}

TEST(DeviceProxy, ABrokenFileIsACommunicationsErrorWithTheXmlText) {
  InfoFile_t info;
  info.Write(Status("iZel", "", 1));
  kdx::DeviceProxy_t proxy(glo::FromUtf8(info.path));
  // The second text is cut after 60 characters, inside the quoted xmlns value, so the "<UnitId>x"
  // that follows lands in an unclosed attribute.
  for (const std::string& broken : {std::string("<PdaStatus"), Status("iZel", "", 1).substr(0, 60) + "<UnitId>x"}) {
    info.Write(broken);
    for (int call = 0; call < 2; ++call) {
      try {
        // The casts to void give both branches one type, as the two getters return different ones.
        call == 0 ? (void)proxy.GetName() : (void)proxy.GetUnitId();
        ADD_FAILURE() << "read a broken file";
      } catch (const glo::CommunicationsError_t& e) {
        EXPECT_FALSE(e.GetMessage().empty());
      }
    }
  }
  std::filesystem::remove(info.path);
  // A missing file already fails in the constructor, and as a failed check rather than a
  // communications error.
  EXPECT_THROW(kdx::DeviceProxy_t(glo::FromUtf8(info.path)), glo::Assert_t);
}

}  // namespace
