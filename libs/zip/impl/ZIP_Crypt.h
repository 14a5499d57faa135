#pragma once
// The traditional zip encryption (the "ZipCrypto" of the zip format's
// application note), done here because the MiniZip build of the system reads
// zlib's CRC table with the wrong entry size and so writes and reads
// unusable encrypted entries.
//
// An encrypted entry's data is a 12-byte header followed by the
// (compressed) data, all encrypted. The header's last byte is the high byte
// of the entry's CRC, which tells a wrong password.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zip::impl {

class ZipCrypto_t {
 public:
  static constexpr std::size_t kHeaderSize = 12;

  explicit ZipCrypto_t(const std::string& password);

  // The encrypted header for an entry with this CRC.
  void MakeHeader(std::uint32_t crc, std::uint8_t header[kHeaderSize]);
  // Decrypts a header; false when the password does not fit the check byte.
  bool CheckHeader(std::uint8_t header[kHeaderSize], std::uint8_t checkByte);

  void Encrypt(std::uint8_t* data, std::size_t size);
  void Decrypt(std::uint8_t* data, std::size_t size);

 private:
  std::uint8_t KeyByte() const;
  void Update(std::uint8_t plain);

  std::uint32_t m_keys[3];
};

}  // namespace zip::impl
