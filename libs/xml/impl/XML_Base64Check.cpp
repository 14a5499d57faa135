#include "xml/impl/XML_Base64Check.h"

#include <array>
#include <utility>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/validators/datatype/Base64BinaryDatatypeValidator.hpp>
#include <xercesc/validators/datatype/InvalidDatatypeValueException.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

namespace xml::impl {

namespace xc = XERCES_CPP_NAMESPACE;

namespace {

// Each character below 128: its value in the alphabet, kPad, kSpace, or
// kOther for one the library decides.
constexpr std::uint8_t kPad = kBase64Pad, kSpace = 65, kOther = kBase64Other;
constexpr auto kClasses = [] {
  std::array<std::uint8_t, 128> classes = kBase64Values;
  classes[' '] = kSpace;
  return classes;
}();

}  // namespace

// XML Schema's lexical rule for base64Binary, as the library applies it to
// a collapsed text: no space at either end nor two together, a multiple of
// four characters besides spaces (at least four), padding only at the end
// (one or two), and the bits the padding leaves over zero.
std::int64_t Base64DataLength(const XMLCh* content) {
  std::int64_t characters = 0;  // besides spaces
  int pads = 0;
  bool afterSpace = true;  // a space first is one too many
  bool refused = false;
  std::uint8_t last = 0;  // the value of the last of the alphabet
  const XMLCh* p = content;
  for (;;) {
    // Runs of the alphabet, most of any text, go first.
    const XMLCh* const run = p;
    std::uint8_t c = kOther;
    for (;; ++p) {
      const XMLCh unit = *p;
      c = unit < 128 ? kClasses[unit] : kOther;
      if (c >= 64) break;
      last = c;
    }
    if (p != run) {
      characters += p - run;
      afterSpace = false;
      refused = refused || pads > 0;  // the alphabet again after padding
    }
    if (*p == 0) break;
    if (c == kOther) return kUndecided;
    ++p;
    if (c == kSpace) {
      refused = refused || afterSpace;
      afterSpace = true;
      continue;
    }
    afterSpace = false;
    ++characters;
    ++pads;
  }
  if (refused || afterSpace || characters % 4 != 0 || pads > 2) return -1;
  if (pads == 2 && (last & 0x0F) != 0) return -1;
  if (pads == 1 && (last & 0x03) != 0) return -1;
  return characters / 4 * 3 - pads;
}

namespace {

// The built-in validator with the check above; anything it does not decide
// goes to the built-in one's own. It stands for the built-in type: a
// document's xsi:type naming base64Binary is that type still.
class Base64Validator_t : public xc::Base64BinaryDatatypeValidator {
 public:
  explicit Base64Validator_t(xc::DatatypeValidator* builtIn)
      : xc::Base64BinaryDatatypeValidator(xc::XMLPlatformUtils::fgMemoryManager), m_builtIn(builtIn) {
    setTypeName(xc::SchemaSymbols::fgDT_BASE64BINARY, xc::SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
  }
  bool isSubstitutableBy(const xc::DatatypeValidator* const toCheck) override {
    return toCheck == this || m_builtIn->isSubstitutableBy(toCheck);
  }

 protected:
  void checkValueSpace(const XMLCh* const content, xc::MemoryManager* const manager) override {
    if (content == nullptr || *content == 0) return;
    const std::int64_t length = Base64DataLength(content);
    if (length == kUndecided) return xc::Base64BinaryDatatypeValidator::checkValueSpace(content, manager);
    if (length < 0)
      ThrowXMLwithMemMgr1(xc::InvalidDatatypeValueException, xc::XMLExcepts::VALUE_Not_Base64, content, manager);
    t_checked = {content, length};
  }
  XMLSize_t getLength(const XMLCh* const content, xc::MemoryManager* const manager) const override {
    if (content == nullptr || *content == 0) return 0;
    // The library asks for the length of the text it has just had checked:
    // that answer is taken once, not found by a second pass.
    Checked_t checked{};
    std::swap(checked, t_checked);
    const std::int64_t length = checked.content == content ? checked.length : Base64DataLength(content);
    if (length == kUndecided) return xc::Base64BinaryDatatypeValidator::getLength(content, manager);
    return static_cast<XMLSize_t>(static_cast<int>(length));
  }

 private:
  struct Checked_t {
    const XMLCh* content = nullptr;
    std::int64_t length = 0;
  };
  // Parsers on other threads share the validator.
  static thread_local Checked_t t_checked;
  xc::DatatypeValidator* m_builtIn;
};

thread_local Base64Validator_t::Checked_t Base64Validator_t::t_checked;

}  // namespace

xc::DatatypeValidator* OwnBase64Validator(xc::DatatypeValidator* builtIn) {
  // One for the process, as the grammars that use it are.
  static auto* const own = new Base64Validator_t(builtIn);
  return own;
}

}  // namespace xml::impl
