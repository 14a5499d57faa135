// Find Places in the running program over the town product, whose search
// index has streets, cities, states, countries and postal codes: the
// Address and Intersection pages with "Select Street", the city, state and
// country they share, and a house number found end to end.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "VD_FindNameDialog.h"
#include "VD_MainFrame.h"
#include "VD_MapToolTest.h"
#include "VD_MapWindow.h"
#include "VD_Pump.h"
#include "VD_TestBoxes.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "fndw/FND_NameStreetPages.h"
#include "fndw/FND_SpellNFind.h"
#include "tdb/TDB_ProductDir.h"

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
  vd::MapWindow_t& Open() {
    m_frame = &Start();
    vd::MapWindow_t& window = m_frame->GetMapWindow();
    window.SetProduct(tdb::ProductDir_t::Instance().Find(TownProduct_t::kKey), L"", L"");
    m_frame->SetClientSize(900, 600);
    vdapptest::SettleFrame();
    return window;
  }
  int PressCtrlF(std::function<void(wxDialog&)> action) {
    int shown = 0;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      ++shown;
      action(d);
    });
    m_frame->Raise();
    vdapptest::PumpUntil([&] { return m_frame->IsActive(); });
    wxUIActionSimulator keys;
    keys.Char('F', wxMOD_CONTROL);
    vdapptest::PumpUntil([&] { return shown == 1; });
    return shown;
  }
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
    vdwx::ClickButton(d, button);
    return listed;
  }
  static std::wstring Label(wxDialog& d, int id) {
    return vdwx::FindControl<wxStaticText>(d, id).GetLabel().ToStdWstring();
  }
  static bool Near(const geo::Position_t& a, const geo::Position_t& b, std::int32_t units) {
    return std::abs(a.GetLatitude() - b.GetLatitude()) <= units && std::abs(a.GetLongitude() - b.GetLongitude()) <= units;
  }
  static bool Told(const wchar_t* text) {
    for (const vdapptest::Box_t& box : vdapptest::Boxes())
      if (box.text == text) return true;
    return false;
  }

  TownProduct_t m_town;
  vd::MainFrame_t* m_frame = nullptr;
  std::unique_ptr<vd::UserDataDialogsIntf_t> m_recorded;
};

TEST_F(FindAddressWindow, EndToEndAStreetSelectedAHouseNumberAndFindListTheAddressAndOkCentresTheMapOnIt) {
  vd::MapWindow_t& window = Open();
  // Where the town's description puts 123 MAIN ST: on the odd side of the
  // west part (101 to 199 from lon 0x1F0000 to 0x200000 at lat 0x100000),
  // 22/98 of the way, 512 map units off the road to the south.
  const geo::Position_t house(0x100000 - 512, 0x1F0000 + 0x10000 * 22 / 98);
  ASSERT_EQ(PressCtrlF([&](wxDialog& d) {
              auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
              ASSERT_EQ(dialog.GetActivePage().GetPageType(), fnd::NameAddressPage_t::kPageType);
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"< Please select a street >");
              vdwx::ClickButton(d, fnd::NamePageIntf_t::kIdFind);
              EXPECT_TRUE(Told(L"Please select a street name."));
              EXPECT_EQ(dialog.GetResults().Size(), 0u);
              // The same name in several maps is listed once.
              const std::vector<std::wstring> listed = SelectStreet(d, fnd::NameStreetPage_t::kIdFirstSelect, "main");
              ASSERT_FALSE(listed.empty());
              EXPECT_EQ(listed.front(), L"Main St");
              EXPECT_EQ(std::count(listed.begin(), listed.end(), L"Main St"), 1);
              EXPECT_EQ(Label(d, fnd::NameStreetPage_t::kIdFirstStreet), L"Main St");
              vdwx::FindControl<wxTextCtrl>(d, fnd::NameAddressPage_t::kIdNumber).SetValue("123");
              vdwx::ClickButton(d, fnd::NamePageIntf_t::kIdFind);
              ASSERT_GE(dialog.GetResults().Size(), 1u);
              const fnd::ResultIntf_t& found = *dialog.GetResults().At(0);
              EXPECT_NE(found.GetName().find(L"123"), std::wstring::npos) << glo::ToUtf8(found.GetName());
              EXPECT_TRUE(Near(found.GetPosition(), house, 1))
                  << found.GetPosition().GetLatitude() << " " << found.GetPosition().GetLongitude();
              EXPECT_TRUE(vdwx::FindControl<wxButton>(d, wxID_OK).IsEnabled());
              vdwx::ClickButton(d, wxID_OK);
            }),
            1);
  EXPECT_TRUE(Near(window.GetCenter(), house, 16)) << window.GetCenter().GetLatitude() << " " << window.GetCenter().GetLongitude();
  EXPECT_FALSE(window.GetFoundResultMarker().IsClear());
  const fnd::Registry_t& settings = fnd::Registry_t::Instance();
  EXPECT_EQ(settings.nameType.Get(), fnd::NameAddressPage_t::kPageType);
  EXPECT_EQ(settings.firstStreetFullName.Get(), L"MAIN ST");
  EXPECT_EQ(settings.streetNumber.Get(), L"123");
}

}  // namespace
