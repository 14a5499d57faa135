#include "glo/GLO_GlobalCriticalSection.h"

namespace glo {

std::recursive_mutex& GetGlobalCriticalSection() {
  static std::recursive_mutex* const section = new std::recursive_mutex;
  return *section;
}

}  // namespace glo
