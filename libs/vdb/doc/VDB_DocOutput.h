#pragma once
// The output of the document writer: a buffer that the stream's fields are
// written into directly (no virtual call, no vector insert per field).
// Records are built in place: their frame is written ahead of the body and
// its length filled in when the body is done. Whenever whole records of a
// megabyte or more are in the buffer they are handed on, to the file (so a
// large document never lies in memory whole) or to a list of finished
// pieces joined once at the end (so the bytes are never copied again as the
// document grows). Only the bytes still in the buffer can be sought back to.
// Its own failures (past 4 GB, a seek it cannot make) close the window; a
// failure set from outside does not, which no caller notices: a failed
// document is never kept.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bin/BIN_ostream.h"
#include "glo/GLO_NonCopyable.h"

namespace win {
class PendingFile_t;
}

namespace vdb {

class DocOutput_t : public bin::ostream, public glo::NonCopyable_t {
 public:
  // Into memory, or (with a file) through to the file.
  explicit DocOutput_t(win::PendingFile_t* file = nullptr) : m_file(file) {}

  void Seek(std::uint32_t position) override;
  std::int64_t Tell() override;
  void Write(const void* buffer, std::uint32_t count) override;

  // A record: the frame (length and type) goes first, the body after it.
  // BeginRecord gives the place of the frame for EndRecord. A body left
  // failed (the stream past its 4 GB) leaves the stream failed too.
  std::size_t BeginRecord(std::uint8_t type);
  void EndRecord(std::size_t frame);
  // Whole records built elsewhere (each framed), appended.
  void AppendRecords(const std::uint8_t* records, std::size_t size);

  // The bytes held, for a record body built apart from its stream.
  const std::uint8_t* GetData() const { return m_data.data(); }
  std::size_t GetSize() const { return Used(); }
  // Nothing held, the state cleared; the memory is kept.
  void Empty();

  // The bytes written, moved out (memory only).
  std::vector<std::uint8_t> TakeData();
  // Hands what is held on: to the file (which throws win::FileError_t when
  // it cannot take it) or to the finished pieces.
  void Flush();

 private:
  std::size_t Used() const { return static_cast<std::size_t>(m_put - m_data.data()); }
  // Room for count more bytes past the write position.
  void Reserve(std::size_t count);

  win::PendingFile_t* const m_file;
  // Sized to its capacity: the bytes up to m_put are the data, the rest the
  // window's room.
  std::vector<std::uint8_t> m_data;
  // Going to memory, the pieces handed on so far.
  std::vector<std::vector<std::uint8_t>> m_pieces;
  // Bytes already handed on.
  std::uint64_t m_flushed = 0;
  // The end of the data when a seek went back from it.
  std::size_t m_end = 0;
};

}  // namespace vdb
