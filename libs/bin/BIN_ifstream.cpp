/*
 * Reads a file through the stream interface, where file errors caught while opening, reading,
 * skipping or seeking become state bits. Read and Seek check a request against the file's size
 * before moving, and each successful move ends in UpdateEnd, which works out the end bit anew from
 * the file position. The in-memory window stays null here, so typed fields arrive through Read.
 */
#include "bin/BIN_ifstream.h"

#include "fil/FIL_FileError.h"

namespace bin {

ifstream::ifstream(const std::wstring& name, int share) {
  try {
    m_file.Open(name, 0, share);
    if (m_file.GetSize() == 0) setstate(eofbit);
  } catch (const glo::Exception_t&) {
    setstate(badbit);
  }
}

void ifstream::close() {
  m_file.Close();
  clear();
}

void ifstream::UpdateEnd() {
  // Touches the end bit alone, so fail and bad survive a move.
  if (m_file.Tell() == m_file.GetSize())
    setstate(eofbit);
  else
    clear(rdstate() & ~eofbit);
}

void ifstream::Read(void* buffer, std::uint32_t count) {
  if (!m_file.IsOpen() || fail() || count == 0 || eof()) {
    setstate(failbit);
    return;
  }
  // Compared with the bytes left, since position plus count could wrap: at 90 of 100 bytes, a
  // count of 11 fails and the position stays 90.
  if (count > m_file.GetSize() - m_file.Tell()) {
    setstate(failbit);
    return;
  }
  try {
    if (m_file.Read(buffer, count) != count) setstate(badbit);
  } catch (const fil::FileError_t&) {
    setstate(badbit);
    return;
  }
  UpdateEnd();
}

void ifstream::Ignore(std::uint32_t count) {
  if (fail() || count == 0) return;
  if (!m_file.IsOpen() || eof()) {
    setstate(failbit);
    return;
  }
  std::uint32_t left = m_file.GetSize() - m_file.Tell();
  try {
    // Going past the end is no failure here: with 10 bytes left, Ignore(50) moves 10 and sets the
    // end bit.
    m_file.Skip(static_cast<std::int32_t>(count < left ? count : left));
  } catch (const fil::FileError_t&) {
    setstate(badbit);
    return;
  }
  UpdateEnd();
}

int ifstream::Peek() {
  if (!m_file.IsOpen() || rdstate() != 0) return -1;
  try {
    std::uint8_t b = 0;
    std::uint32_t at = m_file.Tell();
    if (m_file.Read(&b, 1) != 1) return -1;
    m_file.Seek(at);
    return b;
  } catch (const fil::FileError_t&) {
    setstate(badbit);
    return -1;
  }
}

void ifstream::Seek(std::uint32_t position) {
  // The end bit does not stop a seek, so a stream read to its end can be rewound.
  if (fail()) return;
  if (!m_file.IsOpen() || position > m_file.GetSize()) {
    setstate(failbit);
    return;
  }
  try {
    m_file.Seek(position);
  } catch (const fil::FileError_t&) {
    setstate(badbit);
    return;
  }
  UpdateEnd();
}

std::int64_t ifstream::Tell() {
  if (!m_file.IsOpen() || fail()) return -1;
  return m_file.Tell();
}

std::int64_t ifstream::Remaining() {
  std::int64_t at = Tell();
  return at < 0 ? -1 : static_cast<std::int64_t>(m_file.GetSize()) - at;
}

}  // namespace bin
