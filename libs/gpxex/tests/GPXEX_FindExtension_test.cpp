// Finding an extension element among a waypoint's extensions.

#include <gtest/gtest.h>

#include <string>

#include "GpxexTestFiles.h"
#include "gpxex/GPXEX_Document.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "gpxex/impl/GPXEX_Bindings.h"
#include "xml/XML_Streams.h"

namespace {

// The first waypoint's extension elements, kept alive with their document.
struct Waypoint_t {
  // Wraps the given markup in the extensions of a single GPX 1.1 waypoint and reads it from
  // memory, so a case needs no file on disk.
  explicit Waypoint_t(const std::string& extensions) {
    xml::IStringStream_t stream(
        gpxtest::Gpx11("<wpt lat=\"1\" lon=\"2\"><extensions>" + extensions + "</extensions></wpt>"));
    document.Read(stream);
  }
  // Refers into the document's tree, so the result must not outlive this object. Indexing the
  // first waypoint and its extensions unchecked relies on the constructor, which writes both even
  // for an empty string.
  const gpx11::extensionsType::any_sequence& Elements() const {
    return document.GetTree()->wpt()[0].extensions()->any();
  }
  gpxex::Document11_t document;
};

// Left open on purpose: each case appends its own attributes and the closing bracket, and the
// trailing space keeps the first attribute apart from the namespace.
const std::string kCacheOpen = "<c:cache xmlns:c=\"" + gpxtest::kCacheNs + "\" ";

TEST(FindExtension, SkipsElementsItsBindingRejects) {
  struct Case_t {
    std::string extensions;
    const char* found;  // the name of the cache found, or null
  } cases[] = {
      {kCacheOpen + "id=\"1\" available=\"True\" archived=\"False\"><c:name>First</c:name></c:cache>", "First"},
      // The first lacks its required attributes.
      {kCacheOpen + "id=\"1\"><c:name>Broken</c:name></c:cache>" + kCacheOpen +
           "id=\"2\" available=\"\" archived=\"\"><c:name>Second</c:name></c:cache>",
       "Second"},
      {kCacheOpen + "id=\"1\" available=\"\"><c:name>N</c:name></c:cache>", nullptr},
      // Another namespace, another name.
      {"<x:cache xmlns:x=\"urn:other\" id=\"1\" available=\"\" archived=\"\"/>" + kCacheOpen +
           "id=\"1\" available=\"\" archived=\"\"><c:name>Mine</c:name></c:cache>",
       "Mine"},
      {"<c:Cache xmlns:c=\"" + gpxtest::kCacheNs + "\" id=\"1\" available=\"\" archived=\"\"/>", nullptr},
      {"", nullptr},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.extensions);
    const Waypoint_t waypoint(c.extensions);
    // A match needs the namespace, the exact-case local name and the required attributes. In the
    // second case the cache with only an id is passed over and the search goes on to "Second". An
    // attribute that is present but empty is enough.
    const auto cache = gpxex::FindExtension<gpxgc10::cache>(waypoint.Elements(), gpxex::kGeocacheNamespace,
                                                            gpxex::kCache);
    if (c.found) {
      // Stops the whole test on null, before the dereference below.
      ASSERT_NE(cache, nullptr);
      EXPECT_EQ(*cache->name(), c.found);
    } else {
      EXPECT_EQ(cache, nullptr);
    }
  }
}

TEST(FindExtension, TellsTheGenerationsOfAnElementByNamespace) {
  // The V3 element comes first, so a search by local name alone would give depth 10 for both
  // lookups instead of 20 for V2.
  const Waypoint_t waypoint("<a:WaypointExtension xmlns:a=\"" + gpxtest::kV3 +
                            "\"><a:Depth>10</a:Depth></a:WaypointExtension><b:WaypointExtension xmlns:b=\"" +
                            gpxtest::kV2 + "\"><b:Depth>20</b:Depth></b:WaypointExtension>");
  const auto v2 = gpxex::FindExtension<gpxx2::WaypointExtension_t>(
      waypoint.Elements(), gpxex::kGpxExtensionsV2Namespace, gpxex::kWaypointExtension);
  const auto v3 = gpxex::FindExtension<gpxx3::WaypointExtension_t>(
      waypoint.Elements(), gpxex::kGpxExtensionsV3Namespace, gpxex::kWaypointExtension);
  ASSERT_NE(v2, nullptr);
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(*v2->Depth(), 20.0);
  EXPECT_EQ(*v3->Depth(), 10.0);
}

}  // namespace
