// The display text of a map object: the object record is completed where
// its label is not known, the label in the user's language is chosen
// (multi-language lists, road names), the text is decoded, generated parts
// are added (type names, the exit prefix, direction letters), case rules are
// applied and the result is fitted to the caller's buffer as UTF-16 or as
// narrow text.
//
// `MDB_road_pick_label` follows at most 16 records of one road, so a chain
// of continuation references that loops ends.

#include <algorithm>
#include <cstring>
#include <string>

#include "mpl/MPL_LabelServices.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// A caller's buffer below this size is not decoded into directly: `MDB_lbl_get_text` builds the
// text in a local array of this size, so that prefixes and edits have room, and cuts it
// afterwards.
constexpr std::uint32_t kWork = 152;
constexpr std::uint32_t kMaxRoadRecords = 16;
// The same bits as -1 in a signed reference. Records keep labels unsigned and the code here passes
// them signed, so a cast turns one form into the other.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

bool IsShieldCode(std::uint8_t c) { return c >= 1 && c <= 6; }

// Both values have to be ruled out before flag bits of an identifier mean anything: the all-ones
// value has every flag set, `MDB_ID_EXTENDED` included.
bool NoIdentifier(std::uint32_t id) { return id == 0 || id == kNone; }

// Text of a name as the road chooser reads it.
void NameText(MDB_work_area_tag_type* ctx, std::int32_t label, char (&text)[12]) {
  // Twelve bytes hold the longest prefix that `MDB_road_name_is_plain` compares, 11 characters
  // such as "FOREST RTE ", with its terminator. A failed read gives empty text, which is never
  // plain but can still be noted as a fallback.
  text[0] = 0;
  if (MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), text, sizeof text, 0x800400, nullptr)) text[0] = 0;
}

// The continuation of a road's names: the next record of the same road.
std::int32_t NextRoadRecord(MDB_work_area_tag_type* ctx, const MDB_ulnk_hdr_type& road) {
  if (MDB_net_is_packed(ctx)) return road.extra_value;
  MDB_road_addr_type a{};
  // A failed address read counts as the end of the chain, so the names found so far stay usable.
  if (MDB_road_read_address(ctx, &road, &a, nullptr)) return -1;
  return a.extra_value;
}

int ReadLangByte(MDB_work_area_tag_type* ctx, std::uint32_t pos, std::uint8_t* b) {
  return MDB_file_read(ctx->rgn.file, pos, b, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Small label references
// ---------------------------------------------------------------------------

int MDB_lbl_postal_code_label(MDB_work_area_tag_type* ctx, std::uint32_t number, std::int32_t* label) {
  // Postal numbers count from 1. Zero is a valid "no postal code" and gives label 0 with success,
  // even if the table is empty; a number beyond the table is absent, with label -1.
  const MDB_lbl_section_type& s = ctx->lbl.postal;
  *label = -1;
  if (number > s.count) return MDB_ABSENT;
  if (number == 0) {
    *label = 0;
    return MDB_OK;
  }
  // Three bytes are read from each record, so a shorter record size cannot be right.
  if (s.record_size < 3) return MDB_FAIL;
  std::uint8_t b[3];
  // With offset 1000, record size 3 and number 5 the read is at 1000 + 4 * 3 = 1012. The low 22
  // bits of the value are the label; the top two are dropped.
  if (int st = MDB_file_read(ctx->lbl.file, std::int64_t{s.offset} + std::int64_t{number - 1} * s.record_size, b, 3))
    return st;
  *label = static_cast<std::int32_t>(U24(b) & 0x3FFFFF);
  return MDB_OK;
}

int MDB_lbl_poi_label(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t* label) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  *label = -1;
  // A shift below 32 keeps a 32-bit offset inside the 64-bit position, so the scaling cannot lose
  // bits.
  if (offset == -1 || lbl.point_props_shift >= 32) return MDB_ABSENT;
  const std::uint64_t pos = std::uint64_t{static_cast<std::uint32_t>(offset)} << lbl.point_props_shift;
  // A position at or past the end means no entry, while one that starts inside but runs over the
  // end is an error. With length 100 and shift 1, offset 48 reads bytes 96 to 98, offset 49 fails
  // (98 + 3 > 100) and offset 50 is absent.
  if (pos >= lbl.point_props_length) return MDB_ABSENT;
  if (pos + 3 > lbl.point_props_length) return MDB_FAIL;
  std::uint8_t b[3];
  if (int st = MDB_file_read(lbl.file, static_cast<std::int64_t>(lbl.point_props_offset + pos), b, 3)) return st;
  *label = static_cast<std::int32_t>(U24(b) & 0x3FFFFF);
  return MDB_OK;
}

// Works like `MDB_lbl_poi_label` on the net file, but with five-byte entries: the road reference
// is the low 22 bits of the last three bytes.
int MDB_net_link_label_ref(MDB_work_area_tag_type* ctx, std::int32_t link, std::int32_t* road_ref) {
  const MDB_net_info_type& net = ctx->net;
  *road_ref = -1;
  if (link == -1 || !IsOpen(net.file) || net.road2_shift >= 32) return MDB_ABSENT;
  const std::uint64_t pos = std::uint64_t{static_cast<std::uint32_t>(link)} << net.road2_shift;
  if (pos >= net.road2_length) return MDB_ABSENT;
  if (pos + 5 > net.road2_length) return MDB_FAIL;
  std::uint8_t b[5];
  if (int st = MDB_file_read(net.file, static_cast<std::int64_t>(net.road2_offset + pos), b, 5)) return st;
  *road_ref = static_cast<std::int32_t>(U24(b + 2) & 0x3FFFFF);
  return MDB_OK;
}

// ---------------------------------------------------------------------------
// Multi-language label lists
// ---------------------------------------------------------------------------

int MDB_lbl_lang_list_bounds(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t* start,
                             std::uint32_t* end) {
  *start = -1;
  *end = 0;
  // Having no list is not an error: the result is success with `*start` at -1, which
  // `MDB_lbl_lang_list_open` takes as a list of the own label alone. A zero size is treated the
  // same way.
  if (offset == -1 || offset < 0) return MDB_OK;
  std::uint32_t at = static_cast<std::uint32_t>(offset), size = 0;
  if (int st = MDB_read_varnum(ctx->rgn.file, &at, &size)) return st;
  if (size == 0) return MDB_OK;
  const std::int64_t fileSize = MDB_file_size(ctx->rgn.file);
  // The sum is made in 64 bits so that a huge size cannot wrap and pass the check.
  if (std::int64_t{at} + size > fileSize) return MDB_FAIL;
  *start = static_cast<std::int32_t>(at);
  *end = at + size;
  return MDB_OK;
}

// Prepares a cursor whose first entry is the object's own label, which is not stored in the list
// itself. The cursor is valid for `MDB_lbl_lang_list_read` even when there is no list.
int MDB_lbl_lang_list_open(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t own,
                           MDB_lang_list_type* list) {
  *list = MDB_lang_list_type{-1, 0, own, 0, 0, 1};
  std::int32_t start = -1;
  std::uint32_t end = 0;
  if (int st = MDB_lbl_lang_list_bounds(ctx, offset, &start, &end)) return st;
  if (start < 0) return MDB_OK;
  std::uint8_t h = 0;
  if (int st = ReadLangByte(ctx, static_cast<std::uint32_t>(start), &h)) return st;
  // The header's low six bits give the language of the own label, and 0x40 tells that entries
  // follow. A header of 0x45 means own language 5 with entries starting at the next byte.
  list->own_language = h & 0x3F;
  list->end = end;
  if (h & 0x40) {
    list->pos = start + 1;
    list->last = 0;
  }
  return MDB_OK;
}

// Can be called repeatedly, as the cursor keeps its place. Fewer entries than wanted is still
// success; `MDB_ABSENT` comes back only when not one was left, which is how callers see the end.
int MDB_lbl_lang_list_read(MDB_work_area_tag_type* ctx, MDB_lang_list_type* list, MDB_lang_entry_type* entries,
                           std::uint32_t wanted, std::uint32_t* read) {
  *read = 0;
  while (*read < wanted) {
    if (!list->own_done) {
      list->own_done = 1;
      entries[(*read)++] = {list->own, 0, list->own_language, 0};
      continue;
    }
    // The list ends after an entry marked as last, or when fewer than four bytes remain before its
    // end, so a missing end mark cannot carry the read past the list.
    if (list->last || list->pos < 0 || static_cast<std::uint32_t>(list->pos) + 4 > list->end) break;
    std::uint8_t b[4];
    if (int st = MDB_file_read(ctx->rgn.file, list->pos, b, 4)) return st;
    list->pos += 4;
    // An entry packs, from the low end, label (22 bits), kind (2), language (6), one flag and the
    // end mark. 0x85401234 is label 0x1234, kind 1, language 5, flag 0, last entry.
    const std::uint32_t e = U32(b);
    list->last = static_cast<std::uint8_t>(e >> 31);
    entries[(*read)++] = {static_cast<std::int32_t>(e & 0x3FFFFF), static_cast<std::uint8_t>((e >> 22) & 3),
                          static_cast<std::uint8_t>((e >> 24) & 0x3F), static_cast<std::uint8_t>((e >> 30) & 1)};
  }
  return *read ? MDB_OK : MDB_ABSENT;
}

int MDB_lbl_object_language(MDB_work_area_tag_type* ctx, std::uint8_t* language, std::int32_t start,
                            std::uint32_t end) {
  if (!ctx || !language) return MDB_FAIL;
  // Only 0xFF asks for a lookup; any other value is already the answer. The map-wide default is
  // stored first, then replaced by the list's header byte if the bounds hold one.
  if (*language != 0xFF) return MDB_OK;
  *language = static_cast<std::uint8_t>(ctx->rgn.ext_points.word2 & 0xFF);
  if (start != -1 && start >= 0 && static_cast<std::uint32_t>(start) < end)
    if (int st = ReadLangByte(ctx, static_cast<std::uint32_t>(start), language)) return st;
  return MDB_OK;
}

// Falls back to `own` with index 0 when no entry fits the user's language. `own` is passed by
// value, so callers may give the same variable for `own` and for the result.
int MDB_lbl_select_language(MDB_work_area_tag_type* ctx, std::int32_t offset, std::int32_t own,
                            std::int32_t* label, std::uint32_t* index) {
  *label = own;
  if (index) *index = 0;
  const std::uint8_t user = MDB_get_language();
  MDB_lang_list_type list;
  if (int st = MDB_lbl_lang_list_open(ctx, offset, own, &list)) return st;
  // Each turn reads an entry or ends: the list is bounded by its size.
  for (std::uint32_t i = 0;; ++i) {
    MDB_lang_entry_type e{};
    std::uint32_t n = 0;
    const int st = MDB_lbl_lang_list_read(ctx, &list, &e, 1, &n);
    // The end of the list without a match is a normal result, with the own label already stored.
    if (st == MDB_ABSENT) return MDB_OK;
    if (st) return st;
    // Entries of kind 2 and 3 are passed over even in the right language. If the own label has
    // language 0 and the entries 5 and 7, user language 7 gives index 2.
    if (e.language == user && e.kind <= 1) {
      *label = i == 0 ? own : e.label;
      if (index) *index = i;
      return MDB_OK;
    }
  }
}

// ---------------------------------------------------------------------------
// Road names
// ---------------------------------------------------------------------------

bool MDB_road_name_is_plain(const MDB_work_area_tag_type* ctx, const char* text, std::uint32_t index,
                            std::uint8_t n) {
  if (n == 6) return false;
  // For classes 1 to 4 only the names before position n - 1 can be plain: class 3 allows names 0
  // and 1, class 1 allows none.
  if (n >= 1 && n <= 4 && !(index < n - 1u)) return false;
  const auto* t = reinterpret_cast<const std::uint8_t*>(text);
  if (!t[0]) return false;
  const std::uint16_t cp = ctx->lbl.code_page;
  // This has to come before the shield test below, because 1 and 4 are shield codes too. Such a
  // name is plain only if all characters after the code are alphanumeric.
  if (t[0] == 1 || (t[0] == 4 && n != 0)) {
    for (std::uint32_t i = 1; t[i]; ++i)
      if (!MDB_is_alnum(t[i], cp)) return false;
    return true;
  }
  if (IsShieldCode(t[0])) return false;
  // The route prefixes are compared only under code page 1252, through the map's own sort table; a
  // name starting with one is a route designation and not plain.
  if (cp == 1252) {
    static const char* const kPrefixes[] = {"BIA-", "BLM-", "CO HWY ", "CO RD ", "CR-", "FOREST RTE ",
                                            "INDIAN RTE ", "NF-", "SH ", "SR-", "TH "};
    for (const char* p : kPrefixes)
      if (MDB_srt_strncmp(&ctx->srt, text, p, static_cast<std::uint32_t>(std::strlen(p)), 0) == 0) return false;
  }
  return true;
}

// Ranks the names of a road. A plain name in the user's language wins at once; the others are
// remembered as fallbacks while the search goes on. `*road_ref` is changed to the record that held
// the chosen name. Finding nothing is success with label -1.
int MDB_road_pick_label(MDB_work_area_tag_type* ctx, std::int32_t* road_ref, std::int32_t* label,
                        std::uint32_t* index, std::uint8_t follow, std::uint8_t shield_first) {
  *label = -1;
  *index = 0;
  const std::uint8_t user = MDB_get_language();
  struct Choice {
    bool set = false;
    std::int32_t label = -1, ref = -1;
    std::uint32_t index = 0;
  } plainUser, firstPlain, userOther, first;
  // Keeps the first candidate of each rank, so earlier names and earlier records take precedence.
  auto note = [](Choice& c, std::int32_t l, std::int32_t r, std::uint32_t i) {
    if (!c.set) c = {true, l, r, i};
  };
  std::int32_t ref = *road_ref;
  bool ended = false;
  for (std::uint32_t records = 0; records < kMaxRoadRecords && ref != -1 && !ended; ++records) {
    MDB_ulnk_hdr_type road{};
    road.road_ref = ref;
    if (int st = MDB_net_read_road(ctx, &road, 0, nullptr, 0)) {
      // Only the first record must be readable. A failure further along the chain ends the search
      // with the candidates collected so far.
      if (records == 0) return st;
      break;
    }
    for (std::uint32_t i = 0; i < 4 && !ended; ++i) {
      const std::int32_t off = road.names[i].label_offset;
      // An empty slot ends the whole search, not just this record: continuation records are
      // followed only when all four slots were in use.
      if (off == -1 || off == 0) {
        ended = true;
        break;
      }
      char text[12];
      NameText(ctx, off, text);
      // User language 0 means no preference, so each name matches.
      const bool languageMatch = user == 0 || user == road.label_bits[i];
      // With `shield_first`, a shield code on the very first name settles the choice whatever its
      // language.
      if (records == 0 && i == 0 && shield_first && IsShieldCode(static_cast<std::uint8_t>(text[0]))) {
        plainUser = {true, off, ref, i};
        ended = true;
        break;
      }
      const bool plain = MDB_road_name_is_plain(ctx, text, i, road.class_byte & 0x0F);
      if (plain && languageMatch) {
        plainUser = {true, off, ref, i};
        ended = true;
        break;
      }
      if (plain) note(firstPlain, off, ref, i);
      if (!plain && languageMatch) note(userOther, off, ref, i);
      note(first, off, ref, i);
    }
    if (ended || !follow) break;
    ref = NextRoadRecord(ctx, road);
  }
  // From best to worst: plain in the user's language, plain in another, not plain in the user's
  // language, then any name. If name 0 is a shield in the user's language and name 1 is plain in
  // another, name 1 is taken.
  for (const Choice* c : {&plainUser, &firstPlain, &userOther, &first})
    if (c->set) {
      *label = c->label;
      *index = c->index;
      *road_ref = c->ref;
      break;
    }
  return MDB_OK;
}

bool MDB_road_append_direction(MDB_work_area_tag_type* ctx, const MDB_uline_type* line, char* text,
                               std::uint32_t size, std::uint16_t code_page) {
  (void)code_page;  // the letters are the same bytes in every code page used
  return MDB_append_road_direction(ctx, line, text, size);
}

// ---------------------------------------------------------------------------
// The display text
// ---------------------------------------------------------------------------

namespace {

// Carries what `Resolve` found to the text stage. Kinds without a type leave 0xFFFF and 0xFF in
// place, which match none of the type tests there.
struct LabelJob {
  MDB_work_area_tag_type* ctx;
  std::uint32_t options;
  int status = MDB_OK;
  std::int32_t label = -1;
  std::uint16_t type = 0xFFFF;
  std::uint8_t subtype = 0xFF;
  bool contour = false;
};

void ResolveLine(LabelJob& j, MDB_uline_type* line) {
  MDB_work_area_tag_type* ctx = j.ctx;
  MDB_poly_type& poly = line->poly;
  const bool packed = MDB_net_is_packed(ctx);
  // A line known only by its road is completed from the road's first polyline. If none is found,
  // the work goes on with the road reference alone.
  if (!packed && line->road_reference != -1 && NoIdentifier(poly.id)) {
    std::int32_t id = -1;
    if (MDB_net_first_polyline(ctx, line->road_reference, &id) == MDB_OK) {
      const std::int32_t ref = line->road_reference;
      poly.id = static_cast<std::uint32_t>(id);
      j.status = MDB_get_line(ctx, line, 0, nullptr);
      // `MDB_get_line` is given the whole record to fill, so the caller's road reference is put
      // back for the label lookup below.
      line->road_reference = ref;
      if (j.status) return;
    }
  } else if (!NoIdentifier(poly.id) && line->road_reference == -1 && poly.label == kNone) {
    if ((j.status = MDB_get_line(ctx, line, 0, nullptr))) return;
  }
  std::int32_t label = static_cast<std::int32_t>(poly.label);
  // A label on the line itself goes before the names of its road.
  if (label == -1 && line->road_reference != -1) {
    std::int32_t ref = line->road_reference;
    std::uint32_t index = 0;
    if (j.options & MDB_TXT_ROAD_CHOICE) {
      j.status = MDB_road_pick_label(ctx, &ref, &label, &index, 1, 0);
    } else if ((j.options & MDB_TXT_USER_LANGUAGE) && MDB_get_language() != 0) {
      std::uint8_t cls = 0;
      j.status = MDB_net_road_label(ctx, ref, -1, 0, &label, &cls);
      // Only roads with bit 8 in the class byte go through the name choice; the others keep the
      // label just read.
      if (j.status == MDB_OK && (cls & 8)) j.status = MDB_road_pick_label(ctx, &ref, &label, &index, 1, 1);
    } else {
      j.status = MDB_net_road_label(ctx, ref, -1, 0, &label, nullptr);
    }
    // A road without a name is not an error. The status must be cleared, or the caller would never
    // reach the generated type name.
    if (j.status == MDB_ABSENT) j.status = MDB_OK;
  }
  // The list of languages exists for extended identifiers only; the `NoIdentifier` test keeps the
  // all-ones value from passing as one.
  if (label != -1 && (poly.id & MDB_ID_EXTENDED) && !NoIdentifier(poly.id) && poly.fields.d != -1 &&
      (j.options & MDB_TXT_USER_LANGUAGE))
    if (int st = MDB_lbl_select_language(ctx, poly.fields.d, label, &label, nullptr)) j.status = st;
  if (NoIdentifier(poly.id) && line->road_reference == -1 && poly.type >= 32 && poly.type <= 34) j.contour = true;
  j.label = label;
  j.type = poly.type;
  j.subtype = poly.subtype;
}

// `kind` decides which record type `object` is cast to, so the two must agree. Incomplete records
// may be filled in place, so most kinds need a writable object.
void Resolve(LabelJob& j, void* object, std::uint32_t kind) {
  MDB_work_area_tag_type* ctx = j.ctx;
  switch (kind) {
    case 0: {
      auto* area = static_cast<MDB_poly_type*>(object);
      if (area->label == kNone && (j.status = MDB_get_area(ctx, area, 0, nullptr))) return;
      std::int32_t label = static_cast<std::int32_t>(area->label);
      if ((area->id & MDB_ID_EXTENDED) && area->fields.d != -1 && (j.options & MDB_TXT_USER_LANGUAGE) && label != -1) {
        if ((j.status = MDB_lbl_select_language(ctx, area->fields.d, label, &label, nullptr))) return;
        // The chosen label is also written back, so a later call starts from it.
        area->label = static_cast<std::uint32_t>(label);
      }
      j.label = label;
      j.type = area->type;
      j.subtype = area->subtype;
      return;
    }
    case 1: {
      auto* h = static_cast<MDB_highway_type*>(object);
      if (h->number != -1 && (j.status = MDB_read_highway(ctx, h))) return;
      j.label = h->label;
      return;
    }
    case 2: ResolveLine(j, static_cast<MDB_uline_type*>(object)); return;
    case 3: {
      auto* item = static_cast<MDB_road_item_type*>(object);
      j.type = item->type;
      j.subtype = item->subtype;
      j.label = item->label;
      if (item->label != -1) return;
      std::uint8_t cls = 0;
      // A copy is passed, because `MDB_road_pick_label` may move the reference to another record;
      // the item keeps its own.
      std::int32_t ref = item->road_ref;
      std::uint32_t index = 0;
      j.status = MDB_net_road_label(ctx, ref, -1, 0, &j.label, &cls);
      if (j.status == MDB_OK && (cls & 8)) j.status = MDB_road_pick_label(ctx, &ref, &j.label, &index, 1, 1);
      if (j.status == MDB_ABSENT) j.status = MDB_OK;
      return;
    }
    case 4: {
      auto* p = static_cast<MDB_point_type*>(object);
      if (!NoIdentifier(p->id) && p->label == -1 && p->info == -1 && (j.status = MDB_get_point(ctx, p, nullptr)))
        return;
      std::int32_t label = p->label;
      // Ordinary points reach their label through the property entry. An absent entry just leaves
      // the point unlabelled.
      if (label == -1 && !(p->id & MDB_ID_EXTENDED)) {
        const int st = MDB_lbl_poi_label(ctx, p->info, &label);
        if (st != MDB_OK && st != MDB_ABSENT) j.status = st;
      }
      if (label != -1 && (p->id & MDB_ID_EXTENDED) && p->fields.d != -1 && (j.options & MDB_TXT_USER_LANGUAGE))
        j.status = MDB_lbl_select_language(ctx, p->fields.d, label, &label, nullptr);
      j.label = label;
      j.type = p->type;
      j.subtype = p->subtype;
      return;
    }
    case 5: j.label = *static_cast<const std::int32_t*>(object); return;
    case 6: j.status = MDB_lbl_postal_code_label(ctx, *static_cast<const std::uint32_t*>(object), &j.label); return;
    case 7: {
      auto* link = static_cast<MDB_link_label_type*>(object);
      if (link->label == -1) {
        if ((j.status = MDB_net_link_label_ref(ctx, link->link, &link->road_ref))) return;
        const int st = MDB_net_road_label(ctx, link->road_ref, link->link & 0x3FFFFF, 0, &link->label, nullptr);
        if (st != MDB_OK && st != MDB_ABSENT) j.status = st;
      }
      j.label = link->label;
      return;
    }
    default: j.label = -1; return;
  }
}

// The generated name of an unlabelled object into the work buffer.
std::uint16_t GeneratedName(LabelJob& j, void* object, std::uint32_t kind, char* work, std::uint32_t size,
                            std::uint16_t codePage) {
  // The return value is the code page of the text in `work`, which may differ from the map's once
  // a type name is written; later steps compare the two.
  std::uint32_t gen = 0;
  std::uint16_t type = j.type;
  std::uint8_t subtype = j.subtype;
  bool marked = false;
  switch (kind) {
    case 0:
      if (type < 0x80) subtype = 0;
      break;
    case 2:
    case 3:
    case 7:
      gen = 2;
      if (kind == 7) {
        // The road's first line gives type and subtype.
        auto* link = static_cast<MDB_link_label_type*>(object);
        std::int32_t id = -1;
        MDB_uline_type line{};
        if (MDB_net_first_polyline(j.ctx, link->road_ref, &id) == MDB_OK) {
          line.poly.id = static_cast<std::uint32_t>(id);
          if (MDB_get_line(j.ctx, &line, 0, nullptr) == MDB_OK) {
            type = line.poly.type;
            subtype = line.poly.subtype;
          }
        }
        // Runs whether or not the lookups worked, so that nothing the line record took up is left
        // behind.
        MDB_poly_clear(&line.poly);
      }
      // Line types below 0x40 are looked up without their subtype, as area types below 0x80 are
      // above.
      if (type < 0x40) subtype = 0;
      marked = type == 8 || type == 9;
      break;
    case 4: gen = 4; break;
    default:
      work[0] = 0;
      return codePage;
  }
  // Types 8 and 9 are named under either option, other types only under `MDB_TXT_TYPE_NAME`.
  if ((j.options & MDB_TXT_TYPE_NAME) || (marked && (j.options & MDB_TXT_TYPE_NAME_8_9)))
    return MPL_GetTypeLabel(j.ctx, gen, type, subtype, work, size);
  return codePage;
}

void TrimTrailingSpaces(char* text) {
  std::size_t n = std::strlen(text);
  while (n && text[n - 1] == ' ') text[--n] = 0;
}

}  // namespace

int MDB_lbl_get_text(MDB_work_area_tag_type* ctx, void* object, std::uint32_t kind, void* buffer,
                     std::uint32_t size, std::uint32_t options) {
  LabelJob j{ctx, options};
  if (object) Resolve(j, object, kind);
  // Without a buffer the call still completes the object and reports its status.
  if (!buffer || size == 0) return j.status;
  char local[kWork];
  char* work = size >= kWork ? static_cast<char*>(buffer) : local;
  const std::uint32_t workSize = size >= kWork ? size : kWork;
  // Two bytes are cleared because tagged text starts with a language byte and its characters begin
  // at the second.
  work[0] = work[1] = 0;

  if (kind == 4) {
    if (j.type == 99) options |= MDB_TXT_CONTOUR;
    if (j.type == 98) options |= MDB_TXT_CONTOUR_B;
    if (j.type == 101) options |= MDB_TXT_SPOT_B;
    if (j.type == 100 || j.type == 102) options |= MDB_TXT_SPOT;
  } else if (kind == 2 || kind == 3) {
    if (j.type >= 32 && j.type <= 34) options |= MDB_TXT_CONTOUR;
    if (j.type >= 35 && j.type <= 37) options |= MDB_TXT_CONTOUR_B;
    if (j.type == 73 && j.subtype <= 2) options |= MDB_TXT_CONTOUR;
    if (j.type == 73 && j.subtype >= 3 && j.subtype <= 5) options |= MDB_TXT_CONTOUR_B;
  }
  const bool tagged = (options & MDB_TXT_TAGGED) != 0;
  // Tagged text leaves the function as decoded: dropping the other options turns off type names,
  // case rules and added letters.
  if (tagged) options = (options & (MDB_TXT_TAGGED | MDB_TXT_NARROW)) | MDB_TXT_KEEP_BOTH;
  j.options = options;

  bool decoded = false;
  // A label reference of -1 is read (it is status 3); other kinds without a
  // label have no text.
  if (j.status == MDB_OK && !((options & MDB_TXT_CONTOUR) && j.contour) && (j.label != -1 || kind == 5)) {
    // Untagged text is always decoded as narrow, since the steps below work on bytes. `options`
    // itself keeps the caller's choice for the conversion at the end.
    const int st = MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(j.label), work, workSize,
                                     options | (tagged ? 0 : MDB_TXT_NARROW), nullptr);
    if (st) {
      j.status = st;
      work[0] = work[1] = 0;
    } else {
      decoded = true;
    }
  }
  const char* text = tagged ? work + 1 : work;
  std::uint16_t codePage = ctx->lbl.code_page;
  // An empty label counts as no label, so it gets a type name as well.
  if (j.status == MDB_OK && (!decoded || !text[0]) && (options & (MDB_TXT_TYPE_NAME | MDB_TXT_TYPE_NAME_8_9))) {
    codePage = GeneratedName(j, object, kind, work, workSize, codePage);
    text = work;
  }
  if (j.status == MDB_OK && !tagged) {
    if (kind == 4 && j.type >= 0x20 && j.type <= 0x27 && !(options & MDB_TXT_SHORT)) {
      const std::string prefix = MDB_wide_to_narrow(MDB_narrow_to_wide(MPL_GetShieldPrefix(32, false), 1252), codePage);
      const std::size_t plen = std::min<std::size_t>(prefix.size(), 75);
      const std::size_t len = std::strlen(work);
      // The prefix goes in whole or not at all. With 152 bytes and a text of 140, 11 remain, so a
      // prefix of 10 is added and one of 11 is not.
      if (workSize - 1 - len > plen) {
        std::memmove(work + plen, work, len + 1);
        std::memcpy(work, prefix.data(), plen);
      }
    }
    if (codePage == ctx->lbl.code_page) TrimTrailingSpaces(work);
    // One map's labels carry a stray time after their name.
    if (ctx->map_id == 0x200181) {
      for (std::int32_t l : {0x58C, 0x121C, 0x1262, 0x12DB, 0x14C8})
        if (j.label == l) {
          const std::size_t len = std::strlen(work);
          // Looks for a 'C' with a colon four places on and cuts at the character before it: "Main
          // C 12:30" becomes "Main". Starting at 1 keeps `p - 1` inside the text.
          for (std::size_t p = 1; p < len; ++p)
            if (work[p] == 'C' && p + 4 < len && work[p + 4] == ':') {
              work[p - 1] = 0;
              break;
            }
        }
    }
    // The order matters: the direction letters are added after the case change, so they keep their
    // form, but before folding, which covers them too.
    if (options & MDB_TXT_MIXED_CASE) MDB_to_mixed_case(codePage, work);
    if ((options & MDB_TXT_ROAD_DIRECTION) && kind == 2)
      MDB_road_append_direction(ctx, static_cast<const MDB_uline_type*>(object), work, workSize, codePage);
    if ((options & MDB_TXT_FOLD) && codePage == ctx->lbl.code_page && IsOpen(ctx->srt.file) &&
        !(ctx->srt.flags & 0x1C00))
      for (char* c = work; *c; ++c)
        *c = static_cast<char>(MDB_srt_fold_char(&ctx->srt, static_cast<std::uint8_t>(*c)));
  }
  // Fit the narrow text (the language byte counts in tagged text).
  const std::size_t textLen = tagged ? 1 + std::strlen(work + 1) : std::strlen(work);
  // For size 10 and a text of 12 characters, nine are kept with a terminator.
  if (textLen + 1 > size) work[size - 1] = 0;
  if (work != buffer) std::memcpy(buffer, work, std::min<std::size_t>(textLen + 1, size));
  auto* out = static_cast<char*>(buffer);
  out[std::min<std::size_t>(textLen, size - 1)] = 0;
  if (j.status != MDB_OK) {
    // Two zero bytes make the result empty both as narrow text and as UTF-16.
    std::memset(out, 0, std::min<std::uint32_t>(size, 2));
    return j.status;
  }
  if (!(options & MDB_TXT_NARROW)) {
    const std::uint32_t skip = tagged ? 1 : 0;
    if (size <= skip) return MDB_OK;
    // The narrow text is copied out first, because the UTF-16 result is written over the same
    // bytes.
    const std::string narrow(out + skip);
    // The language byte stays in front and takes no part in the conversion: a tagged buffer of 21
    // bytes has room for 10 units, terminator included.
    const std::uint32_t units = (size - skip) / 2;
    char16_t wide[512];
    const std::uint32_t room = std::min<std::uint32_t>(units, 512);
    if (room == 0) return MDB_OK;
    const std::uint32_t n = MDB_convert_to_utf16(narrow.c_str(), codePage, wide, room);
    // Copied bytewise, since in tagged text the units start one byte into the buffer and may be
    // unaligned.
    std::memcpy(out + skip, wide, (n + 1) * sizeof(char16_t));
  }
  return MDB_OK;
}
