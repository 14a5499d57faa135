// The map table of a route search: one slot per map taking part, the
// routing descriptors of maps added with keep-open stored downward from the
// top of the work memory, and a limit on the maps whose NOD files are open
// at a time, enforced by closing the least recently used map opened on
// request.

#include <algorithm>
#include <cstring>

#include "mpl/route/MDB_RouteWork.h"

namespace {

constexpr std::uint8_t kCounted = 0x08;  // slot entry: counted among the open maps

// A handle slot holds an open file exactly when it has operations: asked on
// every fetch of a map, this spares the call.
bool NodeOpen(const MDB_route_map_desc* d) { return d->node_file.ops != nullptr; }

// Closes both handles; the first error wins.
int CloseHandles(MDB_route_map_desc* d) {
  const bool shared = d->restr_file.file == d->node_file.file;
  int first = MDB_OK;
  if (MDB_file_is_open(d->node_file)) first = MDB_file_close(&d->node_file);
  if (shared) {
    d->restr_file = MDB_file_hndl_type{};
  } else if (MDB_file_is_open(d->restr_file)) {
    const int st = MDB_file_close(&d->restr_file);
    if (!first) first = st;
  }
  d->node_file = MDB_file_hndl_type{};
  return first;
}

MDB_route_slot_entry* EntryOf(MDB_route_map_table* t, std::uint16_t slot) {
  for (MDB_route_slot_entry* e = t->recent; e; e = e->next)
    if (e->slot == static_cast<std::int16_t>(slot)) return e;
  return nullptr;
}

void SlotToFront(MDB_route_map_table* t, MDB_route_slot_entry* e) {
  if (t->recent == e) return;
  for (MDB_route_slot_entry* p = t->recent; p; p = p->next) {
    if (p->next == e) {
      p->next = e->next;
      break;
    }
  }
  e->next = t->recent;
  t->recent = e;
}

// The slot's entry, moved to the front of the recently used list: one walk
// finds it and the entry before it.
MDB_route_slot_entry* EntryToFront(MDB_route_map_table* t, std::uint16_t slot) {
  MDB_route_slot_entry** link = &t->recent;
  while (*link && (*link)->slot != static_cast<std::int16_t>(slot)) link = &(*link)->next;
  MDB_route_slot_entry* e = *link;
  if (e && link != &t->recent) {
    *link = e->next;
    e->next = t->recent;
    t->recent = e;
  }
  return e;
}

// The least recently used map that was opened on request (its descriptor
// owned by the table) and has its files open.
MDB_route_slot_entry* LeastRecent(MDB_route_map_table* t, const MDB_route_slot_entry* besides = nullptr) {
  MDB_route_slot_entry* found = nullptr;
  for (MDB_route_slot_entry* e = t->recent; e; e = e->next) {
    if (e == besides) continue;
    MDB_route_map_desc* d = t->slots[e->slot];
    if (d && (d->desc_flags & 0x07) == 0x07 && NodeOpen(d)) found = e;
  }
  return found;
}

void Uncount(MDB_route_map_table* t, std::uint16_t slot) {
  MDB_route_slot_entry* e = EntryOf(t, slot);
  if (e && (e->flags & kCounted)) {
    e->flags = static_cast<std::uint8_t>(e->flags & ~kCounted);
    if (t->open) --t->open;
  }
}

int CloseSlot(MDB_route_map_table* t, MDB_route_slot_entry* e) {
  Uncount(t, static_cast<std::uint16_t>(e->slot));
  return CloseHandles(t->slots[e->slot]);
}

void FillEntry(MDB_route_slot_entry* e, const MDB_route_map_desc* d, std::uint16_t slot) {
  e->next = nullptr;
  e->platform = d->platform;
  std::memcpy(e->map_name, d->map_name, sizeof e->map_name);
  e->map_id = d->map_id;
  e->node_length = d->node_length;
  e->slot = static_cast<std::int16_t>(slot);
  e->flags = static_cast<std::uint8_t>(d->desc_flags & 0x07);
  e->rounding_bits = d->rounding_bits;
  e->family = d->family;
  e->product_code = d->product_code;
  const auto up = [](std::int32_t v) {
    return static_cast<std::int16_t>(std::min<std::int64_t>((std::int64_t{v} + 0xFFFF) >> 16, 0x7FFF));
  };
  const auto down = [](std::int32_t v) { return static_cast<std::int16_t>(v >> 16); };
  e->box[0] = up(d->bounds.north);
  e->box[1] = up(d->bounds.east);
  e->box[2] = down(d->bounds.south);
  e->box[3] = down(d->bounds.west);
}

// Slot entries live in label blocks (two records of 28 bytes at least).
static_assert(sizeof(MDB_route_slot_entry) <= 56);

// 480-byte blocks in the original; here the size of the descriptor, 8-aligned.
constexpr std::uint32_t kDescBytes = (sizeof(MDB_route_map_desc) + 7) & ~7u;

MDB_route_map_desc* TakeDescMemory(MDB_route_ctx* c) {
  MDB_route_map_table* t = &c->maps;
  if (t->stored >= t->spare) return nullptr;
  if (t->space_left < kDescBytes) {
    const std::uint32_t bs = c->store.block_size;
    const std::uint32_t need = ((kDescBytes - t->space_left) + bs - 1) / bs * bs;
    if (need >= c->store.length) return nullptr;
    if (MDB_label_pool_shrink(&c->store, c->store.length - need)) return nullptr;
    t->space_left += need;
  }
  t->desc_top -= kDescBytes;
  t->space_left -= kDescBytes;
  ++t->stored;
  return reinterpret_cast<MDB_route_map_desc*>(t->desc_top);
}

}  // namespace

MDB_rect_type MDB_route_slot_bounds(const MDB_route_slot_entry* e) {
  const auto full = [](std::int16_t v, std::uint32_t low) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) << 16 | low);
  };
  return MDB_rect_type{full(e->box[0], 0xFFFF), full(e->box[1], 0xFFFF), full(e->box[2], 0), full(e->box[3], 0)};
}

int MDB_route_desc_open(MDB_route_map_desc* desc, const MDB_platform_type* platform,
                        const char* map_name, std::uint32_t map_id, std::uint8_t rounding_bits) {
  MDB_nod_info_type nod{};
  if (int st = MDB_nod_read_header(&nod, map_name, platform, nullptr, 0)) return st;
  const int st = MDB_route_desc_from_nod(desc, &nod, map_id, rounding_bits);
  if (st) {
    MDB_nod_close(&nod);
    return st;
  }
  // The descriptor takes both handles over.
  desc->node_file = nod.file;
  desc->restr_file = MDB_file_is_open(nod.file2) ? nod.file2 : nod.file;
  nod.file = MDB_file_hndl_type{};
  nod.file2 = MDB_file_hndl_type{};
  MDB_nod_close(&nod);
  desc->platform = platform;
  std::strncpy(desc->map_name, map_name, sizeof desc->map_name - 1);
  desc->map_name[sizeof desc->map_name - 1] = 0;
  desc->desc_flags = MDB_DESC_ROUTABLE;
  return MDB_OK;
}

int MDB_route_desc_release(MDB_route_map_desc* desc) {
  int st = MDB_OK;
  if ((desc->desc_flags & MDB_DESC_ROUTABLE) == MDB_DESC_ROUTABLE) st = CloseHandles(desc);
  desc->desc_flags = 0;
  return st;
}

std::uint16_t MDB_route_find_map_slot(const MDB_route_map_table* t, std::uint32_t map_id) {
  if (t->recent) {
    for (const MDB_route_slot_entry* e = t->recent; e; e = e->next)
      if (e->map_id == map_id) return static_cast<std::uint16_t>(e->slot);
    return 0xFFFF;
  }
  std::uint16_t found = 0xFFFF;
  for (std::uint16_t i = 0; i < t->used; ++i)
    if (t->slots[i] && t->slots[i]->map_id == map_id) found = i;
  return found;
}

int MDB_route_open_nod(MDB_route_ctx* c, std::uint16_t slot) {
  MDB_route_map_table* t = &c->maps;
  if (slot >= t->used || !t->slots[slot]) return MDB_FAIL;
  MDB_route_map_desc* d = t->slots[slot];
  MDB_route_slot_entry* e = EntryOf(t, slot);
  const bool uncounted = e && !(e->flags & kCounted);
  // A map that joins the open ones at the limit makes the least recently
  // used map opened on request give way.
  if (uncounted && t->open > 0 && t->open >= t->max_open) {
    MDB_route_slot_entry* victim = LeastRecent(t, e);
    if (!victim) return MDB_NO_ROOM;
    if (int st = CloseSlot(t, victim)) return st;
  }
  if (!NodeOpen(d)) {
    MDB_route_map_desc fresh{};
    if (int st = MDB_route_desc_open(&fresh, d->platform, d->map_name, d->map_id, d->rounding_bits))
      return st;
    d->node_file = fresh.node_file;
    d->restr_file = fresh.restr_file;
  }
  if (uncounted && t->open < t->max_open) {
    e->flags = static_cast<std::uint8_t>(e->flags | kCounted);
    ++t->open;
  }
  return MDB_OK;
}

int MDB_route_add_map(MDB_route_ctx* c, MDB_route_map_desc* desc, std::uint16_t* slot,
                      bool keep_open) {
  MDB_route_map_table* t = &c->maps;
  const std::uint16_t present = MDB_route_find_map_slot(t, desc->map_id);
  if (present != 0xFFFF && t->slots[present]) {
    *slot = present;
    return MDB_OK;
  }
  if (t->used >= t->max_maps) return MDB_FAIL;
  // Node ids carry node_bits of offset; the second node format is not
  // routed here.
  if (desc->second_format || (std::uint64_t{desc->node_length} >> desc->node_shift) >> t->node_bits)
    return MDB_FAIL;
  MDB_route_map_desc* stored = desc;
  if (keep_open) {
    stored = TakeDescMemory(c);
    if (!stored) {
      // The least recently used open map gives its descriptor up.
      MDB_route_slot_entry* victim = LeastRecent(t);
      if (!victim) return MDB_NO_ROOM;
      stored = t->slots[victim->slot];
      if (int st = CloseSlot(t, victim)) return st;
      t->slots[victim->slot] = nullptr;
    }
    std::memcpy(stored, desc, sizeof *stored);
    stored->desc_flags = static_cast<std::uint8_t>(stored->desc_flags | MDB_DESC_KEEP_OPEN);
    // The handles belong to the table now.
    desc->node_file = MDB_file_hndl_type{};
    desc->restr_file = MDB_file_hndl_type{};
  }
  std::uint16_t index = present;
  MDB_route_slot_entry* e = present != 0xFFFF ? EntryOf(t, present) : nullptr;
  if (!e) {
    void* block = MDB_label_pool_take(&c->store);
    if (!block) {
      // Both bands give up what they can, whatever the first one freed.
      const bool freed0 = MDB_route_remove_removable(c, 0, true);
      const bool freed1 = MDB_route_remove_removable(c, 1, true);
      if (freed0 || freed1) {
        MDB_route_compact(c);
      } else {
        if (!MDB_route_reclaim(c, 0, 0)) MDB_route_reclaim(c, 1, 0);
        MDB_route_compact(c);
      }
      block = MDB_label_pool_take(&c->store);
    }
    if (!block) return MDB_NO_ROOM;
    e = static_cast<MDB_route_slot_entry*>(block);
    index = t->used++;
    FillEntry(e, stored, index);
    e->next = t->recent;
    t->recent = e;
  } else {
    // The entry stays in the recently used list: the entries behind it
    // must stay linked while it moves to the front.
    MDB_route_slot_entry* const next = e->next;
    FillEntry(e, stored, index);
    e->next = next;
    SlotToFront(t, e);
  }
  t->slots[index] = stored;
  *slot = index;
  if ((stored->desc_flags & MDB_DESC_ROUTABLE) == MDB_DESC_ROUTABLE)
    return MDB_route_open_nod(c, index);
  return MDB_OK;
}

namespace {

// MDB_route_get_map of a slot that is not the most recent one with its files
// open: the table's order changes, a map may be opened again.
// Kept out of line: inlined, its register saves would fall on the quick path.
[[gnu::noinline]] MDB_route_map_desc* FetchMap(MDB_route_ctx* c, std::uint16_t slot, bool open) {
  MDB_route_map_table* t = &c->maps;
  MDB_route_slot_entry* e = EntryToFront(t, slot);
  MDB_route_map_desc* d = t->slots[slot];
  const bool hit = d && NodeOpen(d);
  if (c->stats) ++(hit ? c->stats->map_hits : c->stats->map_misses);
  if (!d) {
    if (!e) return nullptr;
    // The least recently used map with open files gives its memory up.
    MDB_route_slot_entry* victim = LeastRecent(t, e);
    if (!victim) return nullptr;
    d = t->slots[victim->slot];
    if (CloseSlot(t, victim)) return nullptr;
    t->slots[victim->slot] = nullptr;
    *d = MDB_route_map_desc{};
    if (MDB_route_desc_open(d, e->platform, e->map_name, e->map_id, e->rounding_bits)) {
      t->slots[victim->slot] = nullptr;
      return nullptr;
    }
    d->desc_flags = static_cast<std::uint8_t>(e->flags & 0x07);
    d->family = e->family;
    d->product_code = e->product_code;
    d->bounds = MDB_route_slot_bounds(e);
    t->slots[slot] = d;
    if (t->open < t->max_open) {
      e->flags = static_cast<std::uint8_t>(e->flags | kCounted);
      ++t->open;
    }
    return d;
  }
  if (open && (d->desc_flags & MDB_DESC_ROUTABLE) == MDB_DESC_ROUTABLE && !NodeOpen(d))
    if (MDB_route_open_nod(c, slot)) return nullptr;
  return d;
}

}  // namespace

MDB_route_map_desc* MDB_route_get_map(MDB_route_ctx* c, std::uint16_t slot, bool open) {
  MDB_route_map_table* t = &c->maps;
  if ((slot & 0x8000) || slot >= t->used) return nullptr;
  // The search asks again and again for the map it is in: already the most
  // recent one with its files open, nothing of the table changes. Near a
  // map's edge it goes back and forth between two maps: the one asked for
  // is then the second and only changes places with the first.
  MDB_route_map_desc* d = t->slots[slot];
  MDB_route_slot_entry* const first = t->recent;
  if (!first || !d || !NodeOpen(d)) return FetchMap(c, slot, open);
  if (first->slot != static_cast<std::int16_t>(slot)) {
    MDB_route_slot_entry* const second = first->next;
    if (!second || second->slot != static_cast<std::int16_t>(slot)) return FetchMap(c, slot, open);
    first->next = second->next;
    second->next = first;
    t->recent = second;
  }
  if (c->stats) ++c->stats->map_hits;
  return d;
}

std::uint8_t* MDB_route_pack_slot_entries(MDB_route_map_table* t, std::uint8_t* top) {
  // Highest entry first: the j-th highest lies at least j + 1 blocks below
  // the top of the pool and a block holds an entry, so its place is never
  // below it and taking it overwrites no entry still to move.
  constexpr std::uint32_t kBytes = (sizeof(MDB_route_slot_entry) + 7) & ~7u;
  std::uint8_t* boundary = top;
  for (std::uint32_t guard = 0; guard <= t->max_maps; ++guard) {
    MDB_route_slot_entry** highest = nullptr;
    for (MDB_route_slot_entry** link = &t->recent; *link; link = &(*link)->next)
      if (reinterpret_cast<std::uint8_t*>(*link) < boundary && (!highest || *link > *highest)) highest = link;
    if (!highest) break;
    std::uint8_t* to = boundary - kBytes;
    std::memmove(to, *highest, sizeof(MDB_route_slot_entry));
    *highest = reinterpret_cast<MDB_route_slot_entry*>(to);
    boundary = to;
  }
  return boundary;
}

int MDB_route_release_maps(MDB_route_ctx* c, const std::uint32_t* keep, std::uint32_t count) {
  MDB_route_map_table* t = &c->maps;
  int first = MDB_OK;
  for (std::uint16_t i = 0; i < t->used; ++i) {
    MDB_route_map_desc* d = t->slots[i];
    if (!d || (d->desc_flags & MDB_DESC_ROUTABLE) != MDB_DESC_ROUTABLE) continue;
    bool kept = false;
    for (std::uint32_t k = 0; keep && k < count; ++k) kept = kept || keep[k] == d->map_id;
    if (kept) continue;
    Uncount(t, i);
    const int st = MDB_route_desc_release(d);
    if (!first) first = st;
  }
  return first;
}
