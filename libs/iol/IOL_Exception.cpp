/*
 * BadFrame_t dumps the frame while constructing its base, then keeps a Frame_t that shares the
 * payload with the original.
 */
#include "iol/IOL_Exception.h"

#include <sstream>

namespace iol {
namespace {

std::wstring FrameDump(const Frame_t& frame) {
  std::wostringstream out;
  frame.Dump(out);
  return out.str();
}

}  // namespace

BadFrame_t::BadFrame_t(const Frame_t& frame, const char* sourceFile, unsigned line)
    : Exception_t(sourceFile, line, FrameDump(frame)), m_frame(frame) {}

}  // namespace iol
