#pragma once
// The receiver's own encoder and decoder of the data-type records
// (waypoints D100 to D110, D150 to D155, D400, D403, categories D120, route
// headers D200 to D202, route links D210, track points D300 to D304, track
// headers D310 to D312), written from their byte layouts. The receiver keeps
// records as raw bytes; tests build them with this and read back what the
// host sent.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devsim/DevSimBytes.h"

namespace devsim {

enum class FieldKind {
  U8,
  U16,
  U32,
  S16,
  S32,
  F32,
  Fixed,  // width bytes, blank-padded, no terminator
  Term,   // at most width bytes with its zero
  Zstr,   // zero-terminated, any length
  Raw,    // width bytes as they stand
};

struct FieldSpec {
  std::string name;
  FieldKind kind;
  int width = 0;
  std::int64_t defaultInt = 0;
  double defaultReal = 0;
  Bytes defaultText;
  // A value the field must hold on reading (-1: any).
  std::int64_t expect = -1;
};

using FieldValue = std::variant<std::int64_t, double, Bytes>;

struct Record {
  int type = 0;
  std::map<std::string, FieldValue> fields;

  Record& Set(const std::string& name, std::int64_t value);
  Record& Set(const std::string& name, double value);
  Record& Set(const std::string& name, const char* value) { return Set(name, Bytes(value)); }
  Record& Set(const std::string& name, Bytes value);
  std::int64_t Int(const std::string& name) const;
  double Real(const std::string& name) const;
  Bytes Text(const std::string& name) const;
  // Text without the blanks that pad a fixed field.
  Bytes Trimmed(const std::string& name) const;
};

constexpr float kNoValue = 1.0e25f;

// The wire layout of a data type, or nothing for a type without one here.
const std::vector<FieldSpec>* RecordLayout(int type);
std::vector<int> RecordTypes();

// Fields the record does not set take their defaults. Unknown types or
// field names give nothing and a reason.
std::optional<Bytes> EncodeRecord(const Record& record, std::string* error = nullptr);
// Reads every field of the layout; short data or a field that must hold a
// fixed value and does not gives nothing and a reason. Bytes after the last
// field are ignored.
std::optional<Record> DecodeRecord(int type, const Bytes& data, std::string* error = nullptr);

}  // namespace devsim
