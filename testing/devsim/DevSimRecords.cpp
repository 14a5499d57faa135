/*
 * Encodes and decodes the data-type records from one table of field layouts, so that both
 * directions share the same field order, widths and defaults. The table maps a type number to a
 * list of fields in wire order; it is put together from shared pieces on first use and then only
 * read. A record is a loose map of names to values that knows nothing of its layout until it is
 * encoded, and that is when unknown names are caught. Encoding and decoding both walk the layout,
 * not the record, so adding a type made of the existing field kinds takes just a new table entry.
 */
#include "devsim/DevSimRecords.h"

#include <algorithm>

namespace devsim {

namespace {
using Layout = std::vector<FieldSpec>;

FieldSpec Int(const std::string& name, FieldKind kind, std::int64_t def = 0) { return {name, kind, 0, def, 0, {}, -1}; }
// The value serves twice: encoding writes it when the record leaves the field unset, and decoding
// refuses any other. It must not be negative, since a negative expect means that any value will
// do.
FieldSpec Const(const std::string& name, FieldKind kind, std::int64_t value) {
  return {name, kind, 0, value, 0, {}, value};
}
FieldSpec Real(const std::string& name, double def = kNoValue) { return {name, FieldKind::F32, 0, 0, def, {}, -1}; }
// The width counts for Fixed, Raw and Term, where Term includes the closing zero in it; a Zstr
// leaves it at 0 and nothing reads it.
FieldSpec Text(const std::string& name, FieldKind kind, int width = 0, Bytes def = {}) {
  return {name, kind, width, 0, 0, std::move(def), -1};
}

// Joins two runs of fields. The order of the operands is the order on the wire, so swapping them
// changes the record's bytes.
Layout operator+(Layout a, const Layout& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 18 bytes in all, the width of the subclass field that uses it; the two must change together, or
// encoding would pad or cut the default.
const Bytes kSubclassDefault = Bytes(6, '\0') + Bytes(12, '\xFF');

Layout Position() { return {Int("lat", FieldKind::S32), Int("lon", FieldKind::S32)}; }

// Comes to 58 bytes (6 + 4 + 4 + 4 + 40). Many waypoint types begin with these fields, so a change
// here moves all that follows in each of them.
Layout D100() {
  return Layout{Text("ident", FieldKind::Fixed, 6)} + Position() +
         Layout{Int("unused", FieldKind::U32), Text("cmnt", FieldKind::Fixed, 40)};
}
Layout D103() { return D100() + Layout{Int("smbl", FieldKind::U8), Int("dspl", FieldKind::U8)}; }
Layout D151Base() {
  return D100() + Layout{Real("dst", 0), Text("facility", FieldKind::Fixed, 30), Text("city", FieldKind::Fixed, 24),
                         Text("state", FieldKind::Fixed, 2), Int("alt", FieldKind::S16),
                         Text("cc", FieldKind::Fixed, 2), Int("unused2", FieldKind::U8)};
}
// The texts behind D108, D109 and D110.
Layout AddressTexts() {
  return {Text("ident", FieldKind::Zstr), Text("comment", FieldKind::Zstr), Text("facility", FieldKind::Zstr),
          Text("city", FieldKind::Zstr),  Text("addr", FieldKind::Zstr),    Text("cross_road", FieldKind::Zstr)};
}
// The run of 44 bytes that D108, D109 and D110 share; what differs between them lies before it and
// between it and the texts.
Layout NewWaypointMiddle() {
  return Layout{Int("smbl", FieldKind::U16, 18), Text("subclass", FieldKind::Raw, 18, kSubclassDefault)} + Position() +
         Layout{Real("alt"), Real("dpth"), Real("dist"), Text("state", FieldKind::Fixed, 2),
                Text("cc", FieldKind::Fixed, 2)};
}
Layout TrackBase() { return Position() + Layout{Int("time", FieldKind::U32)}; }

// Some entries are built from others, so order matters: 104 copies 102, and if it came first, the
// index operator would quietly supply an empty layout to build on.
std::map<int, Layout> BuildLayouts() {
  std::map<int, Layout> l;
  l[100] = D100();
  l[101] = D100() + Layout{Real("dst", 0), Int("smbl", FieldKind::U8, 18)};
  l[102] = D100() + Layout{Real("dst", 0), Int("smbl", FieldKind::U16, 18)};
  l[103] = D103();
  l[104] = l[102] + Layout{Int("dspl", FieldKind::U8, 3)};
  l[105] = Position() + Layout{Int("smbl", FieldKind::U16, 18), Text("wpt_ident", FieldKind::Term, 64)};
  l[106] = Layout{Int("wpt_class", FieldKind::U8), Int("subclass1", FieldKind::U32, 0xFFFFFFFF),
                  Int("subclass2", FieldKind::U16), Int("lnk_code", FieldKind::U8, 255),
                  Int("subclass3", FieldKind::U32, 0xFFFFFFFF), Int("subclass4", FieldKind::U16)} +
           Position() +
           Layout{Int("smbl", FieldKind::U16, 18), Text("wpt_ident", FieldKind::Term, 64),
                  Text("lnk_ident", FieldKind::Zstr)};
  l[107] = D103() + Layout{Real("dst", 0), Int("color", FieldKind::U8)};
  l[108] = Layout{Int("wpt_class", FieldKind::U8), Int("color", FieldKind::U8, 255), Int("dspl", FieldKind::U8),
                  Int("attr", FieldKind::U8, 0x60)} +
           NewWaypointMiddle() + AddressTexts();
  // The fixed attr tells this type from D110 on reading: D110 bytes decoded as D109 pass dtyp,
  // then fail with "D109 attr is 128, not 112". In D108 the attr is only a default, and any value
  // is read.
  l[109] = Layout{Const("dtyp", FieldKind::U8, 1), Int("wpt_class", FieldKind::U8),
                  Int("dspl_color", FieldKind::U8, 31), Const("attr", FieldKind::U8, 0x70)} +
           NewWaypointMiddle() + Layout{Int("ete", FieldKind::U32, 0xFFFFFFFF)} + AddressTexts();
  l[110] = Layout{Const("dtyp", FieldKind::U8, 1), Int("wpt_class", FieldKind::U8), Int("dspl_color", FieldKind::U8),
                  Const("attr", FieldKind::U8, 0x80)} +
           NewWaypointMiddle() +
           Layout{Int("ete", FieldKind::U32, 0xFFFFFFFF), Real("temp"), Int("time", FieldKind::U32, 0xFFFFFFFF),
                  Int("wpt_cat", FieldKind::U16)} +
           AddressTexts();
  // Not built on D100, because here cc and wpt_class stand between the ident and the position.
  l[150] = Layout{Text("ident", FieldKind::Fixed, 6), Text("cc", FieldKind::Fixed, 2), Int("wpt_class", FieldKind::U8, 4)} +
           Position() +
           Layout{Int("alt", FieldKind::S16), Text("city", FieldKind::Fixed, 24), Text("state", FieldKind::Fixed, 2),
                  Text("name", FieldKind::Fixed, 30), Text("cmnt", FieldKind::Fixed, 40)};
  l[151] = D151Base() + Layout{Int("wpt_class", FieldKind::U8, 2)};
  l[152] = D151Base() + Layout{Int("wpt_class", FieldKind::U8, 4)};
  l[154] = D151Base() + Layout{Int("wpt_class", FieldKind::U8, 4), Int("smbl", FieldKind::U16, 18)};
  l[155] = D151Base() + Layout{Int("wpt_class", FieldKind::U8, 4), Int("smbl", FieldKind::U16, 18),
                               Int("dspl", FieldKind::U8, 3)};
  l[400] = D100() + Layout{Real("dst", 0)};
  l[403] = D103() + Layout{Real("dst", 0)};
  l[120] = Layout{Text("name", FieldKind::Zstr)};
  l[200] = Layout{Int("nmbr", FieldKind::U8)};
  l[201] = Layout{Int("nmbr", FieldKind::U8), Text("cmnt", FieldKind::Fixed, 20)};
  l[202] = Layout{Text("rte_ident", FieldKind::Term, 64)};
  // The five fields from direction to link_bytes are 18 bytes (1 + 1 + 4 + 4 + 8), and their
  // defaults give six zeros and twelve 0xFF, the same bytes as kSubclassDefault.
  l[210] = Layout{Int("class", FieldKind::U16, 3), Int("direction", FieldKind::U8), Int("subclass_byte", FieldKind::U8),
                  Int("link_word", FieldKind::U32), Int("link_index", FieldKind::U32, 0xFFFFFFFF),
                  Text("link_bytes", FieldKind::Raw, 8, Bytes(8, '\xFF')), Text("ident", FieldKind::Zstr)};
  l[300] = TrackBase() + Layout{Int("new_trk", FieldKind::U8)};
  l[301] = TrackBase() + Layout{Real("alt"), Real("dpth"), Int("new_trk", FieldKind::U8)};
  l[302] = TrackBase() + Layout{Real("alt"), Real("dpth"), Real("temp"), Int("new_trk", FieldKind::U8)};
  l[303] = TrackBase() + Layout{Real("alt"), Int("extra", FieldKind::U8)};
  l[304] = TrackBase() + Layout{Real("alt"), Real("extra_real"), Int("extra1", FieldKind::U8),
                                Int("extra2", FieldKind::U8, 255), Int("extra3", FieldKind::U8)};
  l[310] = Layout{Int("dspl", FieldKind::U8), Int("color", FieldKind::U8, 255), Text("trk_ident", FieldKind::Zstr)};
  l[311] = Layout{Int("index", FieldKind::U16)};
  l[312] = Layout{Int("dspl", FieldKind::U8), Int("color", FieldKind::U8), Text("trk_ident", FieldKind::Zstr)};
  return l;
}

// Built once, on the first call, even when several threads arrive together. It never changes
// afterwards, so pointers into it stay good.
const std::map<int, Layout>& Layouts() {
  static const std::map<int, Layout> layouts = BuildLayouts();
  return layouts;
}

// The default covers U32 and S32 but would also answer 4 for a text or a float, so callers ask
// IsInt first.
int IntWidth(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8: return 1;
    case FieldKind::U16:
    case FieldKind::S16: return 2;
    default: return 4;
  }
}

// A new integer kind must be added here too; otherwise encoding and decoding would both treat it
// as zero-terminated text.
bool IsInt(FieldKind kind) {
  return kind == FieldKind::U8 || kind == FieldKind::U16 || kind == FieldKind::U32 || kind == FieldKind::S16 ||
         kind == FieldKind::S32;
}

// Callers that pass no error string just lose the reason. On success nothing is written, so an old
// text in the string stays there.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}
}  // namespace

// Replaces an earlier value of the same name, whatever its type. A plain int converts equally well
// to int64_t and to double, so the caller has to pick the type, as in Set("alt", std::int64_t{5}).
Record& Record::Set(const std::string& name, std::int64_t value) {
  fields[name] = value;
  return *this;
}
Record& Record::Set(const std::string& name, double value) {
  fields[name] = value;
  return *this;
}
Record& Record::Set(const std::string& name, Bytes value) {
  fields[name] = std::move(value);
  return *this;
}

// An absent field or a text gives 0, not the layout's default. A real loses its fraction towards
// zero: 2.9 gives 2 and -2.9 gives -2.
std::int64_t Record::Int(const std::string& name) const {
  auto found = fields.find(name);
  if (found == fields.end()) return 0;
  if (auto v = std::get_if<std::int64_t>(&found->second)) return *v;
  if (auto r = std::get_if<double>(&found->second)) return static_cast<std::int64_t>(*r);
  return 0;
}

double Record::Real(const std::string& name) const {
  auto found = fields.find(name);
  if (found == fields.end()) return 0;
  if (auto r = std::get_if<double>(&found->second)) return *r;
  if (auto v = std::get_if<std::int64_t>(&found->second)) return static_cast<double>(*v);
  return 0;
}

// Numbers are not turned into text; a field holding one gives empty bytes, just as an absent field
// does.
Bytes Record::Text(const std::string& name) const {
  auto found = fields.find(name);
  if (found == fields.end()) return {};
  if (auto t = std::get_if<Bytes>(&found->second)) return *t;
  return {};
}

// Only the end is stripped, zeros as well as blanks: "AB" padded to six bytes gives "AB", leading
// blanks stay, and an all-blank field gives empty text.
Bytes Record::Trimmed(const std::string& name) const {
  Bytes text = Text(name);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

const std::vector<FieldSpec>* RecordLayout(int type) {
  auto found = Layouts().find(type);
  return found == Layouts().end() ? nullptr : &found->second;
}

// In ascending order, as the map keeps its keys sorted.
std::vector<int> RecordTypes() {
  std::vector<int> types;
  for (const auto& [type, layout] : Layouts()) types.push_back(type);
  return types;
}

std::optional<Bytes> EncodeRecord(const Record& record, std::string* error) {
  const auto* layout = RecordLayout(record.type);
  if (!layout) {
    Fail(error, "no layout for D" + std::to_string(record.type));
    return std::nullopt;
  }
  // Checked before any byte is written: the loop below looks up only the names in the layout, so a
  // misspelt one would otherwise be dropped and its field sent with the default.
  for (const auto& entry : record.fields) {
    const auto& name = entry.first;
    if (std::none_of(layout->begin(), layout->end(), [&](const FieldSpec& f) { return f.name == name; })) {
      Fail(error, "D" + std::to_string(record.type) + " has no field " + name);
      return std::nullopt;
    }
  }
  Bytes out;
  for (const auto& field : *layout) {
    // The getters give 0 or empty text for an absent field, so presence is tested apart from the
    // value. An unset smbl thus goes out as 18, while one set to 0 stays 0.
    bool set = record.fields.count(field.name) != 0;
    if (IsInt(field.kind)) {
      std::int64_t value = set ? record.Int(field.name) : field.defaultInt;
      // The cast keeps the two's complement bits, so the low bytes of a negative value are those
      // of the narrower signed type: -2 ends in 0xFFFE.
      Append(out, static_cast<std::uint64_t>(value), IntWidth(field.kind));
    } else if (field.kind == FieldKind::F32) {
      AppendFloat(out, static_cast<float>(set ? record.Real(field.name) : field.defaultReal));
    } else {
      Bytes text = set ? record.Text(field.name) : field.defaultText;
      switch (field.kind) {
        case FieldKind::Fixed:
          // Pads or cuts to the exact width, which keeps later fields at their offsets: for width
          // 6, "HOME" gains two blanks and "HOMEBASE" becomes "HOMEBA".
          text.resize(field.width, ' ');
          out += text;
          break;
        case FieldKind::Raw:
          text.resize(field.width, '\0');
          out += text;
          break;
        case FieldKind::Term:
          // One byte of the width is kept for the zero, so width 64 carries at most 63 characters.
          // Shorter text is not padded, and the record ends up shorter.
          out += text.substr(0, field.width - 1);
          out.push_back('\0');
          break;
        default:
          out += text;
          out.push_back('\0');
          break;
      }
    }
  }
  return out;
}

std::optional<Record> DecodeRecord(int type, const Bytes& data, std::string* error) {
  const auto* layout = RecordLayout(type);
  if (!layout) {
    Fail(error, "no layout for D" + std::to_string(type));
    return std::nullopt;
  }
  Record record;
  record.type = type;
  Reader reader(data);
  for (const auto& field : *layout) {
    if (IsInt(field.kind)) {
      std::uint64_t raw = reader.Uint(IntWidth(field.kind));
      std::int64_t value = static_cast<std::int64_t>(raw);
      // The raw value is unsigned, so the signed kinds are narrowed to bring the sign back: 0xFFFE
      // becomes -2 instead of 65534. U32 skips this, and 0xFFFFFFFF reads as 4294967295.
      if (field.kind == FieldKind::S16) value = static_cast<std::int16_t>(raw);
      if (field.kind == FieldKind::S32) value = static_cast<std::int32_t>(raw);
      // Ok comes first so that data running out in this field is reported below as a short record,
      // not as a wrong value.
      if (reader.Ok() && field.expect >= 0 && value != field.expect) {
        Fail(error, "D" + std::to_string(type) + " " + field.name + " is " + std::to_string(value) + ", not " +
                        std::to_string(field.expect));
        return std::nullopt;
      }
      record.Set(field.name, value);
    } else if (field.kind == FieldKind::F32) {
      // A real that holds kNoValue is stored as that number and not left out, so callers compare
      // against it themselves.
      record.Set(field.name, static_cast<double>(reader.Float()));
    } else if (field.kind == FieldKind::Fixed || field.kind == FieldKind::Raw) {
      // Padding is kept as it came; Trimmed takes it off a Fixed field.
      record.Set(field.name, reader.Take(field.width));
    } else if (field.kind == FieldKind::Term) {
      record.Set(field.name, reader.Bounded(field.width));
    } else {
      record.Set(field.name, reader.Zstr());
    }
    // Tested after every field, so the reason names the first one that did not fit, and the partly
    // filled record is never handed out.
    if (!reader.Ok()) {
      Fail(error, "D" + std::to_string(type) + " ends inside " + field.name);
      return std::nullopt;
    }
  }
  // Every field of the layout is set by now, so encoding this record again uses no defaults.
  return record;
}

}  // namespace devsim
