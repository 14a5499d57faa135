#pragma once
// The schema check of base64Binary content, in one pass over the text. The
// library's own check copies the text twice and decodes it whole, twice
// (once for its validity, once for its length), which for a document of
// attachments is most of the time its parse takes. Its answers are kept:
// content of the alphabet, padding and single spaces (all a collapsed text
// of a document this program wrote holds) is judged here by the same
// lexical rule, and anything else still goes to the library, which then
// refuses or takes it as it always has, with the same message.

#include <array>
#include <cstdint>

#include <xercesc/validators/datatype/DatatypeValidator.hpp>
#include <xercesc/util/XercesDefs.hpp>

namespace xml::impl {

// The value of each character of the base64 alphabet, kBase64Pad for '=',
// kBase64Other for any other character below 128.
constexpr std::uint8_t kBase64Pad = 64, kBase64Other = 255;
constexpr std::array<std::uint8_t, 128> kBase64Values = [] {
  std::array<std::uint8_t, 128> values{};
  values.fill(kBase64Other);
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::uint8_t n = 0; n < 64; ++n) values[static_cast<unsigned char>(alphabet[n])] = n;
  values['='] = kBase64Pad;
  return values;
}();

// What the library's Base64::getDataLength (schema conformance) gives for
// this content: the decoded length, or -1 when it is no base64Binary; and
// kUndecided when the content holds a character other than the alphabet,
// '=' and the space, which only the library decides.
constexpr std::int64_t kUndecided = -2;
std::int64_t Base64DataLength(const XMLCh* content);

// The validator of base64Binary that checks by Base64DataLength, standing
// for the library's built-in one (see XML_OwnValidators.h).
XERCES_CPP_NAMESPACE::DatatypeValidator* OwnBase64Validator(XERCES_CPP_NAMESPACE::DatatypeValidator* builtIn);

}  // namespace xml::impl
