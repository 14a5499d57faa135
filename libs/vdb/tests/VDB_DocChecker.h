#pragma once
// An independent reader of the document stream's header and record
// framing, written from the byte layout alone, for checking what the writer
// produces:
//
//   u32 magic "VdRc", u16 data version,
//   u32 2, 'D', u16 format version,
//   u32 n, 'A', u16 build version and three zero-terminated texts (n bytes),
//   above data version 100: the application name, zero-terminated,
//   then records (u32 length, type byte, payload) to the very end.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vdbtest {

struct DocRecordSpan_t {
  char type = 0;
  std::size_t offset = 0;  // of the payload
  std::size_t length = 0;
};

struct DocLayout_t {
  std::uint32_t magic = 0;
  std::uint16_t dataVersion = 0;
  std::uint16_t formatVersion = 0;
  std::uint16_t buildVersion = 0;
  std::vector<std::string> buildTexts;
  std::optional<std::string> appName;
  std::size_t headerSize = 0;
  std::vector<DocRecordSpan_t> records;
  // The record types in order, e.g. "WWRTV".
  std::string Types() const;
};

// Walks the bytes; a layout the stream does not follow is reported as a
// gtest failure and gives what was understood up to there.
DocLayout_t CheckDocLayout(const std::vector<std::uint8_t>& bytes);

}  // namespace vdbtest
