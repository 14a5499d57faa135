// The packets read from frames that devsim's codec encodes, and written into
// frames that its codec decodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimPackets.h"
#include "glo/GLO_Exception.h"
#include "ioa/IOA_DataRqst.h"
#include "ioa/IOA_DeviceDisconnectTimeout.h"
#include "ioa/IOA_Exception.h"
#include "ioa/IOA_InitFixData.h"
#include "ioa/IOA_KftpData.h"
#include "ioa/IOA_KftpError.h"
#include "ioa/IOA_KftpRequest.h"
#include "ioa/IOA_KmapRgnInfo.h"
#include "ioa/IOA_Packet.h"
#include "ioa/IOA_ProductData.h"
#include "ioa/IOA_ProductInventory.h"
#include "ioa/IOA_Protocols.h"
#include "ioa/IOA_TimeData.h"
#include "ioa/IOA_UnitAVDInfo.h"
#include "ioa/IOA_UnitId.h"
#include "ioa/IOA_UnitName.h"
#include "ioa/tests/IOA_DevsimRig.h"

namespace {

using ioatest::FrameOf;

std::string Bytes(const iol::Frame_t& frame) { return {frame.GetData().begin(), frame.GetData().end()}; }

TEST(ApplicationPackets, TheCapabilityListTakesWholeEntriesOnly) {
  const struct {
    std::string data;
    std::string text;
  } cases[] = {
      {"", ""},
      {"L", ""},
      {devsim::EncodeCapabilities(devsim::Capabilities("L001 A010")) + "D", "L001 A010"},
      {devsim::EncodeCapabilities(devsim::Capabilities("P000 T001 A010 D110 A601")), "P000 T001 A010 D110 A601"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(devsim::Hex(c.data));
    ioa::Protocols_t list = ioa::Protocols_t::FromText("A999");
    list.Read(FrameOf(253, c.data));
    EXPECT_EQ(list.GetText(), c.text);
  }
  ioa::Protocols_t seven;
  seven.Read(FrameOf(253, std::string("L\x01\x00" "A\x0A\x00" "Z", 7)));
  EXPECT_EQ(seven.GetEntries().size(), 2u);
  const auto written = ioa::Protocols_t::FromText("L001 A010 D110").Write();
  EXPECT_EQ(written.GetPacketId(), 253);
  EXPECT_EQ(devsim::DecodeCapabilities(Bytes(written)), devsim::Capabilities("L001 A010 D110"));
}

TEST(ApplicationPackets, ProductDataGivesTheProductName) {
  const struct {
    std::vector<std::string> descriptions;
    std::wstring name;
  } cases[] = {
      {{"Handheld Software Version 2.10", "Basemap 2.00", "English"}, L"Handheld"},
      {{"Handheld software Version 2.10"}, L"Handheld"},
      {{"Trail Software", "x"}, L"Trail"},
      {{"No version text"}, L"No version text"},
      {{}, L""},
  };
  for (const auto& c : cases) {
    ioa::ProductData_t product;
    product.Read(FrameOf(255, devsim::EncodeProductData(29, -2, c.descriptions)));
    EXPECT_EQ(product.GetProductId(), 29);
    EXPECT_EQ(product.GetSoftwareVersion(), -2);
    EXPECT_EQ(product.GetDescriptions().size(), c.descriptions.size());
    EXPECT_EQ(product.GetProductName(), c.name);
  }
  // A last string without its zero byte is dropped.
  ioa::ProductData_t cut;
  cut.Read(FrameOf(255, devsim::EncodeProductData(7, 300, {"Handheld Software"}) + "Basemap"));
  EXPECT_EQ(cut.GetDescriptions(), std::vector<std::wstring>{L"Handheld Software"});
  for (const std::string& shortData : {std::string(), std::string("\x07\x00\x2C", 3)}) {
    ioa::ProductData_t product;
    EXPECT_THROW(product.Read(FrameOf(255, shortData)), iol::BadFrame_t) << shortData.size();
  }
  const ioa::ProductData_t written(13, 250, {L"Handheld Software Version 2.50", L"Basemap"});
  EXPECT_EQ(Bytes(written.Write()), devsim::EncodeProductData(13, 250, {"Handheld Software Version 2.50", "Basemap"}));
}

TEST(ApplicationPackets, ValuePacketsAndTheDataRequest) {
  EXPECT_EQ(Bytes(ioa::DataRqst_t({1, 33}).Write()), std::string("\x02\x00", 2));
  EXPECT_EQ(Bytes(ioa::DataRqst_t().Write()), std::string("\x00\x00", 2));
  EXPECT_EQ(Bytes(ioa::DataRqst_t({0, 15, 16, 31}).Write()), std::string("\x01\x80", 2));
  ioa::DataRqst_t request;
  request.Read(FrameOf(28, std::string("\xFF\xFF", 2)));
  EXPECT_EQ(request.GetNumbers(), (std::set<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  EXPECT_EQ(Bytes(ioa::CommandPacket_t(685).Write()), devsim::Value16(685));
  EXPECT_EQ(ioa::KftpLimitPacket_t(7).Write().GetPacketId(), 91);
  ioa::KftpLimitPacket_t limit;
  limit.Read(FrameOf(91, devsim::Value32(0x12345678)));
  EXPECT_EQ(limit.GetValue(), 0x12345678u);
  ioa::RegionStartPacket_t region;
  region.Read(FrameOf(75, devsim::Value16(0xFFFE)));
  EXPECT_EQ(region.GetValue(), -2);
  ioa::UnitIdPacket_t unitId;
  unitId.Read(FrameOf(38, devsim::Value32(42000510)));
  EXPECT_EQ(unitId.GetUnitId(), 42000510u);
  ioa::DeviceDisconnectTimeout_t timeout;
  timeout.Read(FrameOf(1523, devsim::Value32(30)));
  EXPECT_EQ(timeout.GetValue(), 30u);
  ioa::TimeData_t time;
  time.Read(FrameOf(14, devsim::EncodeTimeData({12, 31, 2026, 23, 59, 58})));
  EXPECT_EQ(time.GetYear(), 2026);
  EXPECT_EQ(time.GetHour(), 23);
  EXPECT_EQ(time.GetSecond(), 58);
  EXPECT_EQ(Bytes(time.Write()), devsim::EncodeTimeData({12, 31, 2026, 23, 59, 58}));
  EXPECT_EQ(ioa::GetUnitEpoch(), glo::Time_t(1989, 12, 31, 0, 0, 0));

  // Each reader on a frame one byte short of its fields.
  ioa::CommandPacket_t command;
  ioa::TransferCompletePacket_t complete;
  ioa::TimeData_t shortTime;
  const struct {
    iol::Packet_t* packet;
    std::uint16_t id;
    std::size_t size;
  } shortCases[] = {
      {&command, 10, 1},     {&complete, 12, 0}, {&limit, 91, 3},      {&unitId, 38, 3},
      {&timeout, 1523, 3},   {&request, 28, 1},  {&shortTime, 14, 7},
  };
  for (const auto& c : shortCases) {
    SCOPED_TRACE(c.id);
    EXPECT_THROW(c.packet->Read(FrameOf(c.id, std::string(c.size, '\x01'))), iol::BadFrame_t);
  }
  // A frame of another id is a program fault.
  EXPECT_THROW(command.Read(FrameOf(12, devsim::Value16(7))), glo::Assert_t);
}

TEST(ReceiverInformation, RegionInformationAndItsStatus) {
  const struct {
    std::string data;
    bool bad;
    int status;
  } cases[] = {
      {devsim::EncodeRegionInfo({3, 4000, 1u << 28, -1}), false, 0},
      {devsim::EncodeRegionInfo({3, 4000, 1u << 28, 4}), false, 4},
      {devsim::EncodeRegionInfo({3, 4000, 1u << 28, 5}), true, 0},
      {devsim::EncodeRegionInfo({3, 4000, 1u << 28, 0xFF}), true, 0},
      {devsim::EncodeRegionInfo({3, 4000, 1u << 28, -1}).substr(0, 7), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(devsim::Hex(c.data));
    ioa::KmapRgnInfo_t info;
    if (c.bad) {
      EXPECT_THROW(info.Read(FrameOf(95, c.data)), iol::BadFrame_t);
      continue;
    }
    info.Read(FrameOf(95, c.data));
    EXPECT_EQ(info.GetMapRegion(), 3);
    EXPECT_EQ(info.GetMapItemLimit(), 4000);
    EXPECT_EQ(info.GetMemorySize(), 1u << 28);
    EXPECT_EQ(info.GetStatus(), c.status);
  }
  EXPECT_EQ(Bytes(ioa::KmapRgnInfo_t(1, 2, 3, 4).Write()), devsim::EncodeRegionInfo({1, 2, 3, 4}));
}

TEST(ReceiverInformation, TheInventoryKeepsCompleteEntriesOnly) {
  const std::string one = devsim::EncodeInventory({{1, 250, 0x15, "006A", "006B", "X"}});
  ASSERT_EQ(one.size(), 36u);
  ioa::ProductInventory_t inventory;
  inventory.Read(FrameOf(247, one));
  ASSERT_EQ(inventory.GetEntries().size(), 1u);
  const auto& entry = inventory.GetEntries()[0];
  EXPECT_EQ(entry.type, 1);
  EXPECT_EQ(entry.version, 250);
  EXPECT_EQ(entry.codes, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(entry.partNumberA, L"006A");
  EXPECT_EQ(entry.partNumberB, L"006B");
  EXPECT_EQ(entry.description, L"X");
  inventory.Read(FrameOf(247, one.substr(0, 35)));
  EXPECT_TRUE(inventory.GetEntries().empty());
  inventory.Read(FrameOf(247, ""));
  EXPECT_TRUE(inventory.GetEntries().empty());

  // Thirteen characters in a field: the thirteenth counts as its zero.
  std::string full = one;
  full.replace(8, 13, "ABCDEFGHIJKLM");
  inventory.Read(FrameOf(247, full + one.substr(0, 20)));
  ASSERT_EQ(inventory.GetEntries().size(), 1u);
  EXPECT_EQ(inventory.GetEntries()[0].partNumberB, L"ABCDEFGHIJKL");
  EXPECT_EQ(inventory.GetEntries()[0].partNumberA, L"006A");

  for (std::uint32_t flags : {0x15u, 0xFFFFFFF5u, 0x35u}) {
    inventory.Read(FrameOf(247, devsim::EncodeInventory({{0, 0, flags, "", "", ""}})));
    ASSERT_EQ(inventory.GetEntries().size(), 1u);
    EXPECT_EQ(inventory.GetEntries()[0].codes, (std::vector<int>{0, 2, 4})) << flags;
  }
  const ioa::ProductInventory_t written({{2, 510, {0, 2}, L"PARTA", L"PARTB-TOO-LONG-TEXT", L"Summit Software"}});
  EXPECT_EQ(Bytes(written.Write()), devsim::EncodeInventory({{2, 510, 0x05, "PARTA", "PARTB-TOO-LONG-TEXT", "Summit Software"}}));
}

TEST(ReceiverInformation, UnitNameAndInitialFix) {
  EXPECT_EQ(Bytes(ioa::UnitNamePacket_t(L"ABC").Write()), std::string("\x41\x42\x43\x00", 4));
  EXPECT_EQ(ioa::UnitNamePacket_t(L"ABC").Write().GetPacketId(), 525);
  ioa::UnitNamePacket_t name;
  name.Read(FrameOf(525, std::string("Summit\0junk", 11)));
  EXPECT_EQ(name.GetName(), L"Summit");
  for (const std::string& bad : {std::string("ABC"), std::string()})
    EXPECT_THROW(name.Read(FrameOf(525, bad)), iol::BadFrame_t) << bad;
  EXPECT_EQ(name.GetName(), L"Summit");

  ioa::InitFixData_t fix;
  EXPECT_EQ(fix.GetFirstByte(), 0xFF);
  EXPECT_EQ(fix.GetWord(), 0xFFFF);
  fix.Read(FrameOf(1501, std::string("\x01\x02\x34\x12", 4)));
  EXPECT_EQ(fix.GetFirstByte(), 1);
  EXPECT_EQ(fix.GetSecondByte(), 2);
  EXPECT_EQ(fix.GetWord(), 0x1234);
  EXPECT_THROW(fix.Read(FrameOf(1501, std::string("\x01\x02\x34", 3))), iol::BadFrame_t);
  EXPECT_TRUE(fix.Write().GetData().empty());
}

TEST(ReceiverInformation, UnitAvdInformation) {
  const std::string wire = devsim::Value32(1) + devsim::Value32(2) + devsim::Value32(3) + "ABCDEFG" + "\x09";
  ioa::UnitAVDInfo_t info;
  info.Read(FrameOf(38, wire));
  EXPECT_EQ(info.GetThird(), 3u);
  EXPECT_EQ(info.GetLayout()[6], 'G');
  EXPECT_EQ(info.GetCode(), 9);
  EXPECT_EQ(Bytes(info.Write()), wire);
  // Short inside the values, inside the layout bytes and at the code.
  for (std::size_t size : {5u, 14u, 19u})
    EXPECT_THROW(info.Read(FrameOf(38, wire.substr(0, size))), iol::BadFrame_t) << size;
  EXPECT_THROW(ioa::UnitAVDInfo_t(0, 0, 0, std::vector<std::uint8_t>(6), 0), glo::Assert_t);
  EXPECT_THROW(ioa::UnitAVDInfo_t(0, 0, 0, std::vector<std::uint8_t>(7), 256), glo::Assert_t);
}

TEST(FileTransferPackets, RequestsErrorsAndData) {
  const struct {
    devsim::FileRequest request;
    bool bad;
  } requests[] = {
      {{0, 0, 10, "MAPSET.DIR"}, false}, {{1, 5, 3, "x"}, false}, {{0, 0, 4, "x"}, true},
      {{2, 0, 0, "x"}, true},            {{0, 6, 0, "x"}, true},
  };
  for (const auto& c : requests) {
    SCOPED_TRACE(devsim::Hex(devsim::EncodeFileRequest(c.request)));
    ioa::KftpRequest_t request;
    if (c.bad) {
      EXPECT_THROW(request.Read(FrameOf(89, devsim::EncodeFileRequest(c.request))), iol::BadFrame_t);
      continue;
    }
    request.Read(FrameOf(89, devsim::EncodeFileRequest(c.request)));
    EXPECT_EQ(request.GetKind(), c.request.kind);
    EXPECT_EQ(request.GetFile(), (ioa::FileDescriptor_t{c.request.first, c.request.second,
                                                        std::wstring(c.request.name.begin(), c.request.name.end())}));
  }
  ioa::KftpRequest_t unterminated;
  EXPECT_THROW(unterminated.Read(FrameOf(89, devsim::EncodeFileRequest({0, 0, 10, "x"}).substr(0, 7))), iol::BadFrame_t);
  const auto decoded = devsim::DecodeFileRequest(Bytes(ioa::KftpRequest_t(0, {0, 10, L"MAPSET.DIR"}).Write()));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->second, 10);
  EXPECT_EQ(decoded->name, "MAPSET.DIR");
  EXPECT_THROW(ioa::KftpRequest_t(0, {0, 4, L"x"}).Write(), glo::Assert_t);

  ioa::KftpError_t error;
  error.Read(FrameOf(92, devsim::EncodeFileError(2, "M")));
  EXPECT_EQ(error.GetCode(), 2);
  EXPECT_EQ(error.GetMessage(), L"M");
  EXPECT_THROW(error.Read(FrameOf(92, devsim::EncodeFileError(6, "M"))), iol::BadFrame_t);
  EXPECT_THROW(error.Read(FrameOf(92, "\x02")), iol::BadFrame_t);
  EXPECT_EQ(Bytes(ioa::KftpError_t(0, L"").Write()), devsim::EncodeFileError(0, ""));
  EXPECT_EQ(ioa::KftpTransferError_t(2, L"M", __FILE__, __LINE__).GetMessage(), L"Code: 2, M");
  EXPECT_EQ(ioa::KftpTransferError_t(2, L"", __FILE__, __LINE__).GetMessage(), L"Code: 2");

  ioa::KftpData_t data;
  data.Read(FrameOf(90, "\x07"));
  EXPECT_EQ(data.GetSequence(), 7);
  EXPECT_TRUE(data.GetBytes().empty());
  EXPECT_TRUE(data.IsLast());
  data.Read(FrameOf(90, "\x08" + std::string(254, 'x')));
  EXPECT_FALSE(data.IsLast());
  EXPECT_THROW(data.Read(FrameOf(90, "")), iol::BadFrame_t);
}

}  // namespace
