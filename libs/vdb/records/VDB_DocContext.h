#pragma once
// A document stream being written or read, with the header it was written
// under: every record writer and reader consults its format version (which
// records and fields exist) and its data version (how absent optional values
// are written). A record built in memory gets a context of its own with a
// copy of the same header.

#include <cstdint>
#include <memory>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "doc/DOC_Info.h"
#include "glo/GLO_Exception.h"

namespace vdb {

class DocContext_t {
 public:
  DocContext_t(bin::ostream& out, const doc::Info_t& info)
      : m_out(&out), m_info(std::make_shared<const doc::Info_t>(info)) {}
  DocContext_t(bin::istream& in, const doc::Info_t& info)
      : m_in(&in), m_info(std::make_shared<const doc::Info_t>(info)) {}
  // A record's own stream under the same header as the stream around it
  // (shared, not copied: a document has one header for all its records).
  DocContext_t(bin::ostream& out, const DocContext_t& outer) : m_out(&out), m_info(outer.m_info) {}
  DocContext_t(bin::istream& in, const DocContext_t& outer) : m_in(&in), m_info(outer.m_info) {}
  // A header with just these versions (magic 0, no build, no name).
  DocContext_t(bin::ostream& out, std::uint16_t formatVersion, std::uint16_t dataVersion)
      : m_out(&out), m_info(Versions(formatVersion, dataVersion)) {}
  DocContext_t(bin::istream& in, std::uint16_t formatVersion, std::uint16_t dataVersion)
      : m_in(&in), m_info(Versions(formatVersion, dataVersion)) {}

  const doc::Info_t& GetInfo() const { return *m_info; }
  std::uint16_t GetFormatVersion() const { return m_info->formatVersion; }
  std::uint16_t GetDataVersion() const { return m_info->dataVersion; }
  // The stream of a writing context, or of a reading one; asking a context
  // for the other direction is a failed check.
  bin::ostream& GetOutput() const {
    glo::Assert(m_out != nullptr, __FILE__, __LINE__);
    return *m_out;
  }
  bin::istream& GetInput() const {
    glo::Assert(m_in != nullptr, __FILE__, __LINE__);
    return *m_in;
  }

 private:
  static std::shared_ptr<const doc::Info_t> Versions(std::uint16_t formatVersion, std::uint16_t dataVersion) {
    auto info = std::make_shared<doc::Info_t>();
    info->formatVersion = formatVersion;
    info->dataVersion = dataVersion;
    return info;
  }

  bin::ostream* m_out = nullptr;
  bin::istream* m_in = nullptr;
  std::shared_ptr<const doc::Info_t> m_info;
};

}  // namespace vdb
