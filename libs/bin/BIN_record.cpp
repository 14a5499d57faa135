/*
 * Frames a record as 32-bit length, type and payload, and reads it back.
 */
#include "bin/BIN_record.h"

namespace bin {


ostream& operator<<(ostream& s, record_t& record) {
  const std::uint32_t n = record.GetSize();
  s << n << record.m_type;
  if (n > 0) s.Write(record.GetData().data(), n);
  record.clear();
  record.SetPositions(n, 0);
  return s;
}

istream& operator>>(istream& s, record_t& record) {
  std::uint32_t n = 0;
  s >> n;
  if (!s.good()) return s;
  std::uint8_t type = 0;
  s >> type;
  if (!s.good()) {
    // The length arrived but the type did not: a cut-off header counts as bad, not just fail.
    s.setstate(ios::badbit);
    return s;
  }
  if (record.LoadPayload(s, n, 0)) record.m_type = type;
  return s;
}

}  // namespace bin
