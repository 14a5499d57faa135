#pragma once
// An element of an xs:any slot that no factory claims, kept whole: a format
// whose documents the program rewrites on behalf of someone else (a device's
// own description) must not lose what it does not understand.
// xml::UnknownWildcard_t stays the choice of formats that drop such content.

#include <memory>
#include <string>
#include <vector>

#include "xml/XML_Dom.h"
#include "xml/XML_Wildcard.h"

namespace xml {

class KeptWildcard_t : public Wildcard_t {
 public:
  // A deep copy of the element, its attributes and everything below it.
  explicit KeptWildcard_t(const DomElement_t& element);
  KeptWildcard_t(const KeptWildcard_t&) = default;
  ~KeptWildcard_t() override = default;

  std::wstring GetElementName() const override { return m_localName; }
  // The kept element, unchanged, as the last child of `parent`.
  void WriteAsChild(const DomElement_t& parent) const override;
  // The kept attributes and children into an element made by the caller.
  void WriteContent(const DomElement_t& element) const override;

  // The kept copy (read-only; shared by copies of this object).
  DomElement_t GetElement() const { return m_copy->GetDocumentElement(); }

 private:
  std::wstring m_localName;
  std::shared_ptr<const DomDocument_t> m_copy;
};

// The element children of `element`, in document order.
std::vector<DomElement_t> GetElementChildren(const DomElement_t& element);

// One wildcard per element child, in document order, as ReadWildcards does,
// except that an element no registered factory claims becomes a
// KeptWildcard_t.
WildcardVector_t ReadKeptWildcards(const DomElement_t& element, IStream_t& stream);

}  // namespace xml
