#include "trf/TRF_Exception.h"

#include <utility>

namespace trf {

namespace {
std::string ShortSourceName(const char* path) {
  std::string name = path ? path : "";
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}
}  // namespace

Assert_t::Assert_t(std::string message, const char* sourceFile, unsigned line)
    : m_message(std::move(message)), m_file(ShortSourceName(sourceFile)), m_line(line) {
  m_what = m_message + "\nAt " + m_file + ":" + std::to_string(m_line);
}

}  // namespace trf
