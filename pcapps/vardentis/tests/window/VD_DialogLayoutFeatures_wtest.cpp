// The map-feature property dialogs that no kit product reaches, each on a
// small product of its own written for it, found by Find Places and opened
// by its Properties..., and put to the layout check of
// VD_DialogLayout_wtest.cpp. The entries name the class of the dialog they
// reach, as the second table's do, for tools/check-dialog-classes.py.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "FND_TownFixture.h"
#include "VD_DialogLayoutTable.h"
#include "VD_FindPlacesTest.h"
#include "VD_Pump.h"
#include "dialogs/VD_FindNameDialog.h"
#include "fnd/FND_Registry.h"
#include "fndw/FND_NameDialog.h"
#include "frame/VD_MainFrame.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/tests/PointInfoFixture.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

namespace dialoglayoutfeatures {

using dialoglayout::Case_t;
using dialoglayout::DialogLayout;
using dialoglayout::Step_t;

using FeatureCase_t = dialoglayout::ClassCase_t;

// Of a family no other window test installs: the process keeps the map
// index of a family it read.
constexpr std::uint32_t kExitProduct = 0x00470001;

// The information map of the map search tests as map 100 of a product whose
// directory names its points. Its first point's properties record has
// every field, an exit's among them (its label, overnight parking and the
// first of the map's two exit services), and is given an exit's type
// (0x21) here; its second point is of an exit's type (0x20) with a record
// of a city and a postal code alone. Both are exits to Properties....
void InstallExitProduct() {
  const auto dir = vdtest::MakeTempDir("layout-exit");
  mapkit::Map m = mpltest::RichPointMap();
  m.name = "00000100";
  m.tre.mapId = 100;
  // The subdivision holds points alone, so its data opens on the first.
  const mapkit::Bytes cafe = mapkit::ClassicPoint({0x2F, 0, true, std::nullopt, 1, 1});
  EXPECT_EQ(m.rgn.data.substr(0, cafe.size()), cafe) << "the fixture's first point is not where it was";
  m.rgn.data.replace(0, cafe.size(), mapkit::ClassicPoint({0x21, 0, true, std::nullopt, 1, 1}));
  // The fixture's exit services are 4-byte entries under section flags
  // that announce a fifth, extra byte: here they are whole, the exit's
  // group two services (of the same name) with their amenities.
  mapkit::LblSection& services = m.lbl.sections[142];
  ASSERT_GE(services.data.size(), 3u);
  const std::uint32_t name = (static_cast<std::uint8_t>(services.data[0]) | static_cast<std::uint8_t>(services.data[1]) << 8 |
                              static_cast<std::uint8_t>(services.data[2]) << 16) &
                             0x3FFFFF;
  services = {mapkit::ExitServiceRecord(name, false, 1, 1, 0x05) + mapkit::ExitServiceRecord(name, true, 2, 2, 0x42), 5, 0};
  vdtest::WriteFileBytes(dir / "00000100.img", mapkit::MapImage(m.name, mapkit::WriteSubfiles(m)));
  mapkit::MdrFeatureSpec full, bare;
  full.name = "EXIT FIVE";
  bare.name = "RAMP";
  mapkit::MapIndexFile index;
  index.entries.push_back({100, kExitProduct, 1});
  fndtest::InstallSearchIndexProduct(dir, kExitProduct, mapkit::MdrFeatureFamilyOnObjects({full, bare}, {{1, 1}, {1, 2}}),
                                     index);
}
std::shared_ptr<void> ExitProduct() {
  InstallExitProduct();
  return nullptr;
}

// Find Places over the product, on its Feature page.
std::function<void(DialogLayout&, vd::MainFrame_t&)> FindPlacesOver(std::uint32_t key) {
  return [key](DialogLayout& test, vd::MainFrame_t& frame) { dialoglayout::OpenFindPlacesOver(test, frame, key); };
}

// The name typed, Find and then Properties... clicked, as the user does.
Step_t FindAndOpenProperties(std::string typed) {
  return [typed](wxDialog& d) {
    auto& dialog = dynamic_cast<vd::FindNameDialog_t&>(d);
    vdapptest::RaisedFeaturePage(d);
    vdtest::RealInput_t input;
    ASSERT_TRUE(input.IsReady());
    vdapptest::TypeAndClickFind(input, dialog, typed);
    ASSERT_EQ(dialog.GetResults().Size(), 1u) << typed;
    auto* properties = dynamic_cast<wxButton*>(d.FindWindow(fnd::NameDialog_t::kIdProperties));
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->IsShownOnScreen());
    ASSERT_TRUE(properties->IsEnabled());
    input.ClickMiddle(*properties);
  };
}

const std::vector<FeatureCase_t>& Cases() {
  static const std::vector<FeatureCase_t> cases = {
      {{"FoundExitProperties", {"Close"}, FindPlacesOver(kExitProduct), ExitProduct,
        {FindAndOpenProperties("exit five")}},
       "map::ExitPropertiesDialog_t"},
      {{"FoundBareExitProperties", {"Close"}, FindPlacesOver(kExitProduct), ExitProduct,
        {FindAndOpenProperties("ramp")}},
       "map::ExitPropertiesDialog_t"},
  };
  return cases;
}

class FeatureDialog : public dialoglayout::ClassTable {
 public:
  static void TearDownTestSuite() { PrintFigures("with the first table's"); }
};

TEST_P(FeatureDialog, ShowsEveryControlAndButtonWhollyNoneOverAnotherNoneCutAndNoStrayWindow) { CheckCase(); }

INSTANTIATE_TEST_SUITE_P(Features, FeatureDialog, ::testing::ValuesIn(Cases()), dialoglayout::ClassCaseName);

}  // namespace dialoglayoutfeatures
