// Find Places' Feature page in the running program over a product whose
// search index has a feature table: the category it starts on, the name
// criteria that follow the category lists once they are left, and Reset;
// end to end, a feature that is a point of an installed map found by name.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/popupwin.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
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
#include "mapprops/MAP_FeaturePropertyDialogs.h"
#include "VD_Pump.h"
#include "VD_TestBoxes.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_ComboItems.h"
#include "fndw/FND_NameFeaturePages.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/tests/PointInfoFixture.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

constexpr std::uint32_t kFeatureProduct = 0x003E0001;
// Of another family: the process keeps the map index of a family it read.
constexpr std::uint32_t kUninstalledProduct = 0x003F0001;
// Its feature CAFE is point 1 of its map 100, the information map of the
// map search tests: one subdivision of 24 bits centred at (kInfoLat,
// kInfoLon) whose first point, CAFE, lies one unit north and east of the
// centre and carries properties. Its city SPRINGTON is a city feature.
constexpr std::uint32_t kPointProduct = 0x00440001;

// Of its own family: CAFE's place is city 1 of map 100 (a two-byte
// reference with its top bit), which the directory, without its lookups by
// map and without city record references, leaves to the map to name.
constexpr std::uint32_t kMapPlaceProduct = 0x00460001;

void InstallPointProduct(std::uint32_t key = kPointProduct, std::uint32_t cafePlace = 0) {
  const auto dir = vdtest::MakeTempDir("findfeaturepoint");
  mapkit::Map m = mpltest::RichPointMap();
  m.name = "00000100";
  m.tre.mapId = 100;
  vdtest::WriteFileBytes(dir / "00000100.img", mapkit::MapImage(m.name, mapkit::WriteSubfiles(m)));
  mapkit::MdrFeatureSpec cafe, town;
  cafe.name = "CAFE";
  cafe.place = cafePlace;
  // A city feature (type 1) gives the directory's City page.
  town.name = "SPRINGTON";
  town.type = 1;
  mapkit::MapIndexFile index;
  index.entries.push_back({100, key, 1});
  mapkit::Mdr family = mapkit::MdrFeatureFamilyOnObjects({cafe, town}, {{1, 1}, {1, 1}});
  if (cafePlace != 0) {
    family.featureFlags &= ~0x10u;
    family.regionLookups.clear();
    family.countryLookups.clear();
  }
  fndtest::InstallSearchIndexProduct(dir, key, family, index);
}

class FindFeatureWindow : public vdapptest::MapToolTest_t {
 protected:
  void SetUp() override {
    MapToolTest_t::SetUp();
    Install(kFeatureProduct, true);
    m_recorded = vd::SetUserDataDialogs(nullptr);
    fnd::Registry_t& settings = fnd::Registry_t::Instance();
    settings.featureName.Set(std::wstring());
    settings.featureCityName.Set(std::wstring());
    // The last find was a city's.
    settings.nameType.Set(fnd::kCityPageType);
    settings.nameSubtype.Set(0);
  }
  // The product; without `installed` its map index lists none of the
  // directory's maps.
  static void Install(std::uint32_t key, bool installed) {
    const auto dir = vdtest::MakeTempDir("findfeatures");
    std::vector<mapkit::MdrFeatureSpec> features;
    for (const char* name : {"ALPHA", "ALPINE", "BRAVO"}) {
      mapkit::MdrFeatureSpec f;
      f.name = name;
      features.push_back(f);
    }
    mapkit::MapIndexFile index;
    if (installed)
      for (const std::uint32_t id : {100u, 200u, 300u}) index.entries.push_back({id, key, 1});
    fndtest::InstallSearchIndexProduct(dir, key, mapkit::MdrFeatureFamily(features), index);
  }
  void TearDown() override {
    vd::SetUserDataDialogs(std::move(m_recorded));
    MapToolTest_t::TearDown();
  }
  void Open(std::uint32_t key = kFeatureProduct) {
    m_frame = &Start();
    m_frame->GetMapWindow().SetProduct(tdb::ProductDir_t::Instance().Find(key), L"", L"");
    vdapptest::SettleFrame();
  }

  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

using vdapptest::RaisedFeaturePage;
using vdapptest::TypeAndClickFind;

std::vector<mpl::CategorySelection_t> Categories(fnd::NameFeaturePage_t& page) {
  return page.GetNameField().GetFunctor().GetCriteria().GetCategories().Get();
}


TEST_F(FindFeatureWindow, TheFeaturePageStartsOnAllPointsItsCriteriaFollowTheListsWhenLeftAndResetGivesTheDefaults) {
  Open();
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              fnd::NameFeaturePage_t* page = nullptr;
              for (fnd::NamePageIntf_t* p : dialog.GetPages())
                if (auto* feature = dynamic_cast<fnd::NameFeaturePage_t*>(p)) page = feature;
              ASSERT_NE(page, nullptr);
              // A remembered kind of another page: the first feature kind.
              EXPECT_EQ(page->GetPageType(), fnd::kFirstFeatureType);
              EXPECT_EQ(page->GetPageSubtype(), 0);
              const std::vector<mpl::CategorySelection_t> allPoints = Categories(*page);
              // The name is confirmed against the directory's features.
              ASSERT_TRUE(page->GetNameField().Confirm(L"alpha"));
              EXPECT_EQ(page->GetNameField().GetFullName(), L"Alpha");
              auto& categories = vdwx::FindControl<wxChoice>(*page, fnd::kIdCategory);
              ASSERT_GE(categories.GetCount(), 2u);
              int other = -1;
              for (unsigned i = 0; i < categories.GetCount(); ++i)
                if (fnd::GetComboItemCode(categories, static_cast<int>(i)) != fnd::kFirstFeatureType) {
                  other = static_cast<int>(i);
                  break;
                }
              ASSERT_GE(other, 0);
              page->ChooseCategory(other);
              EXPECT_TRUE(page->HasPendingCategory());
              EXPECT_EQ(Categories(*page), allPoints) << "nothing is rebuilt while the lists have the focus";
              page->OnCategoryListLeft();
              EXPECT_FALSE(page->HasPendingCategory());
              EXPECT_NE(Categories(*page), allPoints);
              EXPECT_NE(page->GetPageType(), fnd::kFirstFeatureType);
              // Reset: the settings' defaults, not the last category.
              page->Reset();
              EXPECT_EQ(page->GetPageType(), settings.nameType.GetDefault().Get());
              EXPECT_EQ(page->GetPageSubtype(), settings.nameSubtype.GetDefault().Get());
              EXPECT_EQ(settings.featureName.Get(), L"");
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindFeatureWindow, WithoutInstalledMapsTheFeaturePagesFindAndResetAreDisabledAndEnterFindsNothing) {
  Install(kUninstalledProduct, false);
  Open(kUninstalledProduct);
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              EXPECT_TRUE(dialog.GetInstalledMaps().empty());
              dialog.SelectPage(fnd::kFirstFeatureType);
              fnd::NamePageIntf_t& page = dialog.GetActivePage();
              ASSERT_NE(dynamic_cast<fnd::NameFeaturePage_t*>(&page), nullptr);
              EXPECT_FALSE(page.FindWindow(fnd::NamePageIntf_t::kIdFind)->IsEnabled());
              EXPECT_FALSE(page.FindWindow(fnd::kIdResetPage)->IsEnabled());
              // Enter on the page is its Find, which a disabled button refuses.
              wxKeyEvent enter(wxEVT_CHAR_HOOK);
              enter.m_keyCode = WXK_RETURN;
              enter.SetEventObject(&page);
              page.GetEventHandler()->ProcessEvent(enter);
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              EXPECT_EQ(fnd::Registry_t::Instance().nameType.Get(), fnd::kCityPageType) << "nothing was searched";
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindFeatureWindow, EndToEndATypedFeatureNameAndFindListItsMapPointWithPropertiesOkCentresTheMapOnItCancelPutsTheViewBack) {
  InstallPointProduct();
  Open(kPointProduct);
  vd::MapWindow_t& window = m_frame->GetMapWindow();
  // Where the description puts point 1: one unit of 24 bits (256) north
  // and east of its subdivision's centre.
  const geo::Position_t point(mpltest::kInfoLat + 256, mpltest::kInfoLon + 256);
  const auto near = [](const geo::Position_t& a, const geo::Position_t& b) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= 16 && std::abs(a.GetLongitude() - b.GetLongitude()) <= 16;
  };
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  const auto find = [&](wxDialog& d, const std::string& typed) {
    auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
    dialog.SelectPage(fnd::kFirstFeatureType);
    vdtest::PumpFor(200);
    TypeAndClickFind(input, dialog, typed);
  };
  const geo::Position_t start = window.GetCenter();
  const auto level = window.GetZoomLevel();
  for (const int end : {wxID_CANCEL, wxID_OK}) {
    SCOPED_TRACE(end);
    ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
                auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
                find(d, "caf");
                if (dialog.GetResults().Size() != 1u) {
                  ADD_FAILURE() << dialog.GetResults().Size() << " found";
                  dialog.EndModal(wxID_CANCEL);
                  return;
                }
                const fnd::ResultIntf_t& found = *dialog.GetResults().At(0);
                EXPECT_EQ(found.GetName(), L"Cafe");
                EXPECT_TRUE(near(found.GetPosition(), point))
                    << found.GetPosition().GetLatitude() << " " << found.GetPosition().GetLongitude();
                EXPECT_EQ(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"Cafe");
                // The first row is selected: the map is on the place with its marker.
                EXPECT_EQ(dialog.GetSelectedIndex(), 0);
                EXPECT_TRUE(near(window.GetCenter(), point));
                EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
                EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
                // Properties... of the map feature: the map's read-only point dialog.
                auto& properties = vdwx::FindControl<wxButton>(d, fnd::NameDialog_t::kIdProperties);
                EXPECT_TRUE(properties.IsEnabled());
                if (end == wxID_CANCEL && properties.IsEnabled()) {
                  std::wstring title;
                  vdwx::WhenModalDialogShows([&](wxDialog& shown) {
                    title = shown.GetTitle().ToStdWstring();
                    shown.EndModal(wxID_CANCEL);
                  });
                  vdwx::ClickButton(d, fnd::NameDialog_t::kIdProperties);
                  EXPECT_EQ(title, L"Properties");
                }
                vdwx::ClickButton(d, end);
              }),
              1);
    if (end == wxID_CANCEL) {
      EXPECT_TRUE(near(window.GetCenter(), start));
      EXPECT_EQ(window.GetZoomLevel(), level);
    }
  }
  EXPECT_TRUE(near(window.GetCenter(), point));
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  EXPECT_EQ(fnd::Registry_t::Instance().featureName.Get(), L"caf");
}

// The map names CAFE's town with a label of its own ("TOWN", a city of no
// region): the found place's city and location are that label, read from
// the map (rather than nothing, or the directory string that happens to
// lie at that offset).
TEST_F(FindFeatureWindow, AFeatureWhosePlaceOnlyItsMapNamesIsListedWithTheMapsCity) {
  InstallPointProduct(kMapPlaceProduct, 0x8001);
  Open(kMapPlaceProduct);
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              dialog.SelectPage(fnd::kFirstFeatureType);
              vdtest::PumpFor(200);
              TypeAndClickFind(input, dialog, "caf");
              if (dialog.GetResults().Size() != 1u) {
                ADD_FAILURE() << dialog.GetResults().Size() << " found";
              } else {
                const fnd::ResultIntf_t& found = *dialog.GetResults().At(0);
                // The point's postal code is the map's label TOWN too.
                EXPECT_EQ(found.GetLocation(), L"Town, TOWN");
                EXPECT_EQ(found.GetCity(), L"Town");
                EXPECT_EQ(found.GetName(), L"Cafe");
                EXPECT_EQ(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"Cafe");
              }
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
}

TEST_F(FindFeatureWindow, BothCityPagesKeepTheirCityInFeatureCityNameTheFeaturePagesCityIsAddressCityName) {
  InstallPointProduct();
  Open(kPointProduct);
  fnd::Registry_t& settings = fnd::Registry_t::Instance();
  // What the one-map City page of another product left.
  settings.featureCityName.Set(L"spr");
  settings.addressCityName.Set(std::wstring());
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              dialog.SelectPage(fnd::kCityPageType);
              auto* city = dynamic_cast<fnd::NameCityPage_t*>(&dialog.GetActivePage());
              ASSERT_NE(city, nullptr) << "a directory that finds cities has the City page over it";
              EXPECT_EQ(city->GetCityField().Get()->GetValue(), "spr");
              city->GetCityField().Get()->ChangeValue("springton");
              city->OnDropDownEditChanged(fnd::NamePageLocation_t::kIdCity);
              EXPECT_EQ(settings.featureCityName.Get(), L"springton");
              EXPECT_EQ(city->GetNameText(), L"springton");
              dialog.SelectPage(fnd::kFirstFeatureType);
              auto* feature = dynamic_cast<fnd::NameFeaturePage_t*>(&dialog.GetActivePage());
              ASSERT_NE(feature, nullptr);
              EXPECT_EQ(feature->GetCityField().Get()->GetValue(), "") << "the feature page's city is not the city page's";
              EXPECT_EQ(settings.addressCityName.Get(), L"");
              // Reset on the City page empties its city, not the other pages' location.
              settings.addressCityName.Cache(L"Elsewhere");
              city->Reset();
              EXPECT_EQ(settings.featureCityName.Get(), L"");
              EXPECT_EQ(settings.addressCityName.Get(), L"Elsewhere");
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  // Nothing was found: the registry keeps what the dialog started with.
  EXPECT_EQ(settings.featureCityName.Get(), L"spr");
  settings.featureCityName.Set(std::wstring());
}

}  // namespace

namespace {

// A list of completions the dialog shows (a popup of the dialog's own).
bool CompletionsShown(wxDialog& dialog) {
  for (wxWindow* child : dialog.GetChildren())
    if (dynamic_cast<wxPopupWindow*>(child) != nullptr && child->IsShown()) return true;
  return false;
}

// The keyboard's way through the Feature page: Tab from where the dialog
// puts the focus to the name field, the name typed, then Find reached by
// Tab and pressed with the space bar, or Return struck in the name field.
TEST_F(FindFeatureWindow, ReachedByTheKeyboardFindListsTheTypedFeatureAsAClickDoes) {
  InstallPointProduct();
  Open(kPointProduct);
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  for (const bool byTab : {true, false}) {
    SCOPED_TRACE(byTab ? "Tab to Find, space" : "Return in the name field");
    ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
                auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
                fnd::NamePageIntf_t& page = RaisedFeaturePage(d);
                auto& name = vdwx::FindControl<wxTextCtrl>(page, fnd::kIdFeatureName);
                wxWindow* find = page.FindWindow(fnd::NamePageIntf_t::kIdFind);
                const auto tabTo = [&](wxWindow* target) {
                  for (int i = 0; i < 12 && wxWindow::FindFocus() != target; ++i) {
                    input.Stroke(WXK_TAB);
                    vdtest::PumpFor(100);
                  }
                  return wxWindow::FindFocus() == target;
                };
                ASSERT_TRUE(tabTo(&name)) << "Tab never reached the name field";
                input.PostText("caf");
                EXPECT_TRUE(vdtest::PumpUntil([&] { return name.GetValue() == "caf"; })) << name.GetValue();
                if (byTab) {
                  ASSERT_TRUE(tabTo(find)) << "Tab never reached Find";
                  EXPECT_EQ(name.GetValue(), "caf") << "leaving the field by Tab changed the name";
                  input.Stroke(' ');
                } else {
                  // The field's completions open a moment after the typing
                  // stops, and while they show Return is theirs: it takes
                  // the choice and closes them, running no search. A user
                  // sees them first; a loaded machine showed them before a
                  // Return struck at once, too.
                  ASSERT_TRUE(vdtest::PumpUntil([&] { return CompletionsShown(d); })) << "no completions for the name";
                  input.Stroke(WXK_RETURN);
                  EXPECT_TRUE(vdtest::PumpUntil([&] { return !CompletionsShown(d); })) << "Return left them open";
                  EXPECT_EQ(dialog.GetResults().Size(), 0u) << "Return in the shown completions ran Find";
                  input.Stroke(WXK_RETURN);
                }
                EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Find ran no search";
                ASSERT_EQ(dialog.GetResults().Size(), 1u);
                EXPECT_EQ(dialog.GetResults().At(0)->GetName(), L"Cafe");
                EXPECT_EQ(dialog.GetList().GetCellText(0, fnd::ResultsListCtrl_t::kNameColumn), L"Cafe");
                EXPECT_TRUE(d.IsShown()) << "the keys ran Find, not the dialog's OK";
                vdwx::ClickButton(d, wxID_CANCEL);
              }),
              1);
  }
}

}  // namespace

namespace {

// Over the dense product's search index: every one of its 2 x 2 maps owns
// 25 points of interest named after it ("POI 81000001-0" to "POI
// 81000001-24").
class FindFeatureDenseWindow : public FindFeatureWindow {
 protected:
  void SetUp() override {
    FindFeatureWindow::SetUp();
    m_product = &vdapptest::InstallIndexedDenseProduct();
    fnd::Registry_t::Instance().nameType.Set(fnd::kFirstFeatureType);
  }

  const mapkit::DenseProduct* m_product = nullptr;
};

// Typed as a hand types it, Find clicked: the points the index holds under
// the typed text are listed, each a point of its map opened there, for the
// whole name, a word and one letter alike.
TEST_F(FindFeatureDenseWindow, AClickOnFindListsTheIndexedPointsWhoseNamesStartWithTheTypedText) {
  Open(mapkit::kDenseProductKey);
  vd::MainFrame_t& frame = *m_frame;
  ASSERT_EQ(frame.GetMapWindow().GetProductSelection().GetId(), mapkit::kDenseProductKey);
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  // The detail map that holds a position: 0 for none.
  const auto mapAt = [&](const geo::Position_t& p) -> std::uint32_t {
    for (const mapkit::DenseMap& m : m_product->details)
      if (p.GetLatitude() >= m.box.south && p.GetLatitude() <= m.box.north && p.GetLongitude() >= m.box.west &&
          p.GetLongitude() <= m.box.east)
        return m.id;
    return 0;
  };
  // Four maps of one cell, 25 points of interest each.
  const std::size_t all = std::min<std::size_t>(100, fnd::Registry_t::Instance().maxResults.Get());
  const struct {
    const char* typed;
    std::size_t count;
  } cases[] = {{"poi 81000001-0", 1}, {"poi", all}, {"p", all}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(vdapptest::PressCtrlF(frame, [&](wxDialog& d) {
                auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
                RaisedFeaturePage(d);
                TypeAndClickFind(input, dialog, c.typed);
                EXPECT_EQ(dialog.GetResults().Size(), c.count);
                for (std::size_t i = 0; i < dialog.GetResults().Size(); ++i) {
                  const fnd::ResultIntf_t& found = *dialog.GetResults().At(i);
                  EXPECT_FALSE(found.GetName().empty());
                  const std::uint32_t map = mapAt(found.GetPosition());
                  EXPECT_NE(map, 0u) << found.GetPosition().GetLatitude() << " " << found.GetPosition().GetLongitude();
                  if (c.count == 1) {
                    EXPECT_EQ(map, mapkit::kDenseFirstDetailId);
                  }
                }
                // A found point of interest has its properties record (its
                // street and phone): Properties... is offered and a click
                // opens the map's point dialog.
                if (c.count == 1 && dialog.GetResults().Size() == 1) {
                  EXPECT_TRUE(dialog.GetResults().At(0)->HasProperties());
                  auto& properties = vdwx::FindControl<wxButton>(d, fnd::NameDialog_t::kIdProperties);
                  EXPECT_TRUE(properties.IsEnabled());
                  std::wstring title;
                  if (properties.IsEnabled()) {
                    EXPECT_EQ(vdapptest::WhenOpenedOver(d, [&] { input.ClickMiddle(properties); },
                                                        [&](wxDialog& shown) {
                                                          title = shown.GetTitle().ToStdWstring();
                                                          shown.EndModal(wxID_CANCEL);
                                                        }),
                              1);
                  }
                  EXPECT_EQ(title, L"Properties");
                }
                vdwx::ClickButton(d, wxID_CANCEL);
              }),
              1);
  }
}

// The found points come out of the index in its order, not by name. As the
// list shows them, they stand as the Name heading's arrow says: ascending
// from the first fill, descending once the heading is clicked, and a new
// Find fills in the order then shown; the first row shown is the chosen one.
TEST_F(FindFeatureDenseWindow, FoundPointsStandAsTheNameHeadingsArrowSaysFromTheFirstFindOn) {
  Open(mapkit::kDenseProductKey);
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  // The generator's names are plain ASCII, which the product's sort table
  // orders as letters regardless of case.
  const auto upper = [](std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    return name;
  };
  const auto ordered = [&](const std::vector<std::wstring>& names, bool ascending) {
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::wstring a = upper(names[i - 1]), b = upper(names[i]);
      if (ascending ? b < a : a < b) return false;
    }
    return true;
  };
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              const fnd::ResultsListCtrl_t& list = dialog.GetList();
              wxDataViewColumn* nameHeading = nullptr;
              for (unsigned i = 0; i < list.GetColumnCount(); ++i)
                if (list.GetColumn(i)->GetModelColumn() == fnd::ResultsListCtrl_t::kNameColumn)
                  nameHeading = list.GetColumn(i);
              ASSERT_NE(nameHeading, nullptr);
              const auto shownNames = [&] {
                std::vector<std::wstring> names;
                for (std::size_t r = 0; r < list.GetRowCount(); ++r)
                  names.push_back(list.GetCellText(r, fnd::ResultsListCtrl_t::kNameColumn));
                return names;
              };
              const auto foundNames = [&] {
                std::vector<std::wstring> names;
                for (std::size_t i = 0; i < dialog.GetResults().Size(); ++i)
                  names.push_back(dialog.GetResults().At(i)->GetName());
                return names;
              };
              const auto firstRowChosen = [&] {
                return list.GetSelectedRows() == std::vector<int>{0} && dialog.GetSelectedIndex() >= 0 &&
                       &dialog.GetSelectedResult() == list.GetRow(0).result;
              };
              RaisedFeaturePage(d);
              EXPECT_EQ(vdtest::RealInput_t::GetHeadingArrow(*nameHeading), 1) << "as it opens";
              TypeAndClickFind(input, dialog, "p");
              ASSERT_GT(list.GetRowCount(), 10u);
              EXPECT_FALSE(ordered(foundNames(), true)) << "the index gives the points in name order: no fault to show";
              EXPECT_EQ(vdtest::RealInput_t::GetHeadingArrow(*nameHeading), 1);
              EXPECT_TRUE(ordered(shownNames(), true)) << glo::ToUtf8(shownNames().front());
              EXPECT_TRUE(firstRowChosen());

              const wxRect heading = vdtest::RealInput_t::GetHeadingRect(*nameHeading);
              ASSERT_FALSE(heading.IsEmpty());
              input.MoveTo(wxPoint(heading.GetLeft() + heading.GetWidth() / 2, heading.GetTop() + heading.GetHeight() / 2));
              input.Click();
              EXPECT_TRUE(vdtest::PumpUntil([&] { return vdtest::RealInput_t::GetHeadingArrow(*nameHeading) == 2; }));
              EXPECT_TRUE(ordered(shownNames(), false));

              TypeAndClickFind(input, dialog, "poi 81000002");
              ASSERT_GT(list.GetRowCount(), 10u);
              EXPECT_EQ(vdtest::RealInput_t::GetHeadingArrow(*nameHeading), 2) << "a new Find keeps the order chosen";
              EXPECT_TRUE(ordered(shownNames(), false)) << glo::ToUtf8(shownNames().front());
              EXPECT_TRUE(firstRowChosen());
              input.ClickMiddle(vdwx::FindControl<wxButton>(d, wxID_CANCEL));
              if (d.IsModal()) {
                ADD_FAILURE() << "a click on Cancel left Find Places open";
                d.EndModal(wxID_CANCEL);
              }
            }),
            1);
}

// Typed by real keys with a pause after each, as a hand types, so that the
// field completes between them: Find Places opens with the keyboard in the
// Name field, every key that still leads to an indexed name stays (the
// points of map 81000002 sort after all of map 81000001's), one that no
// name follows is refused; Return takes the drop-down's entry, then is
// Find, then, on the list of found places, OK. (The kit writes each map's 25 names in the order of their
// numbers, -10 after -9, so the typing stops at the map's own.)
TEST_F(FindFeatureDenseWindow, EveryKeyTypedWithPausesThatLeadsToANameStaysAndReturnTakesTheEntryFindsThenTakesOk) {
  Open(mapkit::kDenseProductKey);
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  const auto upper = [](wxString text) { return text.Upper().ToStdString(); };
  int ended = wxID_NONE;
  ASSERT_EQ(vdapptest::PressCtrlF(*m_frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              vdapptest::RaiseDialog(d);
              vdtest::PumpFor(200);
              auto& name = vdwx::FindControl<wxTextCtrl>(dialog.GetActivePage(), fnd::kIdFeatureName);
              EXPECT_EQ(wxWindow::FindFocus(), &name) << "the keyboard opens elsewhere";
              if (wxWindow::FindFocus() != &name) {
                input.Click(name, wxPoint(10, name.GetClientSize().GetHeight() / 2));
                input.Stroke('a', wxMOD_CONTROL);
              }
              const std::string typed = "poi 81000003-";
              std::string shown;
              for (const char key : typed) {
                shown += key;
                input.PostType(key);
                // Longer than the field's pause before it completes.
                vdtest::PumpFor(400);
                EXPECT_EQ(upper(name.GetValue()), upper(shown)) << "after '" << key << "'";
              }
              input.PostType('x');
              vdtest::PumpFor(400);
              EXPECT_EQ(upper(name.GetValue()), upper(typed)) << "no name follows an x";
              // Return on the open drop-down takes what was typed (no entry
              // is highlighted) and closes it; Return then is the page's Find.
              input.Stroke(WXK_RETURN);
              vdtest::PumpFor(300);
              EXPECT_EQ(upper(name.GetValue()), "POI 81000003-");
              EXPECT_TRUE(dialog.GetResults().Size() == 0 && d.IsModal()) << "the first Return went past the name";
              input.Stroke(WXK_RETURN);
              EXPECT_TRUE(vdtest::PumpUntil([&] { return dialog.GetResults().Size() > 0; })) << "Return ran no Find";
              EXPECT_TRUE(d.IsModal()) << "Return on the page is Find, not OK";
              // The 25 points of interest of map 81000003 (shown by their
              // labels in the map).
              EXPECT_EQ(dialog.GetResults().Size(), 25u);
              // The found places have the keyboard: Return is OK.
              EXPECT_TRUE(vdtest::PumpUntil([&] {
                wxWindow* focus = wxWindow::FindFocus();
                return focus != nullptr && (focus == &dialog.GetList() || dialog.GetList().IsDescendant(focus));
              }));
              input.Stroke(WXK_RETURN);
              vdtest::PumpUntil([&] { return !d.IsModal(); }, 2000);
              if (d.IsModal()) {
                d.EndModal(wxID_CANCEL);
              } else {
                ended = d.GetReturnCode();
              }
            }),
            1);
  EXPECT_EQ(ended, wxID_OK);
}

}  // namespace

namespace {

// The lines of a text as a text field shows them.
std::vector<std::wstring> TextLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(L"\r\n", start);
    lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  return lines;
}

// The points of interest of the indexed dense product have a street but no
// house number (and a phone): Properties... of one found shows its name,
// the street by itself on the next line and the phone, no line starting
// or ending with a space. The first map's points, each chosen in turn by a
// click on its row (those that have a properties record).
TEST_F(FindFeatureDenseWindow, PropertiesOfAFoundPointOfInterestShowItsStreetWithoutALeadingSpace) {
  Open(mapkit::kDenseProductKey);
  vd::MainFrame_t& frame = *m_frame;
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  const std::wstring id = std::to_wstring(mapkit::kDenseFirstDetailId);
  constexpr std::size_t kLooked = 6;  // the rows the list shows at first
  std::vector<std::wstring> texts;
  ASSERT_EQ(vdapptest::PressCtrlF(frame, [&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              RaisedFeaturePage(d);
              TypeAndClickFind(input, dialog, "poi " + std::to_string(mapkit::kDenseFirstDetailId) + "-");
              auto& properties = vdwx::FindControl<wxButton>(d, fnd::NameDialog_t::kIdProperties);
              fnd::ResultsListCtrl_t& list = dialog.GetList();
              for (std::size_t row = 0; row < kLooked && row < list.GetRowCount(); ++row) {
                if (row > 0) {
                  auto* rows = dynamic_cast<wxDataViewVirtualListModel*>(list.GetModel());
                  ASSERT_NE(rows, nullptr);
                  const wxRect rect = list.GetItemRect(rows->GetItem(static_cast<unsigned>(row)));
                  input.Click(list, wxPoint(rect.GetLeft() + 30, rect.GetTop() + rect.GetHeight() / 2));
                  vdtest::PumpUntil([&] { return list.GetSelectedRows() == std::vector<int>{static_cast<int>(row)}; });
                }
                ASSERT_EQ(list.GetSelectedRows(), std::vector<int>{static_cast<int>(row)});
                // Not every point found has its properties record.
                if (!properties.IsEnabled()) continue;
                EXPECT_EQ(vdapptest::WhenOpenedOver(d, [&] { input.ClickMiddle(properties); },
                                                    [&](wxDialog& shown) {
                                                      texts.push_back(vdwx::FindControl<wxTextCtrl>(shown, map::kIdPointText)
                                                                          .GetValue()
                                                                          .ToStdWstring());
                                                      shown.EndModal(wxID_CANCEL);
                                                    }),
                          1);
              }
              vdwx::ClickButton(d, wxID_CANCEL);
            }),
            1);
  ASSERT_GE(texts.size(), 2u);
  std::printf("point dialogs looked at %zu\n", texts.size());
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const std::vector<std::wstring> lines = TextLines(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], L"Street " + id + L"-0");
    EXPECT_EQ(lines[2].substr(0, 3), L"555");
    for (const std::wstring& line : lines) {
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line.front(), L' ');
      EXPECT_NE(line.back(), L' ');
    }
  }
}

}  // namespace
