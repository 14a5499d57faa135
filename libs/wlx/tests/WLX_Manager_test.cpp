// The web-link manager over a folder of the test: the built-in links it
// writes, the menu items it gives, the addresses it opens, and installing a
// file into the folder with its questions and messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "WLX_TestLinks.h"
#include "geo/GEO_Position.h"
#include "map/features/MAP_NearestFeatures.h"
#include "net/NET_OpenUrl.h"
#include "support/TestEnv.h"
#include "support/TestVolume.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_Path.h"
#include "wlx/WLX_BuiltInLinks.h"
#include "wlx/WLX_Utilities.h"
#include "wlx/WLX_WebLinkManager.h"

namespace {

namespace fs = std::filesystem;
using wlxtest::Link_t;
using wlxtest::Semicircles;

// The manager tells its own map link from a user's link by this namespace. Tests put it into small
// made-up links to have them treated as installed copies of the built-in one.
const std::string kMapsNamespace = "http://www.korvex.com/xmlschemas/WebLinkExtensions/maps.google.com";
const std::string kCachesNamespace = "http://www.korvex.com/xmlschemas/WebLinkExtensions/geocaching.com";

struct Box_t {
  std::wstring text;
  unsigned style;
};
// What the replaced message box saw and what it shall answer are kept at namespace scope, because
// the replacement is a plain function and can't capture the fixture.
std::vector<Box_t> g_boxes;
std::deque<int> g_answers;

// Answers are used up from the front, one per box. With none queued the box returns OK, so a test
// needs to queue answers just for the questions it expects. The owner and the caption are not
// recorded.
int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  g_boxes.push_back({text, style});
  if (g_answers.empty()) return win::kIdOk;
  const int answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

std::vector<std::wstring> g_opened;
bool g_openSucceeds = true;

// A folder of links, message boxes recorded, and the browser recorded.
class WebLinkFolder : public testing::Test {
 protected:
  // The recorders outlive a single test, so they are emptied here; otherwise the boxes and
  // addresses of an earlier test would be counted in the next one.
  void SetUp() override {
    m_folder = vdtest::MakeTempDir("links");
    win::SetMessageBoxFunction(&RecordBox);
    g_boxes.clear();
    g_answers.clear();
    g_opened.clear();
    g_openSucceeds = true;
    // The opener that was active is kept so that TearDown can put it back. Without the
    // replacement, choosing an item would start a real browser.
    m_previousOpener = net::SetOpenUrlFunction([](const std::wstring& url) {
      g_opened.push_back(url);
      return g_openSucceeds;
    });
  }
  void TearDown() override {
    net::SetOpenUrlFunction(m_previousOpener);
    win::SetMessageBoxFunction(nullptr);
  }
  // The trailing slash belongs to the folder, as paths are formed by plain joining: Folder() +
  // L"geocaching.wlx".
  std::wstring Folder() const { return m_folder.wstring() + L"/"; }
  void Write(const std::string& name, const std::string& bytes) const { vdtest::WriteFileBytes(m_folder / name, bytes); }
  std::string Read(const std::string& name) const { return vdtest::ReadFileBytes(m_folder / name); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order, so the names are sorted before they are
    // compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path m_folder;
  net::OpenUrlFunction_t m_previousOpener;
};

std::string Resource(unsigned id) { return wlx::LoadBuiltInLink(id); }

using BuiltIns = WebLinkFolder;

// The constructor is what writes the links. The first manager goes out of scope before the file is
// deleted, so the restored file can come just from building the second one.
TEST_F(BuiltIns, AnEmptyFolderGetsBothAndADeletedOneComesBackWithTheNextManager) {
  {
    const wlx::WebLinkManager_t manager(Folder(), L"ENU");
    EXPECT_EQ(manager.GetEntries().size(), 2u);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"geocaching.wlx", "googlemaps.wlx"}));
  EXPECT_EQ(Read("geocaching.wlx"), Resource(10848));
  EXPECT_EQ(Read("googlemaps.wlx"), Resource(10849));
  fs::remove(m_folder / "geocaching.wlx");
  const wlx::WebLinkManager_t again(Folder(), L"ENU");
  EXPECT_EQ(Read("geocaching.wlx"), Resource(10848));
}

// The program carries version 4. An equal or higher installed version stays and 2 is replaced. The
// case "10" tells numbers from text: compared as strings, "10" would sort before "4" and be
// overwritten.
TEST_F(BuiltIns, TheMapLinkIsReplacedOnlyByANewerVersionComparedAsNumbers) {
  struct Case_t {
    const char* version;
    bool replaced;
  };
  for (const Case_t c : {Case_t{"4", false}, Case_t{"2", true}, Case_t{"5", false}, Case_t{"10", false}}) {
    SCOPED_TRACE(c.version);
    // The folder is emptied for each case, as the files written by the previous manager would
    // otherwise still be there. The cache link is absent each time and must be written whatever
    // happens to the map link.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    const std::string installed = wlxtest::MakeLink(c.version, kMapsNamespace);
    Write("googlemaps.wlx", installed);
    const wlx::WebLinkManager_t manager(Folder(), L"ENU");
    EXPECT_EQ(Read("googlemaps.wlx"), c.replaced ? Resource(10849) : installed);
    EXPECT_EQ(Read("geocaching.wlx"), Resource(10848));
  }
}

// The installed copy is found by its namespace, not by its name. It is updated under the name it
// has, so no second map link appears as googlemaps.wlx.
TEST_F(BuiltIns, AnOlderCopyUnderAnotherNameIsReplacedInPlace) {
  Write("mymaps.wlx", wlxtest::MakeLink("3", kMapsNamespace));
  const wlx::WebLinkManager_t manager(Folder(), L"ENU");
  EXPECT_EQ(Read("mymaps.wlx"), Resource(10849));
  EXPECT_EQ(Names(), (std::vector<std::string>{"geocaching.wlx", "mymaps.wlx"}));
}

// A link of another namespace already holds the name googlemaps.wlx. The manager then neither
// overwrites it nor updates copy.wlx, although version 1 there is older than the built-in 4. The
// count of three shows that no file was added under a further name.
TEST_F(BuiltIns, TheUsersOwnLinksAreLeftAlone) {
  // Another link under the built-in's name, and the built-in's namespace in
  // another file.
  const std::string mine = wlxtest::MakeLink("1");
  const std::string older = wlxtest::MakeLink("1", kMapsNamespace);
  Write("googlemaps.wlx", mine);
  Write("copy.wlx", older);
  // Another link under the cache link's name alone.
  Write("geocaching.wlx", mine);
  const wlx::WebLinkManager_t manager(Folder(), L"ENU");
  EXPECT_EQ(Read("googlemaps.wlx"), mine);
  EXPECT_EQ(Read("copy.wlx"), older);
  EXPECT_EQ(Read("geocaching.wlx"), mine);
  EXPECT_EQ(Names().size(), 3u);
}

// Three ways of not being a link: a .wlx file with invalid content, valid content under another
// extension, and a directory with the right extension. They don't stop the manager from listing
// the two built-in links.
TEST_F(BuiltIns, FilesThatAreNoLinksAreLeftOutOfTheListAndStay) {
  Write("broken.wlx", "<weblink/>");
  Write("readme.txt", wlxtest::MakeLink("1"));
  fs::create_directory(m_folder / "folder.wlx");
  const wlx::WebLinkManager_t manager(Folder(), L"ENU");
  const std::vector<wlx::WebLinkEntry_t> entries = manager.GetEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, Folder() + L"geocaching.wlx");
  EXPECT_EQ(entries[1].path, Folder() + L"googlemaps.wlx");
  EXPECT_EQ(entries[1].version, L"4");
  EXPECT_EQ(entries[1].names, L"View Satellite Imagery on maps.google.com");
  // The languages are listed by name in the order of the codes in the file, which starts with CHS
  // and CHT.
  EXPECT_TRUE(entries[1].languages.starts_with(L"Simplified Chinese, Traditional Chinese, Czech, "))
      << entries[1].languages;
  // Entries of installed files carry no install path. ReadEntry sets one when it is given a target
  // name, here the folder joined with maps.wlx, while the content is still read from
  // googlemaps.wlx.
  EXPECT_FALSE(entries[1].installPath.IsSet());
  EXPECT_EQ(Read("broken.wlx"), "<weblink/>");
  // An unreadable link gives an unset result and no exception, so the caller must test IsSet
  // before Get.
  EXPECT_FALSE(manager.ReadEntry(Folder() + L"broken.wlx", L"").IsSet());
  const auto entry = manager.ReadEntry(Folder() + L"googlemaps.wlx", L"maps.wlx");
  ASSERT_TRUE(entry.IsSet());
  EXPECT_EQ(entry.Get().installPath.Get(), Folder() + L"maps.wlx");
}

// A menu that keeps its items in order.
class RecordingMenu_t : public wlx::MenuIntf_t {
 public:
  struct Item_t {
    int command;  // 0 for a separator
    std::wstring text;
  };
  // Removes every item with this command. Separators are stored with command 0, so removing a link
  // command leaves them in place.
  void RemoveItem(int command) override {
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [command](const Item_t& i) { return i.command == command; }),
                  m_items.end());
  }
  void AppendSeparator() override { m_items.push_back({0, L""}); }
  void AppendItem(int command, const std::wstring& text) override { m_items.push_back({command, text}); }
  std::vector<Item_t> m_items;
};

// Both the name and the address carry n, so a test can tell which file an item came from. The
// &amp; is the XML form of &, which is what the opened address contains. The languages argument
// lets a test make a link that the user isn't offered.
std::string NumberedLink(int n, const char* languages = "ENU") {
  Link_t link;
  link.displayName = "<token xsi:type=\"Literal_t\" content=\"Link " + std::to_string(n) + "\"/>";
  link.url = R"(<token xsi:type="Literal_t" content="https://test.example/?n=)" + std::to_string(n) +
             R"(&amp;at="/><token xsi:type="Value_t" format="LAT_DEFAULT"/>)";
  link.languages = languages;
  return link.Text();
}

using Menus = WebLinkFolder;

TEST_F(Menus, OnlyTheFirstFiftyApplicableLinksGetItemsAndABuiltMenuHoldsEachOnce) {
  // The built-ins are there too: a cache link and a map link, named g... and
  // so listed after the numbered links.
  for (int n = 1; n <= 51; ++n) {
    // Two digits keep the order of names equal to the order of numbers: a02 comes before a10,
    // whereas a2 would come after it.
    char name[16];
    std::snprintf(name, sizeof name, "a%02d.wlx", n);
    Write(name, NumberedLink(n));
  }
  // This name sorts first of all, so it would take the first item if languages were ignored or
  // checked after counting. With it left out, the fifty places go to a01 to a50, and a51 and the
  // built-in links are cut off.
  Write("a00.wlx", NumberedLink(0, "DEU"));  // never offered to an English user
  wlx::WebLinkManager_t manager(Folder(), L"ENU");
  RecordingMenu_t menu;
  menu.AppendItem(9228, L"Find Nearest Places...");
  const map::NrstFeature_t place(geo::Position_t(Semicircles(45), 0));
  // The second pass fills the same menu without asking for a separator. It must first remove the
  // items of the first pass, or the menu would grow to 102. It stays at 52: the menu's own item,
  // the separator and fifty links.
  for (int pass = 0; pass < 2; ++pass) {
    manager.AppendMenuItems(menu, place, pass == 0);
    ASSERT_EQ(menu.m_items.size(), 52u);
    EXPECT_EQ(menu.m_items[1].command, 0);  // the separator of the first pass
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(menu.m_items[2 + i].command, 10850 + i);
      EXPECT_EQ(menu.m_items[2 + i].text, L"Link " + std::to_wstring(i + 1));
    }
  }
  // The last command, 10850 + 49, belongs to the fiftieth link, and the latitude in its address is
  // that of the place the menu was built for.
  EXPECT_TRUE(manager.OnCommand(10899));
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0], L"https://test.example/?n=50&at=45");
  // Link commands run from 10850 to 10899, both included; the numbers on either side belong to
  // something else.
  for (int command : {10849, 10850, 10899}) EXPECT_EQ(wlx::WebLinkManager_t::IsWebLinkCommand(command), command != 10849);
  EXPECT_FALSE(wlx::WebLinkManager_t::IsWebLinkCommand(10900));
}

// The built-in links are in the folder as well and show in both languages, so the test looks for
// its own item by text and doesn't count items.
TEST_F(Menus, ALinkWithoutTheUsersLanguageNeverShows) {
  Write("de.wlx", NumberedLink(1, "DEU"));
  for (const wchar_t* language : {L"ENU", L"DEU"}) {
    wlx::WebLinkManager_t manager(Folder(), language);
    RecordingMenu_t menu;
    manager.AppendPositionMenuItems(menu, geo::Position_t(0, 0), false);
    const bool shown = std::any_of(menu.m_items.begin(), menu.m_items.end(),
                                   [](const RecordingMenu_t::Item_t& i) { return i.text == L"Link 1"; });
    EXPECT_EQ(shown, std::wstring(language) == L"DEU") << language;
  }
}

// Two sources of a place compete: the feature under the pointer at latitude 10 and the click at
// latitude 20. With kind 8 the feature's name and position are both set aside, so the address has
// 20 and the link whose name consists of FEATURE_NAME gets no item. With kind 3 the feature
// supplies both, giving "Harbour" and 10.
TEST_F(Menus, TheMapWindowsPlaceWithoutAFeatureUsesTheClickedPositionAlone) {
  Link_t named;
  named.displayName = R"(<token xsi:type="Value_t" format="FEATURE_NAME"/>)";
  named.url = R"(<token xsi:type="Literal_t" content="https://test.example/?at="/><token xsi:type="Value_t" format="LAT_DEFAULT"/>)";
  Write("named.wlx", named.Text());
  Write("plain.wlx", NumberedLink(1));
  wlx::WebLinkManager_t manager(Folder(), L"ENU");
  map::NrstFeature_t hover(L"Harbour", geo::Position_t(Semicircles(10), 0));
  const geo::Position_t clicked(Semicircles(20), 0);
  struct Case_t {
    std::int32_t kind;
    std::vector<std::wstring> texts;
    std::wstring plainUrl;
  };
  const Case_t cases[] = {
      {8, {L"Find Nearby Geocaches on geocaching.com", L"View Satellite Imagery on maps.google.com", L"Link 1"},
       L"https://test.example/?n=1&at=20"},
      {3, {L"Find Nearby Geocaches on geocaching.com", L"View Satellite Imagery on maps.google.com", L"Harbour", L"Link 1"},
       L"https://test.example/?n=1&at=10"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.kind);
    hover.kind = c.kind;
    RecordingMenu_t menu;
    manager.AppendMapMenuItems(menu, clicked, hover, false);
    std::vector<std::wstring> texts;
    for (const auto& item : menu.m_items) texts.push_back(item.text);
    EXPECT_EQ(texts, c.texts);
    g_opened.clear();
    // plain.wlx sorts after the other files, so the last item is its link in both cases. Its
    // command number differs, as the named link takes a place just once.
    EXPECT_TRUE(manager.OnCommand(menu.m_items.back().command));
    EXPECT_EQ(g_opened, std::vector<std::wstring>{c.plainUrl});
  }
  RecordingMenu_t menu;
  manager.AppendWaypointMenuItems(menu, L"Pier", clicked, true);
  EXPECT_EQ(menu.m_items[0].command, 0);
  // The separator and the two built-in links come first, so index 3 is the named link. It takes
  // the waypoint's name, although the same link had no item for a bare position.
  EXPECT_EQ(menu.m_items[3].text, L"Pier");
}

TEST_F(Menus, AChosenItemOpensItsAddressAndABrowserThatCannotStartIsReported) {
  wlx::WebLinkManager_t manager(Folder(), L"ENU");
  // The number lies in the link range, but until a menu is built there is no link behind it, and
  // the command is declined without a message.
  EXPECT_FALSE(manager.OnCommand(10850));  // no menu built yet
  RecordingMenu_t menu;
  manager.AppendPositionMenuItems(menu, geo::Position_t(0, 0), false);
  ASSERT_EQ(menu.m_items.size(), 2u);
  EXPECT_TRUE(manager.OnCommand(10851));
  EXPECT_EQ(g_opened, std::vector<std::wstring>{L"https://maps.google.com/maps?ll=0,0&t=k&z=17"});
  // The menu holds two links, so 10852 is one past the last. Like the early command it opens
  // nothing and shows no box.
  EXPECT_FALSE(manager.OnCommand(10852));
  EXPECT_TRUE(g_boxes.empty());

  // A failed start is both returned as false and shown to the user. The message contains the
  // complete address, so that it can be copied by hand.
  g_openSucceeds = false;
  EXPECT_FALSE(manager.OnCommand(10850));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            L"Unable to launch web browser while trying to access the following URL:\n"
            L"https://www.geocaching.com/seek/nearest.aspx?origin_lat=0&origin_long=0");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconWarning);
}

using Install = WebLinkFolder;

// No manager is built here, so no built-in links appear in the folder. The steps build on each
// other: the file installed by the second call is what the later calls find in place.
TEST_F(Install, RefusalsAndQuestionsLeaveTheFolderAsItWas) {
  const auto source = vdtest::MakeTempDir("wlxsource");
  vdtest::WriteFileBytes(source / "bad.wlx", "<weblink/>");
  vdtest::WriteFileBytes(source / "link.wlx", wlxtest::MakeLink("7"));
  const std::wstring link = (source / "link.wlx").wstring();

  EXPECT_FALSE(wlx::InstallWebLinkFile((source / "bad.wlx").wstring(), true, Folder()));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"The file bad.wlx could not be installed. It is not a valid Korvex Web Link Extension file.");
  EXPECT_EQ(g_boxes[0].style, win::kMbOk);

  g_boxes.clear();
  EXPECT_TRUE(wlx::InstallWebLinkFile(link, true, Folder()));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"Korvex Web Link Extension file link.wlx (version 7) was successfully installed and can "
                             L"now be used in Korvex applications.");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconInformation);
  EXPECT_EQ(Read("link.wlx"), wlxtest::MakeLink("7"));

  g_boxes.clear();
  // Source and target are the same file. That is reported and returned as false, without a
  // question and without a copy onto itself.
  EXPECT_FALSE(wlx::InstallWebLinkFile(Folder() + L"link.wlx", true, Folder()));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            L"The Korvex Web Link Extension file link.wlx had already been installed, so no further action was taken.");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconWarning);

  // The same link again, a newer one: asked, and No keeps the installed file.
  const std::string installed = Read("link.wlx");
  // White space after the root element is allowed in XML, so the padding changes the size and not
  // the validity. The new file is 2001 bytes longer: 2000 spaces and the second digit of "12".
  vdtest::WriteFileBytes(source / "link.wlx", wlxtest::MakeLink("12") + std::string(2000, ' '));
  g_boxes.clear();
  g_answers = {win::kIdNo};
  EXPECT_FALSE(wlx::InstallWebLinkFile(link, true, Folder()));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"A Korvex Web Link Extension file with the name link.wlx (version 7, " +
                                 win::FormatFileSize(installed.size()) +
                                 L") is already installed.\n\nDo you want to replace it with the new file (version 12, " +
                                 win::FormatFileSize(installed.size() + 2001) + L")?");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconQuestion | win::kMbYesNo);
  EXPECT_EQ(Read("link.wlx"), installed);

  // An installed file that is no link: asked too; No keeps it, Yes replaces it.
  Write("link.wlx", "not a link");
  g_boxes.clear();
  // The question differs from the one above because the installed file has no version that could
  // be shown. False as the second argument silences the announcement of success, not the question.
  g_answers = {win::kIdNo};
  EXPECT_FALSE(wlx::InstallWebLinkFile(link, false, Folder()));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text, L"A file with the name link.wlx is already installed. However, the existing file is not a "
                             L"valid Korvex Web Link Extension file.\n\nDo you want to replace it?");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconQuestion | win::kMbYesNo);
  EXPECT_EQ(Read("link.wlx"), "not a link");
  g_boxes.clear();
  g_answers = {win::kIdYes};
  EXPECT_TRUE(wlx::InstallWebLinkFile(link, false, Folder()));
  EXPECT_EQ(g_boxes.size(), 1u);  // the question; no announcement asked for
  EXPECT_EQ(Read("link.wlx"), vdtest::ReadFileBytes(source / "link.wlx"));
  // Nothing but the link itself may remain, so a temporary file used while copying has to be gone
  // as well.
  EXPECT_EQ(Names(), std::vector<std::string>{"link.wlx"});
}

TEST_F(Install, AFailedCopyIsReportedAndKeepsTheInstalledFileWhole) {
  // The links folder is placed on a volume of 64 KiB, so that a copy really runs out of space.
  vdtest::SmallVolume_t volume(64 * 1024, m_folder);
  VDTEST_REQUIRE_VOLUME(volume);
  const auto source = vdtest::MakeTempDir("wlxsource");
  const std::string small = wlxtest::MakeLink("1");
  vdtest::WriteFileBytes(source / "link.wlx", small);
  ASSERT_TRUE(wlx::InstallWebLinkFile((source / "link.wlx").wstring(), false, Folder()));
  // The padding of 200 KiB can't fit on the volume. It sits in an XML comment, so the source
  // remains a valid link and gets past the check of its content; a source over
  // wlx::kMaxWebLinkBytes would be refused there, before the copy.
  vdtest::WriteFileBytes(source / "link.wlx", wlxtest::MakeLink("2") + "<!--" + std::string(200 * 1024, 'x') + "-->");
  g_boxes.clear();
  g_answers = {win::kIdYes};
  EXPECT_FALSE(wlx::InstallWebLinkFile((source / "link.wlx").wstring(), true, Folder()));
  // The first box asks about replacing the installed version and takes the queued Yes; the second
  // reports the failed copy.
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1].text, L"Korvex Web Link Extension file link.wlx (version 2) could not be installed. Make sure you "
                             L"can write to " + Folder() + L" and there is enough space on your hard drive.");
  EXPECT_EQ(g_boxes[1].style, win::kMbIconWarning);
  // The old file must survive although the user agreed to replace it. The new content therefore
  // can't be written straight over it, and the folder listing shows that no partial copy is left
  // behind.
  EXPECT_EQ(Read("link.wlx"), small);
  EXPECT_EQ(Names(), std::vector<std::string>{"link.wlx"});
}

}  // namespace
