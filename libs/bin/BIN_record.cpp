#include "bin/BIN_record.h"

#include <algorithm>

namespace bin {

namespace impl {

bool ReadPayload(istream& s, std::uint32_t n, std::vector<std::uint8_t>& data) {
  if (n == 0) {
    data.clear();
    return true;
  }
  const std::int64_t remaining = s.Remaining();
  if (remaining >= 0) {
    if (static_cast<std::uint64_t>(remaining) < n) {
      s.setstate(ios::failbit);
      return false;
    }
    std::vector<std::uint8_t> payload(n);
    s.Read(payload.data(), n);
    if (!s.good()) {
      s.setstate(ios::badbit);
      return false;
    }
    data = std::move(payload);
    return true;
  }
  // A stream that cannot tell what is left: grow with what actually arrives,
  // so a huge length read from outside costs no more than the real data.
  constexpr std::uint32_t kChunk = 65536;
  std::vector<std::uint8_t> payload;
  for (std::uint32_t done = 0; done < n;) {
    std::uint32_t step = std::min(kChunk, n - done);
    payload.resize(done + step);
    s.Read(payload.data() + done, step);
    if (!s.good()) {
      s.setstate(ios::failbit);
      return false;
    }
    done += step;
  }
  data = std::move(payload);
  return true;
}

}  // namespace impl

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
    s.setstate(ios::badbit);
    return s;
  }
  if (!impl::ReadPayload(s, n, record.Data())) return s;
  record.m_type = type;
  record.clear();
  record.SetPositions(0, n);
  record.SetCodePage(s.GetCodePage());
  return s;
}

}  // namespace bin
