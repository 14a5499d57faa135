/*
 * Writes a file through the stream interface; a file error caught while opening, writing or
 * seeking sets bad, after which writes and seeks do nothing until close clears the state.
 */
#include "bin/BIN_ofstream.h"

#include "fil/FIL_FileError.h"

namespace bin {

ofstream::ofstream(const std::wstring& name, int share) {
  try {
    m_file.Open(name, 1, share);
  } catch (const glo::Exception_t&) {
    setstate(badbit);
  }
}

void ofstream::close() {
  if (!m_file.IsOpen()) return;
  m_file.Close();
  clear();
}

void ofstream::Write(const void* buffer, std::uint32_t count) {
  if (!m_file.IsOpen() || fail()) return;
  try {
    m_file.Write(buffer, count);
  } catch (const fil::FileError_t&) {
    setstate(badbit);
  }
}

void ofstream::Seek(std::uint32_t position) {
  if (!m_file.IsOpen() || fail()) return;
  if (position > m_file.GetSize()) {
    setstate(failbit);
    return;
  }
  try {
    m_file.Seek(position);
  } catch (const fil::FileError_t&) {
    setstate(badbit);
  }
}

std::int64_t ofstream::Tell() {
  if (!m_file.IsOpen() || fail()) return -1;
  return m_file.Tell();
}

void ofstream::Extend(std::uint32_t count, std::uint8_t byte) {
  if (!m_file.IsOpen() || fail() || count == 0) return;
  const std::uint32_t at = m_file.Tell();
  try {
    // With 100 bytes and the position at 20, Extend(50, 0) fills offsets 100 to 149 and returns to
    // 20.
    m_file.Seek(m_file.GetSize());
  } catch (const fil::FileError_t&) {
    setstate(badbit);
    return;
  }
  WriteFill(byte, count);
  try {
    // Goes to the file directly, because this class's own Seek would return early if the fill had
    // failed.
    m_file.Seek(at);
  } catch (const fil::FileError_t&) {
    setstate(badbit);
  }
}

}  // namespace bin
