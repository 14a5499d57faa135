// What a point carries beyond its name, from one of three stored forms: the
// point-properties record of the label subfile, an information record of
// the RGN subfile read as a bit stream, and the own record of a point that
// takes its address from the road it lies on.
//
// Every list that runs until a marker bit is capped: a presence mask at 5
// bytes, an attached-block header at 4 bytes, a language list at 32
// entries, packed digits by the buffer they fill, a phone-template prefix
// by the template table; each record's reads stop at its end (status 1).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "mpl/MPL_LabelServices.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// The longest joined address in characters, without the terminator. ComposeAddress and LblForm
// refuse a longer one with MDB_NO_ROOM, while RgnForm without a street leaves the unit off
// instead.
constexpr std::uint32_t kAddressRoom = 151;
constexpr std::uint32_t kMostMaskBytes = 5;
constexpr std::uint32_t kMostHeaderBytes = 4;
constexpr std::uint32_t kMostLanguages = 32;

// Bytes of a record in a file, never read at or past its end.
struct RecordCursor {
  // pos and end are absolute offsets in the file, with end exclusive. A failed read leaves pos
  // where it was.
  MDB_file_hndl_type file;
  std::uint32_t pos;
  std::uint32_t end;
  int Read(void* out, std::uint32_t n) {
    // The first test works by subtraction so that a large n cannot wrap: with pos 100 and end 102,
    // n = 3 is more than the 2 bytes left and fails. When pos is already past end the room counts
    // as 0, and the second test then refuses even a read of no bytes.
    if (n > end - std::min(end, pos) || pos + std::uint64_t{n} > end) return MDB_FAIL;
    if (int st = MDB_file_read(file, pos, out, n)) return st;
    pos += n;
    return MDB_OK;
  }
  // Reads a little-endian number of 0 to 4 bytes: 34 12 gives 0x1234. *v is written only when the
  // read succeeds, so on failure the caller keeps its old value.
  int Value(std::uint32_t width, std::uint32_t* v) {
    std::uint8_t b[4] = {};
    if (width > 4) return MDB_FAIL;
    if (int st = Read(b, width)) return st;
    *v = 0;
    for (std::uint32_t i = 0; i < width; ++i) *v |= std::uint32_t{b[i]} << (8 * i);
    return MDB_OK;
  }
  int Byte(std::uint8_t* b) { return Read(b, 1); }
};

// Bytes for a table index: 1 below 256 entries, 2 below 65536, else 3.
std::uint32_t TableWidth(std::uint32_t count) { return count < 256 ? 1 : count < 65536 ? 2 : 3; }

// Packed digits: two characters per byte from the first one on, until a
// byte with bit 7 set after the first; trailing '-' dropped.
template <typename NextByte>
int PackedDigits(std::uint8_t first, NextByte&& next, char* text, std::uint32_t size) {
  // Both characters of a byte come from its low seven bits, as v / 11 and v % 11. The bytes 8D AB
  // give 13 and 43, so "12" and "3-", and the text ends as "123" once the trailing '-' is dropped.
  // The '?' can only be a first character, for v from 121 up.
  static constexpr char kAlphabet[] = "0123456789-?";
  std::uint32_t n = 0;
  std::uint8_t b = first;
  for (bool isFirst = true;; isFirst = false) {
    // Bit 7 of the first byte is what made the caller choose this encoding, so it cannot also mean
    // the end. The shortest text is therefore two bytes long.
    if (!isFirst)
      if (int st = next(&b)) return st;
    const std::uint32_t v = b & 0x7Fu;
    // Room is kept for the terminator: with size 5 two bytes fit and a third fails. The text is
    // not terminated on this path, so the callers empty it themselves.
    if (n + 2 >= size) return MDB_FAIL;  // the buffer caps the digits
    text[n++] = kAlphabet[std::min<std::uint32_t>(v / 11, 11)];
    text[n++] = kAlphabet[v % 11];
    if (!isFirst && (b & 0x80)) break;
  }
  while (n > 0 && text[n - 1] == '-') --n;
  text[n] = 0;
  return MDB_OK;
}

// The parts of a number text: the number (with "--" as "-"), and a unit
// code's digit (-1 none) and the unit number after it.
struct NumberParts {
  std::string number;
  int digit = -1;
  std::string unit;
};

// A '-' before a digit starts the unit and ends the number, while "--" stands for a plain dash. So
// "12--14-25" gives number "12-14", digit 2 and unit "5", which UnitPrefix turns into "BLDG 5". A
// '-' before anything else stays in the number. Looking at s[1] is fine at the last character,
// where it is the terminator.
NumberParts SplitNumber(const char* text) {
  NumberParts p;
  for (const char* s = text; *s; ++s) {
    if (s[0] == '-' && s[1] == '-') {
      p.number += '-';
      ++s;
      continue;
    }
    if (s[0] == '-' && s[1] >= '0' && s[1] <= '9') {
      p.digit = s[1] - '0';
      p.unit = s + 2;
      break;
    }
    p.number += *s;
  }
  return p;
}

// Digits outside 0 to 7 take the first prefix. LblForm relies on this for 8 and 9, whereas
// MDB_split_unit does not treat those two as units and never asks for their prefix.
const char* UnitPrefix(int digit) {
  static constexpr const char* kPrefixes[] = {"# ", "APT ", "BLDG ", "DEPT ", "FL ", "RM ", "STE ", "UNIT "};
  return kPrefixes[digit >= 0 && digit <= 7 ? digit : 0];
}

// Narrow text to UTF-16 in its own buffer of `size` bytes.
void ToWide(char* buffer, std::uint32_t size, std::uint16_t codePage) {
  // The narrow text is copied out first because the result goes back into the same buffer. strnlen
  // keeps the copy inside the buffer even if the text has no terminator.
  const std::string narrow(buffer, strnlen(buffer, size));
  char16_t wide[128] = {};
  const std::uint32_t units = std::min<std::uint32_t>(size / 2, 128);
  const std::uint32_t n = MDB_convert_to_utf16(narrow.c_str(), codePage, wide, units);
  std::memset(buffer, 0, size);
  // At most size - 2 bytes are copied over the zeroed buffer, which leaves a zero unit at the end:
  // 152 bytes hold up to 75 units. The subtraction is unsigned, so size must be at least 2.
  std::memcpy(buffer, wide, std::min<std::size_t>(std::size_t{n} * 2, size - 2));
}

bool Narrow(std::uint32_t options) { return (options & MDB_TXT_NARROW) != 0; }
// The address stays narrow under either option. For the number field LblForm tests MDB_TXT_NARROW
// alone, while the two RGN forms use this test for both fields.
bool NarrowOrTagged(std::uint32_t options) { return (options & (MDB_TXT_NARROW | MDB_TXT_TAGGED)) != 0; }

// Cuts the text to size - 1 bytes without reporting it, so callers that must not lose text compare
// lengths first. The size must be at least 1.
void CopyText(char* out, std::uint32_t size, const char* text) {
  const std::size_t n = std::min<std::size_t>(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Narrow text is asked for whatever the caller's options say, because the address is joined from
// narrow pieces and widened once at the end.
int LabelText(MDB_work_area_tag_type* ctx, std::int32_t label, char* out, std::uint32_t size, std::uint32_t options) {
  out[0] = 0;
  return MDB_lbl_get_text(ctx, &label, 5, out, size, options | MDB_TXT_NARROW);
}

// Filling with 0xFF makes each signed number field -1, the mark for an absent value, without
// naming them one by one. The texts, lengths and block fields need zero instead and are reset
// afterwards. The LBL form starts the other way round, from zeros with the -1 fields set by
// MDB_get_upinfo.
void ClearForRgn(MDB_upinfo_type* info, const MDB_point_type* point) {
  std::memset(info, 0xFF, sizeof *info);
  std::memset(info->address, 0, sizeof info->address);
  std::memset(info->number, 0, sizeof info->number);
  std::memset(info->phone, 0, sizeof info->phone);
  std::memset(info->lengths, 0, sizeof info->lengths);
  info->block_length = 0;
  info->block_pos = 0;
  info->block_flags = 0;
  info->block_tail = 0;
  info->category = 0;
  info->info = point->info;
  info->label = point->label;
}

// --- bit streams of the RGN forms ---------------------------------------------------

std::uint64_t BitPos(const MDB_bitstream_type& s) { return static_cast<std::uint64_t>(s.pos) * 8 - s.bits; }

int ReadBits(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* v) {
  *v = 0;
  // A field of no bits has the value 0 and leaves the stream alone.
  if (n == 0) return MDB_OK;
  if (n > 32) return MDB_FAIL;
  return MDB_bitstream_read_bits(s, n, v);
}

int Bit(MDB_bitstream_type* s, bool* set) {
  std::uint32_t v = 0;
  const int st = MDB_bitstream_read_bits(s, 1, &v);
  *set = v != 0;
  return st;
}

// Moves the stream past the text of the point's label (in the label data,
// or inline in the RGN subfile for references with bit 31).
int SkipLabelText(MDB_work_area_tag_type* ctx, std::int32_t label, MDB_bitstream_type* s) {
  // The text is read only to learn where it ends: `next` receives that position and the characters
  // are thrown away. The stream then goes on at the byte after the text, possibly in another file,
  // so callers can no longer compare its position with an end worked out before.
  char text[152];
  std::uint32_t next = 0;
  if (label == -1) return MDB_FAIL;
  if (int st = MDB_lbl_read_text(ctx, static_cast<std::uint32_t>(label), text, sizeof text,
                                 MDB_TXT_TAGGED | MDB_TXT_NARROW, &next))
    return st;
  const MDB_file_hndl_type file = (static_cast<std::uint32_t>(label) & 0x80000000u) ? ctx->rgn.file : ctx->lbl.file;
  return MDB_bitstream_open_file(file, next, 0, s);
}

// Numbers handed out here start at 1. A table with one entry takes no bits from the stream, and
// otherwise the stored value is one less than the number, so a stored 4 gives 5. The LBL form
// keeps its place numbers as stored, without adding 1.
int PlaceNumber(MDB_bitstream_type* s, std::uint32_t count, std::int32_t* out) {
  if (count == 0) return MDB_FAIL;
  if (count == 1) {
    *out = 1;
    return MDB_OK;
  }
  std::uint32_t v = 0;
  if (int st = ReadBits(s, MDB_bit_length(count - 1), &v)) return st;
  *out = static_cast<std::int32_t>(v + 1);
  return MDB_OK;
}

// A list of 29-bit entries (label, language) while bit 28 is set: the label
// in the user's language, or -1.
int LanguageList(MDB_bitstream_type* s, std::int32_t* label) {
  *label = -1;
  const std::uint8_t user = MDB_get_language();
  for (std::uint32_t i = 0;; ++i) {
    // Reached only when the 32nd entry still says that another one follows.
    if (i >= kMostLanguages) return MDB_FAIL;
    std::uint32_t e = 0;
    if (int st = ReadBits(s, 29, &e)) return st;
    // Bits 0 to 21 are the label and bits 22 to 27 the language: 0x10400007 is label 7 in language
    // 1 with more to come. The first match wins, but the list is still read to its end, because
    // the next field starts right after the last entry.
    if (*label == -1 && ((e >> 22) & 0x3F) == user) *label = static_cast<std::int32_t>(e & 0x3FFFFF);
    if (!(e & (1u << 28))) return MDB_OK;
  }
}

// The optional fields shared by the RGN and road-linked forms after the
// phone: trailing value, further label, phone template (0x400000), second
// block.
struct Optional {
  // The first bit after the record, counted from the start of the file like BitPos, which takes
  // the loaded but unread bits off the byte position.
  std::uint64_t endBit;  // 0: no optional part
  // Tests only that some bit is left, not that the whole field fits. Once the position reaches
  // endBit, each later field counts as absent, so the fields must be asked for in their stored
  // order.
  bool Has(const MDB_bitstream_type& s) const { return endBit && BitPos(s) < endBit; }
};

int SecondBlock(MDB_bitstream_type* s, MDB_upinfo_type* info) {
  std::uint32_t size = 0, byte = 0;
  if (int st = MDB_bitstream_read_varnum(s, &size)) return st;
  // The position is taken before the leading byte is read, so the block size includes that byte.
  const std::uint64_t at = BitPos(*s);
  if (int st = ReadBits(s, 8, &byte)) return st;
  info->second_byte = static_cast<std::uint8_t>(byte);
  // The low three bits give the bit offset at which the block starts, and bit 3 is always set in
  // this form. A block at bit 805 gives flag 13 and second_pos 101, because 805 is byte 100 plus 5
  // bits; with size 4 the stream goes on at bit 837, which is byte 104, bit 5.
  info->second_flag = static_cast<std::uint8_t>((at & 7) | 8);
  info->second_pos = static_cast<std::uint32_t>(at / 8 + 1);
  const std::uint64_t next = at + std::uint64_t{size} * 8;
  // The first test catches a size of 0, where the next field would lie before the byte just read.
  // The second keeps the byte position within 32 bits for the cast.
  if (next < BitPos(*s) || next / 8 > 0xFFFFFFFFu) return MDB_FAIL;
  return MDB_bitstream_open_file(s->file, static_cast<std::uint32_t>(next / 8), static_cast<std::uint32_t>(next % 8),
                                 s);
}

// Reads the fields in their stored order, and both RGN forms need it called right after the phone.
// The narrow phone must already be in info->number, because MDB_format_phone builds its text from
// it. *formatted turns true when info->phone has become UTF-16, so that the caller does not widen
// it a second time.
int OptionalTail(MDB_work_area_tag_type* ctx, MDB_bitstream_type* s, const Optional& opt, MDB_upinfo_type* info,
                 bool* formatted) {
  const std::uint32_t flags = ctx->lbl.point_props_option;
  bool set = false;
  if (opt.Has(*s)) {
    if (int st = Bit(s, &set)) return st;
    std::uint32_t v = 0;
    if (set) {
      // The five flag bits hold the width less one, so the value takes 1 to 32 bits. LblForm uses
      // the same bits to get a width in whole bytes.
      if (int st = ReadBits(s, ((flags >> 14) & 0x1F) + 1, &v)) return st;
      info->trailing = static_cast<std::int32_t>(v);
    }
  }
  if ((flags & 0x2000) && opt.Has(*s)) {
    if (int st = Bit(s, &set)) return st;
    std::uint32_t v = 0;
    if (set) {
      if (int st = ReadBits(s, 22, &v)) return st;
      info->further_label = static_cast<std::int32_t>(v);
    }
  }
  // No presence bit is read here: MDB_format_phone consumes its own selector bits from the stream.
  if ((flags & 0x400000) && opt.Has(*s)) {
    if (int st = MDB_format_phone(ctx, s, info->number, info->phone, sizeof info->phone)) return st;
    *formatted = true;
  }
  if ((flags & 0x100) && opt.Has(*s)) {
    if (int st = Bit(s, &set)) return st;
    if (set)
      if (int st = SecondBlock(s, info)) return st;
  }
  return MDB_OK;
}

// Number, street and unit joined in the address text (151 bytes at most).
int ComposeAddress(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const std::string& number,
                   const std::string& unit, std::uint32_t options) {
  // The parts are joined by single spaces and empty ones add none: "12", "MAIN" and "APT 3" give
  // "12 MAIN APT 3", with lengths[0] = 2 and lengths[2] = 4. The caller sets lengths[1] to the
  // length of the unit.
  std::string text = number;
  if (info->street != -1) {
    char street[152];
    if (int st = LabelText(ctx, info->street, street, sizeof street, options)) return st;
    if (!text.empty()) text += ' ';
    info->lengths[2] = static_cast<std::uint8_t>(std::min<std::size_t>(std::strlen(street), 0xFF));
    text += street;
  }
  if (!unit.empty()) {
    if (!text.empty()) text += ' ';
    text += unit;
  }
  // Tested before the copy, so an address that is too long leaves info->address as it was rather
  // than cut short.
  if (text.size() > kAddressRoom) return MDB_NO_ROOM;
  info->lengths[0] = static_cast<std::uint8_t>(std::min<std::size_t>(number.size(), 0xFF));
  CopyText(info->address, sizeof info->address, text.c_str());
  return MDB_OK;
}

int RgnForm(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point, std::uint32_t options) {
  // Done before the test for a missing record, so a caller that gets MDB_ABSENT still has a
  // cleared result with the point's own info and label in it.
  ClearForRgn(info, point);
  if (point->info == -1) return MDB_ABSENT;
  const MDB_lbl_info_type& lbl = ctx->lbl;
  MDB_bitstream_type s{};
  if (int st = MDB_bitstream_open_file(ctx->rgn.file, static_cast<std::uint32_t>(point->info), 0, &s)) return st;
  std::uint32_t h = 0;
  if (int st = ReadBits(&s, 8, &h)) return st;
  Optional opt{0};
  // Only a header with all four upper bits set carries a size, and the size counts from the first
  // bit after itself. Other headers leave endBit at 0, which makes Has refuse every optional
  // field.
  if ((h >> 4) == 0xF) {
    std::uint32_t size = 0;
    if (int st = MDB_bitstream_read_varnum(&s, &size)) return st;
    opt.endBit = BitPos(s) + std::uint64_t{size} * 8;
  }
  // With bit 0 set the fields follow the text of the point's label. Otherwise a 22-bit value
  // stands in front of them; it is read past and not used, as info->label already comes from the
  // point.
  if (h & 1) {
    if (int st = SkipLabelText(ctx, point->label, &s)) return st;
    opt.endBit = 0;  // the record's end lies in another file
  } else {
    std::uint32_t skip = 0;
    if (int st = ReadBits(&s, 22, &skip)) return st;
  }
  // From here each field has a presence bit of its own. The order of the reads is the stored
  // layout, so none of them can be moved or left out without shifting all that follow.
  bool set = false;
  if (int st = Bit(&s, &set)) return st;
  if (set)
    if (int st = MDB_read_number_bits(ctx, &s, info->address, sizeof info->address)) return st;
  if (int st = Bit(&s, &set)) return st;
  if (set) {
    std::uint32_t v = 0;
    if (int st = ReadBits(&s, 22, &v)) return st;
    info->street = static_cast<std::int32_t>(v);
  }
  if (int st = Bit(&s, &set)) return st;
  if (set)
    if (int st = PlaceNumber(&s, lbl.city.count, &info->city)) return st;
  if (int st = Bit(&s, &set)) return st;
  if (set)
    if (int st = PlaceNumber(&s, lbl.postal.count, &info->postal)) return st;
  if (int st = Bit(&s, &set)) return st;
  if (set)
    if (int st = MDB_read_number_bits(ctx, &s, info->number, sizeof info->number)) return st;
  // The plain number serves as the phone until a template replaces it.
  CopyText(info->phone, sizeof info->phone, info->number);
  bool formatted = false;
  if (int st = OptionalTail(ctx, &s, opt, info, &formatted)) return st;
  const std::uint32_t flags = lbl.point_props_option;
  // A text in the user's language replaces the number read earlier. If no entry matches, label
  // stays -1 and the first text is kept.
  if ((flags & 0x100000) && opt.Has(s)) {
    if (int st = Bit(&s, &set)) return st;
    std::int32_t label = -1;
    if (set)
      if (int st = LanguageList(&s, &label)) return st;
    if (label != -1)
      if (int st = LabelText(ctx, label, info->address, sizeof info->address, options)) return st;
  }
  if ((flags & 0x200000) && opt.Has(s)) {
    if (int st = Bit(&s, &set)) return st;
    std::int32_t label = -1;
    if (set)
      if (int st = LanguageList(&s, &label)) return st;
    if (label != -1) info->street = label;
  }
  char unit[152];
  // Done after the language lists, so that the unit is cut from whichever text was kept. The call
  // also shortens info->address to the number alone.
  if (int st = MDB_split_unit(info->address, unit, sizeof unit)) return st;
  info->lengths[1] = static_cast<std::uint8_t>(std::strlen(unit));
  const std::string number = info->address;
  if (info->street == -1) {
    std::string joined = number;
    // Without a street an oversized unit is dropped and the number kept: 145 characters, a space
    // and a 6-character unit make 152, one more than the limit. lengths[1] still gives the length
    // of that unit.
    if (unit[0] && joined.size() + 1 + std::strlen(unit) <= kAddressRoom) {
      if (!joined.empty()) joined += ' ';
      joined += unit;
    }
    CopyText(info->address, sizeof info->address, joined.c_str());
    info->lengths[0] = static_cast<std::uint8_t>(number.size());
  } else if (int st = ComposeAddress(ctx, info, number, unit, options)) {
    return st;
  }
  // This template choice is stored after the language lists, so it cannot be read in OptionalTail.
  // It must also come before the number is widened below, since MDB_format_phone takes narrow
  // text.
  if ((flags & 0x800000) && opt.Has(s)) {
    if (int st = MDB_format_phone(ctx, &s, info->number, info->phone, sizeof info->phone)) return st;
    formatted = true;
  }
  if (!formatted) ToWide(info->phone, sizeof info->phone, lbl.code_page);
  if (!NarrowOrTagged(options)) {
    ToWide(info->address, sizeof info->address, lbl.code_page);
    ToWide(info->number, sizeof info->number, lbl.code_page);
  }
  return MDB_OK;
}

// --- the LBL form ---------------------------------------------------------------------

int LblForm(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point, std::uint32_t options) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  // Keeping the shift under 32 means that a 32-bit index always fits in the 64-bit product.
  if (point->info == -1 || lbl.point_props_shift >= 32) return MDB_ABSENT;
  // The point's info counts units of 1 << shift bytes: info 5 with shift 2 is byte 20 of the
  // section.
  const std::uint64_t at = std::uint64_t{static_cast<std::uint32_t>(point->info)} << lbl.point_props_shift;
  if (at >= lbl.point_props_length) return MDB_ABSENT;
  // The cursor is bounded by the end of the whole properties section, because the start of a
  // record gives no length of its own.
  const std::uint64_t end = std::uint64_t{lbl.point_props_offset} + lbl.point_props_length;
  if (end > 0xFFFFFFFFu) return MDB_FAIL;
  RecordCursor c{lbl.file, static_cast<std::uint32_t>(lbl.point_props_offset + at), static_cast<std::uint32_t>(end)};
  std::uint32_t w = 0;
  if (int st = c.Value(3, &w)) return st;
  info->label = static_cast<std::int32_t>(w & 0x3FFFFF);
  // Without a mask of its own, signalled by bit 23 of the first word, a record has every field
  // that the section's flags allow.
  std::uint32_t mask = 0xFFFFFFFFu;
  if (w & 0x800000) {
    mask = 0;
    for (std::uint32_t i = 0;; ++i) {
      if (i >= kMostMaskBytes) return MDB_FAIL;
      std::uint8_t b = 0;
      if (int st = c.Byte(&b)) return st;
      // Each byte adds seven bits, lowest first. The fifth is shifted by 28, so only its low four
      // bits reach the 32-bit mask and the cast drops the rest.
      mask |= static_cast<std::uint32_t>((std::uint64_t{b} & 0x7F) << (7 * i));
      if (b & 0x80) break;
    }
  }
  // A mask bit is used up only for fields that the section's flags allow, because each test below
  // checks the flag first and then calls present. With flags 0x05 the number takes bit 0 and the
  // city bit 1, not bit 2. A new field must keep this order of tests or all later bits are
  // misread.
  std::uint32_t bit = 0;
  auto present = [&](bool consume) {
    const bool p = bit < 32 && ((mask >> bit) & 1);
    if (consume) ++bit;
    return p;
  };
  const std::uint32_t flags = lbl.point_props_option;
  if ((flags & 0x01) && present(true))
    if (int st = MDB_read_number_text(ctx, c.file, &c.pos, c.end, info->number, sizeof info->number)) return st;
  char street[152] = {};
  if ((flags & 0x02) && present(true)) {
    std::uint32_t v = 0;
    if (int st = c.Value(3, &v)) return st;
    // For category 2 a value with bit 22 set is stored whole and no text is fetched, so the
    // address gets no street part. This depends on MDB_get_upinfo setting the category before the
    // call.
    if (info->category == 2 && (v & 0x400000)) {
      info->street = static_cast<std::int32_t>(v);
    } else {
      info->street = static_cast<std::int32_t>(v & 0x3FFFFF);
      if (int st = LabelText(ctx, info->street, street, sizeof street, options)) return st;
    }
  }
  {
    // The address has to be finished here, because the phone further down is read into the same
    // info->number and overwrites the house number.
    const NumberParts parts = SplitNumber(info->number);
    std::string text = parts.number;
    // One space between parts that are there: a street without a house
    // number starts the text.
    if (street[0]) {
      if (!text.empty()) text += ' ';
      text += street;
    }
    if (parts.digit >= 0) {
      if (!text.empty()) text += ' ';
      text += UnitPrefix(parts.digit);
      text += parts.unit;
    }
    if (text.size() > kAddressRoom) return MDB_NO_ROOM;
    CopyText(info->address, sizeof info->address, text.c_str());
    // The lengths count narrow characters, so they are taken before the text is widened.
    // lengths[1] is the length of the whole text here, whereas the two RGN forms put the length of
    // the unit there.
    info->lengths[0] = static_cast<std::uint8_t>(parts.number.size());
    info->lengths[1] = static_cast<std::uint8_t>(text.size());
    info->lengths[2] = static_cast<std::uint8_t>(std::strlen(street));
    if (!NarrowOrTagged(options)) ToWide(info->address, sizeof info->address, lbl.code_page);
  }
  std::uint32_t v = 0;
  if ((flags & 0x04) && present(true)) {
    // A place number without a table to point into means a broken record. With 255 entries the
    // number takes one byte, with 256 it takes two.
    if (lbl.city.count == 0) return MDB_FAIL;
    if (int st = c.Value(TableWidth(lbl.city.count), &v)) return st;
    info->city = static_cast<std::int32_t>(v);
  }
  if ((flags & 0x08) && present(true)) {
    if (lbl.postal.count == 0) return MDB_FAIL;
    if (int st = c.Value(TableWidth(lbl.postal.count), &v)) return st;
    info->postal = static_cast<std::int32_t>(v);
  }
  if ((flags & 0x10) && present(true)) {
    if (int st = MDB_read_number_text(ctx, c.file, &c.pos, c.end, info->number, sizeof info->number)) return st;
    // The phone field holds the phone in every form, always UTF-16, so that
    // readers need not know which form the number field came from.
    CopyText(info->phone, sizeof info->phone, info->number);
    ToWide(info->phone, sizeof info->phone, lbl.code_page);
    if (!Narrow(options)) ToWide(info->number, sizeof info->number, lbl.code_page);
  }
  if ((flags & 0x20) && present(true)) {
    if (int st = c.Value(3, &v)) return st;
    info->exit_label = static_cast<std::int32_t>(v & 0x3FFFFF);
    info->exit_flag = (v >> 22) & 1;
    // Saved now because v is reused for the highway number, which comes before the services number
    // in the record.
    const bool services = (v & 0x800000) != 0;
    if (int st = c.Value(TableWidth(lbl.highway.count), &v)) return st;
    info->highway = static_cast<std::int32_t>(v);
    if (services) {
      if (int st = c.Value(TableWidth(lbl.exits.count), &v)) return st;
      info->exit_services = static_cast<std::int32_t>(v);
    }
  }
  if ((flags & 0x40) && present(true)) {
    std::uint32_t length = 0, blockFlags = 0;
    // Each header byte gives four bits of length, three bits of flags and, in bit 7, the end mark,
    // lowest parts first. The bytes 23 91 give length 3 + 16 = 19 and flags 2 + 8 = 10. Four bytes
    // make a length of 16 bits at most, which fits block_length.
    for (std::uint32_t i = 0;; ++i) {
      if (i >= kMostHeaderBytes) return MDB_FAIL;
      std::uint8_t b = 0;
      if (int st = c.Byte(&b)) return st;
      length |= (b & 0xFu) << (4 * i);
      blockFlags |= ((b >> 4) & 7u) << (3 * i);
      if (b & 0x80) break;
    }
    info->block_length = static_cast<std::uint16_t>(length);
    info->block_flags = blockFlags;
    info->block_pos = c.pos;
    if (c.pos + std::uint64_t{length} > c.end) return MDB_FAIL;
    // With this flag the last three bytes of the block are a value, read through a second cursor
    // so that c stays at the start of the block until it is skipped as a whole.
    if (blockFlags & 4) {
      if (length < 3) return MDB_FAIL;
      RecordCursor tail{c.file, c.pos + length - 3, c.pos + length};
      if (int st = tail.Value(3, &v)) return st;
      info->block_tail = static_cast<std::int32_t>(v);
    }
    c.pos += length;
  }
  if ((flags & 0x80) && present(true)) {
    std::uint32_t size = 0;
    if (int st = MDB_read_varnum(c.file, &c.pos, &size)) return st;
    // MDB_read_varnum is not given the end of the section, so the size is checked here before it
    // is used as a bound.
    if (c.pos + std::uint64_t{size} > c.end) return MDB_FAIL;
    // Nothing inside the block reads past its size.
    RecordCursor e{c.file, c.pos, c.pos + size};
    // This byte says which of the following parts are there. A block of size 0 fails on this read.
    std::uint8_t f = 0;
    if (int st = e.Byte(&f)) return st;
    info->extras_flags = f;
    if (f & 1) {
      if (int st = e.Value(3, &v)) return st;
      info->extra[0] = static_cast<std::int32_t>(v);
    }
    if (f & 2) {
      if (int st = e.Value(3, &v)) return st;
      info->extra[1] = static_cast<std::int32_t>(v);
    }
    // Bits 2 and 3 share one byte, and so do bits 4 and 5: either bit of a pair, or both, means a
    // single byte to read.
    if (f & 0x0C)
      if (int st = e.Byte(&info->extras_small[0])) return st;
    if (f & 0x30)
      if (int st = e.Byte(&info->extras_small[1])) return st;
    if (f & 0x40) {
      if (int st = e.Value(4, &v)) return st;
      info->extras_value = static_cast<std::int32_t>(v);
    }
    if (f & 0x80) {
      std::uint8_t g = 0;
      if (int st = e.Byte(&g)) return st;
      info->extras_byte = g;
      // The low three bits count 4-byte entries, of which only the position is kept. With g = 0x0A
      // two entries are skipped, so extras_pos[1] is extras_pos[0] + 8.
      if (g & 7) {
        info->extras_pos[0] = e.pos;
        const std::uint32_t skip = 4u * (g & 7);
        if (skip > e.end - e.pos) return MDB_FAIL;
        e.pos += skip;
      }
      if (g & 8) info->extras_pos[1] = e.pos;
    }
    // Moves to the end of the block however much was read, so that unread bytes at its end do not
    // disturb the next field.
    c.pos = e.end;
  }
  if ((flags & 0x100) && present(true)) {
    std::uint32_t size = 0;
    if (int st = MDB_read_varnum(c.file, &c.pos, &size)) return st;
    if (c.pos + std::uint64_t{size} > c.end || size == 0) return MDB_FAIL;
    // The size includes the byte stored in second_byte, so the end is worked out before that byte
    // is read. second_flag stays 0 in this form, where the block begins on a whole byte.
    const std::uint32_t blockEnd = c.pos + size;
    if (int st = c.Byte(&info->second_byte)) return st;
    info->second_pos = c.pos;
    c.pos = blockEnd;
  }
  if ((flags & 0x2000) && present(true)) {
    if (int st = c.Value(3, &v)) return st;
    info->further_label = static_cast<std::int32_t>(v & 0x3FFFFF);
  }
  // This is the last field, so its mask bit need not be used up.
  if ((flags & 0x80000) && present(false)) {
    // Rounds the width of field + 1 bits up to whole bytes: 7 gives one byte, 8 gives two, and the
    // highest value, 31, gives four, the most that Value accepts.
    if (int st = c.Value((((flags >> 14) & 0x1F) + 8) / 8, &v)) return st;
    info->trailing = static_cast<std::int32_t>(v);
  }
  return MDB_OK;
}

// Picks the types whose details are read from the RGN subfile; all others go to the label
// subfile's record.
bool RoadLinkedType(std::uint16_t type) {
  return (type >= 0x10B && type <= 0x111) || type == 0x114 || type == 0x135 || type == 0x136 || type == 0x137 ||
         type == 0x139;
}

}  // namespace

// Types in the gaps between the ranges, such as 0x1C and 0x28, fall into 5. LblForm depends on the
// value 2 to decide how a street value is read.
std::uint8_t MDB_point_category(std::uint16_t type) {
  if (type >= 0x29 && type <= 0x32) return 0;
  if (type >= 0x20 && type <= 0x27) return 1;
  if (type >= 0x16 && type <= 0x1B) return 2;
  if (type == 0x1D) return 3;
  if (type == 0x12) return 4;
  return 5;
}

int MDB_read_number_text(MDB_work_area_tag_type* ctx, MDB_file_hndl_type file, std::uint32_t* pos,
                         std::uint32_t end, char* text, std::uint32_t size) {
  if (size == 0) return MDB_NO_ROOM;
  text[0] = 0;
  RecordCursor c{file, *pos, end};
  std::uint8_t first = 0;
  int st = c.Byte(&first);
  if (st == MDB_OK) {
    // Bit 7 of the first byte chooses packed digits. Otherwise the three bytes are a label with
    // its high byte first and the other two in low-high order: 01 34 12 is 0x011234.
    if (first & 0x80) {
      st = PackedDigits(first, [&](std::uint8_t* b) { return c.Byte(b); }, text, size);
    } else {
      std::uint8_t rest[2];
      st = c.Read(rest, 2);
      if (st == MDB_OK) {
        const std::uint32_t label = (std::uint32_t{first} << 16) | (std::uint32_t{rest[1]} << 8) | rest[0];
        st = MDB_lbl_read_text(ctx, label, text, size, 0, nullptr);
      }
    }
  }
  *pos = c.pos;
  // On failure the text is emptied, though *pos has still moved past the bytes that were read.
  if (st) text[0] = 0;
  return st;
}

// The bit-stream twin of MDB_read_number_text, with the same choice by bit 7. The label differs:
// it takes six bits of the first byte and then 16 bits read as one value, 22 bits in all.
int MDB_read_number_bits(MDB_work_area_tag_type* ctx, MDB_bitstream_type* s, char* text, std::uint32_t size) {
  if (size == 0) return MDB_NO_ROOM;
  text[0] = 0;
  std::uint32_t first = 0;
  if (int st = ReadBits(s, 8, &first)) return st;
  int st = MDB_OK;
  if (first & 0x80) {
    st = PackedDigits(static_cast<std::uint8_t>(first),
                      [&](std::uint8_t* b) {
                        std::uint32_t v = 0;
                        const int r = ReadBits(s, 8, &v);
                        *b = static_cast<std::uint8_t>(v);
                        return r;
                      },
                      text, size);
  } else {
    std::uint32_t low = 0;
    st = ReadBits(s, 16, &low);
    if (st == MDB_OK) st = MDB_lbl_read_text(ctx, ((first & 0x3Fu) << 16) | low, text, size, 0, nullptr);
  }
  if (st) text[0] = 0;
  return st;
}

// Cuts the unit off text in place and writes it, with its prefix, to unit; the two must be
// separate buffers. "12-13" leaves "12" and gives "APT 3", while "12-8" stays as it is and gives
// an empty unit.
int MDB_split_unit(char* text, char* unit, std::uint32_t size) {
  if (size == 0) return MDB_NO_ROOM;
  unit[0] = 0;
  const NumberParts p = SplitNumber(text);
  std::string kept = p.number;
  if (p.digit > 7) {
    // No unit: the text stays whole.
    kept += '-';
    kept += static_cast<char>('0' + p.digit);
    kept += p.unit;
  } else if (p.digit >= 0) {
    const std::string u = std::string(UnitPrefix(p.digit)) + p.unit;
    // Returns before text is changed, so a unit that does not fit leaves the caller's number
    // whole.
    if (u.size() + 1 > size) return MDB_NO_ROOM;
    CopyText(unit, size, u.c_str());
  }
  std::memcpy(text, kept.c_str(), kept.size() + 1);  // never longer than the text
  return MDB_OK;
}

int MDB_format_phone(MDB_work_area_tag_type* ctx, MDB_bitstream_type* s, const char* number, char* out,
                     std::uint32_t size) {
  if (size < 2) return MDB_NO_ROOM;
  const MDB_lbl_info_type& lbl = ctx->lbl;
  const MDB_lbl_section_type& table = lbl.phone_template;
  // Starts as the plain number, which is the result when the stream names neither a template nor a
  // label.
  char text[152] = {};
  CopyText(text, sizeof text, number);
  std::uint32_t t = 0;
  // The unary prefix: at most one step past the table.
  for (bool set = true; set;) {
    if (int st = Bit(s, &set)) return st;
    // The set bits before the first clear one are the template number, so 1 1 0 is template 2. The
    // cap stops a damaged stream from counting on without end.
    if (set && ++t > table.count) return MDB_FAIL;
  }
  const std::uint32_t w = (table.flags >> 1) & 0x3F;
  // A first clear bit may be followed by a longer form: one more bit, then w bits to which 7 is
  // added, so a stored 0 is template 7.
  if (t == 0 && w) {
    bool set = false;
    if (int st = Bit(s, &set)) return st;
    if (set) {
      std::uint32_t v = 0;
      if (int st = ReadBits(s, w, &v)) return st;
      t = v + 7;
    }
  }
  if (t == 0) {
    // With no template chosen, bit 0 of the table flags allows a label whose text takes the place
    // of the number.
    if (table.flags & 1) {
      bool set = false;
      if (int st = Bit(s, &set)) return st;
      if (set) {
        std::uint32_t label = 0;
        if (int st = ReadBits(s, 22, &label)) return st;
        if (int st = MDB_lbl_read_text(ctx, label, text, sizeof text, 0, nullptr)) return st;
      }
    }
  } else {
    // Checked again because a number from the longer form has not passed the cap above. Templates
    // count from 1, hence t - 1 in the offset.
    if (t > table.count || table.record_size == 0) return MDB_FAIL;
    std::uint8_t r[4] = {};
    // At most four bytes of a record are used, even if the table's records are longer.
    const std::uint32_t n = std::min<std::uint32_t>(table.record_size, 4);
    const std::uint64_t at = table.offset + std::uint64_t{t - 1} * table.record_size;
    if (at + n > std::uint64_t{table.offset} + table.length) return MDB_FAIL;
    if (int st = MDB_file_read(lbl.file, static_cast<std::int64_t>(at), r, n)) return st;
    std::uint32_t label = 0;
    for (std::uint32_t i = 0; i < n; ++i) label |= std::uint32_t{r[i]} << (8 * i);
    char pattern[152];
    if (int st = MDB_lbl_read_text(ctx, label & 0x3FFFFF, pattern, sizeof pattern, 0, nullptr)) return st;
    std::string result;
    const std::size_t length = std::strlen(number);
    std::size_t k = 0;
    for (const char* c = pattern; *c; ++c) {
      // A digit in the pattern copies that many characters of the number, '0' adds nothing, and
      // other characters are taken as they stand. "5551234567" with "(3) 3-4" gives "(555)
      // 123-4567". After each group the separators in the number are skipped, so "555-1234" with
      // "3 4" gives "555 1234". When the number runs out the groups add nothing, but the literal
      // characters still appear.
      if (*c >= '1' && *c <= '9') {
        if (k >= length) continue;
        for (int i = 0; i < *c - '0' && k < length; ++i) result += number[k++];
        while (k < length && !MDB_is_digit(static_cast<std::uint8_t>(number[k]), lbl.code_page)) ++k;
      } else if (*c != '0') {
        result += *c;
      }
    }
    CopyText(text, sizeof text, result.c_str());
  }
  CopyText(out, size, text);
  ToWide(out, size, lbl.code_page);
  return MDB_OK;
}

int MDB_read_road_poi(MDB_work_area_tag_type* ctx, const MDB_point_type* point, MDB_road_poi_type* poi,
                      MDB_bitstream_type* s) {
  *poi = MDB_road_poi_type{};
  poi->label = poi->word = poi->extra_label = -1;
  if (point->info == -1) return MDB_ABSENT;
  if (int st = MDB_bitstream_open_file(ctx->rgn.file, static_cast<std::uint32_t>(point->info), 0, s)) return st;
  std::uint32_t h = 0, type = 0, v = 0;
  if (int st = MDB_bitstream_read_varnum(s, &h)) return st;
  poi->header = h;
  // The type byte that the compact-point reader takes after the header.
  if (int st = ReadBits(s, 8, &type)) return st;
  // The point's compact value decides the layout of the record: the width of the word, and whether
  // the side, the name and the further label are stored in it. It must belong to the same point or
  // the stream is read wrongly.
  const std::uint32_t cv = point->compact_value;
  if (!(h & 1)) {
    if (int st = ReadBits(s, 22, &v)) return st;
    poi->label = static_cast<std::int32_t>(v);
    if (int st = ReadBits(s, 2, &poi->low_bits)) return st;
  }
  if (h & 2) {
    // Bits 17 and 18 of the compact value choose a width of 4, 6, 8 or 10 bits.
    if (int st = ReadBits(s, ((cv >> 16) & 6) + 4, &v)) return st;
    poi->word = static_cast<std::int32_t>(v);
  }
  if (h & 1)
    if (int st = SkipLabelText(ctx, point->label, s)) return st;
  bool set = false;
  if (int st = Bit(s, &set)) return st;
  poi->flag = set;
  poi->side = (cv >> 19) & 3;
  // The value 3 in the compact value means that the side is given by two bits of the record
  // itself.
  if (poi->side == 3) {
    if (int st = ReadBits(s, 2, &v)) return st;
    poi->side = static_cast<std::uint8_t>(v);
  }
  if (cv & (1u << 21)) {
    if (int st = ReadBits(s, 3, &v)) return st;
    poi->name = static_cast<std::uint8_t>(v);
  }
  // Up to four set bits name the kind of number, and after the fourth no clear bit follows. Kinds
  // 0 to 3 give an offset of 4, 8, 12 or 16 bits, so 1 1 0 means 12 bits; kind 4 gives a 22-bit
  // label. The offset is turned into a house number by MDB_get_upinfo_road.
  std::int8_t ones = 0;
  for (; ones < 4; ++ones) {
    if (int st = Bit(s, &set)) return st;
    if (!set) break;
  }
  poi->number_kind = ones;
  if (int st = ReadBits(s, ones < 4 ? 4u * (ones + 1) : 22u, &poi->number)) return st;
  if (cv & (1u << 22)) {
    if (int st = Bit(s, &set)) return st;
    if (set) {
      if (int st = ReadBits(s, 22, &v)) return st;
      poi->extra_label = static_cast<std::int32_t>(v);
    }
  }
  if (int st = Bit(s, &set)) return st;
  if (set)
    if (int st = MDB_read_number_bits(ctx, s, poi->phone, sizeof poi->phone)) return st;
  return MDB_OK;
}

namespace {

// The road of the point's line, on the point's own subdivision, and the
// range and places of the point's interval and side.
struct RoadAddress {
  MDB_ulnk_hdr_type road{};
  std::int32_t start = 0, end = 0, city = -1, postal = -1;
};

int PointRoad(MDB_work_area_tag_type* ctx, const MDB_point_type* point, const MDB_road_poi_type& poi,
              RoadAddress* out) {
  MDB_search_state_type& search = ctx->search;
  // Finding the road runs through the search state shared in ctx, so the cursor, level, filter and
  // line hook are saved and put back for a search in progress. The filter and hook are cleared
  // meanwhile, so that those set for that search do not act on this lookup.
  const MDB_network_cursor_type savedCursor = ctx->network;
  const std::uint8_t savedLevel = search.current_level;
  const mpl::FeatureTypeFilter_t* savedFilter = search.active_filter;
  MDB_object_hook_fn savedHook = search.line_hook;
  search.active_filter = nullptr;
  search.line_hook = nullptr;
  MDB_uline_type line{};
  int st = MDB_load_subdivision(ctx, static_cast<std::uint16_t>(point->id >> 16), 1);
  if (st == MDB_OK) {
    search.current_level = ctx->subdiv.slot;
    // The low 12 bits of the compact value number the line inside the subdivision given by the
    // upper half of the point's id.
    st = MDB_seek_network_line(ctx, point->compact_value & 0xFFF);
  }
  if (st == MDB_OK) st = MDB_read_network_line(ctx, &line, 0);
  MDB_poly_clear(&line.poly);
  ctx->network = savedCursor;
  search.active_filter = savedFilter;
  search.line_hook = savedHook;
  if (st == MDB_OK) {
    // A network line names its packed road by the road's position value.
    out->road.road_ref = line.road_reference != -1 ? line.road_reference : static_cast<std::int32_t>(line.poly.label);
    st = MDB_net_read_road(ctx, &out->road, 0, nullptr, 0);
  }
  // The level stays changed until the road has been read, then is restored on success and failure
  // alike, ahead of every return below.
  search.current_level = savedLevel;
  // Without its road the point has no address, so a missing road becomes a failure. A road that
  // merely has no address data is accepted below and leaves the places at -1 and the range at 0.
  if (st) return st == MDB_ABSENT ? MDB_FAIL : st;
  MDB_road_addr_type a{};
  if (int rs = MDB_road_read_address(ctx, &out->road, &a, nullptr)) return rs == MDB_ABSENT ? MDB_OK : rs;
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  if (int rs = MDB_byte_reader_open(&reader, ctx->net.file, 0, buffer, sizeof buffer)) return rs;
  // A packed road is one network line: no address nodes lie before it.
  const std::uint32_t word = poi.word != -1 ? static_cast<std::uint32_t>(poi.word)
                             : point->compact_word != 0xFFFF ? point->compact_word
                                                             : 0;
  // The interval comes from the record's word if there is one, then from the compact word unless
  // that is 0xFFFF, and else is 0. The cap bounds the loop below on damaged data.
  const std::uint32_t interval = std::min<std::uint32_t>(word, kMostAddressIntervals - 1);
  MDB_number_stream_type* stream = poi.flag && a.has_stream2 ? &a.stream2 : &a.stream1;
  // Postal codes, cities and house numbers can only be stepped forwards, so all three advance
  // together from the first interval: interval 2 takes three steps.
  for (std::uint32_t i = 0; i <= interval; ++i) {
    if (int rs = MDB_addr_run_next(&a.postal, &reader)) return rs;
    if (int rs = MDB_addr_run_next(&a.city, &reader)) return rs;
    if (int rs = MDB_number_stream_next(ctx, stream, &reader, stream == &a.stream2)) return rs;
    // The second stream's later ranges of an interval are left aside.
    if (stream == &a.stream2 && i < interval)
      for (int k = 0; k < 64 && !a.stream2.last_range && !a.stream2.end; ++k)
        if (int rs = MDB_number_stream_next(ctx, stream, &reader, 1)) return rs;
  }
  // Side 0 uses the x values and any other side the y values, for the places and the number range
  // alike.
  const bool y = poi.side != 0;
  out->city = y ? a.city.y : a.city.x;
  out->postal = y ? a.postal.y : a.postal.x;
  out->start = y ? stream->start_y : stream->start_x;
  out->end = y ? stream->end_y : stream->end_x;
  return MDB_OK;
}

}  // namespace

int MDB_get_upinfo_road(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point,
                        std::uint32_t options) {
  ClearForRgn(info, point);
  MDB_road_poi_type poi{};
  MDB_bitstream_type s{};
  if (int st = MDB_read_road_poi(ctx, point, &poi, &s)) return st;
  // The record ends where the compact-point block says the point's data
  // ends: header bytes, type byte, label and word bits, then h >> 2 bytes.
  std::uint8_t firstByte = 0;
  // The first byte is read again only to learn how many bytes the header takes, which its lowest
  // set bit tells: bit 0 means one byte, bit 1 two, bit 2 three, and none of them four.
  if (int st = MDB_file_read(ctx->rgn.file, point->info, &firstByte, 1)) return st;
  const std::uint32_t headerBytes = (firstByte & 1) ? 1 : (firstByte & 2) ? 2 : (firstByte & 4) ? 3 : 4;
  const std::uint32_t bits = ((poi.header & 1) ? 0 : 22) + ((poi.header & 2) ? ((point->compact_value >> 16) & 6) + 4 : 0);
  // As an example, a record at 1000 with a one-byte header of value 42 has a 22-bit label and,
  // with 4 word bits, 26 bits or 4 bytes. The end is 1000 + 1 + 1 + 4 + 10 = 1016, so endBit is
  // 8128.
  Optional opt{(std::uint64_t{static_cast<std::uint32_t>(point->info)} + headerBytes + 1 + (bits + 7) / 8 +
                (poi.header >> 2)) *
               8};
  // The stream has moved to the label's text, so a position in it says nothing about the end of
  // this record.
  if (poi.header & 1) opt.endBit = 0;
  // Must come before OptionalTail, where a phone template works on info->number.
  CopyText(info->number, sizeof info->number, poi.phone);
  CopyText(info->phone, sizeof info->phone, poi.phone);
  bool formatted = false;
  if (int st = OptionalTail(ctx, &s, opt, info, &formatted)) return st;
  if ((ctx->lbl.point_props_option & 0x800000) && opt.Has(s)) {
    if (int st = MDB_format_phone(ctx, &s, info->number, info->phone, sizeof info->phone)) return st;
    formatted = true;
  }
  RoadAddress ra;
  if (int st = PointRoad(ctx, point, poi, &ra)) return st;
  info->city = ra.city;
  info->postal = ra.postal;
  char number[152] = {};
  if (poi.number_kind == 4) {
    if (int st = MDB_lbl_read_text(ctx, poi.number, number, sizeof number, 0, nullptr)) return st;
  } else {
    const std::uint32_t start = static_cast<std::uint32_t>(ra.start);
    // The stored offset is counted from the start towards the end of the range: offset 6 gives 106
    // on a side running from 100 to 198, and 192 on one running from 198 to 100.
    const std::uint32_t n = ra.start < ra.end ? start + poi.number : start - poi.number;
    std::snprintf(number, sizeof number, "%u", n);
  }
  char unit[152];
  if (int st = MDB_split_unit(number, unit, sizeof unit)) return st;
  info->lengths[1] = static_cast<std::uint8_t>(std::strlen(unit));
  // The stored value has three bits, so it is capped to stay within the road's names.
  const std::uint32_t name = std::min<std::uint32_t>(poi.name, 3);
  info->street = ra.road.names[name].label_offset;
  if (int st = ComposeAddress(ctx, info, number, unit, options)) return st;
  if (!formatted) ToWide(info->phone, sizeof info->phone, ctx->lbl.code_page);
  if (!NarrowOrTagged(options)) {
    ToWide(info->address, sizeof info->address, ctx->lbl.code_page);
    ToWide(info->number, sizeof info->number, ctx->lbl.code_page);
  }
  return MDB_OK;
}

int MDB_get_upinfo(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point,
                   std::uint32_t options) {
  // Points of these types without a road link have the low 17 bits of the compact value at zero
  // and keep their address in the record itself.
  if (RoadLinkedType(point->type))
    return (point->compact_value & 0x1FFFF) ? MDB_get_upinfo_road(ctx, info, point, options)
                                            : RgnForm(ctx, info, point, options);
  *info = MDB_upinfo_type{};
  info->info = point->info;
  info->label = point->label;
  // Set before the record is read, because LblForm writes only the fields that the flags and the
  // mask allow and the others must read as absent.
  info->city = info->postal = info->street = -1;
  info->exit_label = info->highway = info->exit_services = -1;
  info->extra[0] = info->extra[1] = info->extras_value = -1;
  info->further_label = info->trailing = -1;
  info->block_tail = -1;
  info->category = MDB_point_category(point->type);
  return LblForm(ctx, info, point, options);
}

int MDB_get_upinfo_default(MDB_work_area_tag_type* ctx, MDB_upinfo_type* info, const MDB_point_type* point) {
  return MDB_get_upinfo(ctx, info, point, 0x800004);
}

int MDB_get_upinfo_value(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* value) {
  *value = -1;
  // A point without a record is no error here: the caller gets -1 and MDB_OK, unlike MDB_ABSENT
  // from MDB_get_upinfo.
  if (point->info == -1) return MDB_OK;
  if (RoadLinkedType(point->type) && (point->compact_value & 0x1FFFF)) {
    MDB_road_poi_type poi{};
    MDB_bitstream_type s{};
    return MDB_read_road_poi(ctx, point, &poi, &s);
  }
  MDB_upinfo_type info{};
  // Reads the complete record for this one value, so a failure in any other field, or MDB_ABSENT,
  // is returned too and *value stays -1.
  if (int st = MDB_get_upinfo_default(ctx, &info, point)) return st;
  *value = info.trailing;
  return MDB_OK;
}
