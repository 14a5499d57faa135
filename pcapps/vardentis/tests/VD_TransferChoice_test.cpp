// The transfer dialog's decisions without its windows: the document's
// transfer kinds, what a device allows and ticks, the data kinds of the
// checked boxes, the map support message, and the remembered receive choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VD_AppCommands.h"
#include "VD_TestKeys.h"
#include "VD_TransferChoice.h"
#include "VD_TransferSettings.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegKey.h"

namespace {

using vdapptest::Wpt;

// A device that is nothing but its set of transfer kinds. Both getters return references to
// members, so the object has to outlive what is read from it.
class KindsDevice_t : public kdx::Device_t {
 public:
  explicit KindsDevice_t(kdx::TransferKinds_t kinds) : m_kinds(std::move(kinds)) {}
  const std::wstring& GetName() const override { return m_name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }

 private:
  std::wstring m_name = L"Unit";
  kdx::TransferKinds_t m_kinds;
};

// The third key is left out of the product list below on purpose: looking it up finds nothing.
constexpr std::uint32_t kTopoProduct = 0x00070001, kCityProduct = 0x00090001, kGoneProduct = 0x000A0001;

tdb::Product_t MakeProduct(std::uint32_t key, const wchar_t* name, std::uint32_t imageFormat) {
  tdb::ProductRecord_t record;
  record.key = key;
  record.name = name;
  record.imageFormat = imageFormat;
  return tdb::Product_t(record);
}

// Built on the first call and kept until the program ends, so a choice can refer to it for as long
// as it likes. The image format decides the map kind: Topo with 0 counts as transfer kind 0, City
// with 1 as kind 1.
const tdb::ProductDir_t& ChoiceProducts() {
  static const tdb::ProductDir_t products({MakeProduct(kTopoProduct, L"Topo", 0), MakeProduct(kCityProduct, L"City", 1)});
  return products;
}

// The text is the product text stored with the map. It differs from the installed product's name,
// so a message shows which of the two was used.
void AddTransferMap(vdb::Database_t& database, std::uint32_t product, std::uint32_t region, const wchar_t* text) {
  database.InsertMap(vdb::Map_t(region, L"Tile", product, text, L"Area"));
}

void AddTransferWaypoint(vdb::Database_t& database, const wchar_t* name, std::int32_t type,
                 const glo::Optional_t<double>& proximity = {}) {
  vdb::WaypointId_t key = Wpt(name);
  key.type = type;
  vdb::Waypoint_t waypoint(geo::Position_t(10, 20));
  waypoint.proximity = proximity;
  database.InsertWaypoint(key, waypoint);
}

// The tests compare the whole text, down to the two spaces after the first full stop.
std::wstring Unsupported(const std::wstring& product) {
  return L"This device does not support maps from " + product +
         L".  Please deselect those maps or select a device that supports them and try again.";
}

TEST(TransferChoice, AMixedMapSetOffersMapsByTheDevicesMapKindsAndNamesTheFirstProductItLacks) {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  AddTransferMap(database, kCityProduct, 3, L"City maps");
  AddTransferMap(database, kTopoProduct, 2, L"Topo maps");
  AddTransferWaypoint(database, L"HOME", 0);
  const vd::TransferChoice_t choice(database, ChoiceProducts());
  EXPECT_FALSE(choice.IsReceive());
  // Kind 0 comes from the Topo map, 1 from the City map and 2 from the waypoint. The ticks, in
  // contrast, start with all five send kinds, whether or not the document has such data.
  EXPECT_EQ(choice.GetDocumentTypes(), (kdx::TransferKinds_t{0, 1, 2}));
  EXPECT_EQ(choice.GetTicked(), (kdx::TransferKinds_t{0, 1, 2, 3, 4}));
  struct Case_t {
    const char* what;
    kdx::TransferKinds_t device;
    kdx::TransferKinds_t available;
    glo::Optional_t<std::wstring> message;
  };
  // The two map kinds are not treated alike in a mixed set. A device with {0, 2, 9} shares {0, 2}
  // with the document, but 0 is dropped because it lacks 1, which leaves {2}. A device with {1, 2}
  // keeps its 1. In both cases the message names the product that is not supported. A device
  // without any map kind gets no message.
  const Case_t cases[] = {
      {"type 0 only", {0, 2, 9}, {2}, Unsupported(L"City")},
      {"type 1 only", {1, 2}, {1, 2}, Unsupported(L"Topo")},
      {"neither", {2, 3, 4}, {2}, {}},
      {"both", {0, 1, 2}, {0, 1, 2}, {}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const KindsDevice_t device(c.device);
    EXPECT_EQ(choice.GetAvailable(&device), c.available);
    // The preset is what is available and also ticked; with every send kind ticked the two are
    // equal.
    EXPECT_EQ(choice.GetPreset(&device), c.available);
    EXPECT_EQ(choice.CheckMapSupport(&device), c.message);
  }
  // Without a device nothing is offered and there is nothing to complain about.
  EXPECT_TRUE(choice.GetAvailable(nullptr).empty());
  EXPECT_FALSE(choice.CheckMapSupport(nullptr).IsSet());

  // Maps of one kind only: a device of the other kind is told, but the rule
  // for mixed sets does not take anything away.
  vdb::Database_t topo(vdb::Name_t(L""), 32);
  AddTransferMap(topo, kTopoProduct, 2, L"Topo maps");
  const vd::TransferChoice_t topoChoice(topo, ChoiceProducts());
  const KindsDevice_t zero({0}), one({1});
  // Kind 0 alone is enough here, since no map asks for kind 1; the same kind was dropped from the
  // mixed set above.
  EXPECT_EQ(topoChoice.GetAvailable(&zero), (kdx::TransferKinds_t{0}));
  EXPECT_FALSE(topoChoice.CheckMapSupport(&zero).IsSet());
  EXPECT_TRUE(topoChoice.GetAvailable(&one).empty());
  EXPECT_EQ(topoChoice.CheckMapSupport(&one), glo::Optional_t<std::wstring>(Unsupported(L"Topo")));
}

// Found by the issue: a map whose product is not installed made the lookup
// throw out of the dialog. It counts as a product of the other kind; the
// message names it by the map set's own product text.
TEST(TransferChoice, AMapOfAProductNotInstalledCountsAsTheOtherKind) {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  AddTransferMap(database, kGoneProduct, 5, L"Gone maps");
  AddTransferMap(database, kCityProduct, 3, L"City maps");
  AddTransferWaypoint(database, L"HOME", 0);
  // False puts the unknown product with kind 0, so together with City the document is a mixed set.
  EXPECT_FALSE(vd::IsSecondCategoryMapProduct(kGoneProduct, ChoiceProducts()));
  EXPECT_TRUE(vd::IsSecondCategoryMapProduct(kCityProduct, ChoiceProducts()));
  const vd::TransferChoice_t choice(database, ChoiceProducts());
  EXPECT_EQ(choice.GetDocumentTypes(), (kdx::TransferKinds_t{0, 1, 2}));
  const KindsDevice_t city({1, 2});
  EXPECT_EQ(choice.GetAvailable(&city), (kdx::TransferKinds_t{1, 2}));
  // An installed product is named from the product list ("City", not "City maps"). This one has no
  // entry there, so the map's own text takes its place.
  EXPECT_EQ(choice.CheckMapSupport(&city), glo::Optional_t<std::wstring>(Unsupported(L"Gone maps")));
}

TEST(TransferChoice, TheSelectedKindsAndTheBoxesTickedKinds) {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  AddTransferWaypoint(database, L"HOME", 0);
  vdb::Track_t track = vdapptest::TrackNorthFrom(0, 2);
  database.InsertTrack(vdapptest::Trk(L"T"), track);
  vd::TransferChoice_t send(database, ChoiceProducts());
  // The waypoint gives 2 and the track 4; without routes and maps 3, 0 and 1 are missing.
  EXPECT_EQ(send.GetDocumentTypes(), (kdx::TransferKinds_t{2, 4}));
  const vd::TransferBoxes_t all{true, true, true, true};
  // These are data kinds, numbered differently from the transfer kinds. They follow the boxes, so
  // maps and routes are in although the document has none. Data kind 2 is missing because no
  // waypoint has a proximity distance yet.
  EXPECT_EQ(send.GetSelectedKinds(all), (kdx::DataKinds_t{0, 1, 3, 4}));
  // Added after the choice was made, and still seen by the next call: the choice reads the
  // database when asked, so the database has to outlive it.
  AddTransferWaypoint(database, L"NEAR", 14, 120.0);
  EXPECT_EQ(send.GetSelectedKinds(all), (kdx::DataKinds_t{0, 1, 2, 3, 4}));
  // The waypoints box alone stands for two data kinds, 1 and, with a proximity distance present,
  // 2.
  EXPECT_EQ(send.GetSelectedKinds({false, true, false, false}), (kdx::DataKinds_t{1, 2}));
  EXPECT_TRUE(send.GetSelectedKinds({false, false, false, false}).empty());

  // Ticking a box takes its send kinds in a send (both map kinds for maps),
  // its receive kind in a receive.
  send.SetTicked(vd::kBoxMaps, false);
  send.SetTicked(vd::kBoxTracks, false);
  EXPECT_EQ(send.GetTicked(), (kdx::TransferKinds_t{2, 3}));
  send.SetTicked(vd::kBoxMaps, true);
  // Both map kinds return together, while 4 stays out because the tracks box was not ticked again.
  EXPECT_EQ(send.GetTicked(), (kdx::TransferKinds_t{0, 1, 2, 3}));

  // The set given is only what starts ticked. The kinds on offer are the four receive kinds
  // whatever it holds, and with no database to look into, the waypoints box brings data kind 2
  // unconditionally.
  vd::TransferChoice_t receive(kdx::TransferKinds_t{5, 8});
  EXPECT_TRUE(receive.IsReceive());
  EXPECT_EQ(receive.GetDocumentTypes(), (kdx::TransferKinds_t{5, 6, 7, 8}));
  EXPECT_EQ(receive.GetSelectedKinds({false, true, false, false}), (kdx::DataKinds_t{1, 2}));
  receive.SetTicked(vd::kBoxWaypoints, true);
  receive.SetTicked(vd::kBoxMaps, false);
  // From {5, 8}, waypoints add 6 and maps take 5 away.
  EXPECT_EQ(receive.GetTicked(), (kdx::TransferKinds_t{6, 8}));
  const KindsDevice_t old({6, 7, 8, 9});
  EXPECT_EQ(receive.GetPreset(&old), (kdx::TransferKinds_t{6, 8}));
  // The device's 9 is no receive kind, which leaves {6, 7, 8}. Only maps, kind 5, are missing.
  // Routes are offered although not ticked, since the groups here come from what is available and
  // not from the preset.
  EXPECT_EQ(vd::TransferChoice_t::GroupsOf(receive.GetAvailable(&old)), (vd::TransferBoxes_t{false, true, true, true}));
  // A receive names no map product.
  const KindsDevice_t maps({0, 5});
  EXPECT_FALSE(receive.CheckMapSupport(&maps).IsSet());
}

// Waypoints of other classes than 0 and 14 send nothing, though one has a
// proximity distance (the command's kinds hold 2): the chooser gets no kind
// to list devices by.
TEST(TransferChoice, OnlyNonUserWaypointsGiveNoTransferKinds) {
  vdb::Database_t database(vdb::Name_t(L""), 32);
  AddTransferWaypoint(database, L"AIRPORT", 3, 500.0);
  AddTransferWaypoint(database, L"TOWER", 5);
  // The 2 comes from the proximity distance of AIRPORT alone. It is a data kind, not the transfer
  // kind 2 that a user waypoint would give.
  EXPECT_EQ(vd::GetSendableKinds(database), (std::set<int>{2}));
  const vd::TransferChoice_t choice(database, ChoiceProducts());
  EXPECT_TRUE(choice.GetDocumentTypes().empty());
  const KindsDevice_t everything({0, 1, 2, 3, 4, 5, 6, 7, 8});
  // The device supports every kind, so the empty result is due to the document alone.
  EXPECT_TRUE(choice.GetAvailable(&everything).empty());
}

TEST(TransferSettings, TheReceiveBoxesStartTickedAndOkWritesEachAtOnce) {
  // Values left by a run that broke off would hide the defaults, so the tree goes before the key
  // is set up.
  win::GetCompanyKey().DeleteKeyTree(L"TransferChoiceTest");
  const win::RegKey_t key(win::GetCompanyKey(), L"TransferChoiceTest\\Settings\\Transfer");
  vd::TransferSettings_t settings(key);
  for (win::RegValue_t<bool>* flag : {&settings.TransferMaps(), &settings.TransferRoutes(), &settings.TransferTracks(),
                                      &settings.TransferWaypoints(), &settings.ShowNewTransferMethodPrompt()})
    EXPECT_TRUE(flag->Get());
  // Only the four data flags turn into receive kinds; the prompt's flag adds none.
  EXPECT_EQ(settings.GetSelectedKinds(), (std::set<int>{5, 6, 7, 8}));

  settings.SaveReceiveSelection({6, 8});
  EXPECT_EQ(settings.GetSelectedKinds(), (std::set<int>{6, 8}));
  // A second object on the same key, while the first is still alive: what it reads must already be
  // in the registry and cannot have waited for the first one's destructor.
  vd::TransferSettings_t reread(key);
  EXPECT_FALSE(reread.TransferMaps().Get());
  EXPECT_FALSE(reread.TransferRoutes().Get());
  EXPECT_TRUE(reread.TransferTracks().Get());
  EXPECT_TRUE(reread.TransferWaypoints().Get());
  EXPECT_EQ(reread.GetSelectedKinds(), (std::set<int>{6, 8}));
  // The checks above are EXPECTs, which let the test run on after a failure, so this removal is
  // still reached.
  win::GetCompanyKey().DeleteKeyTree(L"TransferChoiceTest");
}

}  // namespace
