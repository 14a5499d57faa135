#include "xml/XML_PlatformGuard.h"

#include <cstdlib>
#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "xml/impl/XML_PlatformMemory.h"
#include "xml/impl/XML_XercesErrors.h"

namespace xml {
namespace {

void TerminateParser() {
  try {
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
  } catch (...) {
    // The process is ending; nothing can be done about it any more.
  }
}

void StartParser() {
  try {
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize("en_US", nullptr, nullptr, &impl::GetPlatformMemory());
  } catch (const XERCES_CPP_NAMESPACE::XMLException& e) {
    impl::ThrowXmlException(e, __FILE__, __LINE__);
  }
  std::atexit(TerminateParser);
}

}  // namespace

PlatformGuard_t::PlatformGuard_t() {
  // The parser may be first used from any thread; once_flag makes the others
  // wait until it is up. A failed start is tried again by the next guard.
  static std::once_flag started;
  std::call_once(started, StartParser);
}

}  // namespace xml
