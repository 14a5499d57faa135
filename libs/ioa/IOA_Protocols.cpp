#include "ioa/IOA_Protocols.h"

#include <cctype>
#include <cstdio>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"

namespace ioa {

namespace {

// How many data types follow each application protocol whose transfers the
// program reads with them (waypoints, routes, tracks, proximity, almanac,
// laps, runs, workouts, course records).
std::size_t DataTypeCount(const Protocols_t::Entry_t& entry) {
  if (entry.tag != 'A') return 0;
  switch (entry.number) {
    case 100: case 300: case 400: case 901: case 906: case 907: case 917: case 1000: return 1;
    case 200: case 301: case 302: return 2;
    case 201: return 3;
    default: return 0;
  }
}

// The data-type entries right after the entry at the position.
std::size_t DataTypesAfter(const std::vector<Protocols_t::Entry_t>& entries, std::size_t at) {
  std::size_t count = 0;
  while (at + 1 + count < entries.size() && entries[at + 1 + count].tag == 'D') ++count;
  return count;
}

}  // namespace

std::string Protocols_t::Entry_t::GetName() const {
  char number3[8];
  std::snprintf(number3, sizeof number3, "%03u", static_cast<unsigned>(number));
  return std::string(1, tag) + number3;
}

Protocols_t Protocols_t::FromText(const std::string& text) {
  Protocols_t list;
  std::size_t at = 0;
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (;;) {
    while (at < text.size() && isBlank(text[at])) ++at;
    if (at == text.size()) return list;
    Entry_t entry;
    entry.tag = text[at++];
    unsigned number = 0;
    std::size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits)
      number = number * 10 + static_cast<unsigned>(text[at] - '0');
    glo::Assert(digits > 0 && digits <= 5 && number <= 0xFFFF, __FILE__, __LINE__);
    entry.number = static_cast<std::uint16_t>(number);
    list.Append(entry);
  }
}

void Protocols_t::Read(const iol::Frame_t& frame) {
  iol::Packet_t::Read(frame);
  const std::vector<std::uint8_t>& data = frame.GetData();
  std::vector<Entry_t> entries;
  entries.reserve(data.size() / 3);
  for (std::size_t at = 0; at + 3 <= data.size(); at += 3)
    entries.push_back({static_cast<char>(data[at]), static_cast<std::uint16_t>(data[at + 1] | data[at + 2] << 8)});
  m_entries = std::move(entries);
}

iol::Frame_t Protocols_t::Write() const {
  iol::FrameStream_t stream;
  for (const auto& entry : m_entries) stream << static_cast<std::uint8_t>(entry.tag) << entry.number;
  CheckWritten(stream);
  return iol::Frame_t(kId, stream);
}

std::optional<std::size_t> Protocols_t::Find(const Entry_t& entry) const {
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i] == entry) return i;
  return std::nullopt;
}

bool Protocols_t::HasProtocol(const Entry_t& entry, const std::vector<DataTypes_t>& dataTypes) const {
  auto found = Find(entry);
  if (!found) return false;
  std::size_t at = *found;
  for (const auto& set : dataTypes) {
    ++at;
    if (at >= m_entries.size() || m_entries[at].tag != 'D') throw Exception_t(__FILE__, __LINE__);
    if (set.count(m_entries[at].number) == 0) return false;
  }
  return true;
}

bool Protocols_t::NamesAllDataTypes() const {
  for (std::size_t at = 0; at < m_entries.size(); ++at)
    if (DataTypesAfter(m_entries, at) < DataTypeCount(m_entries[at])) return false;
  return true;
}

std::string Protocols_t::GetText() const {
  std::string text;
  for (const auto& entry : m_entries) {
    if (!text.empty()) text += ' ';
    text += entry.GetName();
  }
  return text;
}

}  // namespace ioa
