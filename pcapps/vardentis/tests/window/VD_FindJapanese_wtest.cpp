// Find Places in the running program over an installed product without a
// search index whose basemap carries Japanese address tables: the Housing
// Area page's three fields, each opened by the entry above it, and Find
// listing the housing areas they name.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_PackFiles.h"
#include "VD_RecordedDialogs.h"
#include "afx/AFX_DropDownListModel.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameJpnAddressPage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitRecords.h"
#include "mpl/tests/InstalledMapsFixture.h"
#include "mpl/tests/MplInstalledProducts.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "WIN_TestSupport.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceModule.h"

namespace {

using Jpn_t = fnd::NameMdbJpnAddressPage_t;

// Builds a small Japanese basemap and checks that each choice in the address fields narrows what
// Find lists. The records of one table point into the next, from prefecture to city to housing
// area, and the expected lists follow from those ranges. The fixture installs the product before
// the program starts, and the tests then fill the fields from the top down with Take, because a
// field opens only once the one above has an entry. Find's limit is a stored setting that the
// tests change, so the fixture saves it first and restores it afterwards.
constexpr std::uint32_t kJapanBaseProduct = 0x000E0001;

// A product without a search index whose basemap holds the prefectures
// AICHI (cities NAGOYA, OKAZAKI, TOYOTA), CHIBA (CHIBA-SHI, FUNABASHI) and
// GIFU (GIFU-SHI); the housing areas MEIEKI and SAKAE lie in NAGOYA,
// KOMAKI in OKAZAKI, YANAGASE in GIFU-SHI. Every place's reading is its
// name with "-R".
void InstallJapanBaseProduct() {
  const std::filesystem::path dir = vdtest::MakeTempDir("findjapanbase");
  prodkit::ProductFile file;
  // The family is the upper half of the product key: 0x000E0001 shifted right by 16 bits gives
  // 0x000E.
  file.family.id = static_cast<std::uint16_t>(kJapanBaseProduct >> 16);
  file.product.key = kJapanBaseProduct;
  file.product.name = "Japan Base";
  file.product.folder = dir.string();
  file.product.basemap = (dir / "basemap.img").string();
  file.product.hasBasemap = true;
  // The box and PlainMap below take the same four values in different orders, with the second and
  // third exchanged. They must be changed together, or the map no longer fills the product's box.
  file.product.box = prodkit::Box{0x13000000, 0x0D000000, 0x0F000000, 0x09000000};
  mapkit::Map base = maptest::PlainMap("00000997", 997, 0x13000000, 0x0F000000, 0x0D000000, 0x09000000, false, {});
  mapkit::LabelData d;
  // Adds the text to the shared label data and returns what the records store to refer to it.
  auto label = [&](const std::string& t) { return d.Add(mapkit::EightBitLabel(t)); };
  // The child number is the first record, counted from 1, that belongs to the place in the next
  // table; its share ends where the next place's begins. AICHI has 1 and CHIBA 4, so cities 1 to 3
  // are Aichi's.
  auto place = [&](const std::string& name, std::uint32_t child) {
    return mapkit::JpnRecord{label(name), false, label(name + "-R"), child, 0};
  };
  const std::vector<mapkit::JpnRecord> prefectures = {place("AICHI", 1), place("CHIBA", 4), place("GIFU", 6)};
  // TOYOTA, CHIBA-SHI, FUNABASHI and GIFU-SHI all start at area 4. The first three are therefore
  // empty, and only GIFU-SHI, the last, gets YANAGASE. Inserting a city or an area shifts the
  // numbers after it.
  const std::vector<mapkit::JpnRecord> cities = {place("NAGOYA", 1),    place("OKAZAKI", 3), place("TOYOTA", 4),
                                                 place("CHIBA-SHI", 4), place("FUNABASHI", 4), place("GIFU-SHI", 4)};
  mapkit::Bytes areas;
  for (const char* name : {"MEIEKI", "SAKAE", "KOMAKI", "YANAGASE"})
    areas += mapkit::HousingAreaRecord({label(name), label(std::string(name) + "-R"), 0x110000, 0x0B0000}, 12);
  // The label bytes are taken after the last name and reading have been added; taken earlier, they
  // would lack texts that the records refer to.
  base.lbl.labels = d.bytes();
  base.lbl.common.headerLength = 374;
  // The width is 8 bytes. JpnTable lays the records out with it and the section entry states it
  // again, so both must use the same value.
  const int width = 3 + 3 + 1 + 1;
  base.lbl.sections[236] = {mapkit::JpnTable(prefectures, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
  base.lbl.sections[250] = {mapkit::JpnTable(cities, 1, 1, width), static_cast<std::uint16_t>(width), 1u << 3};
  // The record size of 12 repeats the one passed to HousingAreaRecord above and has to change with
  // it.
  base.lbl.sections[264] = {areas, 12, 0};
  // The image is written to the path that the product names as its basemap, before the product is
  // installed.
  vdtest::WriteFileBytes(dir / "basemap.img", mapkit::MapImage(base.name, mapkit::WriteSubfiles(base)));
  mpltest::InstallProducts(dir, {file});
}

class FindJapaneseWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    m_recorded = vd::SetUserDataDialogs(nullptr);
    // The limit is saved before a test can change it, since the setting outlives the test.
    m_maxResults = fnd::Registry_t::Instance().maxResults.Get();
    // The product has to exist before the program starts and before it is looked up for the map.
    InstallJapanBaseProduct();
    m_frame = &Start();
    m_frame->GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(kJapanBaseProduct), L"", L"");
    m_frame->SetClientSize(900, 600);
    vdapptest::SettleFrame();
  }
  void TearDown() override {
    fnd::Registry_t::Instance().maxResults.Set(m_maxResults);
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  static Jpn_t& Page(wxDialog& d) {
    auto* page = dynamic_cast<Jpn_t*>(&dynamic_cast<fnd::NameDialog_t&>(d).GetActivePage());
    EXPECT_NE(page, nullptr);
    return *page;
  }
  // The button is looked for on the active page, not in the whole dialog. The event is handled
  // before this returns, so the results can be read on the next line.
  static void Click(wxDialog& d, int id) {
    wxWindow* button = Page(d).FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // Types the text, lets the pause's search run and takes the first entry
  // with Enter.
  template <class Field_t>
  static void Take(Field_t& field, const char* text) {
    // ChangeValue sends no text event, so the search run below is the only one and none is left
    // waiting for the pause.
    field.Get()->ChangeValue(text);
    field.Get()->SetInsertionPointEnd();
    field.RunSearch();
    field.HandleKey(afx::kVkReturn);
  }
  // The names come in the order of the dialog's results, which lets the tests check order and
  // limit together.
  static std::vector<std::wstring> Found(wxDialog& d) {
    std::vector<std::wstring> names;
    const auto& results = dynamic_cast<fnd::NameDialog_t&>(d).GetResults();
    for (std::size_t i = 0; i < results.Size(); ++i) names.push_back(results.At(i)->GetName());
    return names;
  }

  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
  std::uint32_t m_maxResults = 50;
};

using Names_t = std::vector<std::wstring>;

TEST_F(FindJapaneseWindow, TheFieldsOpenFromTheEntryAboveAndFindListsTheHousingAreasTheyNameUpToMaxResults) {
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              // With a single page there is no doubt which one is active, and Page can cast it
              // directly.
              ASSERT_EQ(dialog.GetPages().size(), 1u) << "no cities, no user waypoints: the Housing Area page alone";
              Jpn_t& page = Page(d);
              EXPECT_EQ(page.GetPageType(), 207);
              EXPECT_EQ(page.GetNameText(), L"");
              EXPECT_TRUE(page.GetPrefectureField().Get()->IsEnabled());
              EXPECT_FALSE(page.GetCityField().Get()->IsEnabled());
              EXPECT_FALSE(page.GetHousingAreaField().Get()->IsEnabled());

              // Nothing chosen: the housing areas of the whole map.
              settings.maxResults.Set(50);
              Click(d, fnd::NamePageIntf_t::kIdFind);
              // Without a choice the four areas come in the order of the map's table, and their
              // capitals are shown as ordinary names.
              EXPECT_EQ(Found(d), (Names_t{L"Meieki", L"Sakae", L"Komaki", L"Yanagase"}));
              // The limit cuts the list from its end: of four areas the first three remain.
              settings.maxResults.Set(3);
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(Found(d), (Names_t{L"Meieki", L"Sakae", L"Komaki"}));
              // Running Find also stores the page's type and subtype in the settings.
              EXPECT_EQ(settings.nameType.Get(), 207);
              EXPECT_EQ(settings.nameSubtype.Get(), 0);

              // A keystroke after which the search finds no place is taken back.
              wxTextCtrl& prefecture = *page.GetPrefectureField().Get();
              // No prefecture starts with "ax", so the x is dropped and the A that AICHI matches
              // remains. A lone "x" matches nothing either and leaves the field empty.
              prefecture.ChangeValue("ax");
              prefecture.SetInsertionPointEnd();
              page.GetPrefectureField().RunSearch();
              EXPECT_EQ(prefecture.GetValue(), "A");
              prefecture.ChangeValue("x");
              prefecture.SetInsertionPointEnd();
              page.GetPrefectureField().RunSearch();
              EXPECT_EQ(prefecture.GetValue(), "");
              // Text that matches is not yet a choice; the city field opens only when an entry has
              // been taken.
              EXPECT_FALSE(page.GetCityField().Get()->IsEnabled()) << "no entry taken above";

              // A prefecture: the housing areas of all its cities.
              Take(page.GetPrefectureField(), "a");
              EXPECT_EQ(page.GetPrefectureField().GetChosenId(), 1u);
              EXPECT_TRUE(page.GetCityField().Get()->IsEnabled());
              EXPECT_FALSE(page.GetHousingAreaField().Get()->IsEnabled());
              Click(d, fnd::NamePageIntf_t::kIdFind);
              // Aichi owns cities 1 to 3, and these own areas 1 to 3: two from Nagoya, one from
              // Okazaki and none from Toyota.
              EXPECT_EQ(Found(d), (Names_t{L"Meieki", L"Sakae", L"Komaki"})) << "Nagoya's and Okazaki's";
              // The limit counts over all the prefecture's cities together, so Nagoya's two areas
              // already use it up.
              settings.maxResults.Set(2);
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(Found(d), (Names_t{L"Meieki", L"Sakae"}));
              settings.maxResults.Set(50);

              // The city field completes the prefecture's cities only.
              Take(page.GetCityField(), "o");
              EXPECT_EQ(page.GetCityField().GetCurrent().text, L"Okazaki");
              EXPECT_TRUE(page.GetHousingAreaField().Get()->IsEnabled());
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(Found(d), (Names_t{L"Komaki"}));
              Take(page.GetCityField(), "n");
              // The entry's id is the record number in the city table, where NAGOYA is first.
              EXPECT_EQ(page.GetCityField().GetChosenId(), 1u);
              EXPECT_EQ(page.GetHousingAreaField().Get()->GetValue(), "") << "a new city clears the housing area";
              // With all three fields filled, Find lists the one area named and no longer its
              // neighbour Meieki.
              Take(page.GetHousingAreaField(), "s");
              EXPECT_EQ(page.GetHousingAreaField().GetCurrent().text, L"Sakae");
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(Found(d), (Names_t{L"Sakae"}));

              // A new prefecture clears city and housing area.
              Take(page.GetPrefectureField(), "g");
              EXPECT_EQ(page.GetPrefectureField().GetCurrent().text, L"Gifu");
              EXPECT_EQ(page.GetCityField().Get()->GetValue(), "");
              // An id of 0 means that nothing is chosen, which is unambiguous because the records
              // count from 1.
              EXPECT_EQ(page.GetCityField().GetChosenId(), 0u);
              EXPECT_EQ(page.GetHousingAreaField().Get()->GetValue(), "");
              EXPECT_EQ(page.GetHousingAreaField().GetChosenId(), 0u);
              EXPECT_TRUE(page.GetCityField().Get()->IsEnabled());
              EXPECT_FALSE(page.GetHousingAreaField().Get()->IsEnabled());
              Click(d, fnd::NamePageIntf_t::kIdFind);
              // Yanagase is reached through Gifu's only city, although the city field itself is
              // empty again.
              EXPECT_EQ(Found(d), (Names_t{L"Yanagase"}));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindJapaneseWindow, AMapSearchFailureOfFindIsToldAndTheDialogStaysOpen) {
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              Jpn_t& page = Page(d);
              Take(page.GetPrefectureField(), "a");
              // A prefecture record the map does not hold.
              page.GetPrefectureField().SetCurrent({L"Aichi", L"AICHI-R", 9});
              // Boxes told earlier are cleared, so that the count below belongs to this Find
              // alone.
              vdapptest::Boxes().clear();
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(vdapptest::Boxes().size(), 1u);
              EXPECT_TRUE(d.IsShown());
              EXPECT_EQ(dynamic_cast<fnd::NameDialog_t&>(d).GetResults().Size(), 0u);
              // The page goes on working.
              Take(page.GetPrefectureField(), "g");
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_EQ(Found(d), (Names_t{L"Yanagase"}));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindJapaneseWindow, ThePackTemplateCarriesThePagesControlsAndEnterRunsFind) {
  const auto folder = vdtest::MakeTempDir("find-japanese-pack");
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/6205.xrc", vdapptest::ResourceFile("dialogs/6205.xrc")},
                     {"dialogs/6215.xrc", vdapptest::ResourceFile("dialogs/6215.xrc")}});
  // The pack is set before the dialog opens, so that its page is built from the pack's template
  // and not from the program's own layout.
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              Jpn_t& page = Page(d);
              for (int id : {Jpn_t::kIdPrefecture, Jpn_t::kIdCity, Jpn_t::kIdHousingArea, fnd::NamePageIntf_t::kIdFind}) {
                wxWindow* control = page.FindWindow(id);
                ASSERT_NE(control, nullptr) << id;
                EXPECT_NE(control->GetParent(), &page) << id << " is on the pack's panel";
              }
              EXPECT_FALSE(page.GetCityField().Get()->IsEnabled());
              Take(page.GetPrefectureField(), "a");
              EXPECT_EQ(page.GetPrefectureField().GetCurrent().text, L"Aichi");
              EXPECT_TRUE(page.GetCityField().Get()->IsEnabled());
              wxTextCtrl& prefecture = *page.GetPrefectureField().Get();
              // A char hook event travels from the edit up through its parents, so the page or the
              // dialog can act on Enter before the edit does. The entry has already been taken, so
              // this Enter is free to run Find.
              wxKeyEvent enter(wxEVT_CHAR_HOOK);
              enter.m_keyCode = WXK_RETURN;
              enter.SetEventObject(&prefecture);
              prefecture.GetEventHandler()->ProcessEvent(enter);
              EXPECT_EQ(Found(d), (Names_t{L"Meieki", L"Sakae", L"Komaki"}));
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  // Later tests must not open their dialogs with this pack, as the module is shared by the
  // process.
  win::SetResourceModule(nullptr);
}

}  // namespace
