#pragma once
// Records read and written by descriptor table. Each record kind lists its
// fields once (id, the member that holds it, the line its width check
// reports); the file's own table then decides which fields a record has,
// in which order and how wide: fixed fields must have their own width, text
// fields take any, unknown ids are skipped when read.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "glo/GLO_Exception.h"
#include "rez/impl/REZ_Bytes.h"
#include "rez/impl/REZ_CheckedFile.h"
#include "rez/impl/REZ_DescriptorTables.h"

namespace rez::impl {

template <class R>
using FieldMember_t = std::variant<std::uint8_t R::*, std::uint16_t R::*, std::uint32_t R::*, std::int32_t R::*,
                                   float R::*, std::string R::*, std::array<std::uint8_t, 8> R::*,
                                   std::array<std::uint8_t, 16> R::*>;

template <class R>
struct FieldSpec_t {
  std::uint16_t id;
  FieldMember_t<R> member;
  // The line a width failure reports, with the record's source name.
  unsigned line;
};

namespace fields {

template <class T>
inline constexpr bool kIsText = std::is_same_v<T, std::string>;

template <class T>
void ReadValue(ByteReader_t& in, std::uint16_t width, T& value) {
  if constexpr (kIsText<T>) {
    value = in.Text(width);
  } else if constexpr (std::is_arithmetic_v<T>) {
    if constexpr (sizeof(T) == 1) value = in.U8();
    if constexpr (std::is_same_v<T, std::uint16_t>) value = in.U16();
    if constexpr (std::is_same_v<T, std::uint32_t>) value = in.U32();
    if constexpr (std::is_same_v<T, std::int32_t>) value = in.I32();
    if constexpr (std::is_same_v<T, float>) value = in.F32();
  } else {
    for (std::uint8_t& byte : value) byte = in.U8();
  }
}

template <class T>
void WriteValue(ByteWriter_t& out, std::uint16_t width, const T& value) {
  if constexpr (kIsText<T>) {
    out.Text(value, width);
  } else if constexpr (std::is_arithmetic_v<T>) {
    out.Raw(&value, sizeof value);
  } else {
    out.Raw(value.data(), value.size());
  }
}

template <class R, std::size_t N>
const FieldSpec_t<R>* Find(const FieldSpec_t<R> (&specs)[N], std::uint16_t id) {
  for (const FieldSpec_t<R>& spec : specs)
    if (spec.id == id) return &spec;
  return nullptr;
}

}  // namespace fields

// Reads one record from its bytes, which hold GetRecordSize(table) bytes.
template <class R, std::size_t N>
void ReadFields(R& record, const FieldSpec_t<R> (&specs)[N], const DescriptorTable_t& table,
                const std::uint8_t* bytes, const char* source) {
  ByteReader_t in(bytes, static_cast<std::size_t>(GetRecordSize(table)));
  for (const Descriptor_t& d : table) {
    const FieldSpec_t<R>* spec = fields::Find(specs, d.id);
    if (!spec) {
      in.Skip(d.width);
      continue;
    }
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(record.*member)>;
          if constexpr (!fields::kIsText<T>) CheckFieldWidth(sizeof(T), d.width, source, spec->line);
          fields::ReadValue(in, d.width, record.*member);
        },
        spec->member);
  }
}

// Writes one record by the table; a field the record does not have is a
// program fault reported at unknownLine.
template <class R, std::size_t N>
void WriteFields(const R& record, const FieldSpec_t<R> (&specs)[N], const DescriptorTable_t& table,
                 ByteWriter_t& out, const char* source, unsigned unknownLine) {
  for (const Descriptor_t& d : table) {
    const FieldSpec_t<R>* spec = fields::Find(specs, d.id);
    glo::Assert(spec != nullptr, source, unknownLine);
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(record.*member)>;
          if constexpr (!fields::kIsText<T>) CheckFieldWidth(sizeof(T), d.width, source, spec->line);
          fields::WriteValue(out, d.width, record.*member);
        },
        spec->member);
  }
}

// Raises each text field's width to the record's text when that is longer.
template <class R, std::size_t N>
void WidenFields(const R& record, const FieldSpec_t<R> (&specs)[N], DescriptorTable_t& table) {
  for (const FieldSpec_t<R>& spec : specs)
    if (auto text = std::get_if<std::string R::*>(&spec.member)) WidenTextField(table, spec.id, (record.**text).size());
}

// The count point records at offset that follow a route or track header;
// a point whose reading raises glo::OutOfRange_t (a latitude out of range)
// is dropped and the next one read from where its record begins. The
// offset where the records end.
template <class Point>
std::uint32_t ReadPointRecords(CheckedFile_t& file, std::uint32_t offset, std::uint32_t count,
                               const DescriptorTable_t& table, std::vector<Point>& points) {
  points.clear();
  const std::uint8_t* bytes = file.Records(offset, count, table);
  const std::size_t size = count ? static_cast<std::size_t>(GetRecordSize(table)) : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Point point;
    try {
      point.Read(table, bytes + i * size);
    } catch (const glo::OutOfRange_t&) {
      continue;
    }
    points.push_back(point);
  }
  return offset + static_cast<std::uint32_t>(count * size);
}

}  // namespace rez::impl
