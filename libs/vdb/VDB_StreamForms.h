#pragma once
// Field forms shared by the record writers and readers of the document
// stream. Readers assign their target only when the stream is still good.

#include <string>

#include "glo/GLO_Optional.h"
#include "vdb/VDB_DocContext.h"
#include "vdb/VDB_Name.h"

namespace vdb {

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

}  // namespace vdb
