/*
 * Builds the exception from the throwing place, shortening the path before it is stored.
 */
#include "mdr/MDR_Exception.h"

#include <utility>

#include "glo/GLO_Exception.h"

namespace mdr {

Exception_t::Exception_t(const char* sourceFile, unsigned line, std::string message)
    : m_file(glo::ShortSourceName(sourceFile)), m_line(line), m_message(std::move(message)) {}

}  // namespace mdr
