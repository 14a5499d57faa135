// The named codes of the routing engine keep the numbers that callers, saved
// preferences and route results carry: a renumbered name would change what a
// stored vehicle type or a step's manoeuvre byte means.

#include <gtest/gtest.h>

#include "mpl/MDB_pub_lib_eplt.h"

namespace {

// The name serves only as the failure message; the comparison is between the library's constant
// and the literal number beside it.
struct Code {
  const char* name;
  int value, expected;
};

// Numbers need to be distinct only within a group: 8 is a status, a manoeuvre, a vehicle and a
// report. Numbers without a row, such as manoeuvre 9, vehicles 3 and 7 and report 6, are not
// checked here, and a new name is covered only once it has a row. The turns mirror each other
// around the U-turn at 4, so n and 8 - n are the same turn to either side (right 2, left 6). The
// node values are a mask and single bits that share one byte: 0x5A is level 2 at a boundary, with
// restrictions and arcs.
TEST(RouteCodes, EveryNameKeepsItsNumber) {
  const Code codes[] = {
      {"no start road", MDB_NO_START_ROAD, 5},
      {"no goal road", MDB_NO_GOAL_ROAD, 6},
      {"no route", MDB_NO_ROUTE, 7},
      {"search out of memory", MDB_SEARCH_NO_ROOM, 8},
      {"continue quietly", MDB_MAN_NONE, 0},
      {"slight right", MDB_MAN_SLIGHT_RIGHT, 1},
      {"right", MDB_MAN_RIGHT, 2},
      {"sharp right", MDB_MAN_SHARP_RIGHT, 3},
      {"U-turn", MDB_MAN_U_TURN, 4},
      {"sharp left", MDB_MAN_SHARP_LEFT, 5},
      {"left", MDB_MAN_LEFT, 6},
      {"slight left", MDB_MAN_SLIGHT_LEFT, 7},
      {"continue, announced", MDB_MAN_CONTINUE, 8},
      {"towards a ramp", MDB_MAN_TO_RAMP, 10},
      {"off a ramp", MDB_MAN_FROM_RAMP, 11},
      {"board ferry", MDB_MAN_BOARD_FERRY, 12},
      {"leave ferry", MDB_MAN_LEAVE_FERRY, 13},
      {"enter roundabout", MDB_MAN_ENTER_ROUNDABOUT, 14},
      {"roundabout exit counted right", MDB_MAN_ROUNDABOUT_RIGHT, 15},
      {"roundabout exit counted left", MDB_MAN_ROUNDABOUT_LEFT, 16},
      {"fast road of the bridge map", MDB_MAN_BRIDGE_FAST_ROAD, 17},
      {"far roundabout exit right", MDB_MAN_ROUNDABOUT_RIGHT_FAR, 18},
      {"far roundabout exit left", MDB_MAN_ROUNDABOUT_LEFT_FAR, 19},
      {"leave map", MDB_MAN_LEAVE_MAP, 20},
      {"after a crossing", MDB_MAN_ENTER_MAP, 21},
      {"start", MDB_MAN_START, 22},
      {"destination", MDB_MAN_DESTINATION, 23},
      {"keep left", MDB_MAN_KEEP_LEFT, 24},
      {"keep right", MDB_MAN_KEEP_RIGHT, 25},
      {"flag 5 changes", MDB_MAN_FLAG5_CHANGE, 26},
      {"node rule", MDB_MAN_NODE_RULE, 27},
      {"car", MDB_VEHICLE_CAR, 0},
      {"bus", MDB_VEHICLE_BUS, 1},
      {"taxi", MDB_VEHICLE_TAXI, 2},
      {"pedestrian", MDB_VEHICLE_PEDESTRIAN, 4},
      {"bicycle", MDB_VEHICLE_BICYCLE, 5},
      {"truck", MDB_VEHICLE_TRUCK, 6},
      {"delivery", MDB_VEHICLE_DELIVERY, 8},
      {"emergency", MDB_VEHICLE_EMERGENCY, 9},
      {"node level", MDB_NODE_LEVEL_MASK, 0x07},
      {"node at a map boundary", MDB_NODE_BOUNDARY, 0x08},
      {"node with restrictions", MDB_NODE_RESTRICTED, 0x10},
      {"wide node deltas", MDB_NODE_WIDE_DELTAS, 0x20},
      {"node with arcs", MDB_NODE_HAS_ARCS, 0x40},
      {"label opened", MDB_REPORT_OPENED, 0},
      {"label closed", MDB_REPORT_CLOSED, 1},
      {"level up", MDB_REPORT_LEVEL_UP, 2},
      {"meeting", MDB_REPORT_MEETING, 3},
      {"map handover", MDB_REPORT_MAP_HANDOVER, 4},
      {"dead boundary", MDB_REPORT_DEAD_BOUNDARY, 5},
      {"progress", MDB_REPORT_PROGRESS, 7},
      {"second pass", MDB_REPORT_SECOND_PASS, 8},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists all the names that have moved.
  for (const Code& c : codes) EXPECT_EQ(c.value, c.expected) << c.name;
}

}  // namespace
