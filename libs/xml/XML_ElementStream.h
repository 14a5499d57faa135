#pragma once
// Elements a reader takes while the document is parsed, instead of from the
// finished tree: a reader of a large document whose bulk is many small
// elements of one kind (track points) converts each as it ends, so neither
// the tree nor its building ever holds them all. Bounds, validation and
// errors stay the parser's: a document that fails still fails as a whole.

#include <cstddef>

#include "xml/XML_XercesFwd.h"

namespace xml {

// An attribute of a taken element as the tree would hold it (values
// normalized as the schema says). Texts end with a zero; a namespace is the
// empty text when the name has none.
struct StreamedAttribute_t {
  const XMLCh* namespaceUri;
  const XMLCh* localName;
  const XMLCh* qualifiedName;
  const XMLCh* value;
  // The value's length, its zero aside: the parser measures every value
  // for its bound, and a taker that copies it need not measure it again.
  std::size_t valueLength;
};

// The namespace URIs (of elements and attributes) and the local names of
// elements are the parser's own texts, which stay at their address until the
// parse ends: the same address met again is the same text. Every other text
// is valid during the call only.
class ElementStreamIntf_t {
 public:
  virtual ~ElementStreamIntf_t() = default;

  // Asked at the start tag of every element the tree would hold as a child
  // of the element before it (not inside an entity reference), at its depth
  // (the root is 0, and stays in the tree whatever the answer). True takes
  // the element and all its content out of the tree; they are delivered by
  // the calls below instead, the element's own start and end included.
  virtual bool TakesElement(const XMLCh* namespaceUri, const XMLCh* localName, std::size_t depth) = 0;

  virtual void StartElement(const XMLCh* namespaceUri, const XMLCh* localName, const XMLCh* qualifiedName,
                            const StreamedAttribute_t* attributes, std::size_t attributeCount) = 0;
  virtual void EndElement() = 0;
  // Text and CDATA sections alike, in pieces; pieces in a row belong to one
  // text. White space the tree would leave out is not delivered.
  virtual void Characters(const XMLCh* text, std::size_t length) = 0;
  // An entity reference. The tree would hold its replacement in a node of
  // its own, which readers of elements and text pass over: its content is
  // not delivered.
  virtual void EntityReference() = 0;
  // A processing instruction inside the taken element (not inside an
  // entity reference). A tree keeps it in a node that readers of elements
  // and text pass over; a stream that has no use for it does the same.
  virtual void ProcessingInstruction(const XMLCh* target, const XMLCh* data) {
    static_cast<void>(target);
    static_cast<void>(data);
  }

  // Asked at the start tag of every element the tree keeps (one
  // TakesElement declined, and not inside an entity reference), at the same
  // depth. True keeps the element in the tree without its own texts: each
  // text between its child elements (a CDATA section as one of its own) is
  // handed to ElementText whole instead, in document order, as the text
  // node the tree would have held where no comment, processing instruction
  // or entity reference splits it. A reader of a long text gets it once,
  // not copied into the tree first. Its child elements stay in the tree.
  virtual bool TakesTexts(std::size_t depth) {
    static_cast<void>(depth);
    return false;
  }
  virtual void ElementText(const XMLCh* text, std::size_t length) {
    static_cast<void>(text);
    static_cast<void>(length);
  }
};

}  // namespace xml
