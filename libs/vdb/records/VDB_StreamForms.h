#pragma once
// Field forms shared by the record writers and readers of the document
// stream. Readers assign their target only when the stream is still good.

#include <string>
#include <utility>

#include <cstdint>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_Name.h"
#include "vdb/records/VDB_TrackOptional.h"

namespace vdb {

// Reads a record body into a blank record with readIntoBlank and takes it
// over only when the stream is still good after it: a failed read leaves the
// target as it was. Readers that drop a failed record anyway call
// readIntoBlank on it directly.
template <class Record>
void ReadReplacing(Record& target, DocContext_t& context, void (Record::*readIntoBlank)(DocContext_t&)) {
  if (context.GetInput().fail()) return;
  Record fresh;
  (fresh.*readIntoBlank)(context);
  if (context.GetInput().good()) target = std::move(fresh);
}

// Texts are narrow text and one zero byte: UTF-8 from this format version
// on, the user's ANSI code page before it.
inline constexpr std::uint16_t kFormatVersionUtf8 = 109;

// Sets the stream's code page by the format version, then writes or reads
// the text.
void WriteText(const std::wstring& text, DocContext_t& context);
void ReadText(std::wstring& target, DocContext_t& context);

// A name is its text; read back it is trimmed and keyed afresh. A failed
// stream is left alone.
void WriteName(const Name_t& name, DocContext_t& context);
void ReadName(Name_t& target, DocContext_t& context);

// A presence byte and the little-endian double; below data version 102 an
// absent value is followed by 8 zero bytes.
DocContext_t& WriteOptionalDouble(DocContext_t& context, const glo::Optional_t<double>& value);
DocContext_t& ReadOptionalDouble(DocContext_t& context, glo::Optional_t<double>& target);

// A presence byte and the u32 seconds since 1970; below data version 102 an
// absent time is followed by the time of writing. A time read (the dropped
// placeholder too) from 2^31 on raises glo::OutOfRange_t.
DocContext_t& WriteOptionalTime(DocContext_t& context, const glo::Optional_t<glo::Time_t>& value);
DocContext_t& WriteOptionalTime(DocContext_t& context, const InlineOptional_t<glo::Time_t>& value);
DocContext_t& ReadOptionalTime(DocContext_t& context, glo::Optional_t<glo::Time_t>& target);
DocContext_t& ReadOptionalTime(DocContext_t& context, InlineOptional_t<glo::Time_t>& target);

// A presence byte and one byte (placeholder 0); any non-zero presence byte
// means present.
DocContext_t& WriteOptionalByte(DocContext_t& context, const glo::Optional_t<std::uint8_t>& value);
DocContext_t& ReadOptionalByte(DocContext_t& context, glo::Optional_t<std::uint8_t>& target);

// A presence byte and a little-endian i32 (placeholder 0).
DocContext_t& WriteOptionalInt32(DocContext_t& context, const glo::Optional_t<std::int32_t>& value);
DocContext_t& ReadOptionalInt32(DocContext_t& context, glo::Optional_t<std::int32_t>& target);

// A presence byte and a little-endian u32 (placeholder 0).
DocContext_t& WriteOptionalUInt32(DocContext_t& context, const glo::Optional_t<std::uint32_t>& value);
DocContext_t& ReadOptionalUInt32(DocContext_t& context, glo::Optional_t<std::uint32_t>& target);

// A presence byte and an IEEE single (placeholder 0).
DocContext_t& WriteOptionalFloat(DocContext_t& context, const glo::Optional_t<float>& value);
DocContext_t& ReadOptionalFloat(DocContext_t& context, glo::Optional_t<float>& target);

// A presence byte and a text (placeholder an empty text).
DocContext_t& WriteOptionalText(DocContext_t& context, const glo::Optional_t<std::wstring>& value);
DocContext_t& ReadOptionalText(DocContext_t& context, glo::Optional_t<std::wstring>& target);

// A u32 element count from outside: one that the bytes left could not hold
// at minBytes per element fails the stream and gives 0, so callers never
// allocate or loop for elements that are not there.
std::uint32_t ReadCount(DocContext_t& context, std::uint32_t minBytes);

// The optional 8-byte forms (placeholder 8 zero bytes): a time span as a
// double of seconds, a 64-bit integer as two u32 halves, low half first.
DocContext_t& WriteOptional8(DocContext_t& context, const glo::Optional_t<glo::TimeSpan_t>& value);
DocContext_t& ReadOptionalTimeSpan(DocContext_t& context, glo::Optional_t<glo::TimeSpan_t>& target);
DocContext_t& WriteOptional8(DocContext_t& context, const glo::Optional_t<std::uint64_t>& value);
DocContext_t& ReadOptionalUInt64(DocContext_t& context, glo::Optional_t<std::uint64_t>& target);

// The optional byte form of a bool: written 1 or 0, any non-zero byte reads true.
DocContext_t& WriteOptionalBool(DocContext_t& context, const glo::Optional_t<bool>& value);
DocContext_t& ReadOptionalBool(DocContext_t& context, glo::Optional_t<bool>& target);

}  // namespace vdb
