// Reads the bytes as a sequence of current-framing records, then as older
// records, then as string fields: every one must end in a record or a state
// bit, never in a read beyond the data or an allocation the data cannot fill.
#include <cstdint>
#include <string>

#include "bin/BIN_memstream.h"
#include "bin/BIN_oldrecord.h"
#include "bin/BIN_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    bin::imemstream in(data, size);
    in.SetCodePage(1252);
    bin::record_t record;
    // Each good read consumes at least the 5-byte header.
    while (in.good() && in.Remaining() > 0) {
      in >> record;
      if (!in.good()) break;
      std::wstring text;
      std::int32_t number = 0;
      bin::ReadWideString(record, text) >> number;
    }
  }
  {
    bin::imemstream in(data, size);
    bin::oldrecord_t record;
    while (in.good() && in.Remaining() > 0) in >> record;
  }
  {
    bin::imemstream in(data, size);
    std::string text;
    while (in.good() && in.Remaining() > 0) in >> text;
  }
  return 0;
}
