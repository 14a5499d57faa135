// The wizard's transitions without a display: what each page's Next leads
// to for what the server, the offline package, the download and the unit
// answer, the sheet's rules over the run data, and Back.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PWY_WizardData.h"
#include "PWY_WizardTransitions.h"
#include "net/NET_Exception.h"
#include "upd/UPD_Update.h"

namespace {

using app::Jump_t;
using app::PageId_t;

// Calls the wizard's transition functions with plain data and a scripted engine and compares the
// page they return. FakeServices_t answers or throws as the test has set it, the transition reads
// and updates WizardData_t, and the result is a Jump_t holding a page and a code. Data and
// services keep their state through a test, so later steps build on earlier ones unless the test
// resets them. This part number ties the described unit to the offers meant for it.
constexpr const char* kUnitPart = "006-B0150-00";

// Major and minor are separate, so File(14, 2, 40) offers region 14 at version 2.40. Location,
// size and description are the same for every file, as these tests vary the region and version.
upd::UnitUpdateFile_t File(std::uint8_t region, std::uint16_t major, std::uint16_t minor) {
  upd::UnitUpdateFile_t file;
  file.region.id = region;
  file.region.major = major;
  file.region.minor = minor;
  file.location = "/updates/file.rgn";
  file.size = 450;
  file.description = "System software";
  return file;
}

// Offers made without a licence argument share one location and so count as one licence. Tests
// that need distinct licences pass their own.
upd::UnitFirmwareUpdate_t Offer(const std::string& partNumber, std::vector<upd::UnitUpdateFile_t> files,
                                const std::string& licence = "/licences/a.txt") {
  upd::UnitFirmwareUpdate_t offer;
  offer.partNumber = partNumber;
  offer.licenseLocation = licence;
  offer.updateFiles = std::move(files);
  return offer;
}

// The engine as the test sets it: each call answers what the member says
// or runs its failure.
class FakeServices_t : public app::WizardServices_t {
 public:
  bool offline = false;
  bool candidates = false;
  bool connected = true;
  // When set, this runs before connected is read, so a test can make the connection check throw
  // instead of answering no. An empty function means no failure.
  std::function<void()> connectionFailure;
  bool packageExists = true;
  std::function<void()> failure;  // thrown by the request or the package
  std::vector<upd::UnitFirmwareUpdate_t> offers;
  bool licenceLoads = true;
  std::vector<std::string> licencesAsked;
  std::function<std::string()> download = [] { return std::string("/tmp/Update.RGN"); };
  // Left empty, this means that the offline folder does not hold the file.
  std::optional<std::string> offlineFile;
  std::vector<std::string> collected;
  bool newerUpdater = false;
  bool accepts = false;
  int installs = 0;
  // Counts both server requests and offline package reads, so zero proves that neither source was
  // used.
  int requests = 0;
  std::vector<app::UnitSoftwarePart_t> parts;

  bool IsOffline() override { return offline; }
  bool HasCandidates() override { return candidates; }
  bool TestConnection() override {
    if (connectionFailure) connectionFailure();
    return connected;
  }
  bool PackageExists() override { return packageExists; }
  // The product list is ignored: the offers are what the test has set, whether or not they fit the
  // unit.
  std::vector<upd::UnitFirmwareUpdate_t> ReadOfflinePackage(const std::vector<upd::UnitProduct_t>&) override {
    ++requests;
    if (failure) failure();
    return offers;
  }
  std::vector<upd::UnitFirmwareUpdate_t> RequestUpdates(const std::vector<upd::UnitProduct_t>&) override {
    ++requests;
    if (failure) failure();
    return offers;
  }
  bool FetchLicense(const std::string& location) override {
    licencesAsked.push_back(location);
    return licenceLoads;
  }
  // Both kinds of licence request end up in the same list, so its order is the order of loading
  // over both pages.
  bool FetchMultipleLicense(const std::string& location) override { return FetchLicense(location); }
  std::string DownloadMainUpdate(const upd::UnitUpdateFile_t&) override { return download(); }
  std::optional<std::string> FindOfflineFile(const std::string&) override { return offlineFile; }
  void CollectUpdateFiles(const std::string& path) override { collected.push_back(path); }
  bool IsNewerUpdaterAvailable() override { return newerUpdater; }
  void InstallUpdater() override {
    // Counted before the refusal is thrown, so a declined installation shows up as one attempt.
    ++installs;
    if (!accepts) throw upd::UserDeclinedUpdateException_t(__FILE__, __LINE__);
  }
  std::vector<app::UnitSoftwarePart_t> ReadUnitSoftwareParts() override { return parts; }
};

class WizardTransitions : public testing::Test {
 protected:
  // The unit selection page's description of a unit at version 2.30.
  std::function<void()> Describe(std::int16_t version = 230) {
    return [this, version] {
      upd::UnitProduct_t product;
      product.name = "Foo";
      product.transferType = "Serial";
      product.partNumber = kUnitPart;
      // The version is one whole number here: 230 stands for 2.30.
      product.regions.push_back(app::MakeSystemRegion(version));
      m_data.unitProducts = {product};
      m_data.unitPartNumber.Set(kUnitPart);
      m_data.hasUnit = true;
    };
  }
  Jump_t Select() { return app::AfterUnitSelection(m_data, m_services, Describe()); }

  app::WizardData_t m_data;
  FakeServices_t m_services;
};

// Error and To build the expected jumps. A plain page change carries code 0, so a stray code makes
// the comparison fail even when the page is right.
Jump_t Error(int code) { return {PageId_t::kError, code}; }
Jump_t To(PageId_t page) { return {page, 0}; }

TEST_F(WizardTransitions, UnitSelectionWithCandidatesGoesToTheTransferWithoutAskingTheServer) {
  m_services.candidates = true;
  // Without a connection, online selection would end in error 3. Files already at hand are
  // considered first, so the missing connection has no effect.
  m_services.connected = false;
  EXPECT_EQ(Select(), To(PageId_t::kStatusAndFinish));
  m_services.offline = true;
  EXPECT_EQ(Select(), To(PageId_t::kStatusAndFinish));
  EXPECT_EQ(m_services.requests, 0);
}

TEST_F(WizardTransitions, UnitSelectionMapsEachAnswerToItsPage) {
  struct Case_t {
    const char* what;
    std::function<void(FakeServices_t&)> set;
    Jump_t expected;
  };
  // The unit is described at 2.30, so this offer of 2.40 is the newer one. The offline cases reuse
  // it to show that they reach the version comparison.
  const auto newer = [](FakeServices_t& s) { s.offers = {Offer(kUnitPart, {File(14, 2, 40)})}; };
  // An offer counts when it has the unit's own part number and a file for region 14, otherwise the
  // result is error 1. Versions compare by major first: 1.99 is older than 2.30 although 99
  // exceeds 30. Against 2.30, an offer of 2.29 gives error 7, 2.30 leads to reinstalling and 2.40
  // to the updates page.
  const std::vector<Case_t> cases = {
      {"not connected, online", [](FakeServices_t& s) { s.connected = false; }, Error(3)},
      {"no route to the server, online",
       [](FakeServices_t& s) {
         s.connectionFailure = [] { throw net::InternetException_t(__FILE__, __LINE__, net::kErrorCannotConnect); };
       },
       Error(3)},
      {"an untrusted certificate, offline, goes on",
       [&](FakeServices_t& s) {
         // Offline the offers come from the package, so a failed connection check does not end the
         // selection.
         s.offline = true;
         s.connectionFailure = [] {
           throw net::InternetException_t(__FILE__, __LINE__, net::kErrorInvalidCertificateAuthority);
         };
         newer(s);
       },
       To(PageId_t::kUpdates)},
      {"offline without the package",
       [](FakeServices_t& s) { s.offline = true; s.connected = false; s.packageExists = false; }, Error(10)},
      {"offline, the package unreadable",
       [](FakeServices_t& s) {
         // The same exception gives error 2 when it comes from the server and error 11 when it
         // comes from the package.
         s.offline = true;
         s.failure = [] { throw upd::InvalidResponse_t(__FILE__, __LINE__, {}, {}, {}); };
       },
       Error(11)},
      {"offline and not connected goes on", [&](FakeServices_t& s) { s.offline = true; s.connected = false; newer(s); },
       To(PageId_t::kUpdates)},
      {"no main update", [](FakeServices_t& s) { s.offers = {Offer("006-B0999-00", {File(14, 3, 0)})}; }, Error(1)},
      {"an offer of another region only", [](FakeServices_t& s) { s.offers = {Offer(kUnitPart, {File(5, 3, 0)})}; },
       Error(1)},
      {"older", [](FakeServices_t& s) { s.offers = {Offer(kUnitPart, {File(14, 2, 29)})}; }, Error(7)},
      {"older major", [](FakeServices_t& s) { s.offers = {Offer(kUnitPart, {File(14, 1, 99)})}; }, Error(7)},
      {"equal", [](FakeServices_t& s) { s.offers = {Offer(kUnitPart, {File(14, 2, 30)})}; }, To(PageId_t::kReInstall)},
      {"newer", newer, To(PageId_t::kUpdates)},
      {"HTTP failure",
       [](FakeServices_t& s) { s.failure = [] { throw net::HttpCommError_t(__FILE__, __LINE__, 404u); }; }, Error(3)},
      {"invalid reply",
       [](FakeServices_t& s) { s.failure = [] { throw upd::InvalidResponse_t(__FILE__, __LINE__, {}, {}, {}); }; },
       Error(2)},
      {"update failure", [](FakeServices_t& s) { s.failure = [] { throw upd::UpdateFailure_t(__FILE__, __LINE__, 5); }; },
       Error(6)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Both objects are reset so that neither the offers nor the failures of one case reach the
    // next.
    m_data = {};
    m_services = {};
    c.set(m_services);
    EXPECT_EQ(Select(), c.expected);
  }
}

TEST_F(WizardTransitions, ALinkFailureWhileDescribingTheUnitIsError5AndARefusedRequestPassesOn) {
  // The failure comes from the description callback itself, before any offer is asked for.
  EXPECT_EQ(app::AfterUnitSelection(m_data, m_services,
                                    [] { throw glo::CommunicationsError_t(__FILE__, __LINE__); }),
            Error(5));
  // This exception has no page of its own. It leaves the transition and is for the caller to
  // handle.
  m_services.failure = [] { throw upd::InvalidRequest_t(__FILE__, __LINE__, "<Requests/>"); };
  EXPECT_THROW(Select(), upd::InvalidRequest_t);
  // Without the reset the request failure above would still be set, and the step could not show
  // that the connection check is the source.
  m_services = {};
  m_services.connectionFailure = [] { throw net::NoIe4Support_t(__FILE__, __LINE__); };
  EXPECT_THROW(Select(), net::NoIe4Support_t);
}

TEST_F(WizardTransitions, EveryNextRebuildsTheOffersFromScratch) {
  m_services.offers = {Offer(kUnitPart, {File(14, 2, 40)})};
  EXPECT_EQ(Select(), To(PageId_t::kUpdates));
  // SetUpdates on its own keeps an earlier main update when no offer matches. The selection has to
  // drop the old one first, or the 2.40 offer of the previous call would still lead to the updates
  // page.
  m_services.offers = {};
  EXPECT_EQ(Select(), Error(1));
  EXPECT_FALSE(m_data.mainUpdate.has_value());
}

TEST(WizardHistory, AJumpedToPageGoesBackToThePageThatJumpedAndOneInOrderGoesBackInOrder) {
  app::PageHistory_t history;
  // With no jump recorded, Back goes to the preceding page in the fixed order. The welcome page
  // has none before it and returns itself.
  EXPECT_EQ(history.Back(PageId_t::kUpdates), PageId_t::kSysChangeHistory);
  EXPECT_EQ(history.Back(PageId_t::kWelcome), PageId_t::kWelcome);
  // The target comes first and the page left behind second.
  history.GoTo(PageId_t::kUpdates, PageId_t::kUnitSelection);
  history.GoTo(PageId_t::kError, PageId_t::kLicense);
  EXPECT_EQ(history.Back(PageId_t::kUpdates), PageId_t::kUnitSelection);
  EXPECT_EQ(history.Back(PageId_t::kError), PageId_t::kLicense);
  // A second jump to the same page replaces the remembered source, so Back leads to the latest
  // one.
  history.GoTo(PageId_t::kError, PageId_t::kUnitSelection);
  EXPECT_EQ(history.Back(PageId_t::kError), PageId_t::kUnitSelection);
  // Jumping away from the licence page recorded nothing for that page itself, so it still goes
  // back in order.
  EXPECT_EQ(history.Back(PageId_t::kLicense), PageId_t::kNotes);
}

TEST_F(WizardTransitions, TheWelcomePageChecksTheUpdaterOnlyOnlineAndClosesOnlyWhenTheInstallerStarted) {
  m_services.connected = false;
  // A newer updater is set but the connection is missing, so the zero installs below show that the
  // connection decides first.
  m_services.newerUpdater = true;
  app::WelcomeResult_t result = app::AfterWelcome(m_data, m_services);
  EXPECT_EQ(result.jump, To(PageId_t::kUnitSelection));
  EXPECT_FALSE(result.closeWizard);
  EXPECT_EQ(m_services.installs, 0);
  EXPECT_FALSE(m_data.selfUpdate);

  m_services.connected = true;
  result = app::AfterWelcome(m_data, m_services);
  EXPECT_EQ(result.jump, To(PageId_t::kUnitSelection));
  EXPECT_FALSE(result.closeWizard);
  // The installer was tried and the user declined. The exception is absorbed and the wizard goes
  // on, yet selfUpdate stays set.
  EXPECT_EQ(m_services.installs, 1);
  EXPECT_TRUE(m_data.selfUpdate);

  m_services.accepts = true;
  result = app::AfterWelcome(m_data, m_services);
  EXPECT_EQ(result.jump, To(PageId_t::kUnitSelection));
  EXPECT_TRUE(result.closeWizard);

  // Clears selfUpdate left from the accepted installation, otherwise the last check of this step
  // would see the old value.
  m_data = {};
  m_services.newerUpdater = false;
  result = app::AfterWelcome(m_data, m_services);
  EXPECT_FALSE(result.closeWizard);
  EXPECT_FALSE(m_data.selfUpdate);
  // What the transport raises when the network is down, the name does not
  // resolve or the certificate is not trusted: not online.
  for (const std::uint32_t code :
       {net::kErrorCannotConnect, net::kErrorNameNotResolved, net::kErrorInvalidCertificateAuthority}) {
    SCOPED_TRACE(code);
    // A newer updater is offered again, so mistaking any of these failures for a connection would
    // raise the install count above zero.
    m_services.newerUpdater = true;
    m_services.installs = 0;
    m_services.connectionFailure = [code] { throw net::InternetException_t(__FILE__, __LINE__, code); };
    const app::WelcomeResult_t offline = app::AfterWelcome(m_data, m_services);
    EXPECT_EQ(offline.jump, To(PageId_t::kUnitSelection));
    EXPECT_FALSE(offline.closeWizard);
    EXPECT_EQ(m_services.installs, 0);
  }
}

TEST_F(WizardTransitions, UpdatesNotesAndHistoryLeadOnByWhatTheMainUpdateCarries) {
  // Builds the description and runs it at once, since the main update is looked up by the unit's
  // part number.
  Describe()();
  upd::UnitUpdateFile_t file = File(14, 2, 40);
  file.notes.Set("<p>notes</p>");
  file.changeDescription.Set("<p>changes</p>");
  // The full address reaches the licence service unchanged. Cutting it down to a path is not the
  // transition's work.
  m_data.SetUpdates({Offer(kUnitPart, {file}, "http://elsewhere.example/licences/la.txt")});
  EXPECT_EQ(app::AfterUpdates(m_data, m_services), To(PageId_t::kSystemNotes));
  EXPECT_EQ(app::AfterSystemNotes(m_data, m_services), To(PageId_t::kSysChangeHistory));
  EXPECT_EQ(app::AfterChangeHistory(m_data, m_services), To(PageId_t::kLicense));
  // A single entry after three transitions: moving to the notes or history page loads no licence,
  // and the step onto the licence page does.
  EXPECT_EQ(m_services.licencesAsked, std::vector<std::string>{"http://elsewhere.example/licences/la.txt"});

  // Without notes their page is skipped, and further down a missing change description skips the
  // history page too, leading straight to the licence.
  m_data.mainUpdate->updateFiles[0].notes.Reset();
  EXPECT_EQ(app::AfterUpdates(m_data, m_services), To(PageId_t::kSysChangeHistory));
  m_data.mainUpdate->updateFiles[0].changeDescription.Reset();
  EXPECT_EQ(app::AfterUpdates(m_data, m_services), To(PageId_t::kLicense));
  m_data.mainUpdate->updateFiles[0].notes.Set("n");
  EXPECT_EQ(app::AfterSystemNotes(m_data, m_services), To(PageId_t::kLicense));
  // The licence page can be reached from three pages, and a failed load must give error 8 from
  // each of them.
  m_services.licenceLoads = false;
  EXPECT_EQ(app::AfterSystemNotes(m_data, m_services), Error(8));
  EXPECT_EQ(app::AfterChangeHistory(m_data, m_services), Error(8));
  m_data.mainUpdate->updateFiles[0].notes.Reset();
  EXPECT_EQ(app::AfterUpdates(m_data, m_services), Error(8));
}

TEST_F(WizardTransitions, TheLicencePageDownloadsOrTakesTheOfflineFileAndMapsEachFailure) {
  Describe()();
  m_data.SetUpdates({Offer(kUnitPart, {File(14, 2, 40)})});
  struct Case_t {
    const char* what;
    std::function<std::string()> download;
    std::optional<Jump_t> expected;
  };
  // An empty expectation means that the wizard stays on the page, as after a cancelled download.
  // The two file exceptions share error 6, while a file that arrived but did not pass its check
  // gives error 2, like an invalid reply.
  const std::vector<Case_t> cases = {
      {"downloaded", [] { return std::string("/tmp/Update.RGN"); }, To(PageId_t::kStatusAndFinish)},
      {"MD5 or read failure", []() -> std::string { throw net::HttpReadFailure_t(__FILE__, __LINE__, L"x"); }, Error(2)},
      {"HTTP failure", []() -> std::string { throw net::HttpCommError_t(__FILE__, __LINE__, 500u); }, Error(3)},
      {"file failure", []() -> std::string { throw upd::UpdateFailure_t(__FILE__, __LINE__, 5); }, Error(6)},
      {"other file failure", []() -> std::string { throw win::Error_t(__FILE__, __LINE__, 5); }, Error(6)},
      {"cancelled", []() -> std::string { throw app::UserAbort_t(__FILE__, __LINE__); }, std::nullopt},
      {"not checkable on its way",
       []() -> std::string { throw app::UncheckedUpdate_t(__FILE__, __LINE__, L"http://127.0.0.1/u.rgn"); },
       Error(13)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset in each round to show that the transition sets the flag itself, even when the download
    // then fails or is cancelled.
    m_data.licenseAccepted = false;
    m_services.collected.clear();
    m_services.download = c.download;
    EXPECT_EQ(app::AfterLicense(m_data, m_services), c.expected);
    EXPECT_TRUE(m_data.licenseAccepted);
    // The file is handed to the collector after a successful download and not otherwise. An empty
    // expectation compares unequal to a page, so the cancelled case expects zero.
    EXPECT_EQ(m_services.collected.size(), c.expected == To(PageId_t::kStatusAndFinish) ? 1u : 0u);
  }
  // The download member still holds the last case, which would give error 13. Getting error 9
  // shows that offline mode does not try to download.
  m_services.offline = true;
  m_services.collected.clear();
  EXPECT_EQ(app::AfterLicense(m_data, m_services), Error(9));
  m_services.offlineFile = "/offline/file.rgn";
  EXPECT_EQ(app::AfterLicense(m_data, m_services), To(PageId_t::kStatusAndFinish));
  EXPECT_EQ(m_services.collected, std::vector<std::string>{"/offline/file.rgn"});
}

TEST_F(WizardTransitions, TheSearchForFurtherUpdatesAlwaysReachesTheMultipleUpdatesPage) {
  Describe()();
  // The first part is the unit's own system software and is left out of the products to search
  // for. The second, 5 at 105, becomes region 5 with the text "1.05".
  m_services.parts = {{kUnitPart, "Foo", 14, 230}, {"006-B0200-00", "Maps", 5, 105}};
  m_services.offers = {Offer("006-B0200-00", {File(5, 1, 10)})};
  // The code travels with the page here: 8 marks a search that found something, although on the
  // error page the same number means a licence that did not load.
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 8}));
  ASSERT_EQ(m_data.unitProducts.size(), 1u);
  EXPECT_EQ(m_data.unitProducts[0].partNumber, "006-B0200-00");
  // A software part has no transfer type, so it is carried over from the unit described before.
  EXPECT_EQ(m_data.unitProducts[0].transferType, "Serial");
  EXPECT_EQ(m_data.unitProducts[0].regions[0].id, 5);
  EXPECT_EQ(m_data.unitProducts[0].regions[0].GetVersionText(), "1.05");
  // From here on the search finds nothing or fails, and each outcome still lands on the same page
  // with its own code, so a failed search does not send the user to the error page.
  m_services.offers = {};
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 1}));
  m_services.failure = [] { throw net::HttpCommError_t(__FILE__, __LINE__, 404u); };
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 3}));
  m_services.failure = [] { throw upd::InvalidResponse_t(__FILE__, __LINE__, {}, {}, {}); };
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 2}));
  m_services.failure = [] { throw upd::UpdateFailure_t(__FILE__, __LINE__, 5); };
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 6}));
  m_services.failure = [] { throw glo::CommunicationsError_t(__FILE__, __LINE__); };
  EXPECT_EQ(app::SearchFurtherUpdates(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 5}));
}

TEST(WizardData, SoftwarePartsAreKeptOncePerUsablePartNumber) {
  app::WizardData_t data;
  data.unitPartNumber.Set(kUnitPart);
  // One existing product is needed as the source of the transfer type that the new entries take
  // over.
  data.unitProducts.resize(1);
  data.unitProducts[0].transferType = "USB";
  // The first entry for a part number wins, so "A again" is dropped. An empty number and those
  // containing "?" or "*" are not usable. That leaves two parts, of which the unit's own is kept
  // as a part but not made a product.
  data.ReplaceProductsByParts({{"006-B0200-00", "A", 5, 100},
                               {"006-B0200-00", "A again", 6, 100},
                               {"", "empty", 7, 100},
                               {"006-B0?00-00", "query", 8, 100},
                               {"006-B*", "star", 9, 100},
                               {kUnitPart, "own", 14, 230}});
  EXPECT_EQ(data.unitSoftwareParts.size(), 2u);
  ASSERT_EQ(data.unitProducts.size(), 1u);
  EXPECT_EQ(data.unitProducts[0].name, "A");
  EXPECT_EQ(data.unitProducts[0].transferType, "USB");
}

TEST(WizardData, TheMainUpdateIsTheLastOfferForTheUnitsOwnSystemSoftware) {
  app::WizardData_t data;
  // The unit's part number is a precondition of the lookup: while it is unset, the call asserts
  // and does not simply find nothing.
  EXPECT_THROW(data.FindMainUpdate(), glo::Assert_t);
  data.unitPartNumber.Set(kUnitPart);
  upd::UnitFirmwareUpdate_t first = Offer(kUnitPart, {File(14, 3, 0)});
  first.description = "first";
  upd::UnitFirmwareUpdate_t second = first;
  second.description = "second";
  // Of these four offers the one without files is dropped, which leaves three. The offer for
  // "other" has the higher version 4.0 but the wrong part number, and of the two that match the
  // later one wins.
  data.SetUpdates({first, Offer(kUnitPart, {}), Offer("other", {File(14, 4, 0)}), second});
  EXPECT_EQ(data.updateList.size(), 3u);
  ASSERT_TRUE(data.mainUpdate);
  EXPECT_EQ(data.mainUpdate->description, "second");
  EXPECT_TRUE(data.HasPendingUpdates());
  data.SetUpdates({Offer("other", {File(14, 4, 0)})});
  EXPECT_EQ(data.mainUpdate->description, "second");  // none matches: kept
}

TEST(WizardData, LicencesAreNeededForTwoDistinctOnesOrOneNotYetAccepted) {
  app::WizardData_t data;
  // With nothing selected there is no licence to agree to.
  EXPECT_FALSE(data.NeedsLicenseAgreement());
  data.selectedUpdates = {Offer("a", {}, "/l/one"), Offer("b", {}, "/l/two"), Offer("c", {}, "/l/one")};
  EXPECT_TRUE(data.NeedsLicenseAgreement());
  // The call also fills licenseSet, with duplicates merged: three offers with two locations give
  // two entries.
  EXPECT_EQ(data.licenseSet.size(), 2u);
  // Emptied by hand so that the next answer rests on the new selection alone.
  data.licenseSet.clear();
  data.selectedUpdates = {Offer("a", {}, "/l/one")};
  EXPECT_TRUE(data.NeedsLicenseAgreement());
  data.licenseSet.clear();
  // The single licence is now the one already accepted for the main update, so it need not be
  // shown again.
  data.mainUpdate = Offer(kUnitPart, {File(14, 1, 0)}, "/l/one");
  data.licenseAccepted = true;
  EXPECT_FALSE(data.NeedsLicenseAgreement());
}

TEST_F(WizardTransitions, TheNotesPageStepsThroughTheSelectedUpdatesThatCarryNotes) {
  upd::UnitUpdateFile_t withNotes = File(5, 1, 0);
  withNotes.notes.Set("<p>n</p>");
  // Positions 0, 1 and 2 are a, b and c. The first carries no notes, so the walk covers 1 and 2.
  m_data.selectedUpdates = {Offer("a", {File(5, 1, 0)}, "/l/a"), Offer("b", {withNotes}, "/l/b"),
                            Offer("c", {withNotes}, "/l/c")};
  app::NotesStep_t start = app::StartNotesOrLicenses(m_data, m_services);
  ASSERT_EQ(start.record, std::optional<std::size_t>(1));
  EXPECT_EQ(start.jump, To(PageId_t::kNotes));
  app::NotesStep_t next = app::AfterNotes(m_data, m_services, 1);
  EXPECT_EQ(next.record, std::optional<std::size_t>(2));
  EXPECT_EQ(app::NotesBack(m_data, 2), std::optional<std::size_t>(1));
  // Before position 1 there is just the entry without notes, so there is no record to go back to.
  EXPECT_EQ(app::NotesBack(m_data, 1), std::nullopt);
  // After the last: the three licences, the first in byte order loaded.
  next = app::AfterNotes(m_data, m_services, 2);
  EXPECT_FALSE(next.record);
  EXPECT_EQ(next.jump, To(PageId_t::kMultipleLicenses));
  EXPECT_EQ(m_services.licencesAsked, std::vector<std::string>{"/l/a"});
  // An empty result means staying on the page with the next licence loaded. /l/a was loaded on
  // entry, the first call loads /l/b and the second /l/c. The third finds none left and moves on.
  EXPECT_EQ(app::AfterMultipleLicenses(m_data, m_services), std::nullopt);
  EXPECT_EQ(app::AfterMultipleLicenses(m_data, m_services), std::nullopt);
  EXPECT_EQ(m_services.licencesAsked, (std::vector<std::string>{"/l/a", "/l/b", "/l/c"}));
  EXPECT_EQ(app::AfterMultipleLicenses(m_data, m_services), To(PageId_t::kPerformMultipleUpdates));
  // Two entries are needed: the call finishes with the first and then has to load the second,
  // which fails. That leads back to the multiple updates page with code 2.
  m_data.licenseSet = {"/l/x", "/l/y"};
  m_services.licenceLoads = false;
  EXPECT_EQ(app::AfterMultipleLicenses(m_data, m_services), (Jump_t{PageId_t::kMultipleUpdates, 2}));
}

TEST(WizardUnit, PartNumbersNamesAndVersionsOfAUnit) {
  // The number is padded with zeros to at least four digits, so 7 becomes 0007, while a longer one
  // such as 12345 is kept whole.
  EXPECT_EQ(app::BuildPartNumber(150), "006-B0150-00");
  EXPECT_EQ(app::BuildPartNumber(7), "006-B0007-00");
  EXPECT_EQ(app::BuildPartNumber(12345), "006-B12345-00");
  // The name ends before "Software Version" or "software Version". Other capitals do not match,
  // and the whole description is then used as the name.
  EXPECT_EQ(app::UnitNameFromDescription("Foo Software Version 2.30"), "Foo");
  EXPECT_EQ(app::UnitNameFromDescription("Foo software Version 2.30"), "Foo");
  EXPECT_EQ(app::UnitNameFromDescription("Foo SOFTWARE Version 2.30"), "Foo SOFTWARE Version 2.30");
  EXPECT_EQ(app::UnitNameFromDescription("Bar"), "Bar");
  struct Case_t {
    std::int16_t version;
    const char* text;
  };
  // The last two digits are the minor version: 230 splits into 2 and 30, and 1000 into 10 and 00.
  // The minor part is padded, so 5 reads "0.05" and not "0.5".
  for (const Case_t& c : {Case_t{230, "2.30"}, Case_t{5, "0.05"}, Case_t{1000, "10.00"}}) {
    const upd::UnitRegion_t region = app::MakeSystemRegion(c.version);
    EXPECT_EQ(region.id, 14);
    EXPECT_EQ(region.GetVersionText(), c.text);
    EXPECT_EQ(region.buildType, "Release");
  }
}

}  // namespace
