#include "vdb/records/VDB_StreamForms.h"

#include <utility>

#include "geo/GEO_Stream.h"
#include "win/WIN_Locale.h"

namespace vdb {

namespace {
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
  if (in.fail()) return;
  std::wstring text;
  ReadText(text, context);
  if (in.good()) target = Name_t(std::move(text));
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

namespace vdb {

namespace {
bool Absent(DocContext_t& context, bool present) {
  bin::ostream& out = context.GetOutput();
  if (present) {
    out << std::uint8_t{1};
    return false;
  }
  out << std::uint8_t{0};
  return true;
}

bool Placeholders(const DocContext_t& context) {
  return context.GetDataVersion() < geo::kDataVersionWithoutPlaceholders;
}

// The presence byte; false when absent or failed.
bool ReadPresence(bin::istream& in) {
  if (!in.good()) return false;
  std::uint8_t present = 0;
  in >> present;
  return in.good() && present != 0;
}

template <class T>
DocContext_t& WriteOptionalNumber(DocContext_t& context, const glo::Optional_t<T>& value) {
  if (Absent(context, value.IsSet())) {
    if (Placeholders(context)) context.GetOutput() << T{};
  } else {
    context.GetOutput() << value.Get();
  }
  return context;
}

template <class T>
bool ReadOptionalParts(DocContext_t& context, bool& present, T& value) {
  return geo::ReadOptionalParts(context.GetInput(), context.GetDataVersion(), present, value);
}

template <class T>
DocContext_t& ReadOptionalNumber(DocContext_t& context, glo::Optional_t<T>& target) {
  bool present = false;
  T value{};
  if (!ReadOptionalParts(context, present, value)) return context;
  if (present)
    target = value;
  else
    target.Reset();
  return context;
}

template <class Target>
DocContext_t& ReadOptionalTimeInto(DocContext_t& context, Target& target) {
  bool present = false;
  std::uint32_t seconds = 0;
  if (!ReadOptionalParts(context, present, seconds)) return context;
  if (present)
    target = glo::Time_t::FromSeconds(seconds);
  else
    target.Reset();
  return context;
}

template <class Value>
DocContext_t& WriteOptionalTimeOf(DocContext_t& context, const Value& value) {
  if (Absent(context, value.IsSet())) {
    if (Placeholders(context)) context.GetOutput() << static_cast<std::uint32_t>(glo::Time_t().GetSeconds());
  } else {
    context.GetOutput() << static_cast<std::uint32_t>(value.Get().GetSeconds());
  }
  return context;
}
}  // namespace

DocContext_t& WriteOptionalTime(DocContext_t& context, const glo::Optional_t<glo::Time_t>& value) {
  return WriteOptionalTimeOf(context, value);
}

DocContext_t& WriteOptionalTime(DocContext_t& context, const InlineOptional_t<glo::Time_t>& value) {
  return WriteOptionalTimeOf(context, value);
}

DocContext_t& ReadOptionalTime(DocContext_t& context, glo::Optional_t<glo::Time_t>& target) {
  return ReadOptionalTimeInto(context, target);
}

DocContext_t& ReadOptionalTime(DocContext_t& context, InlineOptional_t<glo::Time_t>& target) {
  return ReadOptionalTimeInto(context, target);
}

DocContext_t& WriteOptionalByte(DocContext_t& context, const glo::Optional_t<std::uint8_t>& value) {
  return WriteOptionalNumber(context, value);
}
DocContext_t& ReadOptionalByte(DocContext_t& context, glo::Optional_t<std::uint8_t>& target) {
  return ReadOptionalNumber(context, target);
}
DocContext_t& WriteOptionalInt32(DocContext_t& context, const glo::Optional_t<std::int32_t>& value) {
  return WriteOptionalNumber(context, value);
}
DocContext_t& ReadOptionalInt32(DocContext_t& context, glo::Optional_t<std::int32_t>& target) {
  return ReadOptionalNumber(context, target);
}

DocContext_t& WriteOptionalUInt32(DocContext_t& context, const glo::Optional_t<std::uint32_t>& value) {
  return WriteOptionalNumber(context, value);
}
DocContext_t& ReadOptionalUInt32(DocContext_t& context, glo::Optional_t<std::uint32_t>& target) {
  return ReadOptionalNumber(context, target);
}
DocContext_t& WriteOptionalFloat(DocContext_t& context, const glo::Optional_t<float>& value) {
  return WriteOptionalNumber(context, value);
}
DocContext_t& ReadOptionalFloat(DocContext_t& context, glo::Optional_t<float>& target) {
  return ReadOptionalNumber(context, target);
}

DocContext_t& WriteOptionalText(DocContext_t& context, const glo::Optional_t<std::wstring>& value) {
  if (Absent(context, value.IsSet())) {
    if (Placeholders(context)) WriteText(std::wstring(), context);
  } else {
    WriteText(value.Get(), context);
  }
  return context;
}

DocContext_t& ReadOptionalText(DocContext_t& context, glo::Optional_t<std::wstring>& target) {
  bin::istream& in = context.GetInput();
  if (!in.good()) return context;
  const bool present = ReadPresence(in);
  if (!in.good()) return context;
  std::wstring text;
  if (present || Placeholders(context)) ReadText(text, context);
  if (!in.good()) return context;
  if (present)
    target = text;
  else
    target.Reset();
  return context;
}

std::uint32_t ReadCount(DocContext_t& context, std::uint32_t minBytes) {
  bin::istream& in = context.GetInput();
  std::uint32_t count = 0;
  in >> count;
  if (!in.good()) return 0;
  const std::int64_t remaining = in.Remaining();
  if (remaining >= 0 && static_cast<std::int64_t>(count) * minBytes > remaining) {
    in.setstate(bin::ios::failbit);
    return 0;
  }
  return count;
}

namespace {
// A 64-bit integer as the stream holds it: two u32 halves, low half first.
struct Halves_t {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};
bin::ostream& operator<<(bin::ostream& out, const Halves_t& value) { return out << value.low << value.high; }
bin::istream& operator>>(bin::istream& in, Halves_t& value) { return in >> value.low >> value.high; }
}  // namespace

DocContext_t& WriteOptional8(DocContext_t& context, const glo::Optional_t<glo::TimeSpan_t>& value) {
  glo::Optional_t<double> seconds;
  if (value.IsSet()) seconds = value.Get().GetSeconds();
  return WriteOptionalNumber(context, seconds);
}

DocContext_t& ReadOptionalTimeSpan(DocContext_t& context, glo::Optional_t<glo::TimeSpan_t>& target) {
  bool present = false;
  double seconds = 0.0;
  if (!ReadOptionalParts(context, present, seconds)) return context;
  if (present)
    target = glo::TimeSpan_t(seconds);
  else
    target.Reset();
  return context;
}

DocContext_t& WriteOptional8(DocContext_t& context, const glo::Optional_t<std::uint64_t>& value) {
  if (Absent(context, value.IsSet())) {
    if (Placeholders(context)) context.GetOutput() << Halves_t{};
  } else {
    context.GetOutput() << Halves_t{static_cast<std::uint32_t>(value.Get()), static_cast<std::uint32_t>(value.Get() >> 32)};
  }
  return context;
}

DocContext_t& ReadOptionalUInt64(DocContext_t& context, glo::Optional_t<std::uint64_t>& target) {
  bool present = false;
  Halves_t value;
  if (!ReadOptionalParts(context, present, value)) return context;
  if (present)
    target = (static_cast<std::uint64_t>(value.high) << 32) | value.low;
  else
    target.Reset();
  return context;
}

DocContext_t& WriteOptionalBool(DocContext_t& context, const glo::Optional_t<bool>& value) {
  glo::Optional_t<std::uint8_t> byte;
  if (value.IsSet()) byte = static_cast<std::uint8_t>(value.Get() ? 1 : 0);
  return WriteOptionalNumber(context, byte);
}

DocContext_t& ReadOptionalBool(DocContext_t& context, glo::Optional_t<bool>& target) {
  bool present = false;
  std::uint8_t byte = 0;
  if (!ReadOptionalParts(context, present, byte)) return context;
  if (present)
    target = byte != 0;
  else
    target.Reset();
  return context;
}

}  // namespace vdb
