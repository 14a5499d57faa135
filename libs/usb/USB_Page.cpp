#include "usb/USB_Page.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "glo/GLO_Exception.h"
#include "usb/USB_EzUsbDevice.h"
#include "usb/USB_Exception.h"

namespace usb {

namespace {

constexpr unsigned kShortTransfer = 31;
constexpr char kProgrammerStamp[] = "isa prog C93KI5F4/";
constexpr std::size_t kStampLength = sizeof kProgrammerStamp - 1;

// The CRC's table, as the XOR of a table of the high and of the low nibble.
struct CrcTables_t {
  std::uint16_t high[16], low[16];
  CrcTables_t() {
    auto step = [](unsigned x) {
      std::uint16_t crc = static_cast<std::uint16_t>(x);
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
      return crc;
    };
    for (unsigned n = 0; n < 16; ++n) {
      low[n] = step(n);
      high[n] = step(n << 4);
    }
  }
};

// T[x]: the parity of x plus twice the XOR of the positions of its set bits.
const std::array<std::uint8_t, 256>& BitTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned x = 0; x < 256; ++x) {
      unsigned positions = 0;
      for (unsigned b = 0; b < 8; ++b)
        if (x & (1u << b)) positions ^= b;
      t[x] = static_cast<std::uint8_t>((std::popcount(x) & 1) + 2 * positions);
    }
    return t;
  }();
  return table;
}

// The XOR over every set bit of the covered bytes of its address word.
std::uint32_t HammingWord(const std::uint8_t* data, std::size_t dataSize, const std::uint8_t* spare,
                          std::size_t spareSize, std::uint32_t dataBase, std::uint32_t spareBase) {
  const auto& table = BitTable();
  std::uint32_t a = 0;
  for (std::size_t i = 0; i < spareSize; ++i) {
    const std::uint32_t t = table[spare[i]];
    a ^= t;
    if (t & 1) a ^= (spareBase + static_cast<std::uint32_t>(i)) << 4;
  }
  for (std::size_t i = 0; i < dataSize; ++i) {
    const std::uint32_t t = table[data[i]];
    a ^= t;
    if (t & 1) a ^= (dataBase + static_cast<std::uint32_t>(i)) << 4;
  }
  return a;
}

bool AllBytes(const std::uint8_t* raw, std::size_t size, std::uint8_t value) {
  return std::all_of(raw, raw + size, [value](std::uint8_t b) { return b == value; });
}

std::uint32_t Get24(const std::uint8_t* at) { return at[0] | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16); }

void Put24(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
  at[2] = static_cast<std::uint8_t>(value >> 16);
}

}  // namespace

std::uint16_t Crc16(std::uint16_t start, const std::uint8_t* data, std::size_t length) {
  static const CrcTables_t tables;
  std::uint16_t crc = start;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned x = (data[i] ^ crc) & 0xFF;
    crc = static_cast<std::uint16_t>((tables.high[x >> 4] ^ tables.low[x & 15]) ^ (crc >> 8));
  }
  return crc;
}

Page_t::Page_t(const CardGeometry_t& geometry)
    : m_dataSize(std::size_t{1} << geometry.PageSize),
      m_spareSize(geometry.SpareSize),
      m_maskFirst(geometry.BbtOffset >> geometry.PageSize),
      m_maskEnd((geometry.BbtOffset + geometry.BbtSize) >> geometry.PageSize) {
  glo::Assert(geometry.PageSize < 16 && geometry.BbtSize >= m_dataSize && geometry.BbtSize % m_dataSize == 0, __FILE__,
              __LINE__);
}

void Page_t::Verify(std::uint8_t* raw) {
  if (m_spareSize < 8) return;
  if (CheckFails(raw)) {
    if (m_page == 0 && m_dataSize >= kStampLength && std::memcmp(raw, kProgrammerStamp, kStampLength) == 0) return;
    if (AllBytes(raw, GetRawSize(), 0xFF)) return;
    Correct(raw);
  }
  if (Get24(raw + m_dataSize) != (m_page & 0xFFFFFF)) throw PageCorrupted_t(__FILE__, __LINE__, m_page);
}

bool Page_t::ReadFromStream(bin::istream& stream, std::uint8_t* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (stream.eof() || stream.Remaining() == 0) return false;
  stream.read(data, static_cast<std::uint32_t>(size));
  if (stream.fail()) throw glo::Exception_t(__FILE__, __LINE__);
  got = stream.gcount();
  return got != 0;
}

std::size_t Page_t::FillFromStream(std::uint8_t* raw, bin::istream& stream) {
  if (m_end) return 0;
  std::size_t got = 0;
  if (!ReadFromStream(stream, raw, m_dataSize, got)) {
    m_end = true;
    return 0;
  }
  std::fill(raw + got, raw + m_dataSize, 0xFF);
  EncodeSpare(raw);
  ++m_page;
  return m_dataSize;
}

std::size_t Page_t::FillFromMemory(std::uint8_t* raw, const std::uint8_t* source, std::size_t length,
                                   std::size_t offset) {
  const std::size_t k = offset >= m_dataSize ? 0 : std::min(length, m_dataSize - offset);
  if (k == 0) return 0;
  std::fill(raw, raw + m_dataSize, 0xFF);
  std::memcpy(raw + offset, source, k);
  EncodeSpare(raw);
  ++m_page;
  return k;
}

void Page_t::DrainToStream(std::uint8_t* raw, bin::ostream& stream) {
  Verify(raw);
  if (IsMasked()) std::fill(raw, raw + m_dataSize, 0);
  stream.write(raw, static_cast<std::uint32_t>(m_dataSize));
  ++m_page;
}

std::size_t Page_t::DrainToMemory(std::uint8_t* raw, std::uint8_t* destination, std::size_t length,
                                  std::size_t offset) {
  Verify(raw);
  const std::size_t k = offset >= m_dataSize ? 0 : std::min(length, m_dataSize - offset);
  std::memcpy(destination, raw + offset, k);
  ++m_page;
  return k;
}

std::size_t Page_t::CompareWithStream(std::uint8_t* raw, bin::istream& stream, bool& equal) {
  equal = true;
  m_expected.resize(m_dataSize);
  std::size_t got = 0;
  if (!ReadFromStream(stream, m_expected.data(), m_dataSize, got)) return 0;
  Verify(raw);
  if (IsMasked())
    equal = AllBytes(m_expected.data(), got, 0);
  else
    equal = std::memcmp(m_expected.data(), raw, got) == 0;
  ++m_page;
  return m_dataSize;
}

void Page_t::CheckBlank(const std::uint8_t* raw, bool& blank) {
  blank = AllBytes(raw, GetRawSize(), 0xFF) || IsMasked();
  ++m_page;
}

std::uint16_t Page512_t::ComputeEcc(const std::uint8_t* raw) const {
  std::uint32_t a = HammingWord(raw, m_dataSize, raw + m_dataSize, m_spareSize - 2, 0xC00, 0x600) & 0xFFFF;
  a = (a & ~1u) | (std::popcount(a) & 1);
  return static_cast<std::uint16_t>(a);
}

void Page512_t::EncodeSpare(std::uint8_t* raw) {
  if (m_spareSize < 8) return;
  std::uint8_t* spare = raw + m_dataSize;
  std::fill(spare, spare + m_spareSize, 0);
  Put24(spare, GetPageNumber());
  const std::uint16_t crc = Crc16(0xFFFF, raw, m_dataSize + m_spareSize - 4);
  spare[m_spareSize - 4] = static_cast<std::uint8_t>(crc);
  spare[m_spareSize - 3] = static_cast<std::uint8_t>(crc >> 8);
  const std::uint16_t ecc = ComputeEcc(raw);
  spare[m_spareSize - 2] = static_cast<std::uint8_t>(ecc);
  spare[m_spareSize - 1] = static_cast<std::uint8_t>(ecc >> 8);
}

bool Page512_t::CheckFails(const std::uint8_t* raw) { return Crc16(0xFFFF, raw, m_dataSize + m_spareSize - 2) != 0; }

void Page512_t::Correct(std::uint8_t* raw) {
  std::uint8_t* spare = raw + m_dataSize;
  const std::uint16_t stored = static_cast<std::uint16_t>(spare[m_spareSize - 2] | (spare[m_spareSize - 1] << 8));
  const std::uint16_t s = ComputeEcc(raw) ^ stored;
  if (s == 0) return;
  if ((std::popcount(s) & 1) == 0) throw PageCorrupted_t(__FILE__, __LINE__, GetPageNumber());
  const unsigned q = s >> 4, k = (s >> 1) & 7;
  if (q >= 0xC00) {
    if (q - 0xC00 < m_dataSize) raw[q - 0xC00] ^= static_cast<std::uint8_t>(1u << k);
  } else if (q >= 0x600) {
    if (q - 0x600 < m_spareSize - 2) spare[q - 0x600] ^= static_cast<std::uint8_t>(1u << k);
  }
  if (Crc16(0xFFFF, raw, m_dataSize + m_spareSize - 2) != 0) throw PageCorrupted_t(__FILE__, __LINE__, GetPageNumber());
}

std::uint32_t Page2048_t::ComputeEcc(const std::uint8_t* raw) const {
  std::uint32_t a = HammingWord(raw, m_dataSize, raw + m_dataSize, 60, 0xC000000, 0x6000000);
  return (a & ~1u) | (std::popcount(a) & 1);
}

void Page2048_t::EncodeSpare(std::uint8_t* raw) {
  if (m_spareSize < 8) return;
  std::uint8_t* spare = raw + m_dataSize;
  std::fill(spare, spare + m_spareSize, 0);
  Put24(spare, GetPageNumber());
  spare[3] = 1;
  const std::size_t groups = (m_dataSize + 15) / 16;
  for (std::size_t g = 0; g < groups; ++g) {
    unsigned bits = 0;
    for (std::size_t i = 16 * g; i < std::min(16 * g + 16, m_dataSize); ++i) bits += std::popcount(unsigned{raw[i]});
    if (bits & 1) spare[4 + g / 8] |= static_cast<std::uint8_t>(1u << (g % 8));
  }
  const std::uint32_t ecc = ComputeEcc(raw);
  for (int i = 0; i < 4; ++i) spare[60 + i] = static_cast<std::uint8_t>(ecc >> (8 * i));
}

bool Page2048_t::CheckFails(const std::uint8_t* raw) {
  const std::uint8_t* spare = raw + m_dataSize;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= std::uint32_t{spare[60 + i]} << (8 * i);
  return ComputeEcc(raw) != stored;
}

void Page2048_t::Correct(std::uint8_t* raw) {
  std::uint8_t* spare = raw + m_dataSize;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= std::uint32_t{spare[60 + i]} << (8 * i);
  const std::uint32_t s = ComputeEcc(raw) ^ stored;
  if (s == 0) return;
  if ((std::popcount(s) & 1) == 0) throw PageCorrupted_t(__FILE__, __LINE__, GetPageNumber());
  const std::uint32_t q = s >> 4, k = (s >> 1) & 7;
  if (q >= 0xC000000) {
    if (q - 0xC000000 < m_dataSize) raw[q - 0xC000000] ^= static_cast<std::uint8_t>(1u << k);
  } else if (q >= 0x6000000) {
    if (q - 0x6000000 < 60) spare[q - 0x6000000] ^= static_cast<std::uint8_t>(1u << k);
  }
}

std::unique_ptr<Page_t> MakePageCoder(const CardGeometry_t& geometry) {
  if (geometry.PageSize == 11 && geometry.SpareSize >= 64) return std::make_unique<Page2048_t>(geometry);
  return std::make_unique<Page512_t>(geometry);
}

Buffer_t::Buffer_t(const CardGeometry_t& geometry, std::size_t size)
    : m_page(MakePageCoder(geometry)), m_raw(m_page->GetRawSize()), m_capacity(std::min(size, kMostBytes)) {
  m_bytes.resize(m_capacity + m_raw);
}

std::size_t Buffer_t::Receive(DataCardDevice_t& device, std::size_t length) {
  const std::size_t n = std::min({length, m_capacity, m_bytes.size() - m_filled});
  if (device.ReadPipe(m_bytes.data() + m_filled, n) < n) throw EzUsbDeviceError_t(__FILE__, __LINE__, kShortTransfer);
  m_filled += n;
  return n;
}

std::size_t Buffer_t::Send(DataCardDevice_t& device, std::size_t length) {
  const std::size_t n = std::min(m_filled, length);
  if (device.WritePipe(m_bytes.data(), n) < n) throw EzUsbDeviceError_t(__FILE__, __LINE__, kShortTransfer);
  KeepFrom(n);
  return n;
}

void Buffer_t::KeepFrom(std::size_t from) {
  from = std::min(from, m_filled);
  std::memmove(m_bytes.data(), m_bytes.data() + from, m_filled - from);
  m_filled -= from;
}

std::size_t Buffer_t::AddPagesFromStream(bin::istream& stream, std::size_t pageLimit) {
  std::size_t added = 0;
  while (added < pageLimit && m_filled + m_raw <= m_capacity) {
    if (m_page->FillFromStream(m_bytes.data() + m_filled, stream) == 0) break;
    m_filled += m_raw;
    ++added;
  }
  return added;
}

std::size_t Buffer_t::AddPagesFromMemory(const std::uint8_t* source, std::size_t length, std::size_t offset) {
  std::size_t taken = 0;
  while (taken < length && m_filled + m_raw <= m_capacity) {
    const std::size_t k = m_page->FillFromMemory(m_bytes.data() + m_filled, source + taken, length - taken, offset);
    if (k == 0) break;
    offset = 0;
    taken += k;
    m_filled += m_raw;
  }
  return taken;
}

std::size_t Buffer_t::TakePagesToStream(bin::ostream& stream) {
  std::size_t at = 0, handled = 0;
  for (; at + m_raw <= m_filled; at += m_raw) {
    m_page->DrainToStream(m_bytes.data() + at, stream);
    handled += m_page->GetDataSize();
  }
  KeepFrom(at);
  return handled;
}

std::size_t Buffer_t::TakePagesToMemory(std::uint8_t* destination, std::size_t length, std::size_t offset) {
  std::size_t at = 0, handled = 0;
  for (; handled < length && at + m_raw <= m_filled; at += m_raw) {
    handled += m_page->DrainToMemory(m_bytes.data() + at, destination + handled, length - handled, offset);
    offset = 0;
  }
  KeepFrom(at);
  return handled;
}

std::size_t Buffer_t::ComparePagesWithStream(bin::istream& stream, bool& equal) {
  std::size_t at = 0, handled = 0;
  equal = true;
  for (; equal && at + m_raw <= m_filled; at += m_raw) {
    const std::size_t n = m_page->CompareWithStream(m_bytes.data() + at, stream, equal);
    if (n == 0) break;
    handled += n;
  }
  KeepFrom(at);
  return handled;
}

std::size_t Buffer_t::CheckPagesBlank(bool& blank) {
  std::size_t at = 0, handled = 0;
  blank = true;
  for (; blank && at + m_raw <= m_filled; at += m_raw) {
    m_page->CheckBlank(m_bytes.data() + at, blank);
    handled += m_page->GetDataSize();
  }
  KeepFrom(at);
  return handled;
}

}  // namespace usb
