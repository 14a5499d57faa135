/*
 * Frames a record as type, 16-bit length and payload, and reads it back.
 */
#include "bin/BIN_oldrecord.h"


namespace bin {

ostream& operator<<(ostream& s, oldrecord_t& record) {
  const std::uint32_t n = record.GetSize();
  // Tested before any output, so a refused record leaves the stream untouched; 65535 is the
  // largest length that fits.
  if (n >= 65536) throw glo::OutOfRange_t("BIN_oldrecord", 77);
  s << record.m_type << static_cast<std::uint16_t>(n);
  if (n > 0) s.Write(record.GetData().data(), n);
  record.clear();
  record.SetPositions(n, record.TellWrite() < 0 ? 0 : static_cast<std::uint32_t>(record.TellWrite()));
  return s;
}

istream& operator>>(istream& s, oldrecord_t& record) {
  std::uint8_t type = 0;
  s >> type;
  if (!s.good()) return s;
  std::uint16_t n = 0;
  s >> n;
  if (!s.good()) {
    s.setstate(ios::badbit);
    return s;
  }
  // The type changes only together with a loaded payload.
  if (record.LoadPayload(s, n, record.GetReadPosition())) record.m_type = type;
  return s;
}

}  // namespace bin
