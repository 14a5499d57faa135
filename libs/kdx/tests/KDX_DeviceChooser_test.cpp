// What the embedded device dialog decides, driven through a recording view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "kdx/devices/KDX_DeviceChooser.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "win/WIN_ResourceString.h"

namespace {

// A device with a name, kinds, an options window of some size and a unit id
// that may fail.
class ChoosableDevice_t : public kdx::Device_t {
 public:
  // Without an options size the width is 0, which HasTransferOptions takes as having no options
  // window.
  ChoosableDevice_t(std::wstring name, kdx::TransferKinds_t kinds, kdx::ChooserSize_t options = {})
      : options(options), m_name(std::move(name)), m_kinds(std::move(kinds)) {}
  const std::wstring& GetName() const override { return m_name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }
  bool HasTransferOptions(const kdx::TransferKinds_t&) const override { return options.width > 0; }
  std::uint32_t GetUnitId() override {
    // Stands for a device that is listed but does not answer when asked for its id.
    if (unitIdFails) throw glo::CommunicationsError_t(__FILE__, __LINE__);
    return unitId;
  }
  kdx::ChooserSize_t options;
  std::uint32_t unitId = 0;
  bool unitIdFails = false;

 private:
  std::wstring m_name;
  kdx::TransferKinds_t m_kinds;
};

using Make_t = std::function<std::vector<kdx::Device_t*>()>;

class ListFinder_t : public kdx::FinderIntf_t {
 public:
  explicit ListFinder_t(Make_t make) : m_make(std::move(make)) {}
  void Find(kdx::DeviceList_t& devices, tui::MessageBoxIntf_t&) override {
    // The maker runs at every search, so each one delivers new device objects, never pointers from
    // an earlier search.
    for (kdx::Device_t* device : m_make()) devices.push_back(device);
  }

 private:
  Make_t m_make;
};

class TestChooser_t : public kdx::DeviceChooser_t {
 public:
  TestChooser_t(kdx::TransferKinds_t kinds, Make_t make, glo::Optional_t<std::uint32_t> unitId = {})
      : kdx::DeviceChooser_t(kinds, unitId), m_make(std::move(make)) {}
  // Called for each search. The flags kept here show in order which searches were quick, and a
  // fresh finder set is handed out every time.
  glo::SmartPtr_t<kdx::Finders_t> CreateFinders(bool quick) override {
    quickFlags.push_back(quick);
    glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
    finders->Add(new ListFinder_t(m_make));
    return finders;
  }
  std::vector<bool> quickFlags;

 private:
  Make_t m_make;
};

struct View_t : kdx::DeviceChooserViewIntf_t {
  void SetEntries(const std::vector<std::wstring>& names) override { entries = names; }
  void Select(int index) override { selected = index; }
  void EnableList(bool enable) override { listEnabled = enable; }
  void EnableFindButton(bool enable) override { findEnabled = enable; }
  void FitDropDown() override { ++fits; }
  // The place set aside for options is 100 by 6, while ShowOptions reports what the device really
  // needs. The difference drives the resizing under test.
  kdx::ChooserSize_t GetOptionsPlace() override { return {100, 6}; }
  kdx::ChooserSize_t ShowOptions(kdx::Device_t& device, const kdx::TransferKinds_t&) override {
    shown = device.GetName();
    // The cast to a reference throws if the chooser ever passes a device that did not come from
    // these tests.
    return dynamic_cast<ChoosableDevice_t&>(device).options;
  }
  void HideOptions(kdx::Device_t& device, const kdx::TransferKinds_t&) override { hidden.push_back(device.GetName()); }
  kdx::ChooserSize_t GetSize() override { return size; }
  void SetSize(const kdx::ChooserSize_t& s) override { size = s; }
  void RepaintText() override {}
  tui::MessageBoxIntf_t& GetMessages() override { return messages; }
  void ShowMessage(const std::wstring& text) override { boxes.push_back(text); }

  std::vector<std::wstring> entries;
  // -2 is no list position, so a selection that was never set cannot be mistaken for a chosen
  // entry.
  int selected = -2;
  bool listEnabled = true, findEnabled = true;
  int fits = 0;
  std::wstring shown;
  std::vector<std::wstring> hidden;
  kdx::ChooserSize_t size;
  kdxtest::RecordingMessageBox_t messages;
  std::vector<std::wstring> boxes;
};

struct Listener_t : kdx::DeviceDialogListener_t {
  explicit Listener_t(kdx::DeviceChooser_t& c) : chooser(c) {}
  // The selection is read during the call, so the chooser must have updated it before it tells its
  // listeners. A null entry records that nothing was selected.
  void OnDeviceSelectionChanged() override { seen.push_back(chooser.GetSelectedDevice()); }
  kdx::DeviceChooser_t& chooser;
  std::vector<kdx::Device_t*> seen;
};

Make_t Devices(std::vector<std::function<ChoosableDevice_t*()>> makers) {
  return [makers] {
    std::vector<kdx::Device_t*> made;
    for (const auto& make : makers) made.push_back(make());
    return made;
  };
}

std::function<ChoosableDevice_t*()> Plain(const wchar_t* name, kdx::TransferKinds_t kinds = {14}) {
  // The lambda copies the pointer and not the text, so the name must outlive every search; the
  // string literals passed here do.
  return [=] { return new ChoosableDevice_t(name, kinds); };
}

void Open(kdx::DeviceChooser_t& chooser, View_t& view) {
  // The view is attached before Open, which works on it. Its size is set to the same 200 by 80
  // that Open receives, so later changes can be measured from there.
  chooser.Attach(view);
  view.size = {200, 80};
  chooser.Open({200, 80});
}

TEST(DeviceChooser, LastDeviceChoosesWithoutCaseTheFirstOfEqualNamesElseTheFirstEntry) {
  const struct {
    const wchar_t* last;
    int selected;
  } cases[] = {{L"summit", 1}, {L"Summit", 1}, {L"Nobody", 0}, {L"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.last)));
    // The setting must be in place before the search, which is when the selection is made.
    kdx::GetDeviceSettings().lastDevice.Set(c.last);
    TestChooser_t chooser({14}, Devices({Plain(L"Trailmate"), Plain(L"SUMMIT"), Plain(L"Summit")}));
    View_t view;
    Open(chooser, view);
    chooser.OnFirstSearch();
    EXPECT_EQ(view.entries, (std::vector<std::wstring>{L"Trailmate", L"SUMMIT", L"Summit"}));
    EXPECT_EQ(view.selected, c.selected);
    EXPECT_EQ(chooser.GetSelectedDevice()->GetName(), view.entries[c.selected]);
    EXPECT_TRUE(view.listEnabled);
  }
  // The settings are shared by all tests in the process, so the name is cleared for those that
  // follow.
  kdx::GetDeviceSettings().lastDevice.Set(L"");
}

TEST(DeviceChooser, WithoutAUsableDeviceTheListIsEmptyAndOnlyFindDeviceExplains) {
  const struct {
    Make_t make;
    unsigned message;
  } cases[] = {{Devices({}), 8410}, {Devices({Plain(L"Clock only", {11})}), 8411}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TestChooser_t chooser({14}, c.make);
    View_t view;
    Open(chooser, view);
    // Until the first search has ended, neither the list nor the button can be used.
    EXPECT_FALSE(view.listEnabled);
    EXPECT_FALSE(view.findEnabled);
    Listener_t listener(chooser);
    chooser.AddListener(&listener);
    chooser.OnFirstSearch();
    EXPECT_TRUE(view.findEnabled);
    EXPECT_TRUE(view.entries.empty());
    EXPECT_FALSE(view.listEnabled);
    // The first search runs unasked, so it stays silent even when it finds nothing. Only the
    // user's own search explains the result.
    EXPECT_TRUE(view.boxes.empty());
    chooser.OnFindDevice();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0], win::ResourceString_t(c.message, __FILE__, __LINE__).Get());
    for (kdx::Device_t* seen : listener.seen) EXPECT_EQ(seen, nullptr);
    // The three calls are the one on being added, one for the first search and one for Find
    // Device. They come although the selection stays null throughout.
    EXPECT_EQ(listener.seen.size(), 3u);
    // The first search is quick, every later one thorough.
    EXPECT_EQ(chooser.quickFlags, (std::vector<bool>{true, false}));
  }
}

TEST(DeviceChooser, ADeviceWhoseUnitIdFailsIsLeftOutAndTheMatchingOneChosen) {
  // The failing device stands between the two good ones, so the search must carry on after the
  // exception.
  auto failing = [] {
    auto* d = new ChoosableDevice_t(L"Silent", {9});
    d->unitIdFails = true;
    return d;
  };
  auto numbered = [](const wchar_t* name, std::uint32_t id) {
    return [=] {
      auto* d = new ChoosableDevice_t(name, {9});
      d->unitId = id;
      return d;
    };
  };
  // The wanted id has its top bit set, so it matches only if ids are handled as full unsigned
  // 32-bit values.
  TestChooser_t chooser({9}, Devices({numbered(L"A", 1), failing, numbered(L"B", 0x80000002u)}), 0x80000002u);
  View_t view;
  Open(chooser, view);
  chooser.OnFirstSearch();
  EXPECT_EQ(view.entries, (std::vector<std::wstring>{L"A", L"B"}));
  // Index 1 counts in the shown list: B was third among the devices found but is second once the
  // failing one is left out.
  EXPECT_EQ(view.selected, 1);
}

TEST(DeviceChooser, TheDialogKeepsAWiderWidthButReturnsToItsOpeningHeight) {
  // The options are 150 by 40 against a place of 100 by 6, so they exceed it in both directions.
  auto wide = [] { return new ChoosableDevice_t(L"Serial", {14}, {150, 40}); };
  TestChooser_t chooser({14}, Devices({wide, Plain(L"Usb")}));
  View_t view;
  Open(chooser, view);
  chooser.OnFirstSearch();
  EXPECT_EQ(view.shown, L"Serial");
  // 50 wider than the place; the window's height and the place's below it.
  EXPECT_EQ(view.size, (kdx::ChooserSize_t{250, 80 + 40 + 6}));
  // The second device has no options window. The first one's is hidden and the height falls from
  // 126 back to 80, while the width stays at 250 rather than returning to 200.
  chooser.OnSelectionChanged(1);
  EXPECT_EQ(view.hidden, std::vector<std::wstring>{L"Serial"});
  EXPECT_EQ(view.size, (kdx::ChooserSize_t{250, 80}));
}

TEST(DeviceChooser, AListenerAddedLateIsToldAtOnceAndTheChoiceIsRemembered) {
  TestChooser_t chooser({14}, Devices({Plain(L"Trailmate")}));
  View_t view;
  Open(chooser, view);
  chooser.OnFirstSearch();
  // Added after the search is over, this listener would otherwise never learn of the current
  // device.
  Listener_t late(chooser);
  chooser.AddListener(&late);
  ASSERT_EQ(late.seen.size(), 1u);
  ASSERT_NE(late.seen[0], nullptr);
  EXPECT_EQ(late.seen[0]->GetName(), L"Trailmate");
  EXPECT_THROW(chooser.AddListener(nullptr), glo::Assert_t);
  // Remembering is a separate step. It writes the selected device's name to the setting that the
  // next chooser looks up.
  chooser.RememberSelectedDevice();
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Trailmate");
  kdx::GetDeviceSettings().lastDevice.Set(L"");
}

}  // namespace
