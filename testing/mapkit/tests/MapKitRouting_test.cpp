// The routing-network writer: the bytes of a small network and the
// descriptions the format cannot hold.

#include <gtest/gtest.h>

#include <stdexcept>

#include "mapkit/MapKitRouting.h"
#include "mapkit/tests/GoldenBytes.h"

namespace {

using mapkit::test::Dump;
using mapkit::test::Hex;

mapkit::RouteNet Small() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink l;
  l.road = 5;
  g.links = {l};
  mapkit::RouteNode a, b;
  a.lat = 256;
  a.lon = 512;
  mapkit::RouteArc arc;
  arc.target = 1;
  arc.length = 10;
  arc.heading = 0x40;
  a.arcs = {arc};
  g.nodes = {a, b};
  net.groups = {g};
  return net;
}

TEST(MapKitRouting, NodesThenTheirGroup) {
  const mapkit::RouteLayout lay = mapkit::LayOutRouteNet(Small());
  // Node A: group delta 0, flags (arcs), deltas lon 2 / lat 1; one arc
  // (last, link byte) by delta 11 to B, link 0, length 10, heading 0x40.
  // Node B at 11. The group at 16 (index 1): one link of road 5, sub-step 7.
  EXPECT_EQ(Dump(lay.section1), Dump(Hex("00 40 02 10 00 80 80 0B 00 0A 40"
                                        " 00 00 00 00 00"
                                        " 00 00 00 00 00 00 00 01 00 05 00 00 00 07")));
  EXPECT_EQ(lay.groupIndex[0], 1u);
  EXPECT_EQ(lay.nodeOffset[0][1], 11u);
  EXPECT_EQ(lay.restrPos[0][0], 11u);
}

TEST(MapKitRouting, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* name;
    void (*change)(mapkit::RouteNet&);
  } cases[] = {
      {"node off the grid", [](mapkit::RouteNet& n) { n.groups[0].nodes[0].lat = 100; }},
      {"delta beyond 16 bits", [](mapkit::RouteNet& n) { n.groups[0].nodes[0].lat = 40000 * 256; }},
      {"short length", [](mapkit::RouteNet& n) {
         n.groups[0].nodes[0].arcs[0].form = mapkit::ArcLengthForm::Short;
         n.groups[0].nodes[0].arcs[0].length = 1024;
       }},
      {"target outside", [](mapkit::RouteNet& n) { n.groups[0].nodes[0].arcs[0].target = 7; }},
      {"link size", [](mapkit::RouteNet& n) { n.linkSize = 4; }},
      {"access bits without byte 5", [](mapkit::RouteNet& n) { n.groups[0].links[0].access = 0x10; }},
  };
  for (const Case& c : cases) {
    mapkit::RouteNet net = Small();
    c.change(net);
    EXPECT_THROW(mapkit::LayOutRouteNet(net), std::invalid_argument) << c.name;
  }
}

}  // namespace
