#include "dio/DIO_Stack.h"

#include "win/WIN_Error.h"

namespace dio {

WindowsError_t::WindowsError_t(const char* sourceFile, unsigned line)
    : glo::Exception_t(sourceFile, line, win::GetSystemErrorText(win::GetLastError(), 1033),
                       std::to_string(win::GetLastError())),
      m_code(win::GetLastError()) {}

void Stack_t::ThrowShort(std::size_t requested, const char* sourceFile, unsigned line) const {
  throw BadStackException_t(sourceFile, line, thr::DescribeShortStack(requested, GetBytes()));
}

}  // namespace dio
