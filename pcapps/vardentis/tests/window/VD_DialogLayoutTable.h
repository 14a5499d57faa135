// The dialog layout check's harness, shared by the tables of dialogs it
// checks: the program started on the tile product, a case that opens a
// dialog the user's way (and the dialogs on the way to it), and the walk
// that checks the dialog it reaches.

#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "VD_DeviceChoice.h"
#include "VD_FrameTest.h"
#include "VD_Pump.h"
#include "VD_TileTopoProduct.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimSerial.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameFeaturePages.h"
#include "frame/VD_MainFrame.h"
#include "glo/GLO_StringConv.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "support/RealInput.h"
#include "tdb/TDB_ProductDir.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Track.h"
#include "win/WIN_RegKey.h"

namespace dialoglayout {

using vdapptest::SettleFrame;

// The class of a dialog as its source spells it, namespace and all.
inline std::string ClassName(const wxDialog& dialog) {
  const char* mangled = typeid(dialog).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

inline vdb::WaypointId_t Wpt(const wchar_t* name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// On the tile product's middle tile.
constexpr std::int32_t kLat = 0x11000000, kWest = 0x0A480000, kEast = 0x0A780000;

// A receiver on a pseudo-terminal, the only port searched: the transfer
// and utility dialogs list it.
struct SerialUnit_t {
  explicit SerialUnit_t(devsim::SerialOptions options = {}) : device(receiver, log, faults, options) {
    std::string error;
    EXPECT_TRUE(device.Start(&error)) << error;
    port.emplace(device.SlavePath());
  }
  ~SerialUnit_t() {
    port.reset();
    device.Stop();
  }
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver{devsim::NewerUnitProfile(), log, faults};
  devsim::SerialDevice device;
  std::optional<vdapptest::SerialPortOf_t> port;
};
inline std::shared_ptr<void> SerialUnit() { return std::make_shared<SerialUnit_t>(); }

struct Case_t;

class DialogLayout : public vdapptest::FrameTest_t {
 protected:
  void SetUp() override {
    FrameTest_t::SetUp();
    vdapptest::InstallTileTopoProduct("layout");
    // Each dialog opens as on a first run: the column widths an earlier
    // test left (fitted to its texts, or set by hand) are not kept.
    for (const wchar_t* key : {L"TrackDialog", L"Driving Directions", L"Web Links"})
      win::GetSettingsKey().DeleteKeyTree(key);
  }

 public:
  vdb::Database_t& Database() { return m_app->GetDocument().GetDatabase(); }
  // Waypoints A and B and the route from one to the other with a drawn leg.
  vdb::RouteId_t AddRoute() {
    const geo::Position_t a(kLat, kWest), b(kLat, kEast);
    Database().InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(a));
    Database().InsertWaypoint(Wpt(L"B"), vdb::Waypoint_t(b));
    vdb::Path_t leg;
    leg.type = vdb::Path_t::kDrawn;
    geo::Polyline_t line;
    line.Append(a);
    line.Append(b);
    leg.SetPolyline(line);
    vdb::Route_t route;
    route.points.emplace_back(Wpt(L"A"), leg);
    route.points.emplace_back(Wpt(L"B"));
    route.RecalculateBounds();
    route.RebuildPolyline();
    vdb::RouteId_t key(vdb::Name_t(L"A to B"));
    Database().InsertRoute(key, route);
    Database().EndTransaction();
    return key;
  }
  vdb::TrackId_t AddTrack() {
    vdb::Track_t track;
    for (int i = 0; i < 3; ++i) {
      geo::Position_t p(kLat, kWest + i * ((kEast - kWest) / 2));
      p.SetAltitudeMetres(100.0 * i);
      track.AppendTrackpoint(vdb::Trackpoint_t(p));
    }
    vdb::TrackId_t key(vdb::Name_t(L"Walk"));
    Database().InsertTrack(key, track);
    Database().EndTransaction();
    return key;
  }
  // The case opened, walked to its dialog and checked there; the class of
  // the dialog it reached.
  std::string RunCase(const Case_t& c);
  void ShowProduct(vd::MainFrame_t& frame, std::uint32_t key) {
    frame.GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(key), L"", L"");
    SettleFrame();
  }
};

using Open_t = std::function<void(DialogLayout&, vd::MainFrame_t&)>;

// A case's own products are installed before the program starts: installing
// reads the product directory anew, and a map window showing a product of
// the old directory would be left holding freed products. What install
// hands back lives until the program has ended.
using Install_t = std::function<std::shared_ptr<void>()>;
// The way from a dialog shown to the next one, as the user goes: a click
// on the button that opens it.
using Step_t = std::function<void(wxDialog&)>;

struct Case_t {
  const char* name;
  // The buttons the dialog is to offer, as they are labelled.
  std::vector<std::string> buttons;
  Open_t open;
  Install_t install = nullptr;
  // Dialogs opened on the way to the one checked.
  std::vector<Step_t> path = {};
  // What the user does in the dialog before it is looked at (a click that
  // shows more of it).
  Step_t before = nullptr;
  // How the user leaves the dialog checked once it is looked at; without
  // it the dialog is ended as cancelled, which only a dialog whose work is
  // over (or that has none) takes safely.
  Step_t close = nullptr;
};

// The figures of the run, for the closing line.
struct Figures_t {
  int dialogs = 0, pages = 0, buttons = 0;
};
inline Figures_t& Figures() {
  static Figures_t figures;
  return figures;
}

// Runs the steps from the dialog shown to the one checked, then the check
// there; each dialog on the way is cancelled once its successor has closed.
struct Walk_t {
  const Case_t& c;
  bool shown = false;
  std::vector<std::string> faults;
  // What is done at the dialog checked in place of the layout check.
  std::function<void(wxDialog&)> last = nullptr;
  // The class of the dialog checked, as the toolkit made it.
  std::string checkedClass = {};
  // The dialogs the steps went through.
  std::set<const wxDialog*> passed = {};
  // The furthest step whose dialog has shown.
  std::size_t reached = 0;
  // over: the dialog of the step before, which the toolkit's idle pass may
  // offer again while a step lets it run, before the next one opens.
  void Arm(std::size_t step, const wxDialog* over = nullptr) {
    vdwx::WhenModalDialogShows([this, step, over](wxDialog& dialog) { At(dialog, step, over); });
  }
  void At(wxDialog& dialog, std::size_t step, const wxDialog* over) {
    // A background task's progress (a find's search) ends by itself and
    // is passed by on the way: the walk goes on at the dialog after it.
    // Nor is a dialog further back on the way, which the idle pass offers
    // between the close of one on top of it and the open of the next.
    if (&dialog == over || passed.count(&dialog) != 0 || dynamic_cast<tui::ProgressTaskDlg_t*>(&dialog) != nullptr) {
      Arm(step, over);
      return;
    }
    reached = std::max(reached, step);
    if (step < c.path.size()) {
      passed.insert(&dialog);
      Arm(step + 1, &dialog);
      c.path[step](dialog);
      SettleFrame();
      // A step's real click reaches the dialog only when the X server has
      // passed it on, which a loaded machine delays past any fixed number
      // of yields: cancelled before, the dialog would never open the next.
      vdtest::PumpUntil([&] { return !dialog.IsModal() || reached > step; }, 15000);
      if (dialog.IsModal() && reached <= step)
        faults.push_back(std::string(c.name) + ": " + ClassName(dialog) + " still open 15 s after step " +
                         std::to_string(step) + ", which was to lead on from it");
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
      return;
    }
    shown = true;
    checkedClass = ClassName(dialog);
    if (c.before) {
      c.before(dialog);
      SettleFrame();
    }
    if (last) {
      last(dialog);
      return;
    }
    std::set<const wxWindow*> before = vdwx::ShownTopLevels();
    before.erase(&dialog);
    vdwx::LayoutCheck_t check(c.name, before);
    // The buttons as the dialog opens, before the sizes are tried.
    SettleFrame();
    Figures().buttons += check.CheckButtons(dialog, c.buttons);
    check.CheckAtDefaultAndMinimumSize(dialog);
    check.CheckSymbolPickers(dialog);
    Figures().pages += check.GetPageCount();
    ++Figures().dialogs;
    // For a look at the dialogs in review: VD_LAYOUT_SHOTS names a folder
    // that gets each dialog as the X server shows it.
    if (const char* folder = std::getenv("VD_LAYOUT_SHOTS")) {
      vdtest::RealInput_t input;
      const wxImage shot = input.GrabClient(dialog);
      if (shot.IsOk()) shot.SaveFile(std::string(folder) + "/" + c.name + ".png", wxBITMAP_TYPE_PNG);
    }
    faults = check.GetFaults();
    if (c.close)
      c.close(dialog);
    else
      dialog.EndModal(wxID_CANCEL);
  }
};

inline std::string DialogLayout::RunCase(const Case_t& c) {
  const std::shared_ptr<void> products = c.install ? c.install() : nullptr;
  vd::MainFrame_t& frame = Start();
  frame.SetClientSize(900, 640);
  SettleFrame();
  Walk_t walk{c, false, {}};
  walk.Arm(0);
  {
    // From the dialog's opening to its close GTK gives no control less
    // room than its content needs, not even before the dialog shows.
    const vdwx::GtkLogCapture_t gtk;
    c.open(*this, frame);
    SettleFrame();
    for (const std::string& message : gtk.Messages()) ADD_FAILURE() << c.name << ": GTK logged: " << message;
  }
  vdwx::ForgetModalDialogActions();
  EXPECT_TRUE(walk.shown) << c.name;
  // For the list of dialog classes against the tables.
  std::printf("layout check: %s opens %s\n", c.name, walk.checkedClass.c_str());
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  Stop();
  return walk.checkedClass;
}

// A case of a table and the class of the dialog it is to open, as its
// source spells it.
struct ClassCase_t {
  Case_t c;
  const char* dialogClass;
};
inline void PrintTo(const ClassCase_t& c, std::ostream* out) { *out << c.c.name; }
inline std::string ClassCaseName(const ::testing::TestParamInfo<ClassCase_t>& info) { return info.param.c.name; }

// A table of such cases: each opens its dialog the user's way, which must
// be of its class, and checks it.
class ClassTable : public DialogLayout, public ::testing::WithParamInterface<ClassCase_t> {
 protected:
  void CheckCase() {
    EXPECT_EQ(RunCase(GetParam().c), GetParam().dialogClass) << GetParam().c.name << ": another dialog opened";
  }
  // The closing line of a table's run.
  static void PrintFigures(const char* which) {
    std::printf("layout check (%s): %d dialogs, %d pages, %d buttons checked\n", which, Figures().dialogs,
                Figures().pages, Figures().buttons);
  }
};

// A real click in the middle of the button, once the dialog offers it.
inline void ClickButtonOf(wxWindow& holder, int id) {
  auto* button = dynamic_cast<wxButton*>(holder.FindWindow(id));
  ASSERT_NE(button, nullptr) << id;
  // A device dialog's button waits for its unit to be found.
  vdtest::PumpUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 15000);
  ASSERT_TRUE(button->IsShownOnScreen()) << id;
  ASSERT_TRUE(button->IsEnabled()) << id;
  vdtest::RealInput_t input;
  ASSERT_TRUE(input.IsReady());
  input.ClickMiddle(*button);
}

// The device whose entry in the device list has the text chosen there,
// then Send clicked.
inline Step_t SendTo(std::wstring offered) {
  return [offered](wxDialog& dialog) {
    wxComboBox* list = dynamic_cast<wxComboBox*>(dialog.FindWindow(kdx::DeviceDialog_t::kIdDevices));
    ASSERT_NE(list, nullptr);
    vdtest::PumpUntil([&] { return list->GetCount() > 0; }, 10000);
    std::wstring device;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      if (list->GetString(i).ToStdWstring().find(offered) != std::wstring::npos)
        device = list->GetString(i).ToStdWstring();
    ASSERT_FALSE(device.empty()) << "not offered: " << glo::ToUtf8(offered);
    ASSERT_TRUE(vdapptest::ChooseDevice(dialog, device));
    ClickButtonOf(dialog, wxID_OK);
  };
}

// Ctrl+F over the product, Find Places on its Feature page.
inline void OpenFindPlacesOver(DialogLayout& test, vd::MainFrame_t& frame, std::uint32_t key) {
  test.ShowProduct(frame, key);
  fnd::Registry_t::Instance().nameType.Set(fnd::kFirstFeatureType);
  frame.Raise();
  vdtest::PumpUntil([&] { return frame.IsActive(); });
  wxUIActionSimulator keys;
  keys.Char('F', wxMOD_CONTROL);
  vdtest::PumpFor(1000);
}

}  // namespace dialoglayout
