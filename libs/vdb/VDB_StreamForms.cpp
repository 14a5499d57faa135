/*
 * Puts texts, names and optional doubles into the document stream and reads them back, taking the
 * code page from the format version and the form of absent values from the data version. Names
 * pass through the text functions.
 */
#include "vdb/VDB_StreamForms.h"

#include "geo/GEO_Stream.h"
#include "win/WIN_Locale.h"

namespace vdb {

namespace {
// Writer and reader both ask here, so they switch at the same version: 108 gives ANSI, 109 UTF-8.
int TextCodePage(const DocContext_t& context) {
  return static_cast<int>(context.GetFormatVersion() >= kFormatVersionUtf8 ? win::GetUtf8CodePage()
                                                                           : win::GetAnsiCodePage());
}
}  // namespace

void WriteText(const std::wstring& text, DocContext_t& context) {
  bin::ostream& out = context.GetOutput();
  out.SetCodePage(TextCodePage(context));
  bin::WriteWideString(out, text);
}

void ReadText(std::wstring& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  in.SetCodePage(TextCodePage(context));
  bin::ReadWideString(in, target);
}

void WriteName(const Name_t& name, DocContext_t& context) { WriteText(name.GetText(), context); }

void ReadName(Name_t& target, DocContext_t& context) {
  bin::istream& in = context.GetInput();
  // Returning before ReadText also leaves the failed stream's code page unchanged.
  if (in.fail()) return;
  std::wstring text;
  ReadText(text, context);
  if (in.good()) target = Name_t(text);
}

DocContext_t& WriteOptionalDouble(DocContext_t& context, const glo::Optional_t<double>& value) {
  geo::WriteOptionalDouble(context.GetOutput(), context.GetDataVersion(), value);
  return context;
}

DocContext_t& ReadOptionalDouble(DocContext_t& context, glo::Optional_t<double>& target) {
  geo::ReadOptionalDouble(context.GetInput(), context.GetDataVersion(), target);
  return context;
}

}  // namespace vdb
