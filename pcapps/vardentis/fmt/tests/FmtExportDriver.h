#pragma once
// The export driver of Save As for the tests of the formatters, and the
// line splitting of their texts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fmt/FMT_Formatter.h"
#include "vdb/database/VDB_Database.h"

namespace fmttest {

// The export driver's order, as the document runs it; maps are not installed.
inline void RunExport(fmt::Formatter_t& formatter, const vdb::Database_t& database,
                      const fmt::MapSize_t& mapSize = [](const vdb::Map_t&) { return 0u; }) {
  fmt::DriveFormatter(formatter, database, mapSize);
}

// The lines of an exported text, which must end every line in CR LF.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

}  // namespace fmttest
