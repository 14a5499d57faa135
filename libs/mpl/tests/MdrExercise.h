/*
 * Drives an open MDB_mdr_ctx through its public calls and discards the results; no value is
 * asserted, so a caller learns of trouble only from a crash, a hang or a memory checker.
 * ExerciseDirectory is the entry point: it loads the code table, reads the sections record by
 * record, then passes the same context to the four other Exercise functions. A returned status
 * only decides whether a result is used further or a loop goes on. Loops over counts taken from
 * the index are capped, so a damaged count cannot make a run endless. Text goes into fixed local
 * buffers whose size is passed along with them.
 */
#pragma once
// Runs every reader of an open directory index over its records (the first
// few hundred of each section, and the numbers just outside), every name
// kind, the runs, prefixes and street lists: shared by the directory tests
// and the directory fuzzer, which only ask that nothing reads out of bounds.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"

namespace mpltest {

// Caps loops whose length comes from the index itself, where a damaged count could claim billions
// of records. ExerciseSubIndexes also uses it to limit the steps of one search.
inline constexpr std::uint32_t kMostExercised = 300;

// Record numbers 0 to min(count, kMostExercised) + 1 of a section.
template <typename Visit>
void ForRecords(const MDB_mdr_ctx* ctx, int section, Visit visit) {
  // The one is added after the clamp, so a count of 0xFFFFFFFF cannot wrap to zero. A count of 5
  // visits 0 to 6 and an empty section still visits 0 and 1. A count of 1000 stops at 301, which
  // is then an ordinary record and not one past the end.
  const std::uint32_t last = std::min(ctx->sections[section].count, kMostExercised) + 1;
  for (std::uint32_t n = 0; n <= last; ++n) visit(n);
}

// The searches: the prefix sub-tables, the street search in the whole table
// and within places, the city search and the walks, each a bounded number
// of steps.
inline void ExerciseSearches(MDB_mdr_ctx* ctx) {
  // Limits the calls that follow a successful first call, so a search that keeps returning MDB_OK
  // on damaged data still ends.
  constexpr int kSteps = 24;
  MDB_mdr_prefix_tbl_type t{};
  for (std::uint32_t k = 1; k <= 7; ++k) {
    // A table that cannot be read is skipped, because the lookups below work on what this call put
    // into t.
    if (MDB_mdr_read_prefix_table(ctx, k, ctx->sections[7].count, &t) != MDB_OK) continue;
    std::int32_t first = 0;
    std::uint32_t count = 0, position = 0;
    for (const char* key : {"", "A", "MA", "ZZZZ"}) {
      MDB_mdr_prefix_lookup(ctx, &t, &first, &count, &position, key, static_cast<std::uint32_t>(std::strlen(key)), 0);
      // The scoped lookup runs for places 1 and 2 and for 0xFFFFFFFF, a number far beyond what a
      // real index holds.
      for (std::uint8_t scope : {9, 10})
        for (std::uint32_t n : {1u, 2u, 0xFFFFFFFFu})
          MDB_mdr_scoped_prefix_lookup(ctx, &t, &first, &count, &position, key,
                                       static_cast<std::uint32_t>(std::strlen(key)), n, scope, 0);
    }
  }
  // Shared by the street, city, walk, feature and postal searches below; each gets sizeof name as
  // its limit, so the array can be resized here alone.
  char name[151];
  struct Place {
    std::uint32_t number;
    std::uint8_t kind;
  };
  for (const Place place : {Place{0, 0}, Place{1, 1}, Place{2, 1}, Place{1, 9}, Place{1, 10}})
    for (std::uint32_t mode = 0; mode < 4; ++mode)
      for (const char* key : {"", "M", "MAIN S", "OAK"}) {
        // The query points at the shared buffer, so the key is copied in again for each query
        // instead of leaving text from the one before.
        std::strcpy(name, key);
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(std::strlen(key));
        q.size = sizeof name;
        // Bit 2 is set in each mode, and bit 3 follows bit 0 of the mode: modes 0, 1, 2 and 3 give
        // flags 4, 13, 6 and 15.
        q.flags = mode | 4 | ((mode & 1) << 3);
        q.place = place.number;
        q.place_kind = place.kind;
        q.alternatives = "AEO";
        int st = MDB_mdr_street_first(ctx, key, &q, 4 | 2);
        for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_street_next(ctx, &q);
      }
  char place[151], region[151];
  for (std::uint32_t options : {0u, 1u, 2u | 4u, 3u | 8u, 0x1000000u | 1, 0x12000000u, 0x4000000u | 2}) {
    for (const char* key : {"", "B", "BER", "ZZ"}) {
      MDB_mdr_city_sws_type r{};
      r.name = name;
      r.size = sizeof name;
      r.key_length = static_cast<std::uint8_t>(std::strlen(key));
      r.options = options;
      r.place_name = place;
      r.place_size = sizeof place;
      r.region_name = region;
      r.region_size = sizeof region;
      // Derives the condition kind from the option word instead of adding another loop. The seven
      // words above give kinds 0, 1, 0, 5, 5, 0 and 0, so changing an option also changes the kind
      // it is paired with.
      r.place_cond.kind = static_cast<std::uint8_t>(options % 6);
      r.place_cond.b_text = "B";
      r.place_cond.c_text = "C";
      int st = MDB_mdr_city_first(ctx, key, &r, 0);
      for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_city_next(ctx, &r);
    }
  }
  char country[151];
  for (std::uint32_t options : {0u, 0x1000000u, 0x10000000u}) {
    MDB_mdr_walk_sws_type w{};
    w.name = name;
    w.size = sizeof name;
    w.options = options;
    w.country_name = country;
    w.country_size = sizeof country;
    int st = MDB_mdr_country_walk_first(ctx, &w);
    for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_country_walk_next(ctx, &w);
    // Steps only when the walk was still good at the step limit or its record number has passed 1;
    // a walk that failed at once with record still 0 is left alone.
    if (st == MDB_OK || w.record > 1) MDB_mdr_country_walk_step(&w, ctx, 0);
    for (std::uint32_t filter : {0u, 1u, 2u}) {
      // The region walks reuse the structure of the country walk with just the filter changed, so
      // they start from whatever state the previous walk left in it.
      w.country = filter;
      st = MDB_mdr_region_walk_first(ctx, &w);
      for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_region_walk_next(ctx, &w);
    }
  }
  std::uint32_t first = 0, last = 0;
  for (int kind = 0; kind <= 3; ++kind)
    for (std::uint32_t n : {0u, 1u, 2u, 3u}) MDB_mdr_place_range(ctx, n, kind, &first, &last);
  for (std::uint32_t n : {0u, 1u, 2u, 4u}) MDB_mdr_city_run(ctx, n, &first, &last);
  // Features: without categories, by type and by key, with every place kind.
  const char* regionTexts[] = {nullptr, "C"};
  // Pairs a fixed array with the number of entries in use, so that a whole set can be copied by
  // plain assignment.
  struct Categories {
    std::uint32_t count;
    MDB_mdr_feature_category entries[2];
  };
  const Categories categorySets[] = {
      {0, {}}, {1, {{0, 0, 0, 0, 0x2A, 0, -1, 0, 0}}}, {1, {{0, 0, 0, 0, 2, 8, -1, 0, 0}}},
      {2, {{0, 0, 0, 0, 2, 0, -1, 0, 0}, {0, 0, 0, 0, 0x2F, 6, -1, 0, 0}}}};
  const std::uint32_t featureFlags[] = {0u, 1u, 2u | 8u, 3u, 4u | 0x20000000u, 2u | 0x20000000u, 0x1000000u | 1u,
                                        1u | 8u, 2u, 3u | 4u};
  // Runs on across all three loops instead of adding a fourth, and is advanced before use, so the
  // first query has kind 1. A row of four keys moves it by 4, which shares no factor with 9, so a
  // given key meets all nine kinds within nine successive rows.
  std::uint8_t kind = 0;
  for (const Categories& set : categorySets)
    for (std::uint32_t flags : featureFlags)
      for (const char* key : {"", "C", "MU", "ZZZ"}) {
          kind = static_cast<std::uint8_t>((kind + 1) % 9);
          // Each query gets its own copy, so anything written into the categories during a search
          // cannot carry over to the next one.
          Categories own = set;
          std::strcpy(name, key);
          MDB_mdr_feature_query q{};
          q.name = name;
          q.name_length = static_cast<std::uint8_t>(std::strlen(key));
          q.size = sizeof name;
          q.flags = flags;
          // The empty set is passed as a null pointer with a count of zero, not as a pointer to
          // unused entries.
          q.categories = own.count ? own.entries : nullptr;
          q.category_count = own.count;
          // The sixth value is 3 for kind 2 alone and 0 otherwise. The region texts start with a
          // null entry, so a null text is tried as well as a real one.
          q.place = {kind, 1, 1, 2, 1, kind == 2 ? 3u : 0u, "A", "B", "C", regionTexts, 2};
          int st = MDB_mdr_feature_first(ctx, key, &q, flags & 1);
          for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_feature_next(ctx, &q);
        }
  // Postal codes and European postal codes.
  for (std::uint32_t options : {0u, 1u, 2u, 3u, 4u | 1u, 8u | 2u}) {
    // The fourth key ends in a control byte, which strlen counts, so its length is 5.
    for (const char* key : {"", "1", "10", "1011\x01", "ZZ"}) {
      MDB_mdr_pcode_sws_type p{};
      p.name = name;
      p.size = sizeof name;
      p.options = options;
      p.key_length = static_cast<std::uint8_t>(std::strlen(key));
      // Declared in the loop body and not inside the if below, because p keeps a pointer to it
      // until the last MDB_mdr_pcode_next call.
      const std::uint32_t maps[] = {2};
      // Of the six option words only 4 | 1 has this bit, so the other searches run with a null map
      // list and a zero count.
      if (options & 4) {
        p.maps = maps;
        p.map_count = 1;
      }
      int st = MDB_mdr_pcode_first(ctx, key, &p);
      for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_pcode_next(ctx, &p);
      MDB_mdr_epcode_sws_type e{};
      e.name = name;
      e.size = sizeof name;
      e.options = options;
      e.key_length = p.key_length;
      st = MDB_mdr_epcode_first(ctx, key, &e);
      for (int i = 0; st == MDB_OK && i < kSteps; ++i) st = MDB_mdr_epcode_next(ctx, &e);
    }
  }
}

// Street matching in every order and scope, the scopes of the address
// searches (region and country runs, per-map lookups, postal-code runs)
// and the address, intersection and European address searches as far as
// they go without maps to open.
inline void ExerciseAddressSearches(MDB_mdr_ctx* ctx) {
  // Far lower than kMostExercised because each entry is matched in six scopes and two exactness
  // settings: at most entries 0 to 9, which makes 120 calls.
  constexpr std::uint32_t kEntries = 8;
  // Serves as the output array of MDB_mdr_find_streets and later, with a fixed count of 2, as
  // input to the address and intersection searches. The first two slots are filled here so that
  // those searches have something to work on even if no street is found.
  MDB_mdr_street_match_type matches[4] = {{1, 1, 1, 0, 0}, {2, 1, 0, 0, 0}, {}, {}};
  const MDB_mdr_scope_type scopes[] = {{0, 0}, {1, 1}, {2, 1}, {1, 2}, {1, 3}, {2, 3}};
  for (std::uint32_t n = 0; n <= std::min(ctx->sections[7].count, kEntries) + 1; ++n)
    for (const MDB_mdr_scope_type& scope : scopes)
      for (int exact : {0, 1}) {
        std::uint32_t count = 0;
        MDB_mdr_find_streets(ctx, n, matches, &count, 4, nullptr, 0, exact, scope, 1, 0);
      }
  for (int kind = 0; kind < 4; ++kind) {
    std::int32_t first = 0, exactFirst = 0;
    std::uint32_t count = 0, exactCount = 0;
    for (std::uint32_t place : {0u, 1u, 2u})
      MDB_mdr_street_range(ctx, -1, kind, place, &first, &count, &exactFirst, &exactCount, 0, "MAIN ST", "MAIN ST");
    // Here an entry number replaces the names, which are null; the call above does the reverse,
    // with entry -1 and two names. The flag e & 1 is set for entries 1 and 3.
    for (std::int32_t e = 1; e <= 3; ++e)
      MDB_mdr_street_range(ctx, e, kind, 1, &first, &count, &exactFirst, &exactCount, e & 1, nullptr, nullptr);
  }
  std::uint32_t first = 0, count = 0, last = 0, position = 0, run = 0;
  std::int32_t index = 0;
  std::uint8_t flag = 0;
  ForRecords(ctx, 28, [&](std::uint32_t n) { MDB_mdr_region_map_run(ctx, n, &first, &count); });
  ForRecords(ctx, 29, [&](std::uint32_t n) {
    MDB_mdr_map_country_type* list = nullptr;
    std::uint32_t listed = 0;
    if (MDB_mdr_country_maps(ctx, n, &list, &listed) == MDB_OK) {
      // Must come before the release below, since it searches the list that MDB_mdr_country_maps
      // handed over.
      MDB_mdr_find_map_run(list, listed, 1, &first, &last);
      // MDB_free takes the address of a void pointer, so the list pointer is copied into one
      // first. The caller owns the list after success. Afterwards list itself still holds the old
      // address and must not be used until another call has set it.
      void* block = list;
      MDB_free(&block);
    }
    // Reuses list, but releases it only when this call succeeds; releasing it on failure could
    // free the first list a second time.
    if (MDB_mdr_country_group_maps(ctx, n, &list, &listed) == MDB_OK) {
      void* block = list;
      MDB_free(&block);
    }
  });
  for (int kind : {1, 3, 9, 10, 4})
    for (std::uint32_t map : {1u, 2u, 3u}) MDB_mdr_find_in_map(ctx, map, 1, 0xFFFF, &index, kind, &flag, &position, &run);
  ForRecords(ctx, 6, [&](std::uint32_t n) {
    MDB_mdr_pcode_run(ctx, static_cast<std::int32_t>(n), &first, &count);
  });
  MDB_mdr_ainfo_type addresses[4], roads[2];
  MDB_mdr_iinfo_type crossings[4];
  // Two work areas because the intersection search is given one for each of its two street lists;
  // the address searches use just the first. The literal capacities in the calls below have to
  // stay in step with these array sizes.
  MDB_uline_type work[2] = {};
  MDB_addr_match_type mapAddresses[4];
  MDB_isect_type mapCrossings[4];
  for (const MDB_mdr_scope_type& scope : scopes) {
    for (std::int32_t postal : {-1, 1}) {
      MDB_mdr_find_addresses(ctx, matches, 2, "12", scope, postal, addresses, 4, work, 1, mapAddresses, 4, 0, nullptr,
                             0);
      MDB_mdr_find_intersections(ctx, matches, 2, matches, 2, scope, postal, work, work + 1, 1, crossings, 4,
                                 mapCrossings, 4, nullptr, 0);
    }
  }
  for (std::uint32_t n = 0; n <= 3; ++n)
    MDB_mdr_find_euro_addresses(ctx, "12", n, addresses, 4, roads, 2, work, 1, mapAddresses, 4);
}

// The bit-packed sections and the land-survey tables, record by record,
// and the children of every land-survey record.
inline void ExercisePackedRecords(MDB_mdr_ctx* ctx) {
  char text[151];
  ForRecords(ctx, 35, [&](std::uint32_t n) {
    MDB_mdr_epcode_type code{};
    if (MDB_mdr_read_section35(ctx, &code, n) == MDB_OK)
      MDB_mdr_read_record(ctx, &code, 16, text, sizeof text, MDB_TXT_NARROW);
  });
  ForRecords(ctx, 36, [&](std::uint32_t n) {
    MDB_mdr_postal_point_type point{};
    MDB_mdr_read_section36(ctx, &point, n);
  });
  std::uint32_t value = 0;
  ForRecords(ctx, 37, [&](std::uint32_t n) { MDB_mdr_read_section37(ctx, n, &value); });
  ForRecords(ctx, 38, [&](std::uint32_t n) { MDB_mdr_read_section38(ctx, n, &value); });
  // Relies on the level constants being consecutive, since they are counted through and also index
  // ctx->survey.
  for (int level = MDB_PLS_STATE; level <= MDB_PLS_AREA; ++level) {
    // The same limit as in ForRecords, repeated here because these counts are in ctx->survey and
    // not in ctx->sections.
    const std::uint32_t last = std::min(ctx->survey[level].count, kMostExercised) + 1;
    for (std::uint32_t n = 0; n <= last; ++n) {
      MDB_mdr_pls_state_type state{};
      MDB_mdr_pls_township_type township{};
      MDB_mdr_pls_range_type range{};
      MDB_mdr_pls_section_type section{};
      MDB_mdr_pls_area_type area{};
      switch (level) {
        case MDB_PLS_STATE: MDB_mdr_read_pls_state(ctx, n, &state); break;
        case MDB_PLS_TOWNSHIP: MDB_mdr_read_pls_township(ctx, n, &township); break;
        case MDB_PLS_RANGE: MDB_mdr_read_pls_range(ctx, n, &range); break;
        case MDB_PLS_SECTION: MDB_mdr_read_pls_section(ctx, n, &section); break;
        // Takes MDB_PLS_AREA, the one level left over. A new level inside the range would also
        // land here unless it gets its own case.
        default: MDB_mdr_read_pls_area(ctx, n, &area); break;
      }
      std::uint32_t first = 0, lastChild = 0;
      // Called whether or not the record could be read, and for the lowest level too, so the child
      // lookup has to cope with bad numbers by itself.
      MDB_mdr_pls_children(ctx, level, n, &first, &lastChild);
    }
  }
}

// The generic sub-indexes: every description's entries, the search in
// both directions of a probe text, its steps, the natural order of
// neighbouring names, and the stripped keys.
inline void ExerciseSubIndexes(MDB_mdr_ctx* ctx) {
  MDB_mdr_subindex_table table{};
  if (MDB_mdr_load_subindexes(ctx, &table) != MDB_OK) return;
  // Starts empty, so the first name is compared with an empty string. It is not cleared between
  // sub-indexes, so the first name of one is compared with the last name read from an earlier one.
  char previous[151] = {}, name[151] = {};
  for (std::uint32_t k = 1; k <= table.count; ++k) {
    // Sub-indexes are numbered from 1 in the calls but stored from 0 in the array, hence k - 1.
    const std::uint32_t count = std::min(table.subindexes[k - 1].count, kMostExercised);
    MDB_mdr_subindex_entry e{};
    table.subindex = k;
    for (std::uint32_t a = 0; a <= count + 1; ++a) {
      // The status is not tested, so MDB_mdr_subindex_accept also runs on whatever e holds after a
      // failed read.
      MDB_mdr_read_subindex_entry(&table, a, k, &e);
      MDB_mdr_subindex_accept(&table, &e);
      if (MDB_mdr_subindex_name(a, &table, name, sizeof name) == MDB_OK) {
        int order = 0;
        MDB_mdr_natural_compare(&ctx->srt, ctx->srt.code_page, previous, name, &order);
        // Comes after the comparison, which needs the preceding name, and before the stripping,
        // which changes name in place; previous thus keeps the full text. Copying sizeof name
        // bytes requires both arrays to have the same size.
        std::memcpy(previous, name, sizeof name);
        MDB_mdr_strip_punctuation(name);
      }
    }
    // The last probe is the name read most recently, so a search for a text that is really in the
    // index is tried when this sub-index gave at least one name.
    const char* const probes[] = {"", "A10", previous};
    for (const char* text : probes) {
      table.first = 1;
      // An empty sub-index gives first 1 and last 0, an empty range that the search must accept.
      table.last = count;
      table.text = text;
      for (std::uint8_t enabled : {0, 1}) {
        table.filter_enabled = enabled;
        table.skip_marked = 1;
        if (MDB_mdr_subindex_search(&table) != MDB_OK) continue;
        // The body is empty because the step is made in the condition. The limit is tested first,
        // so at most kMostExercised steps are taken.
        for (std::uint32_t steps = 0; steps < kMostExercised && MDB_mdr_subindex_next(&table) == MDB_OK; ++steps) {
        }
      }
    }
  }
}

inline void ExerciseDirectory(MDB_mdr_ctx* ctx) {
  MDB_mdr_load_code_table(ctx);
  char text[151];
  // Reads one record's text under four flag sets. The reference loses its type here, so the kind
  // must match what it points to: 1 goes with a city, 2 or 8 with a street, 3 with a postal code.
  // A wrong pairing compiles but reads one structure as another.
  auto name = [&](const void* ref, std::uint32_t kind) {
    for (std::uint32_t flags : {MDB_TXT_NARROW, MDB_TXT_NARROW | MDB_TXT_SHORT, MDB_TXT_KEEP_MARKERS, MDB_TXT_FOLD})
      MDB_mdr_read_record(ctx, ref, kind, text, sizeof text, flags);
  };
  std::uint32_t id = 0;
  std::int32_t number = 0;
  ForRecords(ctx, 1, [&](std::uint32_t n) {
    if (MDB_mdr_get_map_id(ctx, n, &id) == MDB_OK) MDB_mdr_find_map_number(ctx, id, &number);
  });
  // Looks up an id that was not taken from the index, whereas the ids above came from its own
  // records.
  MDB_mdr_find_map_number(ctx, 0xFFFFFFFFu, &number);
  ForRecords(ctx, 5, [&](std::uint32_t n) {
    MDB_mdr_city_type city{};
    if (MDB_mdr_read_city(ctx, &city, n) == MDB_OK) name(&city, 1);
    MDB_mdr_street_list_type list{};
    // Entry k + 1 is read, so a list of 2 gives entries 1, 2 and 3, the last being one past its
    // end.
    if (MDB_mdr_city_street_list(ctx, n, &list) == MDB_OK)
      for (std::uint32_t k = 0; k <= std::min(list.count, kMostExercised); ++k) {
        MDB_mdr_street_type s{};
        MDB_mdr_read_name_entry(ctx, &s, k + 1, 1, true, &list);
      }
  });
  ForRecords(ctx, 6, [&](std::uint32_t n) {
    MDB_mdr_postal_code_type code{};
    if (MDB_mdr_read_postal_code(ctx, &code, n) == MDB_OK) name(&code, 3);
  });
  // Indexed by the kind that the entry calls take, so kind 0 goes with section 7 and kind 3 with
  // section 22; the order must not change.
  static constexpr int kStreetSections[] = {7, 20, 21, 22};
  for (int kind = 0; kind < 4; ++kind) {
    MDB_mdr_entry_subindex(ctx, kind);
    ForRecords(ctx, kStreetSections[kind], [&](std::uint32_t n) {
      MDB_mdr_street_type s{};
      if (MDB_mdr_read_name_entry(ctx, &s, n, kind, false, nullptr) == MDB_OK) {
        name(&s, 2);
        name(&s, 8);
      }
      std::uint32_t first = 0, count = 0;
      MDB_mdr_name_run(ctx, n, kind, &first, &count);
    });
  }
  std::uint32_t first = 0, next = 0;
  ForRecords(ctx, 8, [&](std::uint32_t n) { MDB_mdr_read_street_prefix(ctx, n, &first, &next); });
  ForRecords(ctx, 12, [&](std::uint32_t n) { MDB_mdr_read_feature_prefix(ctx, n, &first, &next); });
  ForRecords(ctx, 9, [&](std::uint32_t n) {
    MDB_mdr_feature_group_type g{};
    MDB_mdr_read_feature_group(ctx, &g, n);
  });
  ForRecords(ctx, 10, [&](std::uint32_t n) {
    MDB_mdr_feature_by_type_type e{};
    MDB_mdr_read_feature_by_type(ctx, &e, n);
  });
  ForRecords(ctx, 11, [&](std::uint32_t n) {
    MDB_mdr_feature_type f{};
    std::uint32_t own = 0, city = 0, region = 0;
    if (MDB_mdr_read_feature(ctx, &f, n, false) == MDB_OK)
      MDB_mdr_get_name_ref(ctx, f.map, f.place, &own, &city, &region, 0);
    // Sets bit 23 of the place, so record 5 becomes 0x800005. The next call uses n as the map
    // number too, which also tries map numbers that no feature supplied.
    MDB_mdr_get_name_ref(ctx, 1, n | 0x800000, &own, &city, &region, 0);
    MDB_mdr_get_name_ref(ctx, n, n, &own, &city, &region, 1);
    // Kind 0 takes a pointer to the record number itself and not to a record structure.
    name(&n, 0);
  });
  ForRecords(ctx, 34, [&](std::uint32_t n) {
    std::uint32_t label = 0;
    std::uint8_t flags = 0;
    MDB_mdr_read_feature_label(ctx, n, 3, &label, &flags);
    MDB_mdr_read_feature_label(ctx, n, 4, &label, &flags);
  });
  // The count of section 13 drives all four readers, the two country readers included.
  ForRecords(ctx, 13, [&](std::uint32_t n) {
    MDB_mdr_map_region_type r{};
    MDB_mdr_read_map_region(ctx, &r, n);
    MDB_mdr_read_sorted_region(ctx, &r, n);
    MDB_mdr_map_country_type c{};
    MDB_mdr_read_map_country(ctx, &c, n);
    MDB_mdr_read_sorted_country(ctx, &c, n);
  });
  ForRecords(ctx, 28, [&](std::uint32_t n) {
    MDB_mdr_region_type r{};
    if (MDB_mdr_read_region(ctx, &r, n) == MDB_OK) {
      name(&r, 9);
      name(&r, 4);
    }
  });
  ForRecords(ctx, 29, [&](std::uint32_t n) {
    MDB_mdr_country_type c{};
    if (MDB_mdr_read_country(ctx, &c, n) == MDB_OK) name(&c, 10);
  });
  for (int section : {25, 26, 27})
    ForRecords(ctx, section, [&](std::uint32_t n) {
      std::uint8_t buffer[8];
      MDB_mdr_read_raw_record(ctx, section, n, buffer, sizeof buffer);
    });
  ForRecords(ctx, 46, [&](std::uint32_t n) { MDB_mdr_read_country_pair(ctx, n, &first, &next); });
  // Stands in for a record of each kind from 4 to 17, so it must be at least as large as the
  // biggest structure read through the pointer for those kinds.
  const std::uint32_t zeros[16] = {};
  for (std::uint32_t kind = 4; kind <= 17; ++kind) name(zeros, kind);
  const std::uint32_t pool = ctx->sections[15].length;
  // Tries both ends, the middle, one past the end and a huge offset: a pool of 100 bytes gives 0,
  // 1, 50, 99, 100 and 0xFFFFFFFF. The test on pool keeps pool - 1 from wrapping when the pool is
  // empty.
  for (std::uint32_t offset : {0u, 1u, pool / 2, pool ? pool - 1 : 0u, pool, 0xFFFFFFFFu}) {
    MDB_mdr_read_string(ctx, offset, text, sizeof text, MDB_TXT_NARROW);
    MDB_mdr_read_string(ctx, offset, text, sizeof text, 0);
    // A limit of 3 bytes leaves almost no room, which exercises the cutting of longer strings.
    MDB_mdr_read_string(ctx, offset, text, 3, MDB_TXT_FOLD);
  }
  std::uint32_t value = 0;
  // The result is a 32-bit value, so 32 is the widest entry that fits and 33 is one bit too many.
  for (std::uint8_t width : {1, 4, 7, 32, 33})
    for (std::uint32_t k : {0u, 1u, 100u}) MDB_mdr_read_list_entry(ctx, &value, 0, ctx->sections[20].length, width, k);
  ExerciseSearches(ctx);
  ExercisePackedRecords(ctx);
  ExerciseAddressSearches(ctx);
  ExerciseSubIndexes(ctx);
  // Both arrays are filled under the single capacity of 64 passed below, so they must be resized
  // together with it.
  std::uint16_t codes[64];
  std::uint32_t masks[64];
  std::int16_t listed = 0;
  MDB_mdr_list_feature_codes(ctx, codes, 64, &listed, masks, nullptr, 0);
  MDB_mdr_list_feature_codes2(ctx, codes, 64, &listed, masks, nullptr, 0);
}

}  // namespace mpltest
