// The route request's retries and relaxation: a scripted host stands in for
// the map choice and the set-up attempts, so that each rule of the retry
// loop shows in the parameters each attempt saw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

// What one attempt saw.
struct AttemptSeen {
  std::uint8_t toll, ferries, level_count, level_profile, reference_speed;
  std::uint8_t weights[4];
  std::uint16_t relax_flags;
  bool bridge;
  // Whether each descriptor pointer the attempt received lies inside the record Snap last filled,
  // which tells a search from a bridge map end point from one using the ends Choose gave.
  bool start_in_record, goal_in_record;
};

// The scripted host. Its static functions are the request's callbacks and get the Script back
// through their data pointer; Choose sets the scene, and each Attempt appends to seen what it was
// given before answering.
struct Script {
  // The map choice.
  bool bridge_open = false;
  std::uint8_t direct = 1;
  std::uint32_t start_map = 1, goal_map = 1, bridge_map = 9;
  std::uint32_t start_flags = 0, goal_flags = 0;
  // The attempts: status and route length by attempt number (from 1).
  std::function<int(const AttemptSeen&, std::uint32_t attempt)> answer;
  // Far below the straight distance Calc sets up, so a route of this default length is never
  // searched again for being too long.
  std::uint32_t length = 1000;
  std::uint8_t top_level = 2;
  std::uint16_t crossings = 0;
  std::uint32_t steps = 3;
  std::vector<AttemptSeen> seen;
  // The byte range of the snapped record, null until Snap first runs; while it is null no
  // descriptor counts as being in the record. A later Snap overwrites the range.
  std::uint8_t* record_lo = nullptr;
  std::uint8_t* record_hi = nullptr;
  std::uint32_t bridge_snaps = 0;

  static int Choose(void* data, MDB_route_request* r, MDB_route_map_item* item, MDB_work_area_tag_type** bridge,
                    std::uint8_t* open, std::uint8_t* direct) {
    auto* s = static_cast<Script*>(data);
    r->start_desc.map_id = s->start_map;
    r->goal_desc.map_id = s->goal_map;
    r->start_end.map_id = s->start_map;
    r->goal_end.map_id = s->goal_map;
    // Both ends get node 1, while Snap gives node 5, so the node left in the request shows which
    // end point was taken.
    r->start_end.node_a = r->goal_end.node_a = 1;
    r->start_end.flags = s->start_flags;
    r->goal_end.flags = s->goal_flags;
    *direct = s->direct;
    if (s->bridge_open) {
      // The context is built in the request's own work memory, at the first 16-byte boundary, so
      // it takes up the head of that memory and the searches have to work behind it.
      auto* ctx = new (reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(r->work_memory) + 15) & ~std::uintptr_t{15}))
          MDB_work_area_tag_type;
      MDB_init_map_ctx(ctx);
      *bridge = ctx;
      *open = 1;
      item->map_id = s->bridge_map;
    }
    return 0;
  }
  static int Attempt(void* data, MDB_route_request* r, MDB_route_map_desc* sd, const MDB_route_end_point*,
                     MDB_route_map_desc* gd, const MDB_route_end_point*, MDB_work_area_tag_type* bridge, void* memory,
                     std::uint32_t size) {
    auto* s = static_cast<Script*>(data);
    const MDB_route_params* p = r->params;
    // The parameters are copied by value because the request changes the same parameter block
    // between attempts; a kept pointer would show just the last state.
    AttemptSeen x{};
    x.toll = p->toll_weight;
    x.ferries = p->avoid_ferries;
    x.level_count = p->level_count;
    x.level_profile = p->level_profile;
    x.reference_speed = p->reference_speed;
    std::memcpy(x.weights, p->class_weights, 4);
    x.relax_flags = r->relax_flags;
    x.bridge = bridge != nullptr;
    auto in_record = [&](const void* d) {
      // The range is half open: the first byte of the record counts, the byte after its end does
      // not.
      return s->record_lo && static_cast<const std::uint8_t*>(d) >= s->record_lo && static_cast<const std::uint8_t*>(d) < s->record_hi;
    };
    x.start_in_record = in_record(sd);
    x.goal_in_record = in_record(gd);
    s->seen.push_back(x);
    const int st = s->answer(x, r->attempt_count);
    // The statistics are filled in for failed attempts too, before the status is looked at.
    r->stats = MDB_route_stats{};
    r->stats.top_level = s->top_level;
    // An eighth of the memory offered, so at most 131072 bytes from Calc's buffer of 1 MiB.
    r->stats.block_bytes = size / 8;
    if (st == 0) {
      // The result header starts at the first 8-byte boundary of the attempt's memory, and the
      // crossings and steps follow it without a gap.
      auto* h = reinterpret_cast<MDB_route_result*>((reinterpret_cast<std::uintptr_t>(memory) + 7) & ~std::uintptr_t{7});
      *h = MDB_route_result{};
      h->step_count = s->steps;
      h->crossing_count = s->crossings;
      h->length = s->length;
      auto* at = reinterpret_cast<std::uint8_t*>(h + 1);
      // Without crossings the pointer is null and the steps begin directly behind the header; with
      // two crossings of 20 bytes they begin 40 bytes later.
      h->crossings = s->crossings ? reinterpret_cast<MDB_route_crossing*>(at) : nullptr;
      h->steps = reinterpret_cast<MDB_route_step*>(at + sizeof(MDB_route_crossing) * s->crossings);
      // Each crossing carries its number from 1 in the first field and each step its number from
      // 100 as map id, so a test can tell that the right entries were reached after the result has
      // been moved.
      for (std::uint16_t k = 0; k < s->crossings; ++k) h->crossings[k] = MDB_route_crossing{static_cast<std::int32_t>(k + 1), 0, 0, 0, 0, 0};
      for (std::uint32_t k = 0; k < s->steps; ++k) {
        h->steps[k] = MDB_route_step{};
        h->steps[k].map_id = 100 + k;
      }
    }
    return st;
  }
  // Snapping always succeeds here; the call is counted and the place of the record remembered for
  // the attempts that follow.
  static bool Snap(void* data, MDB_route_request*, MDB_route_snap_record* rec, MDB_route_map_item*,
                   MDB_work_area_tag_type*, int) {
    auto* s = static_cast<Script*>(data);
    s->record_lo = reinterpret_cast<std::uint8_t*>(rec);
    s->record_hi = s->record_lo + sizeof *rec;
    ++s->bridge_snaps;
    rec->end = MDB_route_end_point{};
    rec->end.node_a = 5;
    return true;
  }
};

// One request with its parameters, memory and script. The request points at members of this
// object, so a Calc must stay where it was built and not be copied. A run can change the
// parameters, so each scenario takes a new one.
struct Calc {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(1u << 20);
  MDB_route_params params{};
  MDB_route_request request{};
  Script script;
  int enum_ctx = 0;
  Calc() {
    MDB_route_params_init(&params);
    params.class_weights[0] = 1;  // the four weights unequal
    request.start_lat = 0;
    request.start_lon = 0;
    request.goal_lat = 0;
    request.goal_lon = 0x100000;  // about 10 km east
    // Must not be zero, or the request is refused with status 1 before any attempt.
    request.snap_radius = 200;
    request.params = &params;
    request.work_memory = memory.data();
    request.work_size = static_cast<std::uint32_t>(memory.size());
    request.enum_ctx = &enum_ctx;
  }
  int Run() {
    const MDB_route_calc_ops ops{Script::Choose, Script::Attempt, Script::Snap, &script};
    return MDB_route_calc(&request, &ops);
  }
};

TEST(RouteRequest, ALongFirstRouteOnLittleMemoryIsSearchedAgainWithoutTheHierarchyOnce) {
  Calc c;
  c.params.level_count = 4;
  c.params.reference_speed = 20;
  // Every attempt succeeds, so only the length of the route can cause a second one.
  c.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
  // Straight about 10.7 km: longer than 2 x that + 10 km.
  c.script.length = 40000;
  ASSERT_EQ(c.Run(), 0);
  // The bound is about 2 x 10.7 + 10 = 31.4 km. The second route is 40 km long as well and is
  // still accepted, because this retry happens once.
  ASSERT_EQ(c.script.seen.size(), 2u);
  EXPECT_EQ(c.script.seen[0].level_count, 4);
  EXPECT_EQ(c.script.seen[1].level_count, 0);
  EXPECT_EQ(c.script.seen[1].reference_speed, 16);
  EXPECT_EQ(c.request.attempt_count, 2);
  // A route within the bound is taken at once; so is a long one when no
  // level above 0 was reached.
  for (auto [length, level] : {std::pair<std::uint32_t, std::uint8_t>{25000, 2}, {40000, 0}}) {
    Calc d;
    d.params.level_count = 4;
    d.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
    d.script.length = length;
    d.script.top_level = level;
    ASSERT_EQ(d.Run(), 0);
    EXPECT_EQ(d.script.seen.size(), 1u) << length;
  }
}

TEST(RouteRequest, TollsStayBannedUntilTheGroupBansAndTheFerryAvoidanceAreRelaxed) {
  Calc c;
  c.params.toll_weight = 2;
  c.params.class_weights[1] = 255;
  c.params.avoid_ferries = 1;
  // Only a search with the caller's own toll weight succeeds, so the request has to go through
  // every earlier relaxation first.
  c.script.answer = [](const AttemptSeen& x, std::uint32_t) { return x.toll == 2 ? 0 : 3; };
  ASSERT_EQ(c.Run(), 0);
  ASSERT_EQ(c.script.seen.size(), 4u);
  const std::vector<AttemptSeen>& s = c.script.seen;
  // The weight 2 is held back and the first search bans tolls with 255; the 2 comes back in the
  // fourth search, after the ban of group 1 and the ferry avoidance have gone.
  EXPECT_EQ(s[0].toll, 255);
  EXPECT_EQ(s[0].weights[1], 255);
  EXPECT_EQ(s[1].toll, 255);
  EXPECT_EQ(s[1].weights[1], 254);
  EXPECT_EQ(s[1].ferries, 1);
  EXPECT_EQ(s[2].toll, 255);
  EXPECT_EQ(s[2].ferries, 0);
  EXPECT_EQ(s[3].toll, 2);
  // One flag for each step taken: 0x80 for the ban of group 1, 0x8 for the ferries and 0x10 for
  // the tolls.
  EXPECT_EQ(c.request.relax_flags, 0x80 | 0x8 | 0x10);
  // A toll weight of 1 is searched as it is.
  Calc d;
  d.params.toll_weight = 1;
  d.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
  ASSERT_EQ(d.Run(), 0);
  EXPECT_EQ(d.script.seen[0].toll, 1);
}

// A ban is lifted only if both ends lie on group 2 or 3, and then only for the groups they lie on.
// Lifting sets the weight to 0, unlike the relaxation, which leaves 254.
TEST(RouteRequest, EndsOnBannedGroupsTwoOrThreeLiftThoseBansBeforeTheFirstSearch) {
  struct Row {
    const char* what;
    std::uint32_t start_flags, goal_flags;
    std::uint8_t w2, w3;  // the weights of groups 2 and 3 the first search sees
  } rows[] = {
      {"a start of group 2 and a goal of group 3", 3u << 6, 1u << 11, 0, 0},
      {"both of group 2", 5u << 6, 3u << 6, 0, 255},
      {"a start of group 1 keeps both bans", 1u << 6, 1u << 11, 255, 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Calc c;
    c.params.class_weights[2] = 255;
    c.params.class_weights[3] = 255;
    c.script.start_flags = row.start_flags;
    c.script.goal_flags = row.goal_flags;
    c.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
    ASSERT_EQ(c.Run(), 0);
    EXPECT_EQ(c.script.seen[0].weights[2], row.w2);
    EXPECT_EQ(c.script.seen[0].weights[3], row.w3);
  }
}

TEST(RouteRequest, UnconnectedMapsTryThreeBridgeMapSearchesBeforeStatus7) {
  Calc c;
  c.script.bridge_open = true;
  c.script.direct = 1;
  c.script.start_map = 1;
  c.script.goal_map = 2;
  c.params.level_profile = 2;
  // No search ever succeeds, so the request runs through all its retries; the status 3 of the
  // attempts becomes 7 at the end.
  c.script.answer = [](const AttemptSeen&, std::uint32_t) { return 3; };
  EXPECT_EQ(c.Run(), 7);
  const std::vector<AttemptSeen>& s = c.script.seen;
  // At least six attempts are needed for the first three and the last three to be separate; the
  // assertion also guards the indexing below.
  ASSERT_GE(s.size(), 6u);
  // Directly, with a lower level profile, then with the bridge map.
  EXPECT_FALSE(s[0].bridge);
  EXPECT_FALSE(s[1].bridge);
  EXPECT_EQ(s[1].level_profile, 1);
  EXPECT_TRUE(s[2].bridge);
  // One snap for each end; the three last searches share these two.
  EXPECT_EQ(c.script.bridge_snaps, 2u);
  // The last three: from the start snapped in the bridge map, to the goal
  // snapped there, and between both.
  const AttemptSeen* last = &s[s.size() - 3];
  EXPECT_TRUE(last[0].start_in_record);
  EXPECT_FALSE(last[0].goal_in_record);
  EXPECT_FALSE(last[1].start_in_record);
  EXPECT_TRUE(last[1].goal_in_record);
  EXPECT_TRUE(last[2].start_in_record);
  EXPECT_TRUE(last[2].goal_in_record);
  // Written as k + 3 < size so that the unsigned size is never subtracted from. The earlier
  // attempts all use the ends Choose gave.
  for (std::size_t k = 0; k + 3 < s.size(); ++k) EXPECT_FALSE(s[k].start_in_record || s[k].goal_in_record) << k;
  EXPECT_EQ(c.request.attempt_count, s.size());
  // A bridge retry that succeeds takes its end points.
  Calc d;
  d.script.bridge_open = true;
  d.script.start_map = 1;
  d.script.goal_map = 2;
  // Succeeds only for the first of the three bridge searches, so the start becomes node 5 and the
  // goal keeps node 1.
  d.script.answer = [](const AttemptSeen& x, std::uint32_t) { return x.start_in_record && !x.goal_in_record ? 0 : 3; };
  ASSERT_EQ(d.Run(), 0);
  EXPECT_EQ(d.request.start_end.node_a, 5);
  EXPECT_EQ(d.request.goal_end.node_a, 1);
}

TEST(RouteRequest, TheRelaxationTakesOneRuleAtATimeInItsOrder) {
  MDB_route_params p;
  MDB_route_params_init(&p);
  p.avoid_penalty = -1;
  p.avoided_area_count = 1;
  for (std::uint8_t& w : p.class_weights) w = 255;
  p.avoid_ferries = 1;
  p.toll_weight = 255;
  p.barred_arc_penalty = -1;
  p.prohibition_value = -1;
  p.uturns_allowed = 0;
  MDB_route_request r{};
  r.params = &p;
  // The flags each call should add. They accumulate: 0x1, then 0x3C1, 0x3C9, 0x3D9, 0x3DB and
  // finally 0x3FF. All four group bans go in one call, and so do the prohibitions and the U-turns.
  const std::uint16_t steps[] = {0x1, 0x200 | 0x40 | 0x80 | 0x100, 0x8, 0x10, 0x2, 0x4 | 0x20};
  std::uint16_t flags = 0;
  for (std::uint16_t step : steps) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(MDB_route_relax(&r));
    flags |= step;
    EXPECT_EQ(r.relax_flags, flags);
  }
  // With nothing left to relax the call returns false and changes no flag.
  EXPECT_FALSE(MDB_route_relax(&r));
  EXPECT_EQ(r.relax_flags, flags);
  EXPECT_EQ(p.avoid_penalty, 1800);
  // 254 is the largest weight that is not a ban.
  for (std::uint8_t w : p.class_weights) EXPECT_EQ(w, 254);
  EXPECT_EQ(p.avoid_ferries, 0);
  EXPECT_EQ(p.barred_arc_penalty, 600);
  EXPECT_EQ(p.prohibition_value, 120);
  EXPECT_EQ(p.uturns_allowed, 1);
  // Only the rules that apply, each with its own flag.
  MDB_route_params q;
  MDB_route_params_init(&q);
  q.class_weights[3] = 255;
  // Already a finite value, so it does not raise 0x4; it still goes from 60 to 120 in the step
  // that allows U-turns.
  q.prohibition_value = 60;
  q.uturns_allowed = 0;
  // Not -1, so there is no bar to relax and flag 0x2 stays clear.
  q.barred_arc_penalty = 10;
  q.toll_weight = 0;
  q.avoid_ferries = 0;
  MDB_route_request rq{};
  rq.params = &q;
  ASSERT_TRUE(MDB_route_relax(&rq));
  EXPECT_EQ(rq.relax_flags, 0x200);
  ASSERT_TRUE(MDB_route_relax(&rq));
  EXPECT_EQ(rq.relax_flags, 0x200 | 0x20);
  EXPECT_EQ(q.prohibition_value, 120);
  EXPECT_FALSE(MDB_route_relax(&rq));
}

TEST(RouteRequest, TheResultLiesAtTheHeadOfTheWorkMemoryWithItsCrossingsAndSteps) {
  for (std::uint16_t crossings : {std::uint16_t{0}, std::uint16_t{2}}) {
    SCOPED_TRACE(crossings);
    Calc c;
    c.script.bridge_open = true;  // the attempts' memory lies behind the bridge map's context
    c.script.crossings = crossings;
    c.script.steps = 3;
    c.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
    ASSERT_EQ(c.Run(), 0);
    auto* head = reinterpret_cast<std::uint8_t*>(c.memory.data());
    EXPECT_EQ(c.request.result, head);
    // With two crossings and three steps this is the header plus 40 + 120 bytes.
    EXPECT_EQ(c.request.result_size, sizeof(MDB_route_result) + 20u * crossings + 40u * 3);
    const auto* h = static_cast<const MDB_route_result*>(c.request.result);
    EXPECT_EQ(h->step_count, 3u);
    EXPECT_EQ(h->crossing_count, crossings);
    if (crossings == 0) {
      EXPECT_EQ(h->crossings, nullptr);
    } else {
      // The attempt wrote its result behind the bridge context, so both pointers must be set anew
      // when the result moves to the head; otherwise they would still point into the attempt's
      // memory.
      EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h->crossings), head + sizeof(MDB_route_result));
      EXPECT_EQ(h->crossings[1].lat, 2);
    }
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h->steps), head + sizeof(MDB_route_result) + 20u * crossings);
    EXPECT_EQ(h->steps[2].map_id, 102u);
  }
}

TEST(RouteRequest, OutOfMemoryLowersTheProfileThenRelaxesThenEndsWith8) {
  Calc c;
  c.params.level_profile = 1;
  // Every attempt runs out of memory, so neither the lower profile nor any relaxation helps and
  // the request ends with 8.
  c.script.answer = [](const AttemptSeen&, std::uint32_t) { return 2; };
  EXPECT_EQ(c.Run(), 8);
  ASSERT_GE(c.script.seen.size(), 2u);
  EXPECT_EQ(c.script.seen[1].level_profile, 0);
  // A request without its snap radius is refused before anything else.
  Calc d;
  d.request.snap_radius = 0;
  d.script.answer = [](const AttemptSeen&, std::uint32_t) { return 0; };
  EXPECT_EQ(d.Run(), 1);
  // The refusal comes before the first attempt, so the script has seen nothing.
  EXPECT_TRUE(d.script.seen.empty());
}

}  // namespace
