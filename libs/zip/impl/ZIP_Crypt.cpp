/*
 * Encrypts and decrypts bytes with a key stream drawn from three 32-bit keys that the constructor
 * sets from the password. Update moves the keys on by each plain byte, so one object serves one
 * entry, header first and then the data in order.
 */
#include "zip/impl/ZIP_Crypt.h"

#include <random>
#include <zlib.h>

namespace zip::impl {

namespace {

std::uint32_t Crc32Byte(std::uint32_t crc, std::uint8_t b) {
  const z_crc_t* table = get_crc_table();
  return static_cast<std::uint32_t>(table[(crc ^ b) & 0xFFu]) ^ (crc >> 8);
}

}  // namespace

ZipCrypto_t::ZipCrypto_t(const std::string& password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u} {
  for (unsigned char c : password) Update(c);
}

std::uint8_t ZipCrypto_t::KeyByte() const {
  const std::uint32_t t = (m_keys[2] & 0xFFFFu) | 2u;
  return static_cast<std::uint8_t>(((t * (t ^ 1u)) >> 8) & 0xFFu);
}

void ZipCrypto_t::Update(std::uint8_t plain) {
  m_keys[0] = Crc32Byte(m_keys[0], plain);
  m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFFu)) * 134775813u + 1u;
  m_keys[2] = Crc32Byte(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
}

void ZipCrypto_t::Encrypt(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t plain = data[i];
    data[i] = plain ^ KeyByte();
    Update(plain);
  }
}

void ZipCrypto_t::Decrypt(std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    // Update needs the plain byte, which exists only after the XOR; Encrypt has to save it before.
    data[i] ^= KeyByte();
    Update(data[i]);
  }
}

void ZipCrypto_t::MakeHeader(std::uint32_t crc, std::uint8_t header[kHeaderSize]) {
  std::random_device random;
  for (std::size_t i = 0; i + 1 < kHeaderSize; ++i) header[i] = static_cast<std::uint8_t>(random());
  // A CRC of 0xAABBCCDD puts 0xAA here, after eleven random bytes.
  header[kHeaderSize - 1] = static_cast<std::uint8_t>(crc >> 24);
  Encrypt(header, kHeaderSize);
}

bool ZipCrypto_t::CheckHeader(std::uint8_t header[kHeaderSize], std::uint8_t checkByte) {
  // This also moves the keys past the header, ready for the data.
  Decrypt(header, kHeaderSize);
  return header[kHeaderSize - 1] == checkByte;
}

}  // namespace zip::impl
