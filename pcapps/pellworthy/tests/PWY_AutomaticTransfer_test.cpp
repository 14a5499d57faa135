// The automatic mode's choice of the unit and what it hands the transfer.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PWY_AutomaticTransfer.h"

namespace {

struct Transfer_t {
  app::UnitConnection_t unit;
  std::string file;
  app::TransferOptions_t options;
};

class AutomaticTransfer : public testing::Test {
 protected:
  void SetUp() override {
    app::SetTransferDialog([this](const app::UnitConnection_t& unit, const app::Candidates_t& candidates,
                                  const app::TransferOptions_t& options) {
      std::string file;
      candidates.Find(0, 0, file);
      m_transfers.push_back({unit, file, options});
      return 1;
    });
    m_candidates.SetExplicitFile("update.img");
  }
  void TearDown() override {
    app::SetTransferDialog({});
    app::SetUnitFinders({});
  }

  void Units(std::vector<app::SerialUnit_t> serial, std::map<std::uint32_t, app::UsbUnit_t> usb,
             std::optional<app::MassStorageUnit_t> storage) {
    app::UnitFinders_t finders;
    finders.serialUnits = [serial] { return serial; };
    finders.usbUnits = [usb] { return usb; };
    finders.massStorageUnit = [storage] { return storage; };
    app::SetUnitFinders(finders);
  }

  static app::CommandLineInfo_t Mode(const char* mode) {
    app::CommandLineInfo_t commandLine;
    commandLine.ParseParam("Autorun", true);
    commandLine.ParseParam(mode, false);
    return commandLine;
  }

  app::Candidates_t m_candidates;
  std::vector<Transfer_t> m_transfers;
};

TEST_F(AutomaticTransfer, ExactlyOneSerialUnitIsReachedAt115200) {
  Units({{"/dev/ttyUSB0", "Foo Software Version 2.30"}}, {}, std::nullopt);
  EXPECT_TRUE(app::RunAutomaticTransfer(Mode("Serial"), m_candidates));
  ASSERT_EQ(m_transfers.size(), 1u);
  const app::UnitConnection_t& unit = m_transfers[0].unit;
  EXPECT_EQ(unit.kind, app::UnitConnection_t::Kind_t::kSerial);
  EXPECT_EQ(unit.portName.Get(), "/dev/ttyUSB0");
  EXPECT_EQ(unit.baudRate.Get(), 115200u);
  EXPECT_FALSE(unit.unitId.IsSet());
  EXPECT_EQ(unit.description, "Foo Software Version 2.30");
  EXPECT_FALSE(unit.multipleUpdate);
  EXPECT_EQ(m_transfers[0].file, "update.img");

  // A unit answering on two ports, or none, opens the wizard instead.
  m_transfers.clear();
  Units({{"/dev/ttyS0", "Foo"}, {"/dev/ttyS1", "Foo"}}, {}, std::nullopt);
  EXPECT_FALSE(app::RunAutomaticTransfer(Mode("Serial"), m_candidates));
  Units({}, {{7, {"usb:1", "Bar"}}}, std::nullopt);
  EXPECT_FALSE(app::RunAutomaticTransfer(Mode("Serial"), m_candidates));
  EXPECT_TRUE(m_transfers.empty());
}

TEST_F(AutomaticTransfer, OneUsbUnitElseTheFirstMassStorageUnit) {
  Units({}, {{3000, {"usb:1", "Bar"}}}, app::MassStorageUnit_t{5, "Drive unit", "/media/unit/"});
  EXPECT_TRUE(app::RunAutomaticTransfer(Mode("usb"), m_candidates));
  ASSERT_EQ(m_transfers.size(), 1u);
  EXPECT_EQ(m_transfers[0].unit.kind, app::UnitConnection_t::Kind_t::kUsb);
  EXPECT_EQ(m_transfers[0].unit.unitId.Get(), 3000u);
  EXPECT_EQ(m_transfers[0].unit.description, "Bar");
  EXPECT_FALSE(m_transfers[0].options.drivePath.IsSet());

  // Two USB units: the mass-storage unit, whose drive the transfer gets.
  m_transfers.clear();
  Units({}, {{1, {"usb:1", "A"}}, {2, {"usb:2", "B"}}}, app::MassStorageUnit_t{5, "Drive unit", "/media/unit/"});
  EXPECT_TRUE(app::RunAutomaticTransfer(Mode("USB"), m_candidates));
  ASSERT_EQ(m_transfers.size(), 1u);
  EXPECT_EQ(m_transfers[0].unit.kind, app::UnitConnection_t::Kind_t::kUsb);
  EXPECT_EQ(m_transfers[0].unit.unitId.Get(), 5u);
  EXPECT_EQ(m_transfers[0].unit.description, "Drive unit");
  EXPECT_EQ(m_transfers[0].options.drivePath.Get(), "/media/unit/");

  // Two USB units and no mass-storage unit: the wizard.
  m_transfers.clear();
  Units({}, {{1, {"usb:1", "A"}}, {2, {"usb:2", "B"}}}, std::nullopt);
  EXPECT_FALSE(app::RunAutomaticTransfer(Mode("USB"), m_candidates));
  EXPECT_FALSE(app::RunAutomaticTransfer(app::CommandLineInfo_t(), m_candidates));
  EXPECT_TRUE(m_transfers.empty());
}

TEST_F(AutomaticTransfer, TheCommandLinesOptionsGoToTheTransfer) {
  Units({{"/dev/ttyS0", "Foo"}}, {}, std::nullopt);
  app::CommandLineInfo_t commandLine;
  for (const auto& [parameter, isSwitch] : std::vector<std::pair<std::string, bool>>{
           {"i", true}, {"checksum_check", true}, {"rgn=14", false}, {"chk=0x12345678", false},
           {"Sacrifice_maps", true}, {"rgn=3", false}, {"Upload_file", true}, {"rgn=77", false},
           {"path=x.img", false}, {"Autorun", true}, {"Serial", false}})
    commandLine.ParseParam(parameter, isSwitch);
  EXPECT_TRUE(app::RunAutomaticTransfer(commandLine, m_candidates));
  ASSERT_EQ(m_transfers.size(), 1u);
  const app::TransferOptions_t& options = m_transfers[0].options;
  EXPECT_TRUE(options.iFlag);
  EXPECT_EQ(options.checksums, (std::map<std::uint16_t, std::uint32_t>{{14, 0x12345678u}}));
  EXPECT_EQ(options.mapsRegion.Get(), 3u);
  EXPECT_EQ(options.uploadRegion.Get(), 77u);
  EXPECT_FALSE(options.drivePath.IsSet());
}

}  // namespace
