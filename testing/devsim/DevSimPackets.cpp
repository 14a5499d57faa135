/*
 * Converts between the simulated receiver's structures and the payload bytes of its packets. The
 * encoders append fields in wire order through the Append helpers, and variable-length text ends
 * with a zero byte. The decoders read the same order back through a Reader; DecodeFileRequest also
 * checks value ranges, while the encoders write what they are given.
 */
#include "devsim/DevSimPackets.h"

#include <cctype>
#include <cstdio>

namespace devsim {

std::string Capability::Name() const {
  // The longest result, a letter and 65535, takes six characters plus the terminator, so eight
  // bytes are enough.
  char text[8];
  // Numbers are padded to at least three digits: tag 'A' with 10 gives "A010".
  std::snprintf(text, sizeof text, "%c%03u", tag, static_cast<unsigned>(number));
  return text;
}

std::optional<Capability> ParseCapability(const std::string& name) {
  // A letter and one to five digits. Five digits reach 99999 at most, so value cannot overflow
  // before the check against 65535. "A10" and "A010" parse to the same capability.
  if (name.size() < 2 || name.size() > 6 || !std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(name[i] - '0');
  }
  if (value > 65535) return std::nullopt;
  return Capability{name[0], static_cast<std::uint16_t>(value)};
}

Bytes EncodeCapabilities(const std::vector<Capability>& list) {
  Bytes out;
  for (const auto& entry : list) {
    Append8(out, static_cast<unsigned char>(entry.tag));
    Append16(out, entry.number);
  }
  return out;
}

std::vector<Capability> DecodeCapabilities(const Bytes& data) {
  std::vector<Capability> list;
  // Each entry takes three bytes, a tag and a 16-bit number. One or two bytes left at the end are
  // ignored: 7 bytes give two entries.
  for (std::size_t at = 0; at + 3 <= data.size(); at += 3) {
    Reader reader(data, at);
    Capability entry;
    entry.tag = static_cast<char>(reader.U8());
    entry.number = reader.U16();
    list.push_back(entry);
  }
  return list;
}

Bytes EncodeProductData(std::uint16_t product, std::int16_t version, const std::vector<std::string>& descriptions) {
  Bytes out;
  Append16(out, product);
  // The cast keeps the bit pattern, so version -1 goes out as 0xFFFF.
  Append16(out, static_cast<std::uint16_t>(version));
  for (const auto& text : descriptions) {
    // The zero byte is the only separator, so a description containing one would read back as two.
    out += text;
    out.push_back('\0');
  }
  return out;
}

Bytes EncodeTimeData(const TimeData& time) {
  Bytes out;
  Append8(out, time.month);
  Append8(out, time.day);
  Append16(out, time.year);
  // The hour takes 16 bits, unlike the other clock fields, which makes the record 8 bytes long.
  Append16(out, time.hour);
  Append8(out, time.minute);
  Append8(out, time.second);
  return out;
}

Bytes EncodeRegionInfo(const RegionInfo& info) {
  Bytes out;
  Append16(out, info.mapRegion);
  Append16(out, info.itemLimit);
  Append32(out, info.memorySize);
  // A negative status means the reply has no status byte: the record is then 8 bytes long instead
  // of 9.
  if (info.status >= 0) Append8(out, static_cast<std::uint8_t>(info.status));
  return out;
}

namespace {
// A 13-byte part-number field: at most 12 characters and zero padding.
void AppendPartNumber(Bytes& out, const std::string& text) {
  Bytes field = text.substr(0, 12);
  field.resize(13, '\0');
  out += field;
}
}  // namespace

Bytes EncodeInventory(const std::vector<InventoryEntry>& entries) {
  Bytes out;
  for (const auto& entry : entries) {
    Append8(out, entry.type);
    Append8(out, 0);
    Append16(out, entry.version);
    Append32(out, entry.flags);
    // Part number B comes before A. With these two fields the fixed part is 34 bytes, and the
    // description follows with its terminator.
    AppendPartNumber(out, entry.partNumberB);
    AppendPartNumber(out, entry.partNumberA);
    out += entry.description;
    out.push_back('\0');
  }
  return out;
}

Bytes EncodeSegmentReply(const SegmentReply& reply) {
  Bytes out;
  Append16(out, reply.kind);
  Append16(out, reply.id);
  Append8(out, reply.sequence);
  return out;
}

std::optional<FileRequest> DecodeFileRequest(const Bytes& data) {
  Reader reader(data);
  FileRequest request;
  request.kind = reader.U16();
  request.first = reader.U16();
  request.second = reader.U16();
  request.name = reader.Zstr();
  // One check covers the four reads and the ranges: kind 0 to 1, first 0 to 5, second 0 to 3 or
  // 10. Bytes after the name's terminator are not examined.
  if (!reader.Ok() || request.kind > 1 || request.first > 5 || (request.second > 3 && request.second != 10))
    return std::nullopt;
  return request;
}

// Mirrors DecodeFileRequest's layout but checks no ranges, so it can also build a request the
// decoder refuses, such as one with second = 4.
Bytes EncodeFileRequest(const FileRequest& request) {
  Bytes out;
  Append16(out, request.kind);
  Append16(out, request.first);
  Append16(out, request.second);
  out += request.name;
  out.push_back('\0');
  return out;
}

Bytes EncodeFileError(std::uint16_t code, const std::string& text) {
  Bytes out;
  Append16(out, code);
  out += text;
  out.push_back('\0');
  return out;
}

Bytes Value16(std::uint16_t value) {
  Bytes out;
  Append16(out, value);
  return out;
}

Bytes Value32(std::uint32_t value) {
  Bytes out;
  Append32(out, value);
  return out;
}

}  // namespace devsim
