#pragma once
// A document stream being written or read, with the two versions of its
// header that every record writer and reader consults: the format version
// (which records and fields exist) and the data version (how absent
// optional values are written).

#include <cstdint>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "glo/GLO_Exception.h"

namespace vdb {

class DocContext_t {
 public:
  DocContext_t(bin::ostream& out, std::uint16_t formatVersion, std::uint16_t dataVersion)
      : m_out(&out), m_formatVersion(formatVersion), m_dataVersion(dataVersion) {}
  DocContext_t(bin::istream& in, std::uint16_t formatVersion, std::uint16_t dataVersion)
      : m_in(&in), m_formatVersion(formatVersion), m_dataVersion(dataVersion) {}

  std::uint16_t GetFormatVersion() const { return m_formatVersion; }
  std::uint16_t GetDataVersion() const { return m_dataVersion; }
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
  bin::ostream* m_out = nullptr;
  bin::istream* m_in = nullptr;
  std::uint16_t m_formatVersion;
  std::uint16_t m_dataVersion;
};

}  // namespace vdb
