// The embedded device dialog in a host dialog: its template, the search the
// timer starts, the list it shows and what Find Device says when nothing can
// be used.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "support/TestEnv.h"
#include "win/WIN_ResourceModule.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "win/WIN_MessageBox.h"

namespace {

// Keeps the event loop turning so that timers can fire, and tests the condition between rounds. It
// gives up silently after five seconds, so callers have to check the outcome themselves.
void PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

// The message-box hook is a plain function pointer and can capture nothing, so the texts are kept
// in a static list that the tests share and SetUp empties.
std::vector<std::wstring>& Boxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

// Answers OK at once, so a message box cannot hold up a test.
int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  Boxes().push_back(text);
  return win::kIdOk;
}

// A device with nothing but a name and a set of transfer kinds, which is what the dialog's filter
// and list need in these tests.
class NamedDevice_t : public kdx::Device_t {
 public:
  NamedDevice_t(std::wstring name, kdx::TransferKinds_t kinds) : m_name(std::move(name)), m_kinds(std::move(kinds)) {}
  const std::wstring& GetName() const override { return m_name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }

 private:
  std::wstring m_name;
  kdx::TransferKinds_t m_kinds;
};

class ListFinder_t : public kdx::FinderIntf_t {
 public:
  explicit ListFinder_t(std::vector<std::pair<std::wstring, kdx::TransferKinds_t>> devices)
      : m_devices(std::move(devices)) {}
  // Makes new device objects on each search, so a device pointer from an earlier search will not
  // equal one from a later search, even under the same name.
  void Find(kdx::DeviceList_t& devices, tui::MessageBoxIntf_t&) override {
    for (const auto& [name, kinds] : m_devices) devices.push_back(new NamedDevice_t(name, kinds));
  }

 private:
  std::vector<std::pair<std::wstring, kdx::TransferKinds_t>> m_devices;
};

// The dialog under test with its search replaced: it looks for devices that support kRename, and
// its one finder returns a fixed list.
class TestDeviceDialog_t : public kdx::DeviceDialog_t {
 public:
  TestDeviceDialog_t(wxWindow* host, std::vector<std::pair<std::wstring, kdx::TransferKinds_t>> devices)
      : kdx::DeviceDialog_t(host, kdx::kind::kRename), m_devices(std::move(devices)) {}
  glo::SmartPtr_t<kdx::Finders_t> CreateFinders(bool quick) override {
    // One entry is added per search, so the size counts the searches and the values tell how each
    // was asked for.
    quickFlags.push_back(quick);
    glo::SmartPtr_t<kdx::Finders_t> finders(new kdx::Finders_t);
    finders->Add(new ListFinder_t(m_devices));
    return finders;
  }
  std::vector<bool> quickFlags;

 private:
  std::vector<std::pair<std::wstring, kdx::TransferKinds_t>> m_devices;
};

// Records the selected device's name at each notification, with "(none)" standing for no
// selection, so a test can read the order of changes.
struct Listener_t : kdx::DeviceDialogListener_t {
  explicit Listener_t(kdx::DeviceDialog_t& d) : dialog(d) {}
  void OnDeviceSelectionChanged() override {
    seen.push_back(dialog.GetSelectedDevice() ? dialog.GetSelectedDevice()->GetName() : L"(none)");
  }
  kdx::DeviceDialog_t& dialog;
  std::vector<std::wstring> seen;
};

class DeviceDialog : public testing::Test {
 protected:
  void SetUp() override {
    Boxes().clear();
    win::SetMessageBoxFunction(&RecordBox);
    host.SetClientSize(host.ConvertDialogToPixels(wxSize(170, 120)));
    // The static box only marks the place: CreateInPlace is given its id, and the first test
    // expects the dialog to take exactly its rectangle.
    new wxStaticBox(&host, kPlaceholder, "", host.ConvertDialogToPixels(wxPoint(7, 7)),
                    host.ConvertDialogToPixels(wxSize(156, 80)));
  }
  // Takes the recording function out again so that it does not stay in force after the test.
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }
  static constexpr int kPlaceholder = 1463;
  // Dialogs created with new on this host are its children and are destroyed with it, which is why
  // the tests do not delete them.
  wxDialog host{nullptr, wxID_ANY, "Rename GPS"};
};

TEST_F(DeviceDialog, TheTemplatesControlsAndTheFirstSearchFromItsTimer) {
  // Stored in lower case on purpose for the check below: the device is called "Summit" and must
  // still be found and selected.
  kdx::GetDeviceSettings().lastDevice.Set(L"summit");
  // Clock lacks the kind 14 that the other two carry and is expected to be dropped. That leaves
  // Trailmate at index 0 and Summit at index 1.
  auto* dialog = new TestDeviceDialog_t(&host, {{L"Trailmate", {14}}, {L"Clock", {11}}, {L"Summit", {14, 9}}});
  dialog->CreateInPlace(kPlaceholder);
  EXPECT_EQ(dialog->GetRect(), wxRect(host.ConvertDialogToPixels(wxPoint(7, 7)),
                                      host.ConvertDialogToPixels(wxSize(156, 80))));
  EXPECT_EQ(vdwx::FindControl<wxStaticBox>(*dialog, kdx::DeviceDialog_t::kIdGroup).GetLabel(), "Device Settings");
  EXPECT_EQ(vdwx::FindControl<wxStaticText>(*dialog, kdx::DeviceDialog_t::kIdLabel).GetLabel(), "Device:");
  auto& find = vdwx::FindControl<wxButton>(*dialog, kdx::DeviceDialog_t::kIdFindDevice);
  auto& list = vdwx::FindControl<wxComboBox>(*dialog, kdx::DeviceDialog_t::kIdDevices);
  EXPECT_EQ(find.GetLabel(), "Find Device");
  EXPECT_FALSE(dialog->FindWindow(kdx::DeviceDialog_t::kIdOptionsPlace)->IsShown());
  // Before the timer's search: nothing listed, nothing to press.
  EXPECT_FALSE(find.IsEnabled());
  EXPECT_FALSE(list.IsEnabled());
  Listener_t listener(*dialog);
  dialog->AddListener(&listener);
  // Adding a listener notifies it straight away, before any search has run, so the first record is
  // "(none)".
  EXPECT_EQ(listener.seen, std::vector<std::wstring>{L"(none)"});
  host.Show();
  PumpUntil([&] { return !dialog->quickFlags.empty(); });
  // The search started by the timer is a quick one, and there has been just one so far.
  EXPECT_EQ(dialog->quickFlags, std::vector<bool>{true});
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetString(0), "Trailmate");
  EXPECT_EQ(list.GetString(1), "Summit");
  EXPECT_EQ(list.GetSelection(), 1);
  EXPECT_TRUE(list.IsEnabled());
  EXPECT_TRUE(find.IsEnabled());
  EXPECT_EQ(listener.seen.back(), L"Summit");
  // Choosing another entry tells the listener.
  list.SetSelection(0);
  // Setting the selection from code sends no event in wxWidgets, so the user's choice is imitated
  // by sending the event by hand.
  wxCommandEvent chosen(wxEVT_COMBOBOX, kdx::DeviceDialog_t::kIdDevices);
  chosen.SetEventObject(&list);
  list.GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(listener.seen.back(), L"Trailmate");
  dialog->RememberSelectedDevice();
  // The name is stored as the device spells it, replacing the "summit" set at the start.
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Trailmate");
  EXPECT_TRUE(Boxes().empty());
  host.Hide();
}

// The program's own finders: a drive carrying a unit's description is
// listed under the description's name and chosen as a mass-storage unit.
TEST_F(DeviceDialog, TheProgramsSearchListsAUnitOnADriveByItsDescription) {
  // An ordinary temporary folder plays the drive: the unit's files are written into it, and the
  // scanner below reports it as the only drive.
  const auto drive = vdtest::MakeTempDir("unitdrive");
  devfile::Description description;
  description.unitId = 4242;
  description.displayName = "Trail Unit Blue";
  devsim::WriteMassStorageUnit(drive, description);
  const std::wstring root = glo::FromUtf8(drive.string()) + L"/";
  kdx::Drives_t::SetScanner([&](kdx::Drives_t& drives) {
    drives.Add(kdx::Drives_t::kKorvex, root, L"Removable Media (" + root + L")");
  });
  kdx::Drives_t::Instance().Reset();
  kdx::GetDeviceSettings().lastDevice.Set(L"");
  // This is the real dialog class, not the test's subclass, so the search goes through the
  // program's own CreateFinders.
  auto* dialog = new kdx::DeviceDialog_t(&host, kdx::kind::kReadUnitId);
  dialog->CreateInPlace(kPlaceholder);
  host.Show();
  // There are no quickFlags to wait for here, so the wait is for a selected device instead.
  PumpUntil([&] { return dialog->GetSelectedDevice() != nullptr; });
  auto& list = vdwx::FindControl<wxComboBox>(*dialog, kdx::DeviceDialog_t::kIdDevices);
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetString(0), "Trail Unit Blue");
  // The cast proves that the drive was recognised as a mass-storage unit, not merely listed under
  // the right name.
  auto* unit = dynamic_cast<kdx::KorvexMassStorage_t*>(dialog->GetSelectedDevice());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->GetUnitId(), 4242u);
  EXPECT_EQ(unit->GetDeviceRoot(), root);
  EXPECT_TRUE(Boxes().empty());
  host.Hide();
  // The scanner refers to the local variable root, so it must be removed before root goes out of
  // scope.
  kdx::Drives_t::SetScanner({});
  kdx::Drives_t::Instance().Reset();
}

// The same unusable device is searched for twice: the timer's search must stay silent, while the
// one the user asks for must explain the empty list.
TEST_F(DeviceDialog, FindDeviceWithNothingUsableExplainsAndLeavesTheListDisabled) {
  auto* dialog = new TestDeviceDialog_t(&host, {{L"Clock", {11}}});
  dialog->CreateInPlace(kPlaceholder);
  host.Show();
  PumpUntil([&] { return !dialog->quickFlags.empty(); });
  auto& list = vdwx::FindControl<wxComboBox>(*dialog, kdx::DeviceDialog_t::kIdDevices);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_FALSE(list.IsEnabled());
  EXPECT_TRUE(Boxes().empty());
  wxCommandEvent click(wxEVT_BUTTON, kdx::DeviceDialog_t::kIdFindDevice);
  // The handler runs inside this call, so the results can be checked directly without pumping
  // events.
  dialog->GetEventHandler()->ProcessEvent(click);
  // The first entry is the timer's quick search, the second the full search behind the button.
  EXPECT_EQ(dialog->quickFlags, (std::vector<bool>{true, false}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            L"Some devices were found; however, none have the necessary capabilities.\nPlease make sure your device "
            L"is connected to the computer and turned on, then try again.\nYou may also need to set the interface "
            L"option on your GPS to 'Korvex' or 'Host'.");
  EXPECT_EQ(dialog->GetSelectedDevice(), nullptr);
  host.Hide();
}

TEST_F(DeviceDialog, ALanguagePacksTemplateTakesThePlaceOfTheBuiltLayout) {
  const int ids[] = {kdx::DeviceDialog_t::kIdGroup, kdx::DeviceDialog_t::kIdText, kdx::DeviceDialog_t::kIdFindDevice,
                     kdx::DeviceDialog_t::kIdLabel, kdx::DeviceDialog_t::kIdOptionsPlace};
  std::vector<wxRect> built;
  {
    wxDialog other(nullptr, wxID_ANY, "Rename GPS");
    // Declared after its host, so it is destroyed first and detaches itself before the host goes.
    TestDeviceDialog_t dialog(&other, {});
    for (int id : ids) built.push_back(dialog.FindWindow(id)->GetRect());
  }
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/8413.xrc", std::ios::binary);
  std::stringstream xrc;
  xrc << in.rdbuf();
  std::string translated = xrc.str();
  const std::string find = "<label>Find Device</label>";
  // Without this check, a changed label in the template would make replace throw, since npos is
  // not a valid position.
  ASSERT_NE(translated.find(find), std::string::npos);
  translated.replace(translated.find(find), find.size(), "<label>Suchen</label>");
  const auto folder = vdtest::MakeTempDir("pack");
  // The pack is a zip archive in spite of its file name. Its version text is taken from the
  // running program, not written out, so the test keeps up with version changes.
  wintest::WriteZip(folder / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                       {"strings.txt", "4000\tTag\n"},
                                       {"dialogs/8413.xrc", translated}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    wxDialog other(nullptr, wxID_ANY, "Rename GPS");
    TestDeviceDialog_t dialog(&other, {});
    // The control's id is printed on failure, as the rectangles alone would not tell which control
    // moved.
    for (std::size_t i = 0; i < std::size(ids); ++i) EXPECT_EQ(dialog.FindWindow(ids[i])->GetRect(), built[i]) << ids[i];
    // The changed label shows that the template was really used; equal rectangles alone would also
    // result from the layout in code.
    EXPECT_EQ(dialog.FindWindow(kdx::DeviceDialog_t::kIdFindDevice)->GetLabel(), "Suchen");
    EXPECT_FALSE(dialog.FindWindow(kdx::DeviceDialog_t::kIdOptionsPlace)->IsShown());
  }
  // The resource module is shared by the whole process, so it is reset for the tests that follow.
  win::SetResourceModule(nullptr);
}

}  // namespace
