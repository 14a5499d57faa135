/*
 * Drives the program's start-up, main loop and exit inside the test process and checks the order
 * of the named steps, the message boxes and error reports shown, and the state left behind. A test
 * prepares the environment, gets an application from MakeApp, calls InitInstance and finally
 * ExitInstance; the tests of the running program call Run in between. Message boxes, error
 * reports, the product registry and the tile queue outlive a single application object, so tests
 * that loop over several cases clear or rebuild that state between them.
 */
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's short macros would rename what the files after this one in a
// unity batch declare by those names (devsim's directions, the test
// server's replies, the route avoidances' clock).
#undef None
#undef Status
#undef CurrentTime
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TestBoxes.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_WindowSystem.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mpl/MPL_Exception.h"
#include "prodkit/ProdKit.h"
#include "WLX_TestLinks.h"
#include "support/TestEnv.h"
#include "vdres/CustomResources_app.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_CustomResource.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegValue.h"
#include "wlx/WLX_Utilities.h"

namespace {

using vdapptest::RecordBox;
// A reference to the shared list, not a copy: clearing it here clears what the next box check
// sees.
auto& g_boxes = vdapptest::Boxes();

// A picture resource that does not decode, for the splash failure.
const std::uint8_t kBrokenPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
constexpr int kBrokenSplash = 9111;
// The size is passed explicitly because the bytes are plain characters with no terminating zero.
const win::CustomResourceEntry_t kBrokenEntries[] = {{kBrokenSplash, L"PNG", kBrokenPng, sizeof kBrokenPng}};

// The steps of a complete start with no parameters, compared element by element. A step added to
// or moved in the start-up has to be put in the same place here; the failure tests take their
// expected steps from the front of this list.
const std::vector<std::string> kStartSteps = {
    "StartDrawing",     "LoadLanguageDll",   "InstallSeTranslator",       "InstallErrorDialog",
    "RaiseOpenFileLimit", "CheckBuild",      "InitCommonControls",        "OleInitialize",
    "CheckToolBarLayout", "RegisterWindowClass", "SetRegistryKey",        "LoadStdProfileSettings",
    "SplashWindow",     "ShowCommand",       "DocumentTemplate",          "AllowNoProducts",
    "CurrentProduct",   "DeleteDownloadedInstaller", "ParseCommandLine",  "ProcessShellCommand",
    "DebugLog",         "StartTileQueue",    "MapWindow",                 "SetMainWindow",
    "SetProduct",       "MiniMap",           "ToolBarsAndMenus",          "DragAcceptFiles",
    "Focus",            "FormView",          "RichEdit",                  "CloseSplash",
    "MapUpdateNotice",  "Started"};
// The steps of an exit after a complete start. An exit after an aborted start runs fewer of them.
const std::vector<std::string> kExitSteps = {"UnregisterWindowClass", "ShutdownTileQueue", "ReleaseSharedResources",
                                             "SaveStdProfileSettings"};

// The steps up to and including `last`: Until(kStartSteps, "CheckBuild") gives the six from
// "StartDrawing" to "CheckBuild". A name that isn't in the list gives the whole list, so a
// misspelt one shows up as a failed comparison.
std::vector<std::string> Until(const std::vector<std::string>& steps, const std::string& last) {
  std::vector<std::string> head;
  for (const std::string& s : steps) {
    head.push_back(s);
    if (s == last) break;
  }
  return head;
}

// The top-level X window with this title, mapped and viewable; 0 when none.
Window FindViewableWindow(Display* display, const std::string& title) {
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Zero from XQueryTree means failure, and then there is no child list to free.
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    // XFetchName allocates the name, so it is freed for each child that has one, whether or not
    // the title matches.
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      XWindowAttributes attributes;
      // The title is compared first, so the attributes are asked for only on a match. A window
      // that has the title but isn't viewable yet is passed over, and the caller tries again
      // later.
      if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
      XFree(name);
    }
  }
  // The list is null when the root window has no children.
  if (children != nullptr) XFree(children);
  return found;
}

// The window's pixels as the X server shows them.
wxImage Screenshot(Display* display, Window window) {
  XWindowAttributes a;
  XGetWindowAttributes(display, window, &a);
  // XGetImage needs a viewable window, which is why the window comes from FindViewableWindow. A
  // null result becomes an empty image.
  XImage* x = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (x == nullptr) return {};
  wxImage image(a.width, a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int xx = 0; xx < a.width; ++xx) {
      const unsigned long p = XGetPixel(x, xx, y);
      // The pixel is read as 0xRRGGBB, so 0x336699 gives red 0x33, green 0x66 and blue 0x99. This
      // holds for the usual 24-bit true-colour layout.
      image.SetRGB(xx, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  }
  // Frees the pixel data together with the XImage structure.
  XDestroyImage(x);
  return image;
}

class Startup : public vdapptest::AppTest_t {
 protected:
  // Hides the base class's static function of the same name, so that one has to be called
  // explicitly. The broken picture is registered once for the whole suite; a test uses it only by
  // choosing its number as the splash image.
  static void SetUpTestSuite() {
    AppTest_t::SetUpTestSuite();
    win::RegisterCustomResources(kBrokenEntries, 1);
  }
};

TEST_F(Startup, StartsInOrderShowsTheMainWindowAndShutsDownInOrder) {
  vd::Application_t& app = MakeApp();
  const std::wstring className = m_meta->GetClassNameGuid();
  // Each check runs when its step is reported, which is before the step does its work: the tile
  // queue is expected to be stopped at "StartTileQueue" and started at "MapWindow", the step after
  // it. The shutdown checks work the same way.
  Check("SplashWindow", [] { EXPECT_EQ(vdapptest::CountMainFrames(), 0); });
  Check("ProcessShellCommand", [] { EXPECT_EQ(vdapptest::CountMainFrames(), 0); });
  Check("StartTileQueue", [] { EXPECT_FALSE(map::TileQueueManager_t::IsStarted()); });
  Check("MapWindow", [] { EXPECT_TRUE(map::TileQueueManager_t::IsStarted()); });
  Check("ShutdownTileQueue", [] { EXPECT_TRUE(map::TileQueueManager_t::IsStarted()); });
  Check("ReleaseSharedResources", [] { EXPECT_FALSE(map::TileQueueManager_t::IsStarted()); });

  ASSERT_TRUE(app.InitInstance({}));
  // Taking the steps also empties the record, so the comparison after ExitInstance sees the exit
  // steps alone.
  EXPECT_EQ(TakeSteps(), kStartSteps);
  ASSERT_NE(app.GetMainWnd(), nullptr);
  vd::MainFrame_t& frame = vd::GetMainFrame();
  EXPECT_EQ(frame.GetTitle(), "Untitled - Vardentis");
  EXPECT_TRUE(frame.IsShown());
  EXPECT_EQ(win::GetMainWindow(), &frame);
  EXPECT_TRUE(vd::IsWindowClassRegistered(className));
  EXPECT_EQ(app.GetCurrentProduct().GetName(), L"No Map");
  EXPECT_FALSE(frame.GetToolBarView().HasProductBox());
  // The single entry is "No Map", as no product is installed.
  EXPECT_EQ(frame.GetProductMenu().GetMenuItemCount(), 1u);
  EXPECT_EQ(frame.GetScaleMenu().GetMenuItemCount(), vd::MapWindow_t::GetScaleNames().size());
  EXPECT_EQ(frame.GetDetailMenu().GetMenuItemCount(), 7u);
  wxMenu* viewMenu = frame.GetMenuBar()->GetMenu(frame.GetMenuBar()->FindMenu("View"));
  EXPECT_NE(viewMenu->FindItem(wxString(vd::MainFrame_t::kProductMenu)), wxNOT_FOUND);
  EXPECT_NE(viewMenu->FindItem(wxString(vd::MainFrame_t::kScaleMenu)), wxNOT_FOUND);
  EXPECT_FALSE(app.OnIdle(0));

  // Once the X server shows the window: a screenshot, then the user closes it.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // Declared outside the idle handler because the file is read back after the main loop has ended.
  const auto shot = vdtest::MakeTempDir("shot") / "vardentis.png";
  bool seen = false;
  long idles = 0;
  // Runs on idle events until the window is viewable. It captures the locals by reference, so it
  // must be unbound before they go out of scope.
  auto watch = [&](wxIdleEvent& e) {
    // Lets the other idle handlers run too; without it this handler would swallow the event.
    e.Skip();
    if (seen) return;
    // Waits until the server has handled this connection's requests before the window tree is
    // read.
    XSync(display, False);
    const Window window = FindViewableWindow(display, "Untitled - Vardentis");
    // The count goes up only while the window is missing. After 2000000 tries the handler stops
    // waiting and closes the frame without a picture, so the test fails on the missing file and
    // doesn't hang.
    if (window == 0 && ++idles < 2000000) {
      // Idle events stop when nothing else happens; asking for more keeps the polling going.
      e.RequestMore();
      return;
    }
    // Set on success and on giving up alike. It keeps later idle events from taking a second
    // picture or closing the frame twice.
    seen = true;
    if (window != 0) {
      const wxImage image = Screenshot(display, window);
      image.SaveFile(wxString::FromUTF8(shot.string()), wxBITMAP_TYPE_PNG);
    }
    // Closing is put off until the idle handler has returned, so the frame isn't closed in the
    // middle of the event's processing.
    wxTheApp->CallAfter([] { vd::GetMainFrame().Close(); });
  };
  wxTheApp->Bind(wxEVT_IDLE, watch);
  EXPECT_EQ(app.Run(), 0);
  wxTheApp->Unbind(wxEVT_IDLE, watch);
  XCloseDisplay(display);

  EXPECT_TRUE(seen);
  // Only a window that was found leads to a file, so this tells a real sighting from running out
  // of tries.
  ASSERT_TRUE(std::filesystem::exists(shot)) << "no window titled \"Untitled - Vardentis\" was shown";
  wxImage image(wxString::FromUTF8(shot.string()), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(image.IsOk());
  EXPECT_GE(image.GetWidth(), 400);
  // The menus and the toolbar make it more than one colour.
  bool varied = false;
  // Compares every third pixel in both directions with the top left one, by red and green, and
  // stops at the first difference.
  for (int y = 0; y < image.GetHeight() && !varied; y += 3) {
    for (int x = 0; x < image.GetWidth() && !varied; x += 3) {
      varied = image.GetRed(x, y) != image.GetRed(0, 0) || image.GetGreen(x, y) != image.GetGreen(0, 0);
    }
  }
  EXPECT_TRUE(varied);

  EXPECT_FALSE(app.HasFailed());
  // Closing the frame has cleared the main window pointer, though ExitInstance hasn't run yet.
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_FALSE(app.OnIdle(0));  // no frame: no idle work, no failure
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(TakeSteps(), kExitSteps);
  EXPECT_FALSE(vd::IsWindowClassRegistered(className));
  EXPECT_FALSE(map::TileQueueManager_t::IsStarted());
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Startup, AWebLinkFileIsInstalledAndNoWindowIsMade) {
  const auto folder = vdtest::MakeTempDir("wlx");
  vdtest::WriteFileBytes(folder / "a.wlx", wlxtest::MakeLink("2"));
  vdtest::WriteFileBytes(folder / "b.wlx", wlxtest::MakeLink("5"));
  vd::Application_t& app = MakeApp();
  // False here means that there is nothing to run, not that something failed: HasFailed stays
  // false below.
  EXPECT_FALSE(app.InitInstance({(folder / "a.wlx").wstring(), (folder / "b.wlx").wstring()}));
  EXPECT_EQ(TakeSteps().back(), "InstallWebLinkFile");
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_EQ(vdapptest::CountMainFrames(), 0);
  EXPECT_FALSE(app.HasFailed());
  // Two files are passed but a single box is expected, and it names b.wlx with version 5.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            L"Korvex Web Link Extension file b.wlx (version 5) was successfully installed and can now be used in "
            L"Korvex applications.");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(wlx::GetWebLinksFolder()) / "b.wlx"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(wlx::GetWebLinksFolder()) / "a.wlx"));
  EXPECT_EQ(app.ExitInstance(), 0);
  // Later tests in this process start the program on the built-in links.
  std::filesystem::remove(std::filesystem::path(wlx::GetWebLinksFolder()) / "b.wlx");
}

TEST_F(Startup, SlaveAndDebugSwitches) {
  struct Case_t {
    std::vector<std::wstring> params;
    bool slave;
    bool debug;
  };
  // The first case covers both switch prefixes, "/" and "-". The second shows that "/DebugX" isn't
  // taken for "/Debug" just because it begins with it.
  for (const Case_t& c : {Case_t{{L"/Slave", L"-Debug"}, true, true}, Case_t{{L"/DebugX"}, false, false}}) {
    // Both settings outlive the application object, so each case begins from known values.
    // Debugging starts switched on, so the second case proves that a start without the switch
    // turns it off.
    map::SlaveModeManager_t::Instance().SetSlave(false);
    win::GetDebugServer().SetEnabled(true);  // as its own setting may have it
    vd::Application_t& app = MakeApp();
    ASSERT_TRUE(app.InitInstance(c.params));
    EXPECT_EQ(map::SlaveModeManager_t::Instance().IsSlave(), c.slave);
    EXPECT_EQ(win::GetDebugServer().IsEnabled(), c.debug);
    app.GetMainWnd()->Destroy();
    app.ExitInstance();
    m_app.reset();
    // wxWidgets deletes a destroyed top-level window at idle time, so the pending deletion is
    // carried out before the next case makes its frame.
    wxTheApp->ProcessIdle();
  }
  win::GetDebugServer().SetEnabled(false);
}

TEST_F(Startup, TheRememberedProductOrTheOnlyInstalledOneBecomesCurrent) {
  vdapptest::InstallProducts({{7, "Topo Land"}});
  tdb::Registry_t::Instance().SetMRUProduct(42);  // installed no more
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_EQ(app.GetCurrentProduct().GetName(), L"Topo Land");
  vd::MainFrame_t& frame = vd::GetMainFrame();
  EXPECT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), 7u);
  // One product besides "No Map": nothing to choose from on the tool bar.
  EXPECT_FALSE(frame.GetToolBarView().HasProductBox());
  // The remembered number 42 has been replaced by 7, the product in use.
  EXPECT_EQ(tdb::Registry_t::Instance().GetMRUProduct().Get(), 7u);
  app.ExitInstance();
}

TEST_F(Startup, WithTwoProductsInstalledTheRememberedOneIsCurrentAndBothAreListed) {
  vdapptest::InstallProducts({{0x10001, "Alpha Roads"}, {0x20001, "Beta Topo"}});
  // The second product is remembered, so a start that simply took the first one would fail here.
  tdb::Registry_t::Instance().SetMRUProduct(0x20001);
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  EXPECT_EQ(app.GetCurrentProduct().GetName(), L"Beta Topo");
  vd::MainFrame_t& frame = vd::GetMainFrame();
  EXPECT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), 0x20001u);
  const wxChoice& list = frame.GetToolBarView().GetProductList();
  EXPECT_NE(list.FindString("Alpha Roads"), wxNOT_FOUND);
  EXPECT_EQ(list.GetStringSelection(), "Beta Topo");
  std::vector<std::string> menu;
  for (const wxMenuItem* item : frame.GetProductMenu().GetMenuItems()) menu.push_back(item->GetItemLabelText().ToStdString());
  // The installed products come first and "No Map" last.
  EXPECT_EQ(menu, (std::vector<std::string>{"Alpha Roads", "Beta Topo", "No Map"}));
  app.ExitInstance();
}

TEST_F(Startup, AProductThatCannotBeShownFallsBackToNoMapAndStartUpGoesOn) {
  struct Case {
    // `fail` throws the exception under test from inside the product check; `text` and `style` are
    // what the resulting box must show.
    const char* name;
    std::function<void()> fail;
    std::wstring text;
    unsigned style;
  };
  const std::vector<Case> cases{
      {"engine", [] { throw mpl::MdbException_t("MDB", 1); },
       L"There is a problem with your \nTopo Land installation.\n\nPlease re-install the product and try again.",
       win::kMbIconWarning},
      {"map layer", [] { throw mpl::MapException_t("MAP", 2); },
       L"There is a problem with your \nTopo Land installation.\n\nPlease re-install the product and try again.",
       win::kMbIconWarning},
      {"locale", [] { throw glo::LocaleDoesNotExist_t("Locale", 3, L"fi-FI"); },
       L"The language needed by the selected map product is not installed.  Vardentis will now switch to No Map.",
       win::kMbOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a fresh fixture. The calls stay paired: the framework's own SetUp is matched
    // by the first TearDown here, and the last SetUp here by the framework's TearDown.
    TearDown();
    SetUp();
    vdapptest::InstallProducts({{7, "Topo Land"}});
    tdb::Registry_t::Instance().SetMRUProduct(7);
    vd::MapWindow_t::SetProductCheck([&c](const tdb::Product_t& p) {
      // Throws for product 7 only, so that the fallback to No Map passes the same check.
      if (p.GetId() == 7u) c.fail();
    });
    vd::Application_t& app = MakeApp();
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, c.text);
    EXPECT_EQ(g_boxes[0].style, c.style);
    EXPECT_EQ(app.GetCurrentProduct().GetName(), tdb::Product_t::GetEmpty().GetName());
    EXPECT_EQ(vd::GetMainFrame().GetMapWindow().GetProductSelection().GetId(), tdb::Product_t::GetEmpty().GetId());
    app.ExitInstance();
  }
}

TEST_F(Startup, ADamagedToolBarVersionIsResetAndStartUpGoesOn) {
  const win::RegKey_t toolBars(win::GetSettingsKey(), L"ToolBars");
  // The number 1 in little-endian order, stored as a DWORD. The value is read back as binary
  // further down.
  const std::uint8_t dword[4] = {1, 0, 0, 0};
  toolBars.SetValue(L"Version", win::kRegDword, dword, 4);
  // Gives the reset something to remove.
  win::RegKey_t(toolBars, L"DockState").SetStringValue(L"Bar0", L"old");
  vd::Application_t& app = MakeApp();
  ASSERT_TRUE(app.InitInstance({}));
  std::uint8_t stored[4] = {};
  win::RegKey_t(win::GetSettingsKey(), L"ToolBars").GetValue(L"Version", win::kRegBinary, stored, 4);
  // These bytes equal the ones written above, so they can't show the reset by themselves; the
  // vanished DockState key does.
  EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + 4), (std::vector<std::uint8_t>{1, 0, 0, 0}));
  EXPECT_FALSE(win::GetSettingsKey().SubKeyExists(L"ToolBars\\DockState"));
  EXPECT_TRUE(g_boxes.empty());
  app.ExitInstance();
}

TEST_F(Startup, LanguagePackFailuresStopBeforeAnythingElse) {
  struct Case_t {
    const char* what;
    // Puts the faulty language pack at the given path, which must be free: copy_file and
    // create_symlink both fail on an existing name.
    std::function<void(const std::filesystem::path&)> make;
    std::wstring text;
  };
  const Case_t cases[] = {
      {"another version",
       [](const std::filesystem::path& p) { std::filesystem::copy_file(wintest::WritePack("1\tOne\n", "1.0.0.0"), p); },
       L"Incorrect language dll file.  Please reinstall Vardentis."},
      {"unreadable", [](const std::filesystem::path& p) { vdtest::WriteFileBytes(p, "PK damaged"); },
       L"There was an error initializing this Korvex application.\nPlease contact Customer Support for assistance."},
      {"missing behind its link",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.string() + ".gone", p); },
       L"There was an error initializing this Korvex application.\nPlease contact Customer Support for assistance."},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    const auto pack = m_languageFolder / "vardentisLOC.dll";
    // Clears away the pack of the case before. For a symbolic link this removes the link itself,
    // even when its target doesn't exist.
    std::filesystem::remove(pack);
    c.make(pack);
    vd::Application_t& app = MakeApp();
    EXPECT_FALSE(app.InitInstance({}));
    // No later step may run, not even the installation of the error dialog, so the failure is
    // shown in a plain message box.
    EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"StartDrawing", "LoadLanguageDll"}));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, c.text);
    EXPECT_EQ(g_boxes[0].style, win::kMbIconError);
    EXPECT_TRUE(app.HasFailed());
    EXPECT_EQ(vdapptest::CountMainFrames(), 0);
    app.ExitInstance();
    // Drops the exit steps so that the next case's comparison starts from an empty record.
    TakeSteps();
    m_app.reset();
    // The resource module is set for the process, not for the application object, so it is cleared
    // separately.
    win::SetResourceModule(nullptr);
  }
}

TEST_F(Startup, AnUndecodableSplashPictureEndsStartUpAndExitSkipsTheTileShutdown) {
  // Has to be set before MakeApp.
  m_environment.splashImage = kBrokenSplash;
  vd::Application_t& app = MakeApp();
  EXPECT_FALSE(app.InitInstance({}));
  EXPECT_EQ(TakeSteps(), Until(kStartSteps, "SplashWindow"));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"Windows Imaging Component is missing or corrupted. \n\nVardentis could not be started.");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconWarning);
  EXPECT_TRUE(app.IsStartupAborted());
  // "RegisterWindowClass" comes before "SplashWindow", so the class is already there and the exit
  // has to undo it. "StartTileQueue" comes later, which is why no tile shutdown appears among the
  // exit steps below.
  EXPECT_TRUE(app.IsWindowClassRegistered());
  app.ExitInstance();
  EXPECT_EQ(TakeSteps(), (std::vector<std::string>{"UnregisterWindowClass", "SaveStdProfileSettings"}));
  EXPECT_FALSE(vd::IsWindowClassRegistered(m_meta->GetClassNameGuid()));
}

TEST_F(Startup, AMissingDocumentIsRefusedByTheDocumentAndEndsStartUpAndClosesTheFrame) {
  vd::Application_t& app = MakeApp();
  // The folder is created but trip.vdb is never written, so the path is well formed and the file
  // is missing.
  const std::wstring missing = (vdtest::MakeTempDir("doc") / "trip.vdb").wstring();
  EXPECT_FALSE(app.InitInstance({missing}));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"Failed to open document.\n\n" + missing);
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_TRUE(app.HasFailed());
  app.ExitInstance();
  EXPECT_FALSE(vd::IsWindowClassRegistered(m_meta->GetClassNameGuid()));
}

TEST_F(Startup, AnUnofficialReleaseBuildRefusesToStartAndSaysWhatToSet) {
  m_build.buildType = "Release";
  m_build.buildAccount = "someone";
  m_meta = std::make_unique<win::AppMetaData_t>(m_build);
  // The environment holds a plain pointer to the metadata. Replacing m_meta destroyed the old
  // object, so the pointer must be renewed before the application uses it.
  m_environment.metaData = m_meta.get();
  const std::filesystem::path log = glo::ToUtf8(win::GetAppTempFolder()) + "ErrorReport.xml";
  // Removes a log left by an earlier run, so that its existence below proves this start wrote it.
  std::filesystem::remove(log);
  vd::Application_t& app = MakeApp();
  EXPECT_FALSE(app.InitInstance({}));
  EXPECT_EQ(TakeSteps(), Until(kStartSteps, "CheckBuild"));
  const auto& reports = vdapptest::ErrorReports();
  ASSERT_EQ(reports.size(), 1u);
  // The report went through the error log to the dialog of the slot.
  EXPECT_NE(reports.back().find(L"\nAPPLICATION-"), std::wstring::npos) << reports.back();
  EXPECT_NE(reports.back().find(L"\nApp: Vardentis\n"), std::wstring::npos);
  ASSERT_TRUE(std::filesystem::exists(log));
  {
    // The inner block closes the file before the test goes on.
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<SourceFileName>APPLICATION</SourceFileName>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Description>MiniDump</Description>"), std::string::npos);
  }
  // Why, and what to set: the box of a bare failed check said neither.
  const std::wstring& message = reports.back();
  EXPECT_NE(message.find(L"\"someone\""), std::wstring::npos) << message;
  EXPECT_NE(message.find(L"official build account \"" + m_meta->GetOfficialBuildAccount() + L"\""), std::wstring::npos)
      << message;
  EXPECT_NE(message.find(L"-DVD_BUILD_TYPE=Internal"), std::wstring::npos) << message;
  // The error dialog, not a message box, shows it.
  EXPECT_TRUE(g_boxes.empty());
  app.ExitInstance();
}

TEST_F(Startup, AFailureInTheMainLoopIsShownAndEndsTheLoop) {
  struct Case_t {
    // Exactly one of the two texts is set in each case, and `box` decides which branch of the
    // checks runs.
    std::function<void()> raise;
    const wchar_t* box;        // null: a report instead
    const wchar_t* extraHas;   // in the report's extra text
  };
  const Case_t cases[] = {
      {[] { throw fil::FileNotFound_t("Doc", 1, L"gone.gpx"); },
       L"Vardentis cannot find the following file:\n\ngone.gpx\n\nVardentis will now exit.", nullptr},
      {[] { throw glo::Exception_t("VDB_Track", 9, L"Broken"); }, nullptr, L"Active Map Product: No Map"},
  };
  for (const Case_t& c : cases) {
    g_boxes.clear();
    vdapptest::ErrorReports().clear();
    vd::Application_t& app = MakeApp();
    ASSERT_TRUE(app.InitInstance({}));
    // Queued, not called directly, so that the exception is thrown from inside the main loop that
    // Run starts.
    wxTheApp->CallAfter(c.raise);
    // Run returns 0 after a failure as well; HasFailed is what tells the two endings apart.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.HasFailed());
    const auto& reports = vdapptest::ErrorReports();
    if (c.box != nullptr) {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.box);
      EXPECT_TRUE(reports.empty());
    } else {
      ASSERT_EQ(reports.size(), 1u);
      // The report begins its code with the exception's source in capitals and its number:
      // "VDB_Track" and 9 give "VDB_TRACK-9-".
      EXPECT_NE(reports.back().find(L"\nVDB_TRACK-9-"), std::wstring::npos) << reports.back();
      EXPECT_NE(reports.back().find(c.extraHas), std::wstring::npos);
    }
    // The program would end here without ExitInstance; the next case needs
    // the window class back.
    app.GetMainWnd()->Destroy();
    app.ExitInstance();
    m_app.reset();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace
