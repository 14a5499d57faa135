#pragma once
// Serialises DOM documents: UTF-8 without byte-order mark, with the XML
// declaration, pretty-printed. A document with mixed content (an element
// holding both text and elements) is written without added white space, since
// that white space would become part of its text when read again. A failed serialisation raises; the output
// stream is committed only after a complete write.

#include <memory>

#include "xml/XML_PlatformGuard.h"

namespace xml {

class DomDocument_t;
class OStream_t;

class Writer_t {
 public:
  Writer_t();
  Writer_t(const Writer_t&) = delete;
  Writer_t& operator=(const Writer_t&) = delete;
  virtual ~Writer_t();

  // Serialises the document into the stream and commits the stream. An error
  // of the serializer raises xml::Exception_t with the error handler's text.
  void Write(OStream_t& stream, const DomDocument_t& document);

 private:
  PlatformGuard_t m_guard;
  struct Impl_t;
  std::unique_ptr<Impl_t> m_impl;
};

}  // namespace xml
