// The multiple-update road without a display: which offers the multiple
// updates page lists for the unit's software parts, the text of each mode,
// and the run of the chosen updates with its result rows against a unit,
// downloads and transfers that answer as the test says.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PWY_PerformUpdates.h"
#include "PWY_WizardData.h"
#include "PWY_WizardTransitions.h"
#include "glo/GLO_Exception.h"
#include "net/NET_Exception.h"
#include "win/WIN_Error.h"

namespace {

upd::UnitFirmwareUpdate_t PartOffer(const std::string& partNumber, std::uint16_t major, std::uint16_t minor,
                                    const std::string& description = "") {
  upd::UnitFirmwareUpdate_t offer;
  offer.partNumber = partNumber;
  upd::UnitUpdateFile_t file;
  file.region.id = 5;
  file.region.major = major;
  file.region.minor = minor;
  file.description = description.empty() ? partNumber : description;
  file.location = "/u/" + partNumber + ".rgn";
  offer.updateFiles.push_back(file);
  return offer;
}

app::UnitSoftwarePart_t Part(const std::string& own, const std::string& first, std::int16_t version) {
  app::UnitSoftwarePart_t part;
  part.partNumber = own;
  part.firstPartNumber = first;
  part.version = version;
  return part;
}

TEST(MultipleUpdatesList, OnlyNewerOrChangingPartsOfTheUnitAreOfferedInRecordOrder) {
  app::WizardData_t data;
  data.unitSoftwareParts = {Part("006-B0900-00", "006-B0900-00", 310),  // maps at 3.10
                            Part("006-B0901-00", "006-B0555-00", 400),  // to change into other software
                            Part("006-B0902-00", "006-B0902-00", 199)};
  data.updateList = {PartOffer("006-B0900-00", 3, 10),   // the same version: not offered
                     PartOffer("006-B0901-00", 1, 0),    // lower, but the part numbers differ
                     PartOffer("006-B0777-00", 9, 0),    // no part of the unit
                     PartOffer("006-B0902-00", 2, 0),    // newer (1.99 installed)
                     PartOffer("006-B0900-00", 3, 9)};   // older
  EXPECT_EQ(data.OfferedUpdates(), (std::vector<std::size_t>{1, 3}));
  // Every part already runs what is offered: nothing.
  data.updateList = {PartOffer("006-B0900-00", 3, 10), PartOffer("006-B0902-00", 1, 99)};
  EXPECT_TRUE(data.OfferedUpdates().empty());
  // The minor number decides when the major numbers are equal.
  data.updateList = {PartOffer("006-B0900-00", 3, 11)};
  EXPECT_EQ(data.OfferedUpdates(), std::vector<std::size_t>{0});
}

TEST(MultipleUpdatesList, EachModeHasItsText) {
  const struct {
    int mode;
    unsigned text;
  } cases[] = {{2, 111}, {3, 112}, {5, 177}, {6, 116}, {1, 117}, {8, 117}, {0, 117}, {42, 117}};
  for (const auto& c : cases) EXPECT_EQ(app::MultipleUpdatesModeText(c.mode), c.text) << c.mode;
}

// The unit, downloads and transfers as the test scripts them; what the run
// did, in order.
class FakePerform_t : public app::PerformServices_t {
 public:
  std::function<std::uint32_t(int attempt)> unitId = [](int) { return 1234u; };
  std::function<std::string(const upd::UnitUpdateFile_t&)> download = [](const upd::UnitUpdateFile_t& f) {
    return "/dl/" + f.description;
  };
  std::function<int(const std::string&)> transfer = [](const std::string&) { return 1; };
  bool offline = false;
  std::function<std::optional<std::string>(const std::string&)> offlineFile = [](const std::string& l) {
    return std::optional<std::string>("/offline" + l);
  };
  std::vector<std::string> calls;
  std::vector<unsigned> pauses;
  int attempts = 0;

  std::uint32_t ReadUnitId() override { return unitId(attempts++); }
  void Pause(unsigned ms) override { pauses.push_back(ms); }
  bool IsOffline() override { return offline; }
  std::optional<std::string> FindOfflineFile(const std::string& location) override { return offlineFile(location); }
  std::string Download(const upd::UnitUpdateFile_t& file) override { return download(file); }
  void CollectUpdateFiles(const std::string& path) override { calls.push_back("collect " + path); }
  int RunTransfer(const std::string& partNumber) override {
    calls.push_back("transfer " + partNumber);
    return transfer(partNumber);
  }
  void ClearCandidates() override { calls.push_back("clear"); }
  void ShowMessage(unsigned message) override { calls.push_back("message " + std::to_string(message)); }
};

std::vector<upd::UnitFirmwareUpdate_t> Three() {
  return {PartOffer("006-B0001-00", 1, 0, "one"), PartOffer("006-B0002-00", 1, 0, "two"),
          PartOffer("006-B0003-00", 1, 0, "three")};
}

TEST(PerformUpdates, EachUpdateIsDownloadedSentAndClearedWithARowForIt) {
  FakePerform_t services;
  const app::PerformResult_t result = app::PerformUpdates(Three(), services);
  EXPECT_EQ(result.rows, (std::vector<app::PerformRow_t>{{170, "one"}, {170, "two"}, {170, "three"}}));
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"collect /dl/one", "transfer 006-B0001-00", "clear", "collect /dl/two",
                                      "transfer 006-B0002-00", "clear", "collect /dl/three", "transfer 006-B0003-00",
                                      "clear"}));
  EXPECT_TRUE(services.pauses.empty());
}

TEST(PerformUpdates, AUnitThatDoesNotComeBackAfterTheFirstTransferStopsTheRunWith118AfterFiveAttempts) {
  FakePerform_t services;
  // Answers once, then a zero id and failures.
  services.unitId = [](int attempt) -> std::uint32_t {
    if (attempt == 0) return 77;
    if (attempt % 2 == 1) return 0;
    throw glo::CommunicationsError_t(__FILE__, __LINE__);
  };
  const app::PerformResult_t result = app::PerformUpdates(Three(), services);
  EXPECT_EQ(result.rows, (std::vector<app::PerformRow_t>{{170, "one"}}));
  EXPECT_EQ(services.attempts, 6);
  EXPECT_EQ(services.pauses, std::vector<unsigned>(5, 5000u));
  EXPECT_EQ(services.calls.back(), "message 118");
  EXPECT_FALSE(result.stopped);
}

TEST(PerformUpdates, AFailedDownloadRecords169OrAFailedFileStep168AndTheNextIsTried) {
  FakePerform_t services;
  services.download = [](const upd::UnitUpdateFile_t& f) -> std::string {
    if (f.description == "one") throw net::HttpReadFailure_t(__FILE__, __LINE__, L"md5");
    if (f.description == "two") throw win::Error_t(__FILE__, __LINE__, 13);
    return "/dl/" + f.description;
  };
  const app::PerformResult_t result = app::PerformUpdates(Three(), services);
  EXPECT_EQ(result.rows, (std::vector<app::PerformRow_t>{{169, "one"}, {168, "two"}, {170, "three"}}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"collect /dl/three", "transfer 006-B0003-00", "clear"}));
}

TEST(PerformUpdates, ACancelledTransferOrDownloadStopsTheRunAndSkipsTheRest) {
  for (bool download : {false, true}) {
    SCOPED_TRACE(download ? "download" : "transfer");
    FakePerform_t services;
    if (download) {
      services.download = [](const upd::UnitUpdateFile_t& f) -> std::string {
        if (f.description == "two") throw app::UserAbort_t(__FILE__, __LINE__);
        return "/dl/" + f.description;
      };
    } else {
      services.transfer = [](const std::string& part) { return part == "006-B0002-00" ? 2 : 1; };
    }
    const app::PerformResult_t result = app::PerformUpdates(Three(), services);
    EXPECT_EQ(result.rows, (std::vector<app::PerformRow_t>{{170, "one"}, {173, "two"}}));
    EXPECT_TRUE(result.stopped);
    for (const std::string& call : services.calls) EXPECT_EQ(call.find("three"), std::string::npos) << call;
    EXPECT_EQ(services.attempts, 2);
  }
}

TEST(PerformUpdates, NoSelectionGivesNoRowsAndOfflineAMissingFileIs168) {
  FakePerform_t services;
  EXPECT_TRUE(app::PerformUpdates({}, services).rows.empty());
  EXPECT_EQ(services.attempts, 0);
  services.offline = true;
  services.offlineFile = [](const std::string& location) -> std::optional<std::string> {
    if (location.find("0002") != std::string::npos) return std::nullopt;
    return "/offline" + location;
  };
  const app::PerformResult_t result = app::PerformUpdates(Three(), services);
  EXPECT_EQ(result.rows, (std::vector<app::PerformRow_t>{{170, "one"}, {168, "two"}, {170, "three"}}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"collect /offline/u/006-B0001-00.rgn", "transfer 006-B0001-00",
                                                      "clear", "collect /offline/u/006-B0003-00.rgn",
                                                      "transfer 006-B0003-00", "clear"}));
}

}  // namespace
