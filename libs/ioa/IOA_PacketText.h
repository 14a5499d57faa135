#pragma once
// What the packets of the application protocol share: their text fields are
// zero-terminated narrow strings in the ANSI code page of the user's locale,
// and a frame that runs short is a bad frame.

#include <string>

#include "bin/BIN_istream.h"
#include "bin/BIN_ostream.h"
#include "iol/IOL_Exception.h"
#include "iol/IOL_Frame.h"
#include "win/WIN_Locale.h"

namespace ioa::text {

// Sets the code page of text fields on both sides of a frame stream.
inline void UseAnsiCodePage(iol::FrameStream_t& stream) {
  const int codePage = static_cast<int>(win::GetAnsiCodePage());
  stream.bin::istream::SetCodePage(codePage);
  stream.bin::ostream::SetCodePage(codePage);
}

// A text up to its zero byte; false (and nothing read) when the data ends
// first.
inline bool Read(iol::FrameStream_t& stream, std::wstring& value) {
  std::wstring read;
  bin::ReadWideString(stream, read);
  if (!stream.good()) return false;
  value = std::move(read);
  return true;
}

inline void Write(iol::FrameStream_t& stream, const std::wstring& value) { bin::WriteWideString(stream, value); }

// Raises the bad-frame error unless every read of the stream succeeded.
inline void Check(const iol::FrameStream_t& stream, const iol::Frame_t& frame, const char* sourceFile, unsigned line) {
  if (!stream.good()) throw iol::BadFrame_t(frame, sourceFile, line);
}

}  // namespace ioa::text
