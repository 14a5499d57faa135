/*
 * Checks what the results of a nearest search tell about themselves: name, position, elevation,
 * image, and whether their properties can be shown. Showing properties goes through a provider
 * held by a process-wide singleton, so a test that needs one installs it for its own scope and
 * removes it again. The provider writes down what it was asked for, which lets a test compare
 * kinds, names and order in one list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_VdbPropertiesDisplay.h"
#include "map/render/MAP_VdbImages.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

// Notes which properties were asked for.
struct NotingProvider_t : map::VdbPropertiesProviderIntf_t {
  // Borrowed from the scope that installs the provider; the vector must live as long as the
  // provider can be called.
  std::vector<std::wstring>* shown;
  explicit NotingProvider_t(std::vector<std::wstring>* shown) : shown(shown) {}
  void ShowRouteProperties(const vdb::RouteId_t& key) override { shown->push_back(L"route " + key.GetName().GetText()); }
  void ShowTrackProperties(const vdb::TrackId_t& key) override { shown->push_back(L"track " + key.GetName().GetText()); }
  void ShowWaypointProperties(const vdb::WaypointId_t& key) override {
    shown->push_back(L"waypoint " + key.GetName().GetText());
  }
  void ShowOverlayProperties(const vdb::KmlOverlayDataId_t& key) override {
    shown->push_back(L"overlay " + key.GetName().GetText());
  }
};

// Installs a provider for one test and takes it away again.
struct ProviderScope_t {
  std::vector<std::wstring> shown;
  ProviderScope_t() { map::VdbPropertiesDisplay_t::Instance().SetProvider(std::make_unique<NotingProvider_t>(&shown)); }
  // The destructor body runs before the member shown is destroyed, so the provider is gone before
  // its vector is. Left installed, it would also make the test without a provider depend on the
  // order of the tests.
  ~ProviderScope_t() { map::VdbPropertiesDisplay_t::Instance().SetProvider(nullptr); }
};

// The name and type are the parts that vary; the type decides whether a waypoint has properties of
// its own.
vdb::WaypointId_t WaypointKey(const std::wstring& name, std::int32_t type) {
  return vdb::WaypointId_t(vdb::Name_t(name), type, L"", 0, 0, {}, 0, 0);
}

TEST(UserDataResults, WithoutAProviderNothingHasProperties) {
  const map::RouteNearestResult_t route(vdb::RouteId_t(vdb::Name_t(L"R")));
  const map::WaypointNearestResult_t waypoint(WaypointKey(L"W", 0));
  EXPECT_FALSE(route.HasProperties());
  EXPECT_FALSE(waypoint.HasProperties());
  // Callers must ask HasProperties first: without a provider the call asserts and is not ignored.
  EXPECT_THROW(route.ShowProperties(), glo::Assert_t);
}

TEST(UserDataResults, AProviderOpensEachKindAndOnlyTheDocumentsOwnWaypoints) {
  ProviderScope_t provider;
  const map::WaypointNearestResult_t user(WaypointKey(L"W0", 0));
  const map::WaypointNearestResult_t user14(WaypointKey(L"W14", 14));
  // Type 8 is refused although a provider is installed, while types 0 and 14 are accepted. This
  // result is left out of the loop below.
  const map::WaypointNearestResult_t routeOnly(WaypointKey(L"W8", 8));
  const map::RouteNearestResult_t route(vdb::RouteId_t(vdb::Name_t(L"R")));
  const map::TrackNearestResult_t track(vdb::TrackId_t(vdb::Name_t(L"T")));
  const map::OverlayNearestResult_t overlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"O")));
  EXPECT_TRUE(user.HasProperties());
  EXPECT_TRUE(user14.HasProperties());
  EXPECT_FALSE(routeOnly.HasProperties());
  EXPECT_TRUE(route.HasProperties());
  // Called through the common interface, so each result has to choose its own provider method.
  for (const map::NearestResultIntf_t* result :
       std::vector<const map::NearestResultIntf_t*>{&user, &route, &track, &overlay})
    result->ShowProperties();
  EXPECT_EQ(provider.shown, (std::vector<std::wstring>{L"waypoint W0", L"route R", L"track T", L"overlay O"}));
}

TEST(UserDataResults, PositionsElevationsAndNoDepths) {
  vdb::Waypoint_t record(geo::Position_t(100, 200, 12.5));
  record.symbol = 18;
  const map::WaypointNearestResult_t waypoint(WaypointKey(L"W", 0), record);
  EXPECT_EQ(waypoint.GetName(), L"W");
  ASSERT_TRUE(waypoint.GetPosition().IsSet());
  EXPECT_EQ(waypoint.GetPosition().Get().GetLatitude(), 100);
  EXPECT_EQ(waypoint.GetElevation().Get(), 12.5);
  EXPECT_FALSE(waypoint.GetDepth().IsSet());
  // A position without a third coordinate leaves the elevation unset instead of reporting 0.
  const map::WaypointNearestResult_t flat(WaypointKey(L"F", 0), vdb::Waypoint_t(geo::Position_t(1, 2)));
  EXPECT_FALSE(flat.GetElevation().IsSet());

  const map::TrackNearestResult_t track(vdb::TrackId_t(vdb::Name_t(L"T")), geo::Position_t(5, 6, 3.0));
  EXPECT_EQ(track.GetElevation().Get(), 3.0);
  EXPECT_EQ(track.GetPosition().Get().GetLongitude(), 6);
  // A route result made from its key alone has no position, so callers have to test IsSet before
  // Get.
  EXPECT_FALSE(map::RouteNearestResult_t(vdb::RouteId_t(vdb::Name_t(L"R"))).GetPosition().IsSet());
}

TEST(UserDataResults, ImagesStandAboveTheirPlace) {
  const map::RouteNearestResult_t route(vdb::RouteId_t(vdb::Name_t(L"R")));
  const map::OverlayNearestResult_t overlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"O")));
  ASSERT_TRUE(route.HasImage());
  const gdi::DibSection_t& icon = map::VdbImages_t::Instance().GetRouteIcon();
  // Addresses are compared, not pixels: the result hands out the shared icon itself and no copy.
  EXPECT_EQ(&route.GetImage(), &icon);
  EXPECT_EQ(&overlay.GetImage(), &map::VdbImages_t::Instance().GetOverlayIcon());
  const std::array<float, 4> bounds = route.GetImageBounds();
  // The height is negative, so the image reaches upwards from its place at y = 0; the exact
  // comparison holds because the sizes are whole numbers.
  EXPECT_EQ(bounds, (std::array<float, 4>{0.0f, 0.0f, float(icon.GetWidth()), -float(icon.GetHeight())}));
}

}  // namespace
