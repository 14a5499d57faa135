/*
 * Drives the label, place, city, map record, exit service, sort and postal point readers of one
 * opened map with fixed arguments, in that order. Most returned statuses are dropped; a status
 * matters just where it decides whether a later call makes sense, as with a place that could not
 * be read or a city search that has ended. Loop counts come from the arguments, constants and a
 * capped section size, so damaged map data cannot lengthen the loops written here. One text buffer
 * serves all the label reads, and its contents are not looked at.
 */
#pragma once
// Every reader of labels, places and sort orders run over one map with
// bounded loops: the bounds-and-termination tests run it over damaged maps,
// and the engine's fuzzer over arbitrary ones. Only the absence of crashes,
// hangs and reads outside the files counts.

#include <cstring>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"

namespace mpltest {

// Makes 28 reads per label (seven option sets, four reads each), so refs of 10 gives 280. The sum
// firstRef + refs is 32 bits wide: a range that wraps, such as 0xFFFFFFF0 with 0x20, leaves the
// loop without a single round.
inline void ExerciseLabels(MDB_work_area_tag_type* ctx, std::uint32_t firstRef, std::uint32_t refs) {
  static constexpr std::uint32_t kOptions[] = {0,
                                               MDB_TXT_SHIELD | MDB_TXT_SHORT,
                                               MDB_TXT_SECOND_ONLY | MDB_TXT_SUFFIX,
                                               MDB_TXT_TAGGED,
                                               MDB_TXT_TAGGED | MDB_TXT_NARROW,
                                               MDB_TXT_KEEP_MARKERS | MDB_TXT_SHIELD | MDB_TXT_FOLD,
                                               MDB_TXT_MIXED_CASE | MDB_TXT_TYPE_NAME | MDB_TXT_USER_LANGUAGE};
  char text[160];
  for (std::uint32_t r = firstRef; r < firstRef + refs; ++r)
    for (std::uint32_t options : kOptions) {
      std::uint32_t next = 0;
      MDB_lbl_read_text(ctx, r, text, sizeof text, options, &next);
      // The same label with a stated size of 7, so longer text has to be cut, and with no place to
      // store the following reference.
      MDB_lbl_read_text(ctx, r, text, 7, options, nullptr);
      std::int32_t label = static_cast<std::int32_t>(r);
      MDB_lbl_get_text(ctx, &label, 5, text, sizeof text, options);
      MDB_lbl_get_text(ctx, &label, 5, text, 20, options);
    }
  // The reference with its top bit set, which the loop above does not reach for small ranges.
  MDB_lbl_read_text(ctx, 0x80000000u | firstRef, text, sizeof text, 0, nullptr);
  // Every kind of object, with records that ask to be completed.
  for (std::uint32_t n = 0; n < 4; ++n) {
    std::uint32_t postal = n;
    MDB_lbl_get_text(ctx, &postal, 6, text, sizeof text, 0);
    MDB_highway_type h{static_cast<std::int32_t>(n), -1, 0, 0};
    MDB_lbl_get_text(ctx, &h, 1, text, sizeof text, 0);
    MDB_road_item_type item{0, static_cast<std::int32_t>(n), -1, 5, 0};
    MDB_lbl_get_text(ctx, &item, 3, text, sizeof text, MDB_TXT_SHIELD);
    MDB_link_label_type link{static_cast<std::int32_t>(n), -1, -1};
    MDB_lbl_get_text(ctx, &link, 7, text, sizeof text, MDB_TXT_TYPE_NAME);
    MDB_point_type p{};
    p.type = static_cast<std::uint16_t>(0x20 + n);
    p.label = -1;
    p.info = static_cast<std::int32_t>(n);
    MDB_lbl_get_text(ctx, &p, 4, text, sizeof text, MDB_TXT_TYPE_NAME);
    MDB_uline_type line{};
    line.road_reference = static_cast<std::int32_t>(n);
    // The id is set in the first round and zero in the other three, so the road fields are
    // completed with and without it.
    line.poly.id = n ? 0 : 0x20001;
    line.poly.label = 0xFFFFFFFF;
    MDB_lbl_get_text(ctx, &line, 2, text, sizeof text, MDB_TXT_ROAD_CHOICE | MDB_TXT_ROAD_DIRECTION);
    // Clear inside the round: line is a new object each time, so a later round could not reach
    // anything the polyline still holds.
    MDB_poly_clear(&line.poly);
    std::int32_t ref = static_cast<std::int32_t>(n), label = -1;
    std::uint32_t index = 0;
    MDB_road_pick_label(ctx, &ref, &label, &index, 1, 1);
  }
  // Places, highways, map records, exit services.
  for (std::uint32_t n = 0; n < 8; ++n) {
    for (std::uint8_t kind : {MDB_PLACE_CITY, MDB_PLACE_REGION, MDB_PLACE_COUNTRY}) {
      MDB_place_type p{};
      p.number = n;
      p.kind = kind;
      // The three calls below work on a place that was found, so a failed read skips them.
      if (MDB_read_place(ctx, &p) == MDB_OK) {
        MDB_group_end(ctx, &p, 0);
        MDB_place_in_language(ctx, &p, 0);
        MDB_step_place(ctx, &p, 0);
      }
    }
    std::uint32_t info = 0;
    std::int32_t a = 0, b = 0, c = 0;
    MDB_city_places(ctx, n, &info, &a, &b, &c, 0);
    MDB_city_info_type ci{};
    ci.city = n;
    // Even numbers pass 0 and odd ones 1, so both values of the last argument are used.
    MDB_get_city_info(ctx, &ci, static_cast<std::uint8_t>(n & 1));
    MDB_map_record_type mr{};
    mr.number = n;
    MDB_read_map_record(ctx, &mr);
    std::uint16_t count = 0;
    MDB_count_exit_services(ctx, n, &count);
    MDB_ex_srvc_type s{};
    s.entry = n;
    MDB_read_exit_service(ctx, &s);
  }
  MDB_city_search_type search{};
  MDB_point_type hit{};
  // hit has to outlive the whole search, as the search structure keeps its address across the
  // calls.
  search.point = &hit;
  for (std::uint16_t mode : {0, 1, 2, 6, 8 | 2}) {
    search.mode = mode;
    // Modes 1, 2, 6 and 10 have one of the two low bits set and get 2; mode 0 gets 0.
    search.prefix = static_cast<std::uint8_t>(mode & 3 ? 2 : 0);
    std::uint32_t count = 0;
    int st = MDB_first_city(ctx, "B", 0, -1, mode == 6 ? 1 : -1, &search, &count);
    // At most 16 further steps per mode, so a city table that leads back to itself cannot keep the
    // loop going.
    for (int i = 0; st == MDB_OK && i < 16; ++i) st = MDB_next_city(ctx, &search);
  }
  // The sort order of the map, when it has one.
  static const char* const kNames[] = {"", "A", "abc", ("\xC6" "CHH"), "\xE4\xB8\x80Z", "\xC3", "B\xE9\xE8"};
  for (const char* x : kNames)
    for (const char* y : kNames) {
      MDB_srt_strncmp(&ctx->srt, x, y, 50, 4);
      MDB_srt_strstr(&ctx->srt, x, y, nullptr, nullptr);
    }
  for (const char* x : kNames) {
    MDB_srt_strlen(&ctx->srt, x);
    // For the empty name, start and end are the same pointer.
    MDB_srt_last_element(&ctx->srt, x, x + std::strlen(x));
  }
  // Steps of 7 from 0 to 252 give 37 characters from both halves of the byte range.
  for (int c = 0; c < 256; c += 7) MDB_srt_fold_char(&ctx->srt, static_cast<std::uint8_t>(c));
  // Postal points from the first bytes of their section on, every element
  // they may hold, in both text forms and cut buffers.
  const std::uint32_t postalBytes = ctx->lbl.words410[0][1];
  // Goes byte by byte, not record by record, so records are also read from their middle. An empty
  // section gives no rounds.
  for (std::uint32_t offset = 0; offset < postalBytes && offset < 48; ++offset)
    for (std::uint32_t element : {0u, 1u, 3u, 255u}) {
      scposn_type position{};
      std::uint32_t index = 0;
      std::uint8_t flag = 0;
      MDB_lbl_read_postal_point(ctx, offset, element, &position, &index, &flag, text, sizeof text, MDB_TXT_NARROW,
                                nullptr);
      MDB_lbl_read_postal_point(ctx, offset, element, nullptr, &index, &flag, text, 6, 0, nullptr);
    }
  std::uint32_t index = 0;
  std::uint8_t flag = 0;
  // Runs whatever the size of the section, so maps without postal points get a read too, here with
  // no buffer at all.
  MDB_lbl_read_postal_point(ctx, 0xFFFFFFFFu, 0, nullptr, &index, &flag, nullptr, 0, 0, nullptr);
}

}  // namespace mpltest
