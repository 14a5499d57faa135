/*
 * Tests access to the card programmers: finding and naming them, moving data through their pipe,
 * erasing blocks and reporting failures. A rig stands in for the system, and a path leads to a
 * simulated programmer once that has been attached. The tests then open a DataCardDevice_t on the
 * path and compare its results with the calls the simulator recorded. A read starts with
 * BeginRead, continues through ReadPipe and ends with EndRead. Errors fall into classes for the
 * card, the device and a cancellation, and the tests check which one wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "thr/THR_CancelRequested.h"
#include "usb/USB_EzUsbDevice.h"
#include "usb/tests/USB_SimRig.h"

namespace {

using usbtest::ShapeOf;
using usbtest::SimRig_t;

// Keeps the bulk transfers in the order they were made and leaves out the other requests, so the
// pieces of one ReadPipe can be compared directly.
std::vector<std::size_t> BulkLengths(const devsim::CardProgrammer& programmer) {
  std::vector<std::size_t> lengths;
  for (const devsim::CardCall& call : programmer.Calls())
    if (call.kind == devsim::CardCall::BulkRead || call.kind == devsim::CardCall::BulkWrite)
      lengths.push_back(call.length);
  return lengths;
}

TEST(ProgrammerAccess, NoIdIsBuiltInSoTheSystemFindsNoProgrammer) {
  thr::CancelRequestedFunctor_t cancel;
  // No rig exists in this test, so the searches run against the system, and with no identifiers
  // they have to come back empty instead of failing.
  EXPECT_TRUE(usb::GetProgrammerIds(usb::kMapProgrammerPrefix).empty());
  EXPECT_TRUE(usb::GetProgrammerIds(usb::kAviationProgrammerPrefix).empty());
  EXPECT_TRUE(usb::FindDataCardProgrammers(cancel).empty());
  EXPECT_TRUE(usb::FindAviationDataCardProgrammers(cancel).empty());
  EXPECT_TRUE(usb::ListDataCardProgrammers(cancel).empty());
  EXPECT_FALSE(usb::IsDeviceAvailable(L"krvx1200-0"));
}

TEST(ProgrammerAccess, ProbingKeepsThePathsThatOpenInIndexOrder) {
  SimRig_t rig;
  devsim::CardProgrammer first(ShapeOf(0xEC, 0x79)), third(ShapeOf(0xEC, 0x79)), aviation(ShapeOf(0xEC, 0x79));
  // They are attached out of order on purpose, since the result has to follow the index. The gap
  // at index 1 must not end the search.
  rig.Attach(L"krvx1200-2", third);
  rig.Attach(L"krvx1200-0", first);
  rig.Attach(L"krvx1300-31", aviation);
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_EQ(usb::FindDataCardProgrammers(cancel), (std::vector<std::wstring>{L"krvx1200-0", L"krvx1200-2"}));
  EXPECT_EQ(usb::FindAviationDataCardProgrammers(cancel), (std::vector<std::wstring>{L"krvx1300-31"}));
  EXPECT_TRUE(usb::IsDeviceAvailable(L"krvx1200-2"));
  EXPECT_FALSE(usb::IsDeviceAvailable(L"krvx1200-1"));
}

TEST(ProgrammerAccess, EqualNamesAreNumberedAndTheVersionIsCutOff) {
  SimRig_t rig;
  devsim::CardProgrammer a1(ShapeOf(0xEC, 0x79)), b(ShapeOf(0xEC, 0x79)), a2(ShapeOf(0xEC, 0x79));
  // The version is cut off before names are compared, so both programmers count as A and get
  // numbers, although their versions differ. B is unique and keeps its plain name.
  a1.SetIdentification("A Software Version 2.10");
  b.SetIdentification("B");
  a2.SetIdentification("A Software Version 3.00");
  rig.Attach(L"krvx1200-0", a1);
  rig.Attach(L"krvx1200-1", b);
  rig.Attach(L"krvx1200-5", a2);
  thr::CancelRequestedFunctor_t cancel;
  const auto list = usb::ListDataCardProgrammers(cancel);
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"A #1", L"krvx1200-0"}, {L"B", L"krvx1200-1"}, {L"A #2", L"krvx1200-5"}};
  EXPECT_EQ(list, expected);
}

TEST(ProgrammerAccess, TheHighSpeedProgrammerMovesPiecesOf264Bytes) {
  SimRig_t rig;
  devsim::CardProgrammer fast(ShapeOf(0xEC, 0x79), true), slow(ShapeOf(0xEC, 0x79), false);
  rig.Attach(L"krvx1200-0", fast);
  rig.Attach(L"krvx1200-1", slow);
  thr::CancelRequestedFunctor_t cancel;
  struct Case_t {
    const wchar_t* path;
    devsim::CardProgrammer* programmer;
    std::size_t length;
    std::vector<std::size_t> pieces;
  };
  // 600 bytes split into 264 + 264 + 72, and 528 into two full pieces with no empty one after
  // them. The slower programmer takes any of these lengths in one transfer.
  const Case_t cases[] = {{L"krvx1200-0", &fast, 600, {264, 264, 72}},
                          {L"krvx1200-0", &fast, 528, {264, 264}},
                          {L"krvx1200-1", &slow, 600, {600}}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.length);
    usb::DataCardDevice_t device(cancel, c.path);
    device.BeginRead(0, 0, 4, 512, true);
    // BeginRead has made calls of its own, so the record is cleared to leave only those of
    // ReadPipe.
    c.programmer->ClearCalls();
    std::vector<std::uint8_t> bytes(c.length);
    EXPECT_EQ(device.ReadPipe(bytes.data(), bytes.size()), c.length);
    EXPECT_EQ(BulkLengths(*c.programmer), c.pieces);
    device.EndRead();
  }
}

TEST(ProgrammerAccess, TheCardIdentificationGivesTheGeometryOrTheCardErrors) {
  const usb::CardGeometry_t big = usb::DataCardDevice_t::GetGeometry({0xEC, 0xDA, 1, 1});
  EXPECT_EQ(big.DevSize, 28);
  EXPECT_EQ(big.PageSize, 11);
  // The last field tells whether a card is present. It is checked even though the codes are known,
  // so the missing card is reported and not its geometry.
  EXPECT_THROW(usb::DataCardDevice_t::GetGeometry({0xEC, 0xDA, 1, 0}), usb::DataCardMissing_t);
  try {
    usb::DataCardDevice_t::GetGeometry({0x12, 0x34, 1, 1});
    ADD_FAILURE();
  } catch (const usb::DataCardUnknown_t& error) {
    EXPECT_EQ(error.GetMessage(), L"Unknown data card (Mfr=0x12 Dev=0x34)");
    EXPECT_EQ(error.GetIdentification(), (usb::CardId_t{0x12, 0x34, 1, 1}));
    // Handlers for general communication errors also catch this one, and the base must supply a
    // message there too.
    const glo::CommunicationsError_t& base = error;
    EXPECT_FALSE(base.GetMessage().empty());
  }
  SimRig_t rig;
  devsim::CardProgrammer programmer(ShapeOf(0xEC, 0x79, 2));
  programmer.SetCardPresent(false);
  rig.Attach(usbtest::kPath, programmer);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCardDevice_t device(cancel, usbtest::kPath);
  const usb::CardId_t id = device.ReadCardId();
  // Reading the identification succeeds without a card and returns the codes with the last field
  // 0. The error is raised only when the geometry is asked for.
  EXPECT_EQ(id, (usb::CardId_t{0xEC, 0x79, 2, 0}));
  EXPECT_THROW(usb::DataCardDevice_t::GetGeometry(id), usb::DataCardMissing_t);
}

TEST(ProgrammerAccess, EraseStatusesNameTheChipAndTheBlockOfTheRequest) {
  SimRig_t rig;
  devsim::CardProgrammer programmer(ShapeOf(0xEC, 0x79, 2));
  rig.Attach(usbtest::kPath, programmer);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCardDevice_t device(cancel, usbtest::kPath);
  device.EraseBlocks(1, 5 * 16384, 3, 3, 16384);
  const std::string request = programmer.Calls().back().data;
  // Multi-byte numbers go highest byte first: the address 5 * 16384 = 0x14000 appears as 00 01 40
  // 00 and the block size as 00 00 40 00. The explicit length of 14 is needed because the string
  // contains zero bytes.
  EXPECT_EQ(request, std::string("\x01\x03\x00\x01\x40\x00\x00\x00\x00\x03\x00\x00\x40\x00", 14));
  // The index counts blocks within the request, not on the card, so the three statuses are 0, 1
  // and 2.
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_NO_THROW(device.CheckEraseStatus(1, i));
  // A status that names another block is the programmer's fault.
  programmer.SpoilEraseStatus(1);
  device.EraseBlocks(0, 0, 3, 2, 16384);
  EXPECT_NO_THROW(device.CheckEraseStatus(0, 0));
  EXPECT_THROW(device.CheckEraseStatus(0, 1), usb::CardCorrupted_t);
  // Misaligned addresses go nowhere.
  programmer.ClearCalls();
  // 512 is no multiple of the 16384-byte block and 100 none of the 512-byte page. Both are refused
  // before a call goes out, as the empty record shows.
  EXPECT_THROW(device.EraseBlocks(0, 512, 3, 1, 16384), glo::Exception_t);
  EXPECT_THROW(device.BeginRead(0, 100, 4, 512, true), glo::Exception_t);
  EXPECT_TRUE(programmer.Calls().empty());
}

TEST(ProgrammerAccess, ACancellationWinsOverACallThatSucceeded) {
  SimRig_t rig;
  devsim::CardProgrammer programmer(ShapeOf(0xEC, 0x79));
  rig.Attach(usbtest::kPath, programmer);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCardDevice_t device(cancel, usbtest::kPath);
  device.BeginRead(0, 0, 4, 512, true);
  EXPECT_FALSE(device.IsHighSpeed());
  // The signal comes right after a call has succeeded, so ReadPipe has its data and must still
  // report the cancellation. The lambda refers to cancel, which outlives the device because it is
  // declared before it.
  rig.afterCall = [&] { cancel.Signal(); };
  std::uint8_t bytes[528];
  EXPECT_THROW(device.ReadPipe(bytes, sizeof bytes), glo::Terminate_t);
  EXPECT_EQ(programmer.Calls().back().kind, devsim::CardCall::BulkRead);
  // The cancellation stays in force, so later calls end the same way.
  EXPECT_THROW(device.EndRead(), glo::Terminate_t);
}

TEST(ProgrammerAccess, AFailedRequestFromTheProgrammerDescribesItself) {
  thr::CancelRequestedFunctor_t cancel;
  // Opening a path that leads nowhere does not throw. The failure shows in IsOpen and in the first
  // request.
  usb::DataCardDevice_t device(cancel, L"krvx1200-7");
  EXPECT_FALSE(device.IsOpen());
  try {
    device.ReadCardId();
    ADD_FAILURE();
  } catch (const usb::EzUsbDeviceError_t& error) {
    // The four buffer bytes are zero, and the twelve missing columns of the line are filled with
    // 12 * 3 = 36 spaces.
    const std::wstring line = L"   0:  0  0  0  0 " + std::wstring(36, L' ') + L"  \n";
    EXPECT_EQ(error.GetMessage(), L"Device Name: krvx1200-7\nHandle: Invalid\nRequest: 82\nBuffer: \n" + line +
                                      L"Buffer Size: 4\nValue: 0\nIndex: 0");
  }
  // Other calls carry the system's text of the code.
  EXPECT_THROW(device.EndRead(), usb::EzUsbDeviceError_t);
}

TEST(ProgrammerAccess, TheHexDumpHasSixteenBytesALine) {
  std::vector<std::uint8_t> bytes(20);
  // The values climb by 0x11 up to 0xFF at index 15. Index 16 gives 272, which is cut to 0x10 and
  // starts the second line.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 17);
  const std::wstring dump = usb::FormatHexDump(bytes.data(), bytes.size());
  EXPECT_EQ(dump,
            L"   0:  0 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff   \n"
            L"  10: 10 21 32 43 " + std::wstring(36, L' ') + L"  \n");
  // The bytes are swapped, which is what a little-endian machine needs to send a number highest
  // byte first.
  EXPECT_EQ(usb::ToBigEndian(0x12345678u), 0x78563412u);
}

TEST(ProgrammerAccess, APulledProgrammerFailsWithNoDevice) {
  SimRig_t rig;
  devsim::CardProgrammer programmer(ShapeOf(0xEC, 0x79));
  rig.Attach(usbtest::kPath, programmer);
  thr::CancelRequestedFunctor_t cancel;
  usb::DataCardDevice_t device(cancel, usbtest::kPath);
  device.BeginRead(0, 0, 4, 512, true);
  programmer.PullProgrammerAfter(100);
  std::uint8_t bytes[528];
  // Bytes that arrived before the disconnection are returned as a short count. The error follows
  // with the next read, so callers have to compare the count with what they asked for.
  EXPECT_EQ(device.ReadPipe(bytes, sizeof bytes), 100u);
  try {
    device.ReadPipe(bytes, sizeof bytes);
    ADD_FAILURE();
  } catch (const usb::EzUsbDeviceError_t& error) {
    EXPECT_EQ(error.GetErrorCode(), 2u);
  }
}

}  // namespace
