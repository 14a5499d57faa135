// Find Places' Feature page in the running program over a product whose
// search index has a feature table: the category it starts on, the name
// criteria that follow the category lists once they are left, and Reset.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "VD_FindNameDialog.h"
#include "VD_FindPlacesTest.h"
#include "VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_MapWindow.h"
#include "VD_Pump.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_ComboItems.h"
#include "fndw/FND_NameFeaturePages.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitMdr.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

constexpr std::uint32_t kFeatureProduct = 0x003E0001;
// Of another family: the process keeps the map index of a family it read.
constexpr std::uint32_t kUninstalledProduct = 0x003F0001;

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

}  // namespace
