// The TYP file of a product family: its header, the elements of area, line
// and point types, labels, the draw order, icons and fill patterns. The
// layout is described in MDB_pub_typ.h; the image records of icons and
// symbols are those of MDB_Typ.cpp, read by its functions.
//
// The file is outside input: every section must lie inside the file, every
// record inside its section, and an icon's stated sizes must be those of its
// image record before a caller sizes a buffer by them.

#include <type_traits>

#include "mpl/MDB_pub_typ.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// The fixed fields end with seven pairs of offset and length that start at byte 23: 23 + 7 * 8 =
// 79.
constexpr std::uint32_t kTypHeaderFields = 79;
constexpr std::uint32_t kTypAreaSize = 160;
constexpr std::uint32_t kTypLineSize = 156;
constexpr std::uint32_t kTypPointSize = 32;
constexpr std::uint32_t kTypOrderEntrySize = 6;

// The sum is made in 64 bits, so an offset and a length that would wrap at 32 bits are still
// refused. An empty section passes as long as its offset is not beyond the end of the file.
bool TypSectionInFile(std::uint32_t offset, std::uint32_t length, std::int64_t fileSize) {
  return std::int64_t{offset} + length <= fileSize;
}

// A read that must lie inside [start, start + length).
int TypReadIn(const MDB_typ_info_type* typ, std::uint32_t start, std::uint32_t length, std::uint64_t at,
              void* out, std::uint32_t n) {
  if (at < start || at + n > std::uint64_t{start} + length) return MDB_FAIL;
  return MDB_file_read(typ->file, static_cast<std::int64_t>(at), out, n);
}

// The element of `key` in one of the element indexes: its file position.
int TypFindElement(const MDB_typ_info_type* typ, std::uint32_t indexOffset, std::uint32_t indexCount,
                   std::uint32_t key, std::uint64_t* at) {
  if (!IsOpen(typ->file)) return MDB_ABSENT;
  // MDB_typ_find_type searches whatever index the structure names, so a copy with the index fields
  // replaced lets it serve areas, lines and points as well as symbols. The copy borrows the open
  // file and must not be closed.
  MDB_typ_info_type view = *typ;
  view.index_offset = indexOffset;
  view.index_count = indexCount;
  std::int32_t offset = -1;
  if (int st = MDB_typ_find_type(&view, key, &offset)) return st;
  *at = std::uint64_t{typ->data_offset} + static_cast<std::uint32_t>(offset);
  return MDB_OK;
}

// Finds the element through its index and reads its fixed part. The position comes back too,
// because MDB_typ_get_point continues with the image record behind it.
int TypReadElement(const MDB_typ_info_type* typ, std::uint32_t indexOffset, std::uint32_t indexCount,
                   std::uint32_t key, std::uint8_t* record, std::uint32_t size, std::uint64_t* at) {
  if (int st = TypFindElement(typ, indexOffset, indexCount, key, at)) return st;
  return TypReadIn(typ, typ->data_offset, typ->data_length, *at, record, size);
}

void TypColourPair(const std::uint8_t* p, std::uint32_t out[2]) {
  out[0] = U32(p);
  out[1] = U32(p + 4);
}

// The bits of an image's indexes: a separate night bitmap has its own,
// otherwise the night palette indexes the day bitmap.
std::uint8_t TypIndexBits(const MDB_typ_cpnt_info_type* e, std::uint8_t day) {
  if (!day && (e->image.record_flags & 3) == 3 && e->night_bpp) return e->night_bpp;
  return e->day_bpp;
}

// An area or line element: the same fields but for byte 20 (the area's
// flags, the line's pattern height, at most `most20`).
template <typename Element>
int TypGetStyled(const MDB_typ_info_type* typ, std::uint32_t indexOffset, std::uint32_t indexCount,
                 std::uint32_t key, std::uint8_t most20, std::uint8_t Element::*byte20, Element* out) {
  // Sized for the longer of the two records, so one buffer serves both kinds.
  std::uint8_t r[kTypAreaSize];
  const std::uint32_t recordSize = std::is_same_v<Element, MDB_typ_area_info_type> ? kTypAreaSize : kTypLineSize;
  std::uint64_t at = 0;
  if (int st = TypReadElement(typ, indexOffset, indexCount, key, r, recordSize, &at)) return st;
  // The record repeats its type and subtype. Comparing them with the key catches an index entry
  // that points at another element or into the middle of one. Areas pass 0xFF as the limit for
  // byte 20, which lets any value through.
  if (MDB_typ_key(U16(r + 22), r[21]) != key || r[20] > most20) return MDB_FAIL;
  *out = Element{};
  out->label = S32(r);
  TypColourPair(r + 4, out->day);
  TypColourPair(r + 12, out->night);
  out->*byte20 = r[20];
  out->subtype = r[21];
  out->type = U16(r + 22);
  std::memcpy(out->pattern, r + 24, sizeof out->pattern);
  return MDB_OK;
}

// The groups of the draw order, found by walking from the first: a file
// of more groups than a draw order has levels is damaged, which also keeps
// the walks short.
constexpr std::uint32_t kTypMostOrderGroups = 256;

// Groups have no index of their own: each is a 16-bit entry count followed by that many 6-byte
// entries, so finding one means stepping over those before it. MDB_typ_get_draw_order counts the
// groups first and then asks for them by number.
struct TypOrderWalk {
  const MDB_typ_info_type* typ;

  // Group `wanted`: its first entry and entry count; 3 past the last group.
  int Group(std::uint32_t wanted, std::uint64_t* at, std::uint16_t* entries) const {
    const std::uint32_t start = typ->order_offset, length = typ->order_length;
    const std::uint64_t end = std::uint64_t{start} + length;
    std::uint64_t pos = start;
    for (std::uint32_t g = 0; g < kTypMostOrderGroups; ++g) {
      if (pos >= end) return MDB_ABSENT;
      std::uint8_t c[2];
      if (int st = TypReadIn(typ, start, length, pos, c, 2)) return st;
      // A group of 3 entries takes 2 + 18 = 20 bytes. Even an empty group moves the walk on by 2,
      // so it cannot stand still.
      const std::uint64_t next = pos + 2 + std::uint64_t{U16(c)} * kTypOrderEntrySize;
      if (next > end) return MDB_FAIL;
      if (g == wanted) {
        *at = pos + 2;
        *entries = U16(c);
        return MDB_OK;
      }
      pos = next;
    }
    // Reached when all the permitted groups have been stepped over: it is a plain end if the
    // section stops exactly here, and damage if there is more.
    return pos >= end ? MDB_ABSENT : MDB_FAIL;
  }
  // Asks for group 0, 1, 2 and so on until one is absent; the number of that one is the count. An
  // empty section gives 0 groups and MDB_OK.
  int Count(std::uint32_t* groups) const {
    std::uint64_t at = 0;
    std::uint16_t entries = 0;
    for (*groups = 0; *groups < kTypMostOrderGroups; ++*groups) {
      const int st = Group(*groups, &at, &entries);
      if (st == MDB_ABSENT) return MDB_OK;
      if (st) return st;
    }
    // With the full 256 groups found, the section must end there, so one more request has to come
    // back absent.
    return Group(*groups, &at, &entries) == MDB_ABSENT ? MDB_OK : MDB_FAIL;
  }
};

// Expands a one-bit pattern of `rows` rows of 32 pixels.
void TypExpandPattern(const std::uint8_t* pattern, std::uint32_t rows, std::uint32_t set, std::uint32_t clear,
                      std::uint32_t* pixels) {
  // A row is 4 bytes and the lowest bit of a byte is its leftmost pixel: the pixel at x = 9, y = 2
  // is bit 1 of byte 2 * 4 + 1 = 9.
  for (std::uint32_t y = 0; y < rows; ++y)
    for (std::uint32_t x = 0; x < 32; ++x)
      pixels[y * 32 + x] = (pattern[y * 4 + x / 8] >> (x % 8)) & 1 ? set : clear;
}

// The value of point field 8: 1 to 3 bytes by its size code, or the first
// bytes (at most 4) of a sized field; an empty sized field is no symbol.
int TypSymbolField(MDB_work_area_tag_type* ctx, std::int32_t pos, std::int32_t* index) {
  const MDB_rgn_ext_section_type& s = ctx->rgn.ext_points;
  // Without bit 8 the points carry no such field. The caller's index is left as it was, and
  // MDB_get_symbol_index has set it to -1 beforehand.
  if (!((s.word4 >> 8) & 1)) return MDB_OK;
  int k = 0;
  // Size codes are stored just for the fields present, two bits each, so the place of this code is
  // the number of present fields below it. With bits 0, 3 and 8 set, k is 2 and the code is in
  // bits 4 and 5.
  for (int i = 0; i < 8; ++i) k += (s.word4 >> i) & 1;
  const std::uint32_t word = k < 16 ? s.flags : s.word6;
  const std::uint32_t c = (word >> (2 * (k % 16))) & 3;
  auto at = static_cast<std::uint32_t>(pos);
  std::uint32_t n = c + 1;
  // Codes 0 to 2 mean 1 to 3 bytes. Code 3 means that a length is stored in front of the value,
  // and reading it moves the position on to the value.
  if (c == 3) {
    if (int st = MDB_read_varnum(ctx->rgn.file, &at, &n)) return st;
    if (n == 0) return MDB_OK;
    if (n > 4) n = 4;
  }
  // Starts as zeros because fewer than four bytes may be read, while S32 takes four.
  std::uint8_t b[4] = {};
  if (int st = MDB_file_read(ctx->rgn.file, at, b, n)) return st;
  *index = S32(b);
  return MDB_OK;
}

}  // namespace

// The file is closed before the structure is overwritten; the other way round its handle would be
// lost and the file would stay open.
void MDB_typ_reset(MDB_typ_info_type* typ) {
  CloseSlot(&typ->file);
  *typ = MDB_typ_info_type{};
}

// Expects typ->file to be open already. Sections are stored into typ before they are checked, so
// after a failure typ may be partly filled; MDB_typ_open resets it in that case.
int MDB_typ_read_header(MDB_typ_info_type* typ) {
  std::uint8_t h[kTypHeaderFields];
  std::uint16_t length = 0;
  if (int st = ReadHeader(typ->file, 0, h, kTypHeaderFields, &length)) return st;
  // The stated header length must cover the fields read below. A longer header is accepted and its
  // further bytes are not used.
  if (length < kTypHeaderFields || !HasType(h, "KORVEX TYP") || FormatWord(h) != 1) return MDB_FAIL;
  const std::int64_t size = MDB_file_size(typ->file);
  if (size < length) return MDB_FAIL;
  struct Section {
    std::uint32_t* offset;
    std::uint32_t* length;
    bool index;
  };
  std::uint32_t symbolLength = 0, areaLength = 0, lineLength = 0, pointLength = 0;
  // The rows stand in the order of the pairs in the header, since the loop just moves on by 8
  // bytes per row. Changing their order would assign the sections wrongly.
  const Section sections[] = {{&typ->data_offset, &typ->data_length, false},
                              {&typ->label_offset, &typ->label_length, false},
                              {&typ->order_offset, &typ->order_length, false},
                              {&typ->area_index_offset, &areaLength, true},
                              {&typ->line_index_offset, &lineLength, true},
                              {&typ->point_index_offset, &pointLength, true},
                              {&typ->index_offset, &symbolLength, true}};
  std::uint32_t at = 23;
  for (const Section& s : sections) {
    *s.offset = U32(h + at);
    *s.length = U32(h + at + 4);
    at += 8;
    // Index records are 8 bytes, so an index length that is no multiple of 8 is refused and the
    // divisions below leave no remainder.
    if (!TypSectionInFile(*s.offset, *s.length, size) || (s.index && *s.length % 8)) return MDB_FAIL;
  }
  typ->version = FormatWord(h);
  typ->code_page = U16(h + 21);
  typ->area_index_count = areaLength / 8;
  typ->line_index_count = lineLength / 8;
  typ->point_index_count = pointLength / 8;
  typ->index_count = symbolLength / 8;
  return MDB_OK;
}

// Closes whatever typ held before, so a structure can be used for one file after another. It must
// have been initialised, since the reset looks at its file slot.
int MDB_typ_open(MDB_typ_info_type* typ, const char* name, MDB_user_hndl_type_struct* handle) {
  MDB_typ_reset(typ);
  if (MDB_file_open_in_directory(handle, &typ->file, name) != MDB_OK || !IsOpen(typ->file)) {
    MDB_typ_reset(typ);
    return MDB_FAIL;
  }
  if (int st = MDB_typ_read_header(typ)) {
    MDB_typ_reset(typ);
    // MDB_ABSENT from the header is turned into MDB_FAIL, as a file that was found but has no
    // usable header is an error and not a missing file.
    return st == MDB_ABSENT ? MDB_FAIL : st;
  }
  return MDB_OK;
}

int MDB_typ_get_area(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                     MDB_typ_area_info_type* out) {
  return TypGetStyled(typ, typ->area_index_offset, typ->area_index_count, MDB_typ_key(type, subtype), 0xFF,
                      &MDB_typ_area_info_type::flags, out);
}

// The limit of 32 is the number of rows a pattern can have. A height of 0 is accepted here,
// although MDB_typ_line_pattern then has nothing to expand.
int MDB_typ_get_line(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                     MDB_typ_line_info_type* out) {
  return TypGetStyled(typ, typ->line_index_offset, typ->line_index_count, MDB_typ_key(type, subtype), 32,
                      &MDB_typ_line_info_type::pattern_height, out);
}

int MDB_typ_get_point(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                      MDB_typ_cpnt_info_type* out) {
  std::uint8_t r[kTypPointSize];
  std::uint64_t at = 0;
  const std::uint32_t key = MDB_typ_key(type, subtype);
  if (int st = TypReadElement(typ, typ->point_index_offset, typ->point_index_count, key, r, sizeof r, &at))
    return st;
  // Point records keep the type and subtype in their first bytes, unlike areas and lines, where
  // they follow the colours.
  if (MDB_typ_key(U16(r), r[2]) != key) return MDB_FAIL;
  MDB_typ_cpnt_info_type e{};
  e.type = U16(r);
  e.subtype = r[2];
  e.label = S32(r + 4);
  e.colour_count = U32(r + 8);
  e.day_bpp = r[12];
  e.night_bpp = r[13];
  e.width = r[14];
  e.height = r[15];
  e.image.position = -1;
  const std::uint32_t imageSize = U32(r + 16);
  if (imageSize == 0) {
    // No icon: nothing may be announced for it.
    if (e.colour_count || e.day_bpp || e.night_bpp || e.width || e.height) return MDB_FAIL;
    *out = e;
    return MDB_OK;
  }
  // The image record must lie inside the size the element gives it.
  const std::uint64_t image = at + kTypPointSize;
  if (image + imageSize > std::uint64_t{typ->data_offset} + typ->data_length) return MDB_FAIL;
  MDB_typ_info_type view = *typ;
  // The copy has a data section that is just this image, so the bounds checks in
  // MDB_typ_read_image_info hold the record to its stated size and not merely to the whole
  // section.
  view.data_offset = static_cast<std::uint32_t>(image);
  view.data_length = imageSize;
  if (int st = MDB_typ_read_image_info(static_cast<std::int64_t>(image), &view, &e.image)) return st;
  const MDB_typ_cpnt_info_type own = MDB_typ_image_element(e.image);
  // The element may leave its night depth at 0, which is accepted; any other value must agree with
  // the image record. The remaining sizes have no such exception.
  const bool nightMatches = e.night_bpp == 0 || e.night_bpp == own.night_bpp;
  if (e.image.position < 0 || e.width != own.width || e.height != own.height ||
      e.colour_count != own.colour_count || e.day_bpp != own.day_bpp || !nightMatches)
    return MDB_FAIL;
  *out = e;
  return MDB_OK;
}

// A label is a count byte followed by entries of a language byte, a length byte and the text. The
// text of the asked language is chosen, else the last entry of language 0, else the first entry. A
// null buffer or a size of 0 only asks whether a label can be had.
int MDB_typ_get_label(const MDB_typ_info_type* typ, std::int32_t label, std::uint8_t language, char* buffer,
                      std::uint32_t size) {
  if (buffer && size) std::memset(buffer, 0, size);
  // -1 is the value for having no label, so it is reported as absent; other negative values are
  // errors.
  if (label == -1) return MDB_ABSENT;
  if (!IsOpen(typ->file) || label < 0) return MDB_FAIL;
  const std::uint32_t start = typ->label_offset, length = typ->label_length;
  std::uint64_t at = std::uint64_t{start} + static_cast<std::uint32_t>(label);
  std::uint8_t count = 0;
  if (int st = TypReadIn(typ, start, length, at++, &count, 1)) return st;
  if (count == 0) return MDB_ABSENT;
  std::uint64_t wanted = 0, lastNeutral = 0, first = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t h[2];
    if (int st = TypReadIn(typ, start, length, at, h, 2)) return st;
    // The walk goes through all the entries even after a match, so one that overruns the section
    // fails the whole label.
    if (at + 2 + h[1] > std::uint64_t{start} + length) return MDB_FAIL;
    if (i == 0) first = at;
    // The first entry of the asked language is kept if it occurs more than once, whereas for
    // language 0 the last one is.
    if (h[0] == language && !wanted) wanted = at;
    if (h[0] == 0) lastNeutral = at;
    at += 2 + h[1];
  }
  const std::uint64_t chosen = wanted ? wanted : lastNeutral ? lastNeutral : first;
  std::uint8_t h[2];
  if (int st = TypReadIn(typ, start, length, chosen, h, 2)) return st;
  if (!buffer || size == 0) return MDB_OK;
  // One byte is kept for the terminator, which the memset above has already written: a text of 12
  // bytes in a buffer of 8 is cut to 7.
  const std::uint32_t n = h[1] < size - 1 ? h[1] : size - 1;
  if (n == 0) return MDB_OK;
  return TypReadIn(typ, start, length, chosen + 2, buffer, n);
}

// Gives out entries of one group per call and resumes at *position, which holds the group in its
// upper 16 bits and the entries already given in its lower 16. With 5 entries in group 1 and room
// for 3, the first call leaves 0x00010003, and the second gives the other 2 and leaves 0x00020000.
// Start with 0 and go on until MDB_ABSENT.
int MDB_typ_get_draw_order(const MDB_typ_info_type* typ, std::uint32_t* position, std::uint16_t* types,
                           std::uint32_t* masks, std::uint32_t* count, std::uint32_t capacity,
                           std::uint8_t reverse) {
  *count = 0;
  if (!IsOpen(typ->file)) return MDB_ABSENT;
  const TypOrderWalk walk{typ};
  std::uint32_t groups = 0;
  if (int st = walk.Count(&groups)) return st;
  std::uint32_t group = *position >> 16, done = *position & 0xFFFF;
  for (;; ++group, done = 0) {
    if (group >= groups) return MDB_ABSENT;
    std::uint64_t at = 0;
    std::uint16_t entries = 0;
    // Reverse turns round the order of the groups but not that of the entries inside one. The
    // position counts in the direction of the walk, so all calls of one walk must pass the same
    // value for reverse.
    if (int st = walk.Group(reverse ? groups - 1 - group : group, &at, &entries)) return st;
    // Empty groups, and one given out whole, are passed over.
    if (done < entries) break;
  }
  std::uint64_t at = 0;
  std::uint16_t entries = 0;
  walk.Group(reverse ? groups - 1 - group : group, &at, &entries);
  at += std::uint64_t{done} * kTypOrderEntrySize;
  while (done < entries && *count < capacity) {
    std::uint8_t e[kTypOrderEntrySize];
    // The position is written back after the loop, so a failed read leaves it where it was and the
    // same entries would be asked for again.
    if (int st = TypReadIn(typ, typ->order_offset, typ->order_length, at, e, kTypOrderEntrySize)) return st;
    const std::uint32_t mask = U32(e + 2);
    // A mask of 0 marks a type without subtypes: its code is passed on unchanged and its mask
    // becomes all ones. Otherwise 0x80 is added, so code 0x12 with mask 5 comes out as 0x92 with
    // mask 5.
    types[*count] = static_cast<std::uint16_t>(U16(e) + (mask ? 0x80 : 0));
    masks[*count] = mask ? mask : 0xFFFFFFFFu;
    ++*count;
    ++done;
    at += kTypOrderEntrySize;
  }
  *position = done >= entries ? (group + 1) << 16 : (group << 16) | done;
  return *count ? MDB_OK : MDB_ABSENT;
}

int MDB_typ_read_point_image(const MDB_typ_info_type* typ, const MDB_typ_cpnt_info_type* element,
                             MDB_typ_image_buffers_type* buffers, std::uint8_t day) {
  // The flag is turned over, since this function asks for day and MDB_typ_read_image for night.
  return MDB_typ_read_image(typ, &element->image, buffers, day ? 0 : 1);
}

int MDB_typ_read_symbol_image(const MDB_typ_info_type* typ, const MDB_typ_image_info_type* image,
                              MDB_typ_image_buffers_type* buffers, std::uint8_t day) {
  return MDB_typ_read_image(typ, image, buffers, day ? 0 : 1);
}

// Turns the buffers filled by MDB_typ_read_image into one colour per pixel. The element and the
// day flag must be those used for that reading, because the indexes are taken apart by the
// element's sizes and depths.
int MDB_typ_decode_image(const MDB_typ_cpnt_info_type* element, const MDB_typ_image_buffers_type* b,
                         std::uint8_t day, std::uint32_t* pixels, std::uint32_t capacity) {
  if (!b->colours) return MDB_FAIL;
  const std::uint32_t w = element->width, h = element->height, total = w * h;
  if (total > capacity || !pixels) return MDB_FAIL;
  // No index bytes means that the colour array already has one colour for each pixel, so it is
  // copied as it is.
  if (b->pixel_bytes == 0 || !b->pixels) {
    if (b->colour_count < total) return MDB_FAIL;
    std::memcpy(pixels, b->colours, std::size_t{total} * sizeof *pixels);
    return MDB_OK;
  }
  const std::uint32_t bits = TypIndexBits(element, day);
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return MDB_FAIL;
  // Rows are padded to whole bytes, as in TypParsePart: 10 pixels at 2 bits give a row of 3 bytes.
  const std::uint32_t row = (w * bits + 7) / 8;
  if (std::uint64_t{row} * h > b->pixel_bytes) return MDB_FAIL;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t bit = x * bits;
      // The leftmost pixel is in the lowest bits. At 2 bits per pixel, x = 5 starts at bit 10, so
      // it is byte 1 of the row, shifted by 2 and masked with 3.
      const std::uint32_t index = (b->pixels[y * row + bit / 8] >> (bit % 8)) & ((1u << bits) - 1);
      // The index width can express more than the palette has: 3 colours use 2 bits, and index 3
      // would read past them. Pixels before the bad one have been written by then.
      if (index >= b->colour_count) return MDB_FAIL;
      pixels[y * w + x] = b->colours[index];
    }
  return MDB_OK;
}

int MDB_typ_find_symbol_image(std::int32_t index, const MDB_typ_info_type* typ, MDB_typ_image_info_type* out,
                              std::uint8_t width, std::uint8_t height) {
  *out = MDB_typ_image_info_type{};
  out->position = -1;
  if (index < 0 || !IsOpen(typ->file)) return MDB_FAIL;
  // Each side gets its own default here, while MDB_typ_choose_image falls back to 16 just when
  // both are 0.
  if (width == 0) width = 16;
  if (height == 0) height = 16;
  const int st = MDB_typ_choose_image(typ, static_cast<std::uint32_t>(index), width, height, out);
  // A symbol that is not in the index and one without an image both become MDB_FAIL, so MDB_OK
  // from here comes with a position that can be read.
  if (st == MDB_ABSENT || (st == MDB_OK && out->position < 0)) return MDB_FAIL;
  return st;
}

// Fills all 32 by 32 pixels in either case. The pattern bits are used when the low two flag bits
// are 2; any other value gives an area of the first colour alone.
int MDB_typ_area_pattern(const MDB_typ_area_info_type* element, std::uint8_t day, std::uint32_t pixels[1024]) {
  const std::uint32_t* colours = day ? element->day : element->night;
  if ((element->flags & 3) == 2) {
    TypExpandPattern(element->pattern, 32, colours[0], colours[1], pixels);
  } else {
    for (std::uint32_t i = 0; i < 1024; ++i) pixels[i] = colours[0];
  }
  return MDB_OK;
}

int MDB_typ_line_pattern(const MDB_typ_line_info_type* element, std::uint8_t day, std::uint32_t* pixels) {
  // The height is tested because the expansion reads 4 bytes and writes 32 pixels per row; the
  // caller must have room for 32 * pattern_height pixels.
  if (element->pattern_height == 0 || element->pattern_height > 32) return MDB_FAIL;
  const std::uint32_t* colours = day ? element->day : element->night;
  TypExpandPattern(element->pattern, element->pattern_height, colours[0], colours[1], pixels);
  return MDB_OK;
}

int MDB_get_symbol_index(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* index) {
  *index = -1;
  // A point that cannot have a symbol is no error: the result is MDB_OK with an index of -1, and
  // the caller has to test the index.
  if (!ctx || !point || point->type < 0x100 || point->fields.kind != 4 || point->fields.g < 0) return MDB_OK;
  std::int32_t value = -1;
  if (int st = TypSymbolField(ctx, point->fields.g, &value)) return st;
  *index = value;
  return MDB_OK;
}
