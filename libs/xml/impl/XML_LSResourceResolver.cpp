/*
 * Answers each resolution request, whatever its arguments, with a new input whose stream ends at
 * once.
 */
#include "xml/impl/XML_LSResourceResolver.h"

#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/BinMemInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>

namespace xml {

namespace xc = XERCES_CPP_NAMESPACE;

EmptyInputSource_t::EmptyInputSource_t() {
  static const XMLCh kEmptyId[] = {u'e', u'm', u'p', u't', u'y', 0};
  setSystemId(kEmptyId);
}

xc::BinInputStream* EmptyInputSource_t::makeStream() const {
  static const XMLByte kNothing[1] = {0};
  // The stream refers to the static array instead of copying it; the length of 0 hides its one
  // byte.
  return new xc::BinMemInputStream(kNothing, 0, xc::BinMemInputStream::BufOpt_Reference);
}

xc::DOMLSInput* LSResourceResolver_t::resolveResource(const XMLCh*, const XMLCh*, const XMLCh*,
                                                      const XMLCh*, const XMLCh*) {
  // True hands the source to the wrapper, which deletes it. A null return would let the library
  // open the resource itself.
  return new xc::Wrapper4InputSource(new EmptyInputSource_t, true);
}

}  // namespace xml
