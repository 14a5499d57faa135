/*
 * Drives the record readers with fixed and seed-derived arguments, starting each sweep one step
 * before or at the first record and running it to a capped end. ExerciseRecords runs the five map
 * sweeps in turn over one opened work area, whose header fields supply the offsets and lengths.
 * ExerciseTraffic and ExerciseDrawTypes need no map, since each puts its bytes into a memory file
 * of its own. The walks share one pattern: a first call fills a cursor, and the next call repeats
 * while the status is MDB_OK and a counter lasts, so a chain that loops back on itself still ends.
 */
#pragma once
// Every reader of tide and current stations, lights, long texts, linked
// records and the Japanese tables run over one map with bounded loops, and
// the traffic and draw-type readers over files of their own: the
// bounds-and-termination tests run them over damaged input, and the
// engine's fuzzer over arbitrary input. Only the absence of crashes, hangs
// and reads outside the files counts.

#include <algorithm>
#include <string>

#include "mpl/MDB_pub_jpn.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MDB_pub_linked.h"
#include "mpl/MDB_pub_longtext.h"
#include "mpl/MDB_pub_tide.h"
#include "mpl/MDB_pub_trf.h"
#include "mpl/MDB_pub_typ.h"
#include "mpl/MPL_MemoryFiles.h"

namespace mpltest {

// References run from -1 to the length inclusive, which puts one before the section and one at its
// end among the inputs. With a length of 0 the references -1 and 0 are still tried.
inline void ExerciseTides(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  // The minimum is taken while the value is unsigned: a damaged length of 0xFFFFFFFF becomes 80,
  // where a cast done first would give -1 and cut the sweep to one reference.
  const std::int32_t length = static_cast<std::int32_t>(std::min<std::uint32_t>(ctx->lbl.tide_length, 80));
  for (std::int32_t ref = -1; ref <= length; ++ref) {
    MDB_tide_ref_info_type info{};
    info.reference = ref;
    for (int stream = 0; stream < 2; ++stream) {
      // Both header readers fill the same info, so the second starts from whatever the first left
      // there.
      const int st = stream ? MDB_tide_read_stream_header(ctx, &info) : MDB_tide_read_header(ctx, &info);
      if (st != MDB_OK) continue;
      MDB_tide_constituent_ws_type w{};
      int c = MDB_tide_first_constituent(ctx, &info, &w);
      // The status of the first call feeds the loop condition, so a failed first constituent means
      // no next call on w.
      for (int i = 0; c == MDB_OK && i < 64; ++i) c = MDB_tide_next_constituent(ctx, &w);
    }
    MDB_tide_station_type station{};
    if (MDB_tide_read_station(ctx, ref, &station) == MDB_OK) {
      std::int32_t v = 0;
      std::uint16_t scale = 0;
      for (std::uint32_t n = 0; n < 9; ++n) MDB_tide_offset_a(ctx, &station, n, &v, &scale);
      for (std::uint32_t list = 0; list < 8; ++list)
        for (std::uint32_t n : {0u, 1u, 6u, 12u, 13u}) MDB_tide_offset_b(ctx, &station, n, list, &v, &scale);
    }
    std::int32_t v = 0;
    std::uint16_t scale = 0;
    // The remainder gives 0 to 13, more than the twelve months need, so values outside the table
    // are asked for too. The sum is unsigned and wraps: seed 0 with reference -1 gives 0xFFFFFFFF,
    // and 0xFFFFFFFF % 14 is 3.
    MDB_tide_monthly_value(ctx, ref, (seed + static_cast<std::uint32_t>(ref)) % 14, &v, &scale);
  }
  const std::int32_t props = static_cast<std::int32_t>(std::min<std::uint32_t>(ctx->lbl.point_props_length, 40));
  for (std::int32_t info = -1; info <= props; ++info)
    for (std::uint8_t subtype = 0; subtype < 9; ++subtype) {
      // One point goes to all four readers whatever its subtype, so each of them also meets
      // subtypes meant for another.
      const MDB_station_point_type p{0x1D, subtype, info, seed};
      std::int32_t ref = 0;
      MDB_tide_read_link(ctx, &p, &ref);
      MDB_tide_point_type t;
      MDB_tide_read_point(ctx, &p, &t);
      MDB_current_point_type c;
      MDB_current_read_point(ctx, &p, &c);
      MDB_tidal_stream_type s;
      MDB_tidal_stream_read(ctx, &p, &s);
    }
  std::int32_t table[13];
  // Bit i of the seed decides whether entry i is 511, the value also passed to the fill call, or
  // its own index. Seed 5 (binary 101) gives 511, 1, 511, 3, 4 and so on up to 12.
  for (int i = 0; i < 13; ++i) table[i] = ((seed >> i) & 1) ? 511 : i;
  MDB_tide_fill_table(table, 511);
}

// An auxiliary record at a reference, every light of it with its sectors
// and flashes, and a clearance record there.
inline void ExerciseAuxRecord(MDB_work_area_tag_type* ctx, std::uint32_t reference) {
  MDB_aux_info_type aux{};
  std::uint32_t clearance[5];
  // Comes before the auxiliary record is read, so that the clearance reader runs even where that
  // read fails and the function returns.
  MDB_read_clearance(ctx, reference, clearance);
  if (MDB_read_aux_info(ctx, reference, &aux) != MDB_OK) return;
  MDB_light_cursor_type cursor = MDB_light_cursor(&aux);
  MDB_aux_info_type light{};
  // The counter is tested before the read, so at most 16 lights are read even if the cursor never
  // reaches an end.
  for (int n = 0; n < 16 && MDB_read_light(ctx, &cursor, &light) == MDB_OK; ++n) {
    MDB_light_sctr_sws_type s{};
    MDB_light_sctr_type r{};
    int st = MDB_first_light_sector(ctx, &light, &s, &r);
    for (int i = 0; st == MDB_OK && i < 300; ++i) st = MDB_next_light_sector(ctx, &s, &r);
    MDB_light_flash_sws_type f{};
    MDB_light_flash_type fr{};
    st = MDB_first_light_flash(ctx, &light, &f, &fr);
    for (int i = 0; st == MDB_OK && i < 300; ++i) st = MDB_next_light_flash(ctx, &f, &fr);
  }
}

// The records a found object names: its flag record's values as auxiliary
// and clearance references, a point's extended value.
inline void ExerciseObjectRecords(MDB_work_area_tag_type* ctx, const MDB_ext_fields_type& fields,
                                  const MDB_point_type* point) {
  std::uint32_t words[5];
  // Words 1 to 4 are tried as references without checking what they hold; words[0] is passed over.
  if (MDB_ext_flag_record(ctx, fields.e, words) == MDB_OK)
    for (int i = 1; i < 5; ++i) ExerciseAuxRecord(ctx, words[i]);
  std::uint32_t flag = 0, value = 0;
  if (MDB_ext_byte_record(ctx, fields.b, &flag, &value) == MDB_OK) ExerciseAuxRecord(ctx, value);
  std::int32_t extended = 0;
  // Callers with an object that is not a point pass null, and only this step is skipped.
  if (point) MDB_get_point_ext_value(ctx, point, &extended);
}

// Light records are made up here instead of being read, so the sector and flash readers start at
// each of the first 64 data bytes whether or not a list begins there.
inline void ExerciseLights(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  const std::uint32_t start = ctx->rgn.data_offset;
  const std::uint32_t end = start + std::min<std::uint32_t>(ctx->rgn.data_length, 64);
  for (std::uint32_t pos = start; pos < end; ++pos)
    for (std::uint8_t kind : {7, 8}) {
      // An even seed puts 0 in the fifth field and an odd one the position, so two seeds of
      // different parity cover both cases.
      const MDB_aux_info_type aux{kind, 1, 2, pos, (seed & 1) ? pos : 0, seed + pos, pos};
      MDB_light_sctr_sws_type s{};
      MDB_light_sctr_type r{};
      int st = MDB_first_light_sector(ctx, &aux, &s, &r);
      for (int i = 0; st == MDB_OK && i < 300; ++i) st = MDB_next_light_sector(ctx, &s, &r);
      MDB_light_flash_sws_type f{};
      MDB_light_flash_type fr{};
      st = MDB_first_light_flash(ctx, &aux, &f, &fr);
      for (int i = 0; st == MDB_OK && i < 300; ++i) st = MDB_next_light_flash(ctx, &f, &fr);
    }
  // The same positions now go through the record reader, and then the bare seed, which may lie far
  // outside the data.
  for (std::uint32_t pos = start; pos < end; ++pos) ExerciseAuxRecord(ctx, pos);
  ExerciseAuxRecord(ctx, seed);
}

inline void ExerciseLongTexts(MDB_work_area_tag_type* ctx) {
  char buffer[64];
  for (std::uint32_t record = 0; record < 24; ++record)
    for (std::uint16_t size : {0, 1, 5, 64}) {
      MDB_long_text_type s{};
      s.record = record;
      // A size of 0 goes with a null buffer. The other sizes must not exceed the 64 bytes of the
      // array.
      s.buffer = size ? buffer : nullptr;
      s.size = size;
      int st = MDB_lbl_long_text_open(ctx, &s);
      for (int i = 0; st == MDB_OK && i < 256; ++i) st = MDB_lbl_long_text_next(ctx, &s);
    }
}

inline void ExerciseLinked(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  for (int rgn = 0; rgn < 2; ++rgn) {
    // The first pass covers LBL section 306, the second the RGN data; offset and length have to
    // come from the same one.
    const std::uint32_t start = rgn ? ctx->rgn.data_offset : ctx->lbl.section306.offset;
    const std::uint32_t length = std::min<std::uint32_t>(rgn ? ctx->rgn.data_length : ctx->lbl.section306.length, 48);
    for (std::uint32_t pos = start; pos < start + length; ++pos)
      for (std::uint32_t flags : {0x33u, 0x22u, 0x12u, 0x3Fu, seed & 0xFFu}) {
        // The second field holds the low three bits of the position, plus 8 in the RGN pass.
        // Position 21 gives 5 for LBL and 13 for RGN.
        const MDB_linked_info_type info{static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>((rgn ? 8 : 0) | (pos & 7)), pos};
        MDB_linked_walk_type w{};
        // The walk keeps a pointer to info, so info has to live until the last next call.
        w.info = &info;
        int st = MDB_linked_first(ctx, &w);
        for (int i = 0; st == MDB_OK && i < 300; ++i) st = MDB_linked_next(ctx, &w);
      }
  }
}

inline void ExerciseJapan(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  for (std::int32_t n = -1; n < 12; ++n) {
    MDB_jpn_prefecture_type p;
    MDB_jpn_read_prefecture(ctx, n, &p);
    MDB_jpn_city_type c;
    MDB_jpn_read_city(ctx, n, &c);
    MDB_jpn_housing_area_type h;
    MDB_jpn_read_housing_area(ctx, n, &h);
  }
  char text[32];
  for (const char* name : {"AICHI-R", "N1", "R2", "H", "", "ZZZZ"})
    for (std::uint8_t sorted = 0; sorted < 2; ++sorted)
      for (std::uint32_t parent = 0; parent < 5; ++parent) {
        // One search state serves all three tables in turn, so the city and housing area searches
        // begin with what the earlier find and steps left in it.
        MDB_jpn_search_type s{};
        s.text = text;
        s.size = sizeof text;
        s.parent = parent;
        // Only the seed's parity picks the mode, and its remainder by 3 a compare length of 0, 1
        // or 2.
        s.mode = (seed & 1) ? 8 : 0;
        s.compare_length = static_cast<std::uint8_t>(seed % 3);
        if (MDB_jpn_find_prefecture(ctx, name, &s, sorted) == MDB_OK)
          for (int i = 0; i < 6; ++i) MDB_jpn_step_prefecture(ctx, &s, i & 1);
        // Steps follow only a successful find. The last argument is true on steps 0 and 3 here, on
        // odd steps for prefectures, and on steps 1, 2, 4 and 5 for housing areas, so the walks
        // mix both values differently.
        if (MDB_jpn_find_city(ctx, name, &s, sorted) == MDB_OK)
          for (int i = 0; i < 6; ++i) MDB_jpn_step_city(ctx, &s, i % 3 == 0);
        if (MDB_jpn_find_housing_area(ctx, name, &s, sorted) == MDB_OK)
          for (int i = 0; i < 6; ++i) MDB_jpn_step_housing_area(ctx, &s, i % 3 != 0);
      }
}

// The sweeps return nothing, so a table that cannot be read in one does not keep the others from
// running.
inline void ExerciseRecords(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  ExerciseTides(ctx, seed);
  ExerciseLights(ctx, seed);
  ExerciseLongTexts(ctx);
  ExerciseLinked(ctx, seed);
  ExerciseJapan(ctx, seed);
}

// Open callback for MDB_trf_open; user must be the platform pointer handed over with it.
inline int OpenExerciseFile(void* user, MDB_file_hndl_type* slot, const char* name) {
  return MDB_file_open(static_cast<const MDB_platform_type*>(user), slot, name);
}

// A traffic file: its header and every country record (at most 64).
inline void ExerciseTraffic(const std::string& bytes) {
  mpl::MemoryFiles_t files;
  files.Put("X.TRF", bytes);
  MDB_trf_info_type trf{};
  // The platform travels as a non-const user pointer, hence the cast; OpenExerciseFile turns it
  // back to const before use.
  if (MDB_trf_open(&trf, "X.TRF", const_cast<MDB_platform_type*>(files.GetPlatform()), OpenExerciseFile) == MDB_OK)
    for (std::uint16_t n = 0; n <= trf.country_count && n < 64; ++n) {
      // The record number runs one past the country count. The cap of 64 also ends the loop for a
      // count of 65535, which a 16-bit n could never exceed.
      MDB_trf_country_type c{};
      c.record = n;
      MDB_trf_read_country(&trf, &c);
    }
  // Reached after a failed open too, with trf zeroed or as far as the open filled it.
  MDB_trf_close(&trf);
}

// A draw-type file whose first `index` bytes after 4 are the type index and
// the rest the data section: images of the first keys at several sizes.
inline void ExerciseDrawTypes(const std::string& bytes, std::uint32_t indexCount) {
  mpl::MemoryFiles_t files;
  files.Put("X.TYP", bytes);
  MDB_typ_info_type typ{};
  if (MDB_file_open(files.GetPlatform(), &typ.file, "X.TYP") != MDB_OK) return;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  // Offsets are cut to the file size, so a file of 3 bytes gets index offset 3 and the subtraction
  // for data_length cannot go below zero. The index count stays as given and may claim more
  // entries than the file holds.
  typ.index_offset = std::min<std::uint32_t>(4, size);
  typ.index_count = indexCount;
  // An index entry takes 8 bytes: two types put the data at 4 + 8 * 2 = 20.
  typ.data_offset = std::min<std::uint32_t>(4 + 8 * indexCount, size);
  typ.data_length = size - typ.data_offset;
  std::uint32_t colours[64];
  std::uint8_t pixels[256];
  for (std::uint32_t key = 0; key < 12; ++key)
    for (std::uint8_t wanted : {0, 8, 32}) {
      MDB_typ_image_info_type info{};
      if (MDB_typ_choose_image(&typ, key, wanted, wanted, &info) != MDB_OK) continue;
      for (std::uint8_t night = 0; night < 2; ++night) {
        // Built anew for each read so that both counts start at 0. The capacities 64 and 256 must
        // match the two arrays above.
        MDB_typ_image_buffers_type b{colours, 64, 0, pixels, 256, 0};
        MDB_typ_read_image(&typ, &info, &b, night);
      }
    }
  MDB_file_close(&typ.file);
}

}  // namespace mpltest
