// libFuzzer target: a map opened from arbitrary bytes, then everything the
// engine exposes: map information, level selection, search rings, type
// overviews with filters and category masks, the marine records, the bit
// streams and byte reader over the map's own files, the subdivision walk of
// every level, point enumeration and reads by identifier, extended-object
// fields, code tables and coded line and area streams, classic coordinate
// streams, lines and areas (enumerated and by identifier), network-line
// blocks, packed node groups, routing nodes, road shapes and compact points,
// the road records, road lines, routing attributes and address blocks, and
// the labels, places, sort orders and house-number texts, the tide and
// current stations, lights, long texts, linked records and Japanese tables;
// and the input itself (less its first byte) as a traffic file and as a
// draw-type file; and the elevation tiles, rows, positions and caches.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "MapEngineFuzz.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/LabelExercise.h"
#include "mpl/tests/DemExercise.h"
#include "mpl/tests/RecordExercise.h"
#include "mpl/tests/RoadExercise.h"
#include "mpl/tests/PointExercise.h"
#include "mpl/tests/StreetExercise.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Runs the forward, most-significant-first and backward bit readers, then the byte reader, over
// one open file. The input bytes choose both the operations and their sizes. Results are ignored:
// refusals are expected, and the point is that no sequence of calls reads out of bounds.
void Streams(MDB_file_hndl_type file, const std::uint8_t* data, std::size_t size) {
  const std::int64_t fileSize = MDB_file_size(file);
  if (fileSize <= 0) return;
  // Keeps the start inside the file: byte 200 on a 150-byte file starts at 50. The early return
  // above keeps the divisor from being zero.
  const std::uint32_t start = size ? data[0] % static_cast<std::uint32_t>(fileSize) : 0;
  MDB_bitstream_type s;
  // v is carried from one step to the next, so an unread pushes back whatever was read last, or 0
  // at the start, with a bit count that need not match that read.
  std::uint32_t v = 0, x = 0, y = 0, w = 0;
  std::uint8_t bytes[8];
  if (MDB_bitstream_open_file(file, start, size > 1 ? data[1] : 0, &s) == MDB_OK) {
    for (std::size_t i = 0; i < size && i < 64; ++i) {
      const std::uint32_t n = data[i] % 34;  // 0 and 33 must be refused
      // The top two bits choose the operation and the whole byte modulo 34 gives the count, so the
      // two are linked: 0x55 is operation 1, a variable-length number, and its count of 17 goes
      // unused.
      switch (data[i] >> 6) {
        case 0: MDB_bitstream_read_bits(&s, n, &v); break;
        case 1: MDB_bitstream_read_varnum(&s, &v); break;
        case 2: MDB_bitstream_read_pair(&s, &x, &y, &w); break;
        default: MDB_bitstream_unread(&s, v, n); break;
      }
      // An extra 8-byte read straight after the variable-length number, when the stream may stand
      // in the middle of a byte.
      if (data[i] == 0x55) MDB_bitstream_read_bytes(&s, bytes, sizeof bytes);
    }
  }
  if (MDB_bitstream_open_msb(file, start, 3, MDB_bitstream_refill_file, nullptr, &s) == MDB_OK)
    for (std::size_t i = 0; i < size && i < 32; ++i) MDB_bitstream_read_bits_msb(&s, data[i] % 34, &v);
  if (MDB_bitstream_open_backward(file, start, 5, &s) == MDB_OK)
    for (std::size_t i = 0; i < size && i < 32; ++i) {
      // The lowest set bit of the three decides: 6 has bit 1 set and reads a variable-length
      // number. With none set, bytes are read, and modulo 9 gives at most 8, the size of the
      // array.
      if (data[i] & 1)
        MDB_bitstream_read_bits_back(&s, data[i] % 34, &v);
      else if (data[i] & 2)
        MDB_bitstream_read_varnum_back(&s, &v);
      else if (data[i] & 4)
        MDB_bitstream_read_pair_back(&s, &x, &y, &w);
      else
        MDB_bitstream_read_bytes_back(&s, bytes, data[i] % 9);
    }
  // Deliberately small: reads of up to 39 bytes are longer than the 13-byte buffer, so the reader
  // has to refill in the middle of a read.
  std::uint8_t buffer[13];
  MDB_byte_reader_type r;
  if (MDB_byte_reader_open(&r, file, start, buffer, sizeof buffer) == MDB_OK)
    for (std::size_t i = 0; i < size && i < 32; ++i) {
      if (data[i] & 1) {
        // Goes as far as 765, which can lie beyond the end of a small file. Later reads then start
        // from there.
        MDB_byte_reader_seek(&r, data[i] * 3);
      } else if (data[i] & 2) {
        MDB_byte_reader_read_varnum(&r, &v);
      } else {
        std::uint8_t out[40];
        MDB_byte_reader_read(&r, out, data[i] % 40);
      }
    }
  std::uint32_t pos = start;
  MDB_read_varnum(file, &pos, &v);
}

// Lists the types of one kind for the level selected by the caller, builds filters from that list
// and asks whether they can match. The seed varies the stride, the masks and the level argument.
void Types(MDB_work_area_tag_type* ctx, MDB_kind_type kind, std::uint8_t seed) {
  std::uint16_t types[64];
  std::uint32_t masks[64];
  MDB_category_item_type items[16];
  std::uint32_t n = 0, itemCount = 0;
  const auto list = kind == MDB_KIND_POINT  ? MDB_list_point_types
                    : kind == MDB_KIND_LINE ? MDB_list_line_types
                                            : MDB_list_area_types;
  // The capacities passed have to equal the array sizes, and n has to come back no larger than 64,
  // since the loop below indexes types and masks by it.
  list(ctx, types, 64, &n, masks, items, 16, &itemCount);
  mpl::FeatureTypeFilter_t include, exclude;
  include.SetInclude();
  // Adds every first, second or third type, depending on the seed. The include filter alternates
  // between all subtypes and the listed mask, while the exclude filter gets masks altered by the
  // seed.
  for (std::uint32_t i = 0; i < n; i += 1 + seed % 3) {
    include.Add(types[i], i % 2 ? masks[i] : mpl::FeatureTypeFilter_t::kAllSubtypes);
    exclude.Add(types[i], masks[i] ^ seed);
  }
  // A type the map may not have, with an empty subtype mask: seed 100 gives type 300.
  include.Add(static_cast<std::uint16_t>(seed * 3), 0);
  for (const mpl::FeatureTypeFilter_t* f : {&include, &exclude}) {
    MDB_filter_can_match(ctx, kind, f, static_cast<std::uint8_t>(seed % 20));
    MDB_category_mask(ctx, kind, f);
  }
  std::uint32_t at = 0;
  // Looks a type up directly in the cache of this kind, whether or not the map has it.
  MDB_find_cached_type(static_cast<std::uint16_t>(seed), ~0u, ctx->caches[kind].types,
                       ctx->caches[kind].masks, ctx->caches[kind].count, &at);
}

// Every level's walk, then the points of each level by enumeration and by
// identifier. Loops are capped: a sound map of this size has far fewer.
void Objects(MDB_work_area_tag_type* ctx, const std::uint8_t* data, std::size_t size) {
  const MDB_rect_type world{0x40000000, 0x7FFFFFFF, -0x40000000,
                            static_cast<std::int32_t>(0x80000000u)};
  // The search box, the category mask and the walk position live in ctx and survive from one level
  // to the next, so each pass sets them again before it walks.
  for (std::uint8_t slot = 0; slot < MDB_LEVELS; ++slot) {
    MDB_set_search_box(ctx, &world);
    ctx->search.category_mask = size ? data[0] & 3 : 0;
    MDB_reset_walk(ctx);
    for (int i = 0; i < 256 && MDB_next_subdivision(ctx, slot) == MDB_OK; ++i) {
      MDB_prepare_sections(ctx);
      MDB_rect_type box;
      MDB_subdiv_box(ctx, &box, ctx->subdiv.number);
    }
    // The walk above ran with a mask from the input; clearing it keeps that mask from filtering
    // the point enumeration below.
    ctx->search.category_mask = 0;
    ctx->search.current_level = slot;
    ctx->ext_point_permissions = slot & 3;
    MDB_point_type p{};
    MDB_point_detail_type detail{};
    std::vector<std::uint32_t> ids;
    int st = MDB_first_point(ctx, &p, &detail);
    for (int i = 0; i < 512 && st == MDB_OK; ++i) {
      ids.push_back(p.id);
      // Details are requested only on every second step, so the enumeration also runs without a
      // detail record.
      st = MDB_next_point(ctx, &p, (i & 1) ? &detail : nullptr);
    }
    // Reading back in reverse makes lookups by identifier independent of where the enumeration
    // stopped, and of moving forward through the subdivisions.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      p.id = *it;
      MDB_get_point(ctx, &p, &detail);
    }
  }
  for (std::size_t i = 0; i + 3 < size && i < 64; i += 4) {
    MDB_point_type p{};
    p.id = (std::uint32_t{data[i]} | (std::uint32_t{data[i + 1]} << 8) | (std::uint32_t{data[i + 2]} << 16)) &
           0x1FFFF;
    // Rebuilds the identifier: the first two bytes go to the high half as the subdivision, the low
    // four bits of the last byte are the number, and its top bit moves to bit 15. Bytes 03 00 xx
    // 82 give 0x00038002, so small numbers make a hit on a real object likely.
    p.id = (p.id & 0xFFFF) << 16 | (data[i + 3] & 0x0F) | ((data[i + 3] & 0x80) << 8);
    MDB_get_point(ctx, &p, nullptr);
  }
}

// Code tables of the code-table section, symbol decoding, coded streams of
// extended lines and areas at positions of the RGN subfile, and the field
// readers there.
void Coded(MDB_work_area_tag_type* ctx, const std::uint8_t* data, std::size_t size) {
  MDB_code_table_type table{};
  for (std::uint32_t n = 0; n < 6; ++n) {
    // Table numbers up to 5 are tried whatever the map declares, so loading has to refuse those
    // that are not there.
    if (MDB_code_table_load(ctx, n, &table) == MDB_OK) {
      std::uint32_t symbol = 0, length = 0;
      for (std::size_t i = 0; i + 3 < size && i < 64; i += 4)
        MDB_code_table_decode(&table, std::uint32_t{data[i]} << 24 | std::uint32_t{data[i + 1]} << 16 |
                                          std::uint32_t{data[i + 2]} << 8 | data[i + 3],
                              &symbol, &length);
    }
    // Runs after a failed load too, so a release has to cope with a table that was never filled.
    // The same variable is then used for the next number.
    MDB_code_table_release(&table);
  }
  for (std::uint32_t sub = 1; sub <= ctx->tre.subdiv_total && sub <= 16; ++sub)
    for (std::uint8_t area = 0; area < 2; ++area)
      for (std::uint32_t n = 1; n <= 8; ++n) {
        MDB_poly_type poly{};
        // Objects are numbered from 1 within a subdivision. An absent object ends the loop only
        // from number 2 on, so number 2 is tried even when number 1 is missing.
        poly.id = MDB_make_id(static_cast<std::uint16_t>(sub), n, true);
        const int st = MDB_read_ext_poly(ctx, &poly, n == 3 ? 1 : 0x8002, nullptr, area);
        MDB_poly_clear(&poly);
        if (st == MDB_ABSENT && n > 1) break;
      }
  const std::int64_t rgnSize = MDB_file_size(ctx->rgn.file);
  // Also protects the modulo by rgnSize below from a zero divisor.
  if (rgnSize <= 0) return;
  // Makes the map claim a code table when it declares none, so the coded decoders run on such maps
  // too. The change stays in ctx for everything that runs after this function.
  if (!(ctx->rgn.flags & 0x1E)) ctx->rgn.flags |= 2;
  for (std::size_t i = 0; i + 3 < size && i < 48; i += 4) {
    const auto pos = static_cast<std::uint32_t>((data[i] | (data[i + 1] << 8)) % rgnSize);
    MDB_poly_type poly{};
    void* first = nullptr;
    // The decoders continue from a first point that is already in place, so one is allocated here
    // and counted. It comes from the engine's allocator because MDB_poly_clear releases the array,
    // which decoding may have grown.
    if (!MDB_malloc(sizeof(scposn_type), &first, 1)) return;
    poly.points = static_cast<scposn_type*>(first);
    poly.capacity = poly.count = 1;
    // Bit widths run from 1 to 24. Position, width and the other arguments come from separate
    // input bytes, so they need not agree with each other or with the stream.
    MDB_decode_coded_poly(ctx, pos, static_cast<std::uint8_t>(1 + data[i + 2] % 24),
                          static_cast<std::uint8_t>(data[i + 3] % 8), data[i + 2] % 64, &poly,
                          (data[i + 3] & 0x80) ? 0x8002 : (data[i + 3] & 0x40) ? 1 : 2,
                          data[i + 3] & 1);
    MDB_poly_clear(&poly);
    std::uint32_t at = pos;
    MDB_ext_fields_type fields;
    MDB_ext_fields_reset(&fields, static_cast<std::uint8_t>((data[i] % 3) * 2));
    MDB_ext_read_fields(ctx, (data[i + 1] & 1) ? &ctx->rgn.ext_points : &ctx->rgn.ext_areas, &at,
                        &fields);
    // The field reader moves the position on, so it is set back before the next reader starts.
    at = pos;
    MDB_point_detail_type detail;
    MDB_ext_read_extra(ctx, 18, 0x10B, 0, &at, &detail);
    // The single-field readers, at the walked slots and at the raw position.
    for (const std::int32_t slot : {fields.a, fields.e, static_cast<std::int32_t>(pos)}) {
      std::uint8_t b[3];
      std::uint32_t words[5];
      MDB_ext_line_pair(ctx, slot, &b[0], &b[1]);
      MDB_ext_area_triple(ctx, slot, &b[0], &b[1], &b[2]);
      MDB_ext_flag_record(ctx, slot, words);
      MDB_ext_point_value(ctx, slot, &words[0]);
    }
  }
}

// Lines and areas of every level, network lines, node groups and nodes, and
// classic streams at positions of the RGN subfile.
void Lines(MDB_work_area_tag_type* ctx, const std::uint8_t* data, std::size_t size) {
  // The north edge is one less here than in Objects, so both values of the limit are used.
  const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000,
                            static_cast<std::int32_t>(0x80000000u)};
  MDB_set_search_box(ctx, &world);
  // Both objects are reused through all the loops below and may keep their point arrays between
  // calls, so they are cleared only once, at the end of the function.
  MDB_uline_type line{};
  MDB_poly_type area{};
  for (std::uint8_t level = 0; level < 3; ++level) {
    ctx->search.current_level = level;
    // With the records every found object names, as the access layer reads them.
    int st = MDB_first_line(ctx, &line, 0x7FFF, nullptr);
    for (int i = 0; st == MDB_OK && i < 64; ++i) {
      mpltest::ExerciseObjectRecords(ctx, line.poly.fields, nullptr);
      st = MDB_next_line(ctx, &line, 0x7FFF, nullptr);
    }
    st = MDB_first_area(ctx, &area, 0x7FFF, nullptr);
    for (int i = 0; st == MDB_OK && i < 64; ++i) {
      std::uint8_t b[3];
      MDB_ext_area_triple(ctx, area.fields.a, &b[0], &b[1], &b[2]);
      mpltest::ExerciseObjectRecords(ctx, area.fields, nullptr);
      st = MDB_next_area(ctx, &area, 0x7FFF, nullptr);
    }
    MDB_point_type p{};
    st = MDB_first_point(ctx, &p, nullptr);
    for (int i = 0; st == MDB_OK && i < 64; ++i) {
      mpltest::ExerciseObjectRecords(ctx, p.fields, &p);
      st = MDB_next_point(ctx, &p, nullptr);
    }
  }
  // The level loop leaves 2 behind; the reads by identifier start again from level 0.
  ctx->search.current_level = 0;
  for (std::uint32_t sub = 1; sub <= ctx->tre.subdiv_total && sub <= 8; ++sub)
    for (std::uint32_t n = 1; n <= 4; ++n) {
      for (std::uint32_t flags : {0u, MDB_ID_NETWORK}) {
        line.poly.id = (sub << 16) | flags | n;
        // The bitwise or binds tighter than the conditional, so the last argument is 1 for number
        // 2 and 0xFFFF for the others.
        MDB_get_line(ctx, &line, n == 2 ? 1 : 0x8000 | 0x7FFF, nullptr);
      }
      area.id = (sub << 16) | n;
      MDB_get_area(ctx, &area, n == 3 ? 1 : 0x7FFF, nullptr);
    }
  MDB_nod_info_type* nod = &ctx->nod;
  for (std::uint32_t g = 0; g < 4; ++g) {
    MDB_nod_group_type group{};
    if (MDB_nod_group_get(nod, g, &group) != MDB_OK) continue;
    // The group's own count bounds the loop, and the cap of 8 keeps a damaged count from taking up
    // the run.
    for (std::uint32_t r = 0; r < group.e && r < 8; ++r) {
      MDB_nod_road_type road{};
      road.index = r;
      MDB_nod_group_road(nod, &group, &road, 1, 1);
      MDB_nod_run_type run{};
      MDB_nod_group_road_type(nod, &group, r, &run);
      std::uint8_t a = 0, b = 0;
      MDB_nod_group_road_speeds(nod, &group, r, &a, &b);
      MDB_shape_state_type shape;
      // The walk is capped and its body is empty on purpose: stepping from node to node is the
      // work.
      if (MDB_network_shape_begin(ctx, g, r, &shape) == MDB_OK)
        for (int i = 0; i < 16 && MDB_network_next_node(&shape) == MDB_OK; ++i) {
        }
    }
  }
  for (std::size_t i = 0; i + 3 < size && i < 32; i += 4) {
    MDB_nod_link_type links[4];
    std::uint32_t count = 0;
    MDB_nod_node_type node{};
    // The offset is any 16-bit value and need not be the start of a node. At most four links may
    // be stored, which is the size of the array.
    MDB_nod_read_node(nod, data[i] | (data[i + 1] << 8), links, 4, &count, &node);
    MDB_nod_index_entry_type e{};
    MDB_nod_group_find(nod, data[i + 2] | (data[i + 3] << 8), &e);
  }
  const std::int64_t rgnSize = MDB_file_size(ctx->rgn.file);
  // The size is tested in the loop condition, before the modulo by it; with an empty file the loop
  // is skipped and the clears at the end still run.
  for (std::size_t i = 0; rgnSize > 0 && i + 3 < size && i < 32; i += 4) {
    MDB_classic_decoder_type dec{};
    dec.ctx = ctx;
    dec.bits = static_cast<std::uint8_t>(data[i + 2] % 33);
    dec.extra = data[i + 3] & 3;
    // The length is not tied to what is left in the file, so a stream near the end can claim more
    // bytes than there are.
    dec.length = data[i + 3] % 40;
    dec.pos = static_cast<std::uint32_t>((data[i] | (data[i + 1] << 8)) % rgnSize);
    MDB_poly_type poly{};
    void* first = nullptr;
    // Leaves the loop instead of returning, so the line and area held since the start are still
    // cleared.
    if (!MDB_malloc(sizeof(scposn_type), &first, 1)) break;
    poly.points = static_cast<scposn_type*>(first);
    poly.capacity = poly.count = 1;
    MDB_decode_classic_poly(&dec, &poly, 0x7FFF, data[i] & 1);
    // Refines the points just decoded, so it has to run before the poly is cleared.
    MDB_refine_poly_precision(ctx, 24, data[i + 1] % 9, dec.pos, data[i + 2], &poly);
    MDB_poly_clear(&poly);
    MDB_point_type p{};
    MDB_open_compact_points(ctx, &p, nullptr, dec.pos, data[i + 3] % 4);
  }
  MDB_poly_clear(&line.poly);
  MDB_poly_clear(&area);
}

}  // namespace

// As the program's start-up does: generated labels name feature types from
// the compiled-in string table.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  win::SetResourceModule(nullptr);
  return 0;
}

// The first byte is the mode: bit 0 chooses container or chunks, bits 1 to 3 the page size, bit 4
// the sort file, and bits 5 to 7 go to the map information. The files are built in memory, the map
// is opened, and if that succeeds the helpers run on one shared ctx. The traffic and draw-type
// readers run in either case. 0x6D, for example, is a container with page size entry 6, no sort
// file and information argument 3.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a mode byte there is nothing to do, and size - 1 below would wrap around.
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  mpl::MemoryFiles_t files(mapfuzz::kPageSizes[(mode >> 1) & 7]);
  const std::string name = mapfuzz::kMapName;
  if (mode & 1) {
    files.Put(name + ".KMP", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    std::size_t at = 1;
    // Needs a whole 3-byte chunk header; one or two left-over bytes are ignored.
    while (at + 3 <= size) {
      const char* ext = mapfuzz::kExtensions[data[at] % 8];
      const std::size_t length = data[at + 1] | (data[at + 2] << 8);
      // Cuts a chunk that claims too much down to what is left: with size 14, at 1 and a length of
      // 500, it takes 10 bytes. The loop condition keeps the subtraction from going below zero.
      const std::size_t take = std::min(length, size - at - 3);
      // An extension that starts with S is stored under the name SORT, which is the name passed to
      // the open call when mode bit 0x10 is set; the others get the map's name.
      files.Put(std::string(ext[1] == 'S' ? "SORT" : name) + ext,
                std::string(reinterpret_cast<const char*>(data + at + 3), take));
      // Moves on by at least the header, so chunks of length zero cannot stall the loop.
      at += 3 + take;
    }
  }

  MDB_work_area_tag_type ctx;
  // Has to run before the open: the close calls at the end happen even when the open fails.
  MDB_init_map_ctx(&ctx);
  const char* sortName = (mode & 0x10) ? "SORT" : nullptr;
  if (MDB_open_map(&ctx, name.c_str(), sortName, files.GetPlatform()) == MDB_OK) {
    MDB_map_info_type info;
    std::uint32_t refs[8] = {};
    MDB_get_map_info(&ctx, &info, static_cast<std::uint16_t>(mode >> 5), refs);
    const std::uint8_t bits[] = {0, 12, 18, 21, 24, 30};
    const std::int16_t steps[] = {-3, 0, 1, 9};
    for (std::uint8_t b : bits)
      for (std::int16_t s : steps) {
        // Selection changes ctx, so the type lists are taken again after every combination. Bits
        // and step also make the seed, which wraps to a byte: 0 and -3 give 253.
        MDB_select_level(&ctx, b, s);
        for (MDB_kind_type kind : {MDB_KIND_POINT, MDB_KIND_LINE, MDB_KIND_AREA})
          Types(&ctx, kind, static_cast<std::uint8_t>(b + s));
      }
    // Reads the bounds from ctx, so it makes sense only for an opened map.
    const scposn_type centre{ctx.bounds.north, ctx.bounds.west};
    MDB_set_search_ring(&ctx, &centre, static_cast<std::int32_t>(ctx.map_id), mode);
    const std::uint16_t some[] = {4, 0x2C, 0x114, 0x139};
    MDB_has_point_types(&ctx, some, 4);

    MDB_mar_info_type mar{};
    if (MDB_mar_read_header(&mar, &ctx, ctx.user_data, ctx.map_id) == MDB_OK) {
      MDB_mar_record_type record;
      for (std::uint32_t i = 0; i < mar.record_count && i < 8; ++i) MDB_mar_read_record(&mar, i, &record);
      // record_count is one past the last valid index, so this read has to be refused.
      MDB_mar_read_record(&mar, mar.record_count, &record);
    }
    // Called whether or not the header was read; the zeroed structure gives the close a defined
    // state to work on.
    MDB_mar_close(&mar);

    // A second routing header, opened by map name beside the one in ctx, and closed on its own.
    MDB_nod_info_type nod{};
    std::uint32_t words[10];
    MDB_nod_read_header(&nod, ctx.map_name, ctx.user_data, words, 10);
    MDB_nod_close(&nod);

    // The helpers get the input without the mode byte, so their data[0] is data[1] here. Objects
    // runs before Coded, which may change the RGN flags in ctx.
    Objects(&ctx, data + 1, size - 1);
    Coded(&ctx, data + 1, size - 1);
    Lines(&ctx, data + 1, size - 1);
    // Roads: the first references and some the input names.
    for (std::int32_t ref : {0, 1, 2, 7, 50, -1}) mpltest::ExerciseRoad(&ctx, ref);
    for (std::size_t i = 1; i + 1 < size && i < 9; i += 2) mpltest::ExerciseRoad(&ctx, data[i] | (data[i + 1] << 8));
    // Labels, places and the sort order; house-number texts of input bytes.
    mpltest::ExerciseLabels(&ctx, 0, 12);
    if (size > 6) mpltest::ExerciseLabels(&ctx, data[5] | (data[6] << 8), 2);
    // Searches around roads: at the map's corner and a position of input
    // bytes, on the first roads and street labels of input bytes.
    for (std::int32_t ref : {0, 1, 7}) mpltest::ExerciseNearby(&ctx, centre, ref);
    // The highest index used in this block is 12, so at least 13 bytes are needed.
    if (size > 12) {
      // Adds in unsigned arithmetic, where going past the range wraps instead of being undefined
      // as signed overflow is. The offset from the corner is at most 255 << 12, or 0xFF000.
      const scposn_type at{static_cast<std::int32_t>(static_cast<std::uint32_t>(ctx.bounds.south) + (data[7] << 12u)),
                           static_cast<std::int32_t>(static_cast<std::uint32_t>(ctx.bounds.west) + (data[8] << 12u))};
      mpltest::ExerciseNearby(&ctx, at, data[9] | (data[10] << 8));
      mpltest::ExerciseStreets(&ctx, data[11], data[12], data[1]);
    }
    mpltest::ExerciseStreets(&ctx, 1, 9, 0);
    // Point information and the nearest points.
    mpltest::ExercisePoints(&ctx, centre);
    char number[8];
    // Each group of five bytes gives a buffer size from 1 to 8, never more than the array, a
    // number and a format byte. Small sizes make the text too long for its buffer.
    for (std::size_t i = 1; i + 4 < size && i < 40; i += 5)
      MDB_format_house_number(number, 1 + data[i] % 8,
                              static_cast<std::int32_t>(data[i + 1] | (data[i + 2] << 8) | (data[i + 3] << 24)),
                              data[i + 4]);
    for (const MDB_file_hndl_type* f : {&ctx.tre.file, &ctx.rgn.file, &ctx.lbl.file})
      Streams(*f, data + 1, size - 1);
    mpltest::ExerciseRecords(&ctx, size > 2 ? data[1] | (std::uint32_t{data[2]} << 8) : 0);
    mpltest::ExerciseDem(&ctx, size > 4 ? data[3] | (std::uint32_t{data[4]} << 8) : 0);
  }
  // The same bytes that served as map data are now read as two other formats, even when no map
  // could be opened.
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  mpltest::ExerciseTraffic(rest);
  mpltest::ExerciseDrawTypes(rest, (mode >> 1) & 3);
  // Also reached after a failed open, so closing has to release whatever a partial open left
  // behind.
  MDB_close_map(&ctx);
  // The second close checks that a context already closed can be closed again without releasing
  // anything twice.
  MDB_close_map(&ctx);
  return 0;
}
