// The finders, the default finder list, the device finder and the region
// transfer size, with fakes in place of the platforms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "iou/IOU_Exception.h"
#include "iou/IOU_UsbTransport.h"
#include "kdx/devices/KDX_DeviceFinder.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/devices/KDX_FinderList.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdx/devices/KDX_SerialFinder.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_LocationList.h"
#include "spo/SPO_SerialPortSettings.h"
#include "usb/USB_Exception.h"
#include "usb/tests/USB_SimRig.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace {

// These tests run the device finders against fakes and compare the names, kinds and messages that
// come out. BackEndsScope_t swaps in a set of back ends and an empty drive scan for one test, and
// its destructor undoes both. Finder tests call Find on one finder with a bare DeviceList_t and a
// recording message box; the DeviceFinder_t tests mostly hand it a list of ScriptedFinder_t, which
// append NamedDevice_t objects, count their calls and may throw. The last test leaves the finders
// aside and checks the size arithmetic of GetRegionTransferSize. Back ends, drives and serial
// settings are shared by the whole process, so a test sets what it depends on before it searches.
std::wstring FinderText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Puts back the program's back ends and drive scan at the end of a test; in
// between no drive of the machine is seen unless the test scans its own.
struct BackEndsScope_t {
  // The old back ends are kept in the initializer, before the body touches the drives. The scanner
  // is replaced first and Reset comes second, so a drive list scanned earlier is dropped and the
  // next scan goes through the empty scanner.
  explicit BackEndsScope_t(kdx::FinderBackEnds_t backEnds) : previous(kdx::SetFinderBackEnds(std::move(backEnds))) {
    kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
    kdx::Drives_t::Instance().Reset();
  }
  // Runs on every way out of a test, also when an ASSERT_ macro returns early. Reset comes last
  // again, so that no drive added by a test's own scanner is left for the next test.
  ~BackEndsScope_t() {
    kdx::SetFinderBackEnds(std::move(previous));
    kdx::Drives_t::SetScanner({});
    kdx::Drives_t::Instance().Reset();
  }
  kdx::FinderBackEnds_t previous;
};

// A device that is only a name.
class NamedDevice_t : public kdx::Device_t {
 public:
  // The log behind the deleted pointer is borrowed and must outlive the device, since the
  // destructor writes to it. With null the device leaves no trace when it dies.
  explicit NamedDevice_t(std::wstring name, std::vector<std::wstring>* deleted = nullptr)
      : m_name(std::move(name)), m_deleted(deleted) {}
  // Tells a test when the device was deleted, relative to the other entries in the same log. That
  // is how the order of deletion and search is checked further down.
  ~NamedDevice_t() override {
    if (m_deleted) m_deleted->push_back(m_name);
  }
  const std::wstring& GetName() const override { return m_name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }

 private:
  std::wstring m_name;
  std::vector<std::wstring>* m_deleted;
  kdx::TransferKinds_t m_kinds{14};
};

// A finder that appends its devices or fails as told.
class ScriptedFinder_t : public kdx::FinderIntf_t {
 public:
  // An empty fail function means the finder succeeds. The deleted log is passed on to each device
  // this finder creates and may be null.
  ScriptedFinder_t(std::vector<std::wstring> names, std::function<void()> fail, std::vector<std::wstring>* deleted)
      : m_names(std::move(names)), m_fail(std::move(fail)), m_deleted(deleted) {}
  void Find(kdx::DeviceList_t& devices, tui::MessageBoxIntf_t&) override {
    // Counted before anything can throw, so a failing run counts as a run too.
    ++finds;
    // The devices are raw pointers owned by whoever holds the list: DeviceFinder_t deletes its
    // own, while a test that calls Find directly has to delete them itself.
    for (const std::wstring& name : m_names) devices.push_back(new NamedDevice_t(name, m_deleted));
    // The failure comes after the appending, so a throwing finder leaves its devices in the list.
    // The test of failing finders relies on this: "one" stays listed although its finder threw.
    if (m_fail) m_fail();
  }
  void Reset() override { ++resets; }
  int finds = 0;
  int resets = 0;

 private:
  std::vector<std::wstring> m_names;
  std::function<void()> m_fail;
  std::vector<std::wstring>* m_deleted;
};

TEST(FinderList, ElevenFindersInTheirOrderAndTheSerialOneTwelfthWhenSerialSearchIsOn) {
  // The position in this table is part of what is checked: entry i is compared with finder i, so a
  // new or moved finder in the default list needs the same change here.
  const std::vector<const std::type_info*> eleven = {
      &typeid(kdx::UsbFinder_t),
      &typeid(kdx::PalmDeviceFinder_t),
      &typeid(kdx::WindowsMobileDeviceFinder_t),
      &typeid(kdx::DataCardDeviceFinder_t),
      &typeid(kdx::AviationDataCardDeviceFinder_t),
      &typeid(kdx::KorvexMassStorageFinder_t),
      &typeid(kdx::ProxyKorvexMassStorageFinder_t),
      &typeid(kdx::RemovableMediaFinder_t),
      &typeid(kdx::TavrinProxyDeviceFinder_t),
      &typeid(kdx::MobilePcDeviceFinder_t),
      &typeid(kdx::SymbianDeviceFinder_t),
  };
  spo::SerialPortSettings_t& settings = spo::GetSerialPortSettings();
  // One named port that is not there: the serial finder's probe fails at once.
  settings.DoAutoSerial().Set(false);
  settings.SerialPort().Set(L"/dev/null-port");
  for (bool doSerial : {false, true}) {
    SCOPED_TRACE(doSerial);
    settings.DoSerial().Set(doSerial);
    // The quick flag must not change which finders are in the list or their order; it is only
    // looked at on the serial finder.
    for (bool quick : {true, false}) {
      glo::SmartPtr_t<kdx::Finders_t> finders = kdx::CreateDefaultFinders(quick);
      const auto& list = finders->GetFinders();
      // Eleven without serial search and twelve with it. The assertion stops the test before the
      // loop could index past the end of a shorter list.
      ASSERT_EQ(list.Size(), eleven.size() + (doSerial ? 1 : 0));
      for (std::size_t i = 0; i < eleven.size(); ++i) {
        const kdx::FinderIntf_t& finder = *list[i];
        // typeid on a reference to a polymorphic object gives the type of the object itself, not
        // FinderIntf_t, so this compares the concrete finder classes. A class derived from the
        // expected one would not pass.
        EXPECT_EQ(typeid(finder), *eleven[i]) << i;
      }
      // Index 4 is the aviation finder and index 7 the removable media finder in the table above.
      // The reference casts throw std::bad_cast if the order has changed, so these indexes must
      // move with the table.
      EXPECT_FALSE(dynamic_cast<const kdx::AviationDataCardDeviceFinder_t&>(*list[4]).ChecksCard());
      EXPECT_TRUE(dynamic_cast<const kdx::RemovableMediaFinder_t&>(*list[7]).IncludesNotReady());
      // Only now is the last entry the serial finder; without serial search Back() is the Symbian
      // one and the cast would throw.
      if (doSerial) {
        EXPECT_EQ(dynamic_cast<const kdx::SerialFinder_t&>(*list.Back()).IsQuick(), quick);
      }
    }
  }
}

// A USB driver that speaks a newer interface than the link.
class NewerDriver_t : public iou::UsbTransportIntf_t {
 public:
  // The version is the one answer that matters here. The other methods give harmless replies:
  // writes are done at once and reads bring nothing.
  std::uint32_t GetInterfaceVersion() override { return 2; }
  std::uint16_t GetPacketSize() override { return 64; }
  WriteResult_t BulkWrite(const std::uint8_t*, std::size_t, std::uint32_t, const std::function<bool()>&) override {
    return WriteResult_t::kDone;
  }
  std::optional<std::size_t> BulkRead(std::uint8_t*, std::size_t) override { return std::nullopt; }
  std::optional<std::size_t> InterruptRead(std::uint8_t*, std::size_t) override { return std::nullopt; }
  void RequestStop() override {}
};

TEST(UsbFinder, ANewerDriverOnTheFirstPathShowsOneMessageAndEndsTheSearch) {
  kdx::FinderBackEnds_t fakes;
  // Two paths are offered so that the test can tell ending the search from skipping one path.
  fakes.usbDevicePaths = [] { return std::vector<std::wstring>{L"usb:1-1", L"usb:1-2"}; };
  BackEndsScope_t scope(fakes);
  std::vector<std::wstring> opened;
  // The lambda holds a reference to the local list of opened paths, so the provider must not stay
  // installed after this test. The previous provider is kept to be put back.
  auto previous = iou::SetUsbTransportProvider([&](const std::wstring& path) -> std::shared_ptr<iou::UsbTransportIntf_t> {
    opened.push_back(path);
    return std::make_shared<NewerDriver_t>();
  });
  kdxtest::RecordingMessageBox_t box;
  kdx::DeviceList_t devices;
  kdx::UsbFinder_t().Find(devices, box);
  // Put back before the checks, because a failing ASSERT_EQ returns from the test at once and
  // would otherwise leave the provider installed with a dangling reference.
  iou::SetUsbTransportProvider(std::move(previous));
  EXPECT_TRUE(devices.empty());
  // The second path is never opened: a driver that is too new ends the whole search, unlike a
  // receiver that does not answer, which costs only its own path.
  EXPECT_EQ(opened, std::vector<std::wstring>{L"usb:1-1"});
  ASSERT_EQ(box.shown.size(), 1u);
  const std::wstring product = win::GetAppMetaData().GetProductName();
  // The text names the product three times, so the expected string is put together from the
  // running program's metadata and not written with a fixed name.
  EXPECT_EQ(box.shown[0].text, L"Your Korvex USB GPS driver is newer than " + product +
                                   L".\nPlease get the latest version of " + product + L" from the " + product +
                                   L" Update Web Page.");
  EXPECT_EQ(box.shown[0].flags, 0u);
}

// A USB finder whose receivers fail or answer as the path tells.
class ScriptedUsbFinder_t : public kdx::UsbFinder_t {
 public:
  // Takes the place of opening a real receiver. The two failing paths throw unrelated kinds of
  // exception, a timeout and a transport error, and any other path becomes a device named after
  // itself.
  kdx::Device_t* CreateDevice(const std::wstring& path) override {
    tried.push_back(path);
    if (path == L"timeout") throw glo::Timeout_t(__FILE__, __LINE__);
    if (path == L"gone") throw iou::Exception_t(__FILE__, __LINE__, L"No such device");
    return new NamedDevice_t(path);
  }
  std::vector<std::wstring> tried;
};

TEST(UsbFinder, AReceiverThatDoesNotAnswerSkipsOnlyItsPath) {
  kdx::FinderBackEnds_t fakes;
  fakes.usbDevicePaths = [] { return std::vector<std::wstring>{L"timeout", L"a", L"gone", L"b"}; };
  BackEndsScope_t scope(fakes);
  kdxtest::RecordingMessageBox_t box;
  kdx::DeviceFinder_t owner;
  ScriptedUsbFinder_t finder;
  kdx::DeviceList_t devices;
  finder.Find(devices, box);
  // All four paths are tried in their order, which shows that the loop goes on after each failure.
  // Good paths stand after both bad ones, so stopping at either would lose a device.
  EXPECT_EQ(finder.tried, (std::vector<std::wstring>{L"timeout", L"a", L"gone", L"b"}));
  EXPECT_EQ(kdxtest::DeviceNames(devices), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_TRUE(box.shown.empty());
  for (kdx::Device_t* device : devices) delete device;
}

TEST(DataCardFinders, OneProgrammerIsNamedPlainlyAndMoreAreNumbered) {
  BackEndsScope_t scope({});
  // The three cases are the borders of the naming rule: no programmer gives no name, a single one
  // gets the plain text, and from two on each gets a number starting at 1. The number is the
  // position in the list, not taken from the path: krvx1200-7 becomes number 2.
  const struct {
    std::vector<std::wstring> paths;
    std::vector<std::wstring> names;
  } cases[] = {
      {{}, {}},
      {{L"krvx1200-3"}, {L"USB Data Card Programmer"}},
      {{L"krvx1200-0", L"krvx1200-7"}, {L"USB Data Card Programmer 1", L"USB Data Card Programmer 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paths.size());
    usbtest::SimRig_t rig;
    // Each programmer lives on the heap, because Attach is given a reference and the vector may
    // move its elements when it grows. The objects themselves stay where they are.
    std::vector<std::unique_ptr<devsim::CardProgrammer>> programmers;
    for (const std::wstring& path : c.paths) {
      programmers.push_back(std::make_unique<devsim::CardProgrammer>(usbtest::ShapeOf(0xEC, 0x79)));
      rig.Attach(path, *programmers.back());
    }
    kdxtest::RecordingMessageBox_t box;
    kdx::DeviceList_t devices;
    kdx::DataCardDeviceFinder_t().Find(devices, box);
    EXPECT_EQ(kdxtest::DeviceNames(devices), c.names);
    for (std::size_t i = 0; i < devices.size(); ++i) {
      auto* programmer = dynamic_cast<kdx::DataCardProgrammer_t*>(devices[i]);
      ASSERT_NE(programmer, nullptr);
      // GetName is the text shown to the user, while GetDeviceName is the path through which the
      // programmer is reached. The two must stay paired by index, or a transfer would go to the
      // wrong programmer.
      EXPECT_EQ(programmer->GetDeviceName(), c.paths[i]);
      EXPECT_EQ(programmer->GetMapImages(), std::vector<std::wstring>{c.paths[i]});
      EXPECT_EQ(programmer->GetSupportedTransfers(), (kdx::TransferKinds_t{0, 1, 2, 3, 4, 5, 6, 7, 8, 23}));
    }
    for (kdx::Device_t* device : devices) delete device;
  }
  // The aviation programmers share the same naming function with another base text, so a count of
  // 2 gives the suffixes 1 and 2 here as well.
  EXPECT_EQ(kdx::NameProgrammers(FinderText(8414), 2),
            (std::vector<std::wstring>{L"USB Aviation Data Card Programmer 1", L"USB Aviation Data Card Programmer 2"}));
}

// Each aviation programmer's card is opened and its unit id read; a
// programmer without a card is listed only when the finder does not check
// for one, and one whose card gives no id is listed without it. Only a
// programmer with an id offers it to the unit-id dialog (kind 9).
TEST(DataCardFinders, TheAviationFinderReadsEachCardsUnitIdAndSkipsAnEmptyProgrammerOnlyWhenChecking) {
  kdx::FinderBackEnds_t fakes;
  fakes.aviationCardProgrammers = [](thr::CancelRequested_t&) {
    return std::vector<std::wstring>{L"krvx1300-0", L"krvx1300-1", L"krvx1300-2"};
  };
  std::vector<std::wstring> read;
  // One programmer for each outcome: the first has no card, the second gives an id, the third
  // holds a card that is not recognised. Each path is logged before the throw, so a failed read is
  // still seen as tried.
  fakes.readAviationCardUnitId = [&](const std::wstring& path) -> std::uint32_t {
    read.push_back(path);
    if (path == L"krvx1300-0") throw usb::DataCardMissing_t(__FILE__, __LINE__);
    if (path == L"krvx1300-2") throw usb::AvtnDataCardUnknown_t(__FILE__, __LINE__, L"64 MB");
    return 0x12345678u;
  };
  BackEndsScope_t scope(fakes);
  kdxtest::RecordingMessageBox_t box;
  for (bool check : {false, true}) {
    SCOPED_TRACE(check);
    // The log is shared by both rounds, so without this the second round would hold six paths.
    read.clear();
    kdx::DeviceList_t devices;
    kdx::AviationDataCardDeviceFinder_t(check).Find(devices, box);
    // The cards are read in both modes. The check flag decides only whether a missing card removes
    // the programmer from the list, not whether its card is opened.
    EXPECT_EQ(read, (std::vector<std::wstring>{L"krvx1300-0", L"krvx1300-1", L"krvx1300-2"}));
    std::vector<std::wstring> paths;
    for (kdx::Device_t* device : devices) {
      auto& programmer = dynamic_cast<kdx::AvtnCardProgrammer_t&>(*device);
      paths.push_back(programmer.GetDeviceName());
      // Only this path read an id, so it alone has kind 9 beside 17 and 42. The others must throw
      // when asked for an id, and not return 0 or some other number that could be taken for one.
      if (programmer.GetDeviceName() == L"krvx1300-1") {
        EXPECT_EQ(device->GetSupportedTransfers(), (kdx::TransferKinds_t{9, 17, 42}));
        EXPECT_EQ(device->GetUnitId(), 0x12345678u);
      } else {
        EXPECT_EQ(device->GetSupportedTransfers(), (kdx::TransferKinds_t{17, 42}));
        EXPECT_THROW(device->GetUnitId(), glo::CommunicationsError_t);
      }
      delete device;
    }
    // With checking only krvx1300-0 disappears. krvx1300-2 stays in both rounds, since a card is
    // there even though it is unknown.
    EXPECT_EQ(paths, check ? (std::vector<std::wstring>{L"krvx1300-1", L"krvx1300-2"})
                           : (std::vector<std::wstring>{L"krvx1300-0", L"krvx1300-1", L"krvx1300-2"}));
    EXPECT_TRUE(box.shown.empty());
  }
}

// The program's own back end over devsim's programmers: a blank 128 MB
// aviation card is given a valid unit id at its place (bytes 502 to 505),
// which the listed programmer then tells; a second search reads the same
// id without writing; a map card of another shape gives no id.
TEST(DataCardFinders, TheAviationFinderGivesABlankCardItsUnitIdAndReadsItBack) {
  usbtest::SimRig_t rig;
  devsim::CardProgrammer aviation(usbtest::ShapeOf(0xEC, 0x79));
  aviation.StoreTable(0, {});
  devsim::CardProgrammer other(usbtest::ShapeOf(0xEC, 0x76));
  other.StoreTable(0, {});
  rig.Attach(L"krvx1300-0", aviation);
  rig.Attach(L"krvx1300-1", other);
  kdxtest::RecordingMessageBox_t box;
  std::uint32_t first = 0;
  for (int search = 0; search < 2; ++search) {
    SCOPED_TRACE(search);
    // Taken anew for each search, so the comparison below covers only what this search wrote to
    // the card.
    const std::size_t programs = aviation.Programs();
    kdx::DeviceList_t devices;
    kdx::AviationDataCardDeviceFinder_t(false).Find(devices, box);
    // The finder runs without the check, so the programmer whose card gives no id is listed as
    // well. The indexes 0 and 1 used below depend on this.
    ASSERT_EQ(devices.size(), 2u);
    const std::vector<std::uint8_t> stored = aviation.Data(502, 4);
    // The id is stored with its lowest byte first: the bytes 78 56 34 12 would give 0x12345678.
    // The casts widen each byte before the shift, so that a top byte of 0x80 or more does not run
    // into the sign bit of an int.
    const std::uint32_t onCard = std::uint32_t(stored[0]) | std::uint32_t(stored[1]) << 8 |
                                 std::uint32_t(stored[2]) << 16 | std::uint32_t(stored[3]) << 24;
    EXPECT_TRUE(onCard != 0 && onCard != 0xFFFFFFFFu && onCard != 0x37303630u) << onCard;
    EXPECT_EQ(devices[0]->GetUnitId(), onCard);
    EXPECT_EQ(devices[0]->GetSupportedTransfers().count(9), 1u);
    EXPECT_EQ(devices[1]->GetSupportedTransfers().count(9), 0u);
    // The first search must write and the second must not. If the id were made anew each time, the
    // card would change its identity with every search.
    if (search == 0) {
      EXPECT_GT(aviation.Programs(), programs);
      first = onCard;
    } else {
      EXPECT_EQ(aviation.Programs(), programs);
      EXPECT_EQ(onCard, first);
    }
    for (kdx::Device_t* device : devices) delete device;
  }
  EXPECT_TRUE(box.shown.empty());
}

TEST(Finders, ThePlatformsNotBuiltYetFindNothing) {
  BackEndsScope_t scope({});
  // The setting is shared by the process, and the test of the default list ends with it on, so it
  // has to be off before CreateDefaultFinders reads it.
  kdxtest::RecordingMessageBox_t box;
  // No serial port of the machine is probed here: that is the serial tests'.
  spo::GetSerialPortSettings().DoSerial().Set(false);
  kdx::DeviceFinder_t finder;
  finder.Find(kdx::CreateDefaultFinders(true), box, true);
  finder.Find(kdx::CreateDefaultFinders(false), box, true);
  EXPECT_TRUE(finder.GetDevices().empty());
  EXPECT_TRUE(box.shown.empty());
}

TEST(Finders, RemovableDrivesByTheirGroupsAndTheFinderFlag) {
  BackEndsScope_t scope({});
  int scans = 0;
  // F is added before E although E is expected first, which shows that the listing does not simply
  // follow the order of adding. The drive of the kKorvex group must not turn up in either round.
  kdx::Drives_t::SetScanner([&](kdx::Drives_t& drives) {
    ++scans;
    drives.Add(kdx::Drives_t::kPlain, L"/media/u/F/", L"Stick (F:)");
    drives.Add(kdx::Drives_t::kPlain, L"/media/u/E/", L"Removable Media (E:)");
    drives.Add(kdx::Drives_t::kEmpty, L"/media/u/G/", L"Removable Media (G:)");
    drives.Add(kdx::Drives_t::kKorvex, L"/media/u/H/", L"Unit (H:)");
  });
  kdxtest::RecordingMessageBox_t box;
  for (bool notReady : {false, true}) {
    kdx::RemovableMediaFinder_t finder(notReady);
    // Drops the list scanned in the round before, so this round scans again. Two rounds with one
    // reset each give the two scans counted at the end.
    finder.Reset();
    kdx::DeviceList_t devices;
    finder.Find(devices, box);
    std::vector<std::wstring> expected{L"Removable Media (E:)", L"Stick (F:)"};
    // A drive of the kEmpty group is listed only by a finder that includes drives that are not
    // ready, and then after the ready ones.
    if (notReady) expected.push_back(L"Removable Media (G:)");
    EXPECT_EQ(kdxtest::DeviceNames(devices), expected);
    EXPECT_EQ(dynamic_cast<kdx::RemovableMedia_t&>(*devices[0]).GetRoot(), L"/media/u/E/");
    for (kdx::Device_t* device : devices) delete device;
  }
  // The scan runs once after each reset, whoever asks first.
  EXPECT_EQ(scans, 2);
}

TEST(DeviceFinder, NothingFoundGivesAnEmptyListAndNoMessage) {
  BackEndsScope_t scope({});
  glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
  finders->Add(new ScriptedFinder_t({}, {}, nullptr));
  kdxtest::RecordingMessageBox_t box;
  kdx::DeviceFinder_t finder;
  finder.Find(finders, box, true);
  EXPECT_TRUE(finder.GetDevices().empty());
  EXPECT_TRUE(box.shown.empty());
}

TEST(DeviceFinder, AFailingFinderIsReportedAndTheLaterFindersStillRun) {
  BackEndsScope_t scope({});
  // A missing file is reported with its path; a communication error and a failed assertion both
  // fall back to the general text 5793.
  const struct {
    std::function<void()> fail;
    std::wstring message;
  } cases[] = {
      {[] { throw fil::FileNotFound_t(__FILE__, __LINE__, L"/usr/lib/conduit.so"); },
       L"Could not communicate with device.\nMissing a necessary file:\n/usr/lib/conduit.so"},
      {[] { throw glo::CommunicationsError_t(__FILE__, __LINE__); }, FinderText(5793)},
      {[] { throw glo::Assert_t(__FILE__, __LINE__); }, FinderText(5793)},
  };
  for (const auto& c : cases) {
    glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
    // The plain pointers are kept to read the counters after the search. They are valid only as
    // long as the finder list of this round, which holds the objects.
    auto* first = new ScriptedFinder_t({L"one"}, c.fail, nullptr);
    auto* second = new ScriptedFinder_t({L"two"}, {}, nullptr);
    finders->Add(first);
    finders->Add(second);
    kdxtest::RecordingMessageBox_t box;
    kdx::DeviceFinder_t finder;
    finder.Find(finders, box, true);
    EXPECT_EQ(first->resets, 1);
    EXPECT_EQ(second->finds, 1);
    // What the failing finder appended before it failed stays listed.
    EXPECT_EQ(kdxtest::DeviceNames(finder.GetDevices()), (std::vector<std::wstring>{L"one", L"two"}));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.message);
    EXPECT_EQ(box.shown[0].flags, 0u);
  }
  // The cases above compare with the same resource the program loads, so a wrong text would go
  // unnoticed there. Spelling it out once pins the wording.
  EXPECT_EQ(FinderText(5793),
            L"There was an error communicating with your device.\nPlease make sure your device is plugged in and "
            L"turned on.\nIf errors continue to occur, you may need to restart your device.");
}

TEST(DeviceFinder, ADriveWithAnUnusableDescriptionIsWarnedOfAndListedLastAsRemovableMedia) {
  BackEndsScope_t scope({});
  kdx::Drives_t::SetScanner([](kdx::Drives_t& drives) {
    // The unusable drive is added first and still expected last, so its place in the result comes
    // from its group and not from the scan.
    drives.Add(kdx::Drives_t::kInvalid, L"/media/u/K/", L"Unit (K:)");
    drives.Add(kdx::Drives_t::kPlain, L"/media/u/E/", L"Removable Media (E:)");
  });
  glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
  finders->Add(new kdx::RemovableMediaFinder_t(true));
  finders->Add(new ScriptedFinder_t({L"receiver"}, {}, nullptr));
  kdxtest::RecordingMessageBox_t box;
  kdx::DeviceFinder_t finder;
  finder.Find(finders, box, true);
  // The drive stands even after "receiver", which a later finder brought, so it is appended once
  // the finders have run.
  EXPECT_EQ(kdxtest::DeviceNames(finder.GetDevices()),
            (std::vector<std::wstring>{L"Removable Media (E:)", L"receiver", L"Unit (K:)"}));
  EXPECT_NE(dynamic_cast<const kdx::RemovableMedia_t*>(finder.GetDevices().back()), nullptr);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text,
            L"There was a problem communicating with the Korvex device Unit (K:).  \nPlease update the software in "
            L"the device.  \nCommunication with the device may continue with reduced functionality.  Please contact "
            L"Korvex customer support for assistance.");
  // This warning carries flags 48, while the failure messages in the other tests are shown with
  // flags 0.
  EXPECT_EQ(box.shown[0].flags, 48u);
}

TEST(DeviceFinder, ASecondSearchDeletesTheDevicesOfTheFirst) {
  BackEndsScope_t scope({});
  // Declared outside the inner block, because the remaining device still writes to it when the
  // DeviceFinder_t is destroyed at the end of that block.
  std::vector<std::wstring> deleted;
  kdxtest::RecordingMessageBox_t box;
  {
    kdx::DeviceFinder_t finder;
    glo::SmartPtr_t<kdx::Finders_t> first(new kdx::Finders_t);
    first->Add(new ScriptedFinder_t({L"a", L"b"}, {}, &deleted));
    finder.Find(first, box, true);
    glo::SmartPtr_t<kdx::Finders_t> second(new kdx::Finders_t);
    // The marker is written while the second search is running. In the log a and b stand before
    // it, so the old devices are gone before the new finders are asked, and c is not in the log
    // because it is still alive.
    second->Add(new ScriptedFinder_t({L"c"}, [&] { deleted.push_back(L"(search)"); }, &deleted));
    finder.Find(second, box, true);
    EXPECT_EQ(deleted, (std::vector<std::wstring>{L"a", L"b", L"(search)"}));
    EXPECT_EQ(kdxtest::DeviceNames(finder.GetDevices()), std::vector<std::wstring>{L"c"});
  }
  // The finder's end deletes the rest.
  EXPECT_EQ(deleted.back(), L"c");
}

tdb::LeafRegion_t Region(tdb::ProductId_t product, std::vector<tdb::LeafRegion_t::Subfile_t> subfiles) {
  // Number and name are the same for every region; only the product and the subfiles matter to the
  // size.
  tdb::LeafRegion_t region(7, L"Tile", product);
  region.SetSubfiles(std::move(subfiles));
  return region;
}

// A handheld whose map library is of a version the program does not know:
// the finder tells the user in a plain box (8215 naming the handheld and the
// program) and lists nothing for it.
TEST(DeviceFinder, AHandheldOfAnUnknownLibraryVersionShows8215InAPlainBox) {
  // Answers that no file exists on the handheld, so the finder gets no description from it and
  // goes on to makePocketPc.
  struct NoDescription_t : kdx::RemoteApiIntf_t {
    bool FileExists(const std::wstring&) override { return false; }
  };
  kdx::FinderBackEnds_t backEnds;
  backEnds.openRemoteApi = [] { return std::unique_ptr<kdx::RemoteApiIntf_t>(new NoDescription_t); };
  // Fails with version 7, and the expected text below is built from an exception with the same
  // number; the two must be changed together.
  backEnds.makePocketPc = []() -> kdx::Device_t* { throw ppd::UnknownApiVersion_t(7, __FILE__, __LINE__); };
  BackEndsScope_t scope(std::move(backEnds));
  kdx::WindowsMobileDeviceFinder_t finder;
  kdx::DeviceList_t devices;
  kdxtest::RecordingMessageBox_t messages;
  finder.Find(devices, messages);
  EXPECT_TRUE(devices.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, ppd::FailureText(ppd::UnknownApiVersion_t(7, __FILE__, __LINE__)));
  // FailureText makes the expected text as well, so the check above cannot notice a text that
  // lacks the program's name. This one does.
  EXPECT_NE(messages.shown[0].text.find(win::GetAppMetaData().GetProductName()), std::wstring::npos);
  EXPECT_EQ(messages.shown[0].flags, 0u);
}

TEST(RegionTransferSize, RoutingDataCountsOnlyWhenSentAndNotWithheld) {
  tdb::ProductRecord_t open, withheld, twice;
  open.key = 0x10001;
  withheld.key = 0x30001;
  withheld.routingWithheld = true;
  twice.key = 0x20001;
  // The directory holds an ordinary product, one whose routing data is withheld, and the one with
  // the double count. The flag on the product, not anything in the region, decides about
  // withholding.
  const tdb::ProductDir_t products({tdb::Product_t(open), tdb::Product_t(withheld), tdb::Product_t(twice)});
  // The subfiles add up to 1500, of which the 300 of the NOD file are routing data. Leaving it out
  // gives 1200, which is also the size of the plain set.
  const std::vector<tdb::LeafRegion_t::Subfile_t> routed = {{L"1.TRE", 1000}, {L"1.NOD", 300}, {L"1.RGN", 200}};
  const std::vector<tdb::LeafRegion_t::Subfile_t> plain = {{L"1.TRE", 1000}, {L"1.RGN", 200}};
  const struct {
    tdb::ProductId_t product;
    bool routed;
    bool routeCalcData;
    std::uint32_t size;
  } cases[] = {
      {0x10001, true, false, 1200}, {0x10001, true, true, 1500},  {0x30001, true, false, 1200},
      {0x30001, true, true, 1200},  {0x10001, false, false, 1200}, {0x10001, false, true, 1200},
      {0x30001, false, true, 1200}, {0x30001, false, false, 1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.product << " routed " << c.routed << " sent " << c.routeCalcData);
    EXPECT_EQ(kdx::GetRegionTransferSize(Region(c.product, c.routed ? routed : plain), c.routeCalcData, products),
              c.size);
  }
  // The product that counts its fifth routing subfile twice: never below 0.
  const auto all = Region(0x20001, {{L"A.NOD", 10}, {L"B.NOD", 10}, {L"C.NOD", 10}, {L"D.NOD", 10}, {L"E.NOD", 10}});
  // Five subfiles of 10 are 50 bytes in all, but the routing size counts the fifth twice and is
  // 60. Taking 60 from 50 in unsigned arithmetic would wrap to a huge number, so the result has to
  // stop at 0.
  EXPECT_EQ(all.GetRoutingSize(), 60u);
  EXPECT_EQ(kdx::GetRegionTransferSize(all, false, products), 0u);
  EXPECT_EQ(kdx::GetRegionTransferSize(all, true, products), 50u);
  // A product the directory does not hold fails only when it is looked up.
  EXPECT_EQ(kdx::GetRegionTransferSize(Region(0x99, routed), false, products), 1200u);
  // Without routing data the product does not matter, as the routing size is left out anyway. With
  // it the withheld flag is needed, and an unknown product throws.
  EXPECT_THROW(kdx::GetRegionTransferSize(Region(0x99, routed), true, products), tdb::ProductDir_t::ProductNotFound_t);
}

}  // namespace
