// Find Places in the running program over the town product, whose search
// index has streets, cities, states, countries and postal codes: the
// Address and Intersection pages with "Select Street", the city, state and
// country they share, and a house number found end to end; and over the
// test kit's indexed dense product, whose streets are roads of its maps: a
// street, a house number on it and a crossing found end to end.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "dialogs/VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "VD_IndexedDenseProduct.h"
#include "frame/VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "mapview/VD_MapWindow.h"
#include "VD_Pump.h"
#include "VD_TestBoxes.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameStreetPages.h"
#include "fndw/FND_ResultsListCtrl.h"
#include "fndw/FND_SpellNFind.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapDirectory.h"
#include "VD_PackFiles.h"
#include "WIN_TestSupport.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_ResourceModule.h"

namespace {

// The search layer's town family as an installed product.
class TownProduct_t : public fndtest::TownFamily {
 public:
  void TestBody() override {}
  void Make() {
    SetUp();
    Install();
  }
  static constexpr std::uint32_t kKey = kProduct;
};

class FindAddressWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    m_town.Make();
    m_recorded = vd::SetUserDataDialogs(nullptr);
    fnd::Registry_t& settings = fnd::Registry_t::Instance();
    for (win::RegValue_t<std::wstring>* text :
         {&settings.firstStreetFullName, &settings.firstStreetBaseName, &settings.secondStreetFullName,
          &settings.secondStreetBaseName, &settings.addressCityName, &settings.stateEditName,
          &settings.countryEditName, &settings.postalCode, &settings.streetNumber})
      text->Set(std::wstring());
    settings.nameType.Set(fnd::NameAddressPage_t::kPageType);
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  vd::MapWindow_t& Open(std::uint32_t product = TownProduct_t::kKey) {
    m_frame = &Start();
    vd::MapWindow_t& window = m_frame->GetMapWindow();
    window.SetProduct(tdb::ProductDir_t::Instance().Find(product), L"", L"");
    m_frame->SetClientSize(900, 600);
    vdapptest::SettleFrame();
    return window;
  }
  int PressCtrlF(std::function<void(wxDialog&)> action) { return vdapptest::PressCtrlF(*m_frame, std::move(action)); }
  // "Select..." of the page: the street dialog lists the names the text
  // begins and takes the first.
  static std::vector<std::wstring> SelectStreet(wxDialog& d, int button, const wxString& text) {
    std::vector<std::wstring> listed;
    vdwx::WhenModalDialogShows([&](wxDialog& s) {
      auto& spell = dynamic_cast<fnd::SpellNFindStreetDialog_t&>(s);
      vdwx::FindControl<wxTextCtrl>(s, fnd::SpellNFindBase_t::kIdText).ChangeValue(text);
      spell.RefreshList();
      auto& list = vdwx::FindControl<wxListBox>(s, fnd::SpellNFindBase_t::kIdList);
      for (unsigned i = 0; i < list.GetCount(); ++i) listed.push_back(list.GetString(i).ToStdWstring());
      vdwx::ClickButton(s, wxID_OK);
    });
    Click(d, button);
    return listed;
  }
  static void Raise(wxDialog& d) { vdapptest::RaiseDialog(d); }
  void RealClick(wxWindow& control) { m_input.ClickMiddle(control); }
  // OK clicked: the dialog closes on the result it showed.
  void ClickOk(wxDialog& d) {
    auto& ok = vdwx::FindControl<wxButton>(d, wxID_OK);
    EXPECT_TRUE(ok.IsEnabled());
    RealClick(ok);
    if (d.IsModal()) {
      ADD_FAILURE() << "a click on OK left the dialog open";
      d.EndModal(wxID_CANCEL);
    }
  }
  // A click in the field, what it holds selected and the text typed over it
  // (an empty text: what it held deleted).
  void TypeInto(wxTextCtrl& field, const std::string& text) {
    m_input.Click(field, wxPoint(10, field.GetClientSize().GetHeight() / 2));
    m_input.Stroke('a', wxMOD_CONTROL);
    if (text.empty()) m_input.Stroke(WXK_BACK);
    m_input.PostText(text);
    EXPECT_TRUE(vdtest::PumpUntil([&] { return field.GetValue() == text; })) << field.GetValue();
  }
  // "Select..." of the page clicked, the text typed into the street dialog,
  // which lists the names it begins, and its OK clicked: the first is taken.
  std::vector<std::wstring> TypeStreet(wxDialog& d, int button, const std::string& text) {
    std::vector<std::wstring> listed;
    wxWindow* select = Page(d).FindWindow(button);
    EXPECT_NE(select, nullptr) << button;
    if (select == nullptr) return listed;
    const int shown = vdapptest::WhenOpenedOver(d, [&] { RealClick(*select); }, [&](wxDialog& s) {
      TypeInto(vdwx::FindControl<wxTextCtrl>(s, fnd::SpellNFindBase_t::kIdText), text);
      // The list follows the text after a pause in the typing.
      auto& list = vdwx::FindControl<wxListBox>(s, fnd::SpellNFindBase_t::kIdList);
      EXPECT_TRUE(vdtest::PumpUntil([&] {
        return list.GetCount() > 0 && list.GetString(0).Lower().StartsWith(wxString(text).Lower());
      }));
      for (unsigned i = 0; i < list.GetCount(); ++i) listed.push_back(list.GetString(i).ToStdWstring());
      RealClick(vdwx::FindControl<wxButton>(s, wxID_OK));
      if (s.IsModal()) {
        ADD_FAILURE() << "a click on the street dialog's OK left it open";
        s.EndModal(wxID_CANCEL);
      }
    });
    EXPECT_EQ(shown, 1) << "no street dialog";
    return listed;
  }
  // The pages have controls of the same ids: each is looked for on the
  // active page.
  static wxWindow& Page(wxDialog& d) { return dynamic_cast<fnd::NameDialog_t&>(d).GetActivePage(); }
  static std::wstring Label(wxDialog& d, int id) {
    return vdwx::FindControl<wxStaticText>(Page(d), id).GetLabel().ToStdWstring();
  }
  static void Click(wxDialog& d, int id) {
    wxWindow* button = Page(d).FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  static bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
  }
  static bool Told(const wchar_t* text) {
    for (const vdapptest::Box_t& box : vdapptest::Boxes())
      if (box.text == text) return true;
    return false;
  }

  vdtest::RealInput_t m_input;
  TownProduct_t m_town;
  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindAddressWindow, EndToEndAStreetSelectedAHouseNumberAndFindListTheAddressAndOkCentresTheMapOnIt) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MapWindow_t& window = Open();
  // Where the town's description puts 123 MAIN ST: on the odd side of the
  // west part (101 to 199 from lon 0x1F0000 to 0x200000 at lat 0x100000),
  // 22/98 of the way, 512 map units off the road to the south.
  const geo::Position_t house(0x100000 - 512, 0x1F0000 + 0x10000 * 22 / 98);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              Raise(d);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameAddressPage_t::kPageType);
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"< Please select a street >");
              RealClick(*Page(d).FindWindow(fnd::NamePageIntf_t::kIdFind));
              EXPECT_TRUE(Told(L"Please select a street name."));
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              // The same name in several maps is listed once.
              const std::vector<std::wstring> listed = TypeStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "main");
              ASSERT_FALSE(listed.empty());
              EXPECT_EQ(listed.front(), L"Main St");
              EXPECT_EQ(std::count(listed.begin(), listed.end(), L"Main St"), 1);
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Main St");
              TypeInto(vdwx::FindControl<wxTextCtrl>(Page(d), fnd::NameAddressPage_t::kIdNumber), "123");
              RealClick(*Page(d).FindWindow(fnd::NamePageIntf_t::kIdFind));
              EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find ran no search";
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              const fnd::ResultIntf_t& found = *dialog.GetResults().At(0);
              EXPECT_NE(found.GetName().find(L"123"), std::wstring::npos) << glo::ToUtf8(found.GetName());
              EXPECT_TRUE(Near(found.GetPosition(), house, 1))
                  << found.GetPosition().GetLatitude() << " " << found.GetPosition().GetLongitude();
              ClickOk(d);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), house, 16)) << window.GetCenter().GetLatitude() << " " << window.GetCenter().GetLongitude();
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  const fnd::Registry_t& settings = fnd::Registry_t::Instance();
  EXPECT_EQ(settings.nameType.Get(), fnd::NameAddressPage_t::kPageType);
  EXPECT_EQ(settings.firstStreetFullName.Get(), L"MAIN ST");
  EXPECT_EQ(settings.streetNumber.Get(), L"123");
}

TEST_F(FindAddressWindow, EndToEndTwoStreetsSelectedAndFindListTheirIntersectionAndOkCentresTheMapOnIt) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MapWindow_t& window = Open();
  // MAIN ST's two parts and ELM ST meet there (the ramp named ELM ST does not count).
  const geo::Position_t crossing(0x100000, 0x200000);
  fnd::Registry_t::Instance().nameType.Set(fnd::NameIntersectionPage_t::kPageType);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              Raise(d);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameIntersectionPage_t::kPageType);
              TypeStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "main");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Main St");
              // Find without the second street asks for it.
              vdapptest::Boxes().clear();
              RealClick(*Page(d).FindWindow(fnd::NamePageIntf_t::kIdFind));
              EXPECT_TRUE(Told(L"Please select a street name."));
              TypeStreet(d, fnd::NameStreetPage_t::kIdSecondSelect, "elm");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdSecondStreet), L"Elm St");
              RealClick(*Page(d).FindWindow(fnd::NamePageIntf_t::kIdFind));
              EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find ran no search";
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              EXPECT_TRUE(Near(dialog.GetResults().At(0)->GetPosition(), crossing, 1));
              ClickOk(d);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), crossing, 16));
  const fnd::Registry_t& settings = fnd::Registry_t::Instance();
  EXPECT_EQ(settings.nameType.Get(), fnd::NameIntersectionPage_t::kPageType);
  EXPECT_EQ(settings.firstStreetFullName.Get(), L"MAIN ST");
  EXPECT_EQ(settings.secondStreetFullName.Get(), L"ELM ST");
}

TEST_F(FindAddressWindow, TheTwoPagesShareTheFirstStreetAndThePlaceAndTheIntersectionIsWhereTheRoadsMeet) {
  Open();
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  // A found row shown and the results emptied before the toolkit's next
  // idle time: GTK is never asked to scroll the empty list.
  const vdwx::GtkLogCapture_t gtk;
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              SelectStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "main");
              auto& address = dynamic_cast<fnd::NameAddressPage_t&>(dialog.GetActivePage());
              // A city chosen here is the place of the other pages too.
              ASSERT_TRUE(address.GetCityField().Confirm(L"springfield"));
              address.OnDropDownEditChanged(fnd::NamePageLocation_t::kIdCity);
              EXPECT_EQ(settings.addressCityName.Get(), L"Springfield");
              dialog.SelectPage(fnd::NameIntersectionPage_t::kPageType);
              auto& crossing = dynamic_cast<fnd::NameIntersectionPage_t&>(dialog.GetActivePage());
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Main St");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdSecondStreet), L"< Please select a street >");
              EXPECT_EQ(crossing.GetCityField().GetFullName(), L"Springfield");
              // Find without a second street asks for one.
              vdapptest::Boxes().clear();
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_TRUE(Told(L"Please select a street name."));
              SelectStreet(d, fnd::NameStreetPage_t::kIdSecondSelect, "elm");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdSecondStreet), L"Elm St");
              crossing.ResetLocation();
              Click(d, fnd::NamePageIntf_t::kIdFind);
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              // MAIN ST's two parts and ELM ST meet at lat 0x100000, lon
              // 0x200000 (the ramp named ELM ST does not count).
              EXPECT_TRUE(Near(dialog.GetResults().At(0)->GetPosition(), geo::Position_t(0x100000, 0x200000), 1));
              EXPECT_EQ(settings.nameType.Get(), fnd::NameIntersectionPage_t::kPageType);

              // A remembered street this directory does not know: the
              // warning, and the label asks for a street again.
              settings.secondStreetFullName.Cache(L"NOWHERE LN");
              settings.secondStreetBaseName.Cache(L"NOWHERE");
              crossing.OnSetActive();
              vdapptest::Boxes().clear();
              Click(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_TRUE(Told(L"The selected street is not valid in this map product.  Please select a different street."));
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdSecondStreet), L"< Please select a street >");
              EXPECT_EQ(settings.secondStreetFullName.Get(), L"");
              // Reset empties the streets and the place of every page.
              ASSERT_TRUE(crossing.GetStateField().Confirm(L"oregon"));
              crossing.OnDropDownEditChanged(fnd::NamePageLocation_t::kIdState);
              EXPECT_EQ(settings.stateEditName.Get(), L"Oregon");
              Click(d, fnd::NameStreetPage_t::kIdReset);
              EXPECT_EQ(settings.stateEditName.Get(), L"");
              EXPECT_EQ(settings.firstStreetFullName.Get(), L"");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"< Please select a street >");
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              dialog.SelectPage(fnd::NameAddressPage_t::kPageType);
              EXPECT_EQ(address.GetStateField().GetFullName(), L"");
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
}

TEST_F(FindAddressWindow, TheStreetDialogListsEachNameOnceKeepsItsCountWithinBoundsAndAsksForASelection) {
  Open();
  std::unique_ptr<mpl::MapDirectory_t> directory = mpl::OpenFamilyDirectory(TownProduct_t::kKey >> 16);
  ASSERT_TRUE(directory->IsOpen());
  const std::set<std::uint32_t> maps{1, 2, 3, 4};
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  fnd::SpellNFindStreetDialog_t dialog(m_frame, *directory, maps, L"MAIN");
  dialog.InitDialog();
  EXPECT_TRUE(dialog.IsRefreshPending()) << "the initial text counts as typing";
  auto& text = vdwx::FindControl<wxTextCtrl>(dialog, fnd::SpellNFindBase_t::kIdText);
  auto& count = vdwx::FindControl<wxTextCtrl>(dialog, fnd::SpellNFindBase_t::kIdCount);
  auto& list = vdwx::FindControl<wxListBox>(dialog, fnd::SpellNFindBase_t::kIdList);
  EXPECT_EQ(text.GetValue(), "Main");
  // The down arrow refreshes at once and moves into a list with names.
  EXPECT_TRUE(dialog.OnDownArrow());
  EXPECT_FALSE(dialog.IsRefreshPending());
  ASSERT_GE(list.GetCount(), 1u);
  EXPECT_EQ(list.GetString(0), "Main St");
  EXPECT_EQ(list.GetSelection(), 0);
  // A count of 1 lists one name, selected; 0 is stored as 1, 7000 as 5000.
  for (const auto& [typed, stored] : std::vector<std::pair<const char*, unsigned long>>{{"1", 1}, {"0", 1}, {"7000", 5000}}) {
    SCOPED_TRACE(typed);
    count.ChangeValue(typed);
    dialog.OnCountLeft();
    EXPECT_EQ(settings.findMaxAddressMatches.Get(), stored);
    EXPECT_EQ(dialog.GetMaxMatches(), stored);
    if (stored == 1) {
      EXPECT_EQ(list.GetCount(), 1u);
      EXPECT_EQ(list.GetSelection(), 0);
    }
  }
  EXPECT_EQ(count.GetValue(), "5000");
  // No name begins ZZZ: the focus stays in the text, and OK asks for one.
  // Without a selected name OK asks for one.
  list.SetSelection(wxNOT_FOUND);
  vdapptest::Boxes().clear();
  dialog.OnOk();
  EXPECT_TRUE(Told(L"Please select an item from the list."));
  EXPECT_EQ(dialog.GetStreetIndex(), -1);
  // An empty text is searched like any other.
  text.ChangeValue("");
  dialog.RefreshList();
  EXPECT_GE(list.GetCount(), 3u);
}

TEST_F(FindAddressWindow, NameType204OpensOnIntersectionAndARememberedCityTheDirectoryLacksIsForgotten) {
  Open();
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  settings.nameType.Set(fnd::NameIntersectionPage_t::kPageType);
  settings.addressCityName.Set(L"Atlantis");
  settings.postalCode.Set(std::wstring());
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameIntersectionPage_t::kPageType);
              // Forgotten in the registry too, at the page's activation.
              EXPECT_EQ(settings.addressCityName.Get(), L"");
              // An empty postal code is no postal code, without a search.
              auto& page = dynamic_cast<fnd::NameIntersectionPage_t&>(dialog.GetActivePage());
              EXPECT_EQ(page.GetPostalCodeIndex(), -1);
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  settings.addressCityName.Read();
  EXPECT_EQ(settings.addressCityName.Get(), L"") << "the registry holds the emptied value";
}

TEST_F(FindAddressWindow, ThePackTemplatesCarryThePagesAndTheStreetDialogsControls) {
  const auto folder = vdtest::MakeTempDir("find-address-pack");
  vdapptest::WriteDialogPack(folder / "p.dll", {"6205", "6210", "6211", "6212", "6218"});
  Open();
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              // The street pages, and the town's European postal code's page.
              ASSERT_EQ(dialog.GetPages().size(), 3u);
              for (std::size_t i = 0; i < 2; ++i)
                for (const int id : {6279, 6280, 6291, 6292, 6293, 6294, 6275, 6276})
                  EXPECT_NE(dialog.GetPages()[i]->FindWindow(id), nullptr) << id;
              for (const int id : {6281, 6294, 6275, 6276}) EXPECT_NE(dialog.GetPages()[2]->FindWindow(id), nullptr) << id;
              EXPECT_NE(dialog.GetPages()[0]->FindWindow(fnd::NameAddressPage_t::kIdNumber), nullptr);
              EXPECT_NE(dialog.GetPages()[1]->FindWindow(fnd::NameStreetPage_t::kIdSecondSelect), nullptr);
              const std::vector<std::wstring> listed = SelectStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "oak");
              ASSERT_FALSE(listed.empty());
              EXPECT_EQ(listed.front(), L"Oak Ave");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Oak Ave");
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  win::SetResourceModule(nullptr);
}

// The indexed dense product of 2 x 2 maps of one cell: street j of a map
// lies in its cell as MapKitDense.h places it.
class FindDenseAddressWindow : public FindAddressWindow {
 protected:
  void SetUp() override {
    FindAddressWindow::SetUp();
    m_product = &vdapptest::InstallIndexedDenseProduct();
  }
  // The map 81000002 (row 0, column 1) and its cell's north-west corner.
  const mapkit::DenseMap& Map() const { return m_product->details.at(1); }
  std::int32_t North() const { return Map().box.north; }
  std::int32_t West() const { return Map().box.west; }
  // Find on the page, the search's results once listed, the first row's
  // name as the list shows it.
  std::wstring FindAndList(wxDialog& d) {
    auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
    RealClick(*Page(d).FindWindow(fnd::NamePageIntf_t::kIdFind));
    EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find found nothing";
    const fnd::ResultsListCtrl_t& list = dialog.GetList();
    if (list.GetRowCount() == 0 || list.HasNoResults()) return L"";
    return list.GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn);
  }

  // The arrow GTK shows on the list's Name heading (RealInput_t::GetHeadingArrow).
  static int NameArrow(const fnd::ResultsListCtrl_t& list) {
    for (unsigned i = 0; i < list.GetColumnCount(); ++i)
      if (list.GetColumn(i)->GetModelColumn() == fnd::ResultsListCtrl_t::kNameColumn)
        return vdtest::RealInput_t::GetHeadingArrow(*list.GetColumn(i));
    return -1;
  }

  const mapkit::DenseProduct* m_product = nullptr;
};

// Street 5 runs west to east at N - 7 * 4096 from W + 4096 to W + 57344,
// the odd numbers 101-199 on its south side: 123 lies 22/98 of the way,
// 512 units off the road to the south; without a number the street itself
// is found, on the road.
TEST_F(FindDenseAddressWindow, AStreetChosenInTheDialogIsFoundWithAndWithoutAHouseNumberAndShownOnTheMap) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MapWindow_t& window = Open(mapkit::kDenseProductKey);
  const std::int32_t road = North() - 7 * mapkit::kDenseStreetStep;
  const std::int32_t start = West() + mapkit::kDenseStreetStep, length = 13 * mapkit::kDenseStreetStep;
  const geo::Position_t house(road - 512, start + length * 22 / 98);
  const struct {
    const char* number;
    std::wstring listed;
  } cases[] = {{"123", L"123"}, {"", L"Street 81000002-5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    geo::Position_t found;
    ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
                auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
                Raise(d);
                ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameAddressPage_t::kPageType);
                // Found places sort by name until a heading is clicked.
                EXPECT_EQ(NameArrow(dialog.GetList()), 1);
                const std::vector<std::wstring> listed =
                    TypeStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "street 81000002-5");
                ASSERT_FALSE(listed.empty());
                EXPECT_EQ(listed.front(), L"Street 81000002-5");
                EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Street 81000002-5");
                TypeInto(vdwx::FindControl<wxTextCtrl>(Page(d), fnd::NameAddressPage_t::kIdNumber), c.number);
                const std::wstring row = FindAndList(d);
                EXPECT_NE(row.find(c.listed), std::wstring::npos) << glo::ToUtf8(row);
                EXPECT_EQ(NameArrow(dialog.GetList()), 1);
                ASSERT_GE(dialog.GetResults().Size(), 1u);
                found = dialog.GetResults().At(0)->GetPosition();
                // The list's first row is shown on the map while the dialog is open.
                EXPECT_TRUE(Near(window.GetCenter(), found, 16));
                EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
                ClickOk(d);
              }),
              1);
    if (*c.number != 0) {
      EXPECT_TRUE(Near(found, house, 64)) << found.GetLatitude() - house.GetLatitude() << " "
                                          << found.GetLongitude() - house.GetLongitude();
    } else {
      EXPECT_LE(std::abs(found.GetLatitude() - road), 512) << found.GetLatitude() - road;
      EXPECT_GE(found.GetLongitude(), start);
      EXPECT_LE(found.GetLongitude(), start + length);
    }
    EXPECT_TRUE(Near(window.GetCenter(), found, 16));
    EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  }
}

// Street 5 (west to east at N - 7 * 4096) and street 15 (north to south at
// W + 4 * 4096) of one map share the point where they cross.
TEST_F(FindDenseAddressWindow, TwoStreetsChosenInTheDialogAreFoundWhereTheyCrossAndShownOnTheMap) {
  if (!m_input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  vd::MapWindow_t& window = Open(mapkit::kDenseProductKey);
  const geo::Position_t crossing(North() - 7 * mapkit::kDenseStreetStep, West() + 4 * mapkit::kDenseStreetStep);
  fnd::Registry_t::Instance().nameType.Set(fnd::NameIntersectionPage_t::kPageType);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              Raise(d);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameIntersectionPage_t::kPageType);
              TypeStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "street 81000002-5");
              TypeStreet(d, fnd::NameStreetPage_t::kIdSecondSelect, "street 81000002-15");
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdSecondStreet), L"Street 81000002-15");
              const std::wstring row = FindAndList(d);
              EXPECT_NE(row.find(L"81000002-5"), std::wstring::npos) << glo::ToUtf8(row);
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              EXPECT_TRUE(Near(dialog.GetResults().At(0)->GetPosition(), crossing, 1));
              EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
              ClickOk(d);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), crossing, 16));
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
}

}  // namespace
