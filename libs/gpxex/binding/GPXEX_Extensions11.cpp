/*
 * Holds the foreign elements of a GPX extensions element as DOM nodes, in a document found by
 * searching the containers upward for an owner, or in a fresh one. Reading either imports deep
 * copies into that document or, when the owner permits it and the nodes already live there,
 * detaches them from the source tree. Copying and writing import as well, so a source binding
 * keeps its own nodes.
 */
#include "gpxex/binding/GPXEX_Extensions11.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xsd/cxx/xml/dom/elements.hxx>
#include <xsd/cxx/xml/dom/parsing-source.hxx>

#include <vector>

namespace gpx11 {

namespace {

constexpr const char* kGpx11Namespace = "http://www.topografix.com/GPX/1/1";

std::shared_ptr<::xercesc::DOMDocument> NewDocument() {
  // As the generated class made its document; the share releases it.
  return std::shared_ptr<::xercesc::DOMDocument>(::xsd::cxx::xml::dom::create_document<char>());
}

// The search begins with the container passed in, so an owner given directly as the parent is
// found, and the nearest one wins.
ExtensionsOwner_t* OwnerAmong(::xml_schema::container* c) {
  for (; c != nullptr; c = c->_container()) {
    if (auto* owner = dynamic_cast<ExtensionsOwner_t*>(c)) return owner;
  }
  return nullptr;
}

// The owner's document when one is among the containers, else one of the
// element's own.
std::shared_ptr<::xercesc::DOMDocument> DocumentFor(::xml_schema::container* c) {
  ExtensionsOwner_t* owner = OwnerAmong(c);
  return owner ? owner->Document() : NewDocument();
}

}  // namespace

ExtensionsOwner_t::~ExtensionsOwner_t() = default;

std::shared_ptr<::xercesc::DOMDocument> ExtensionsOwner_t::Document() {
  if (!m_document) m_document = NewDocument();
  return m_document;
}

extensionsType::extensionsType() : m_document(NewDocument()), m_any(*m_document) {}

// The copy's document is chosen by its new container, not taken from x: without an owner there,
// each copy makes a document of its own and the elements are imported into it.
extensionsType::extensionsType(const extensionsType& x, ::xml_schema::flags f, ::xml_schema::container* c)
    : ::xml_schema::type(x, f, c), m_document(DocumentFor(c)), m_any(x.m_any, *m_document) {}

extensionsType::extensionsType(const ::xercesc::DOMElement& e, ::xml_schema::flags f, ::xml_schema::container* c)
    : ::xml_schema::type(e, f | ::xml_schema::flags::base, c), m_document(DocumentFor(c)), m_any(*m_document) {
  // With the base flag set, a derived class's constructor does the reading; the sequence stays
  // empty here.
  if ((f & ::xml_schema::flags::base) != 0) return;
  // As the generated class reads the schema's wildcard: elements of any
  // namespace but GPX 1.1's own, up to the first other.
  const ExtensionsOwner_t* owner = OwnerAmong(c);
  const bool moves = owner != nullptr && owner->MovesElementsOf(e.getOwnerDocument());
  std::vector<::xercesc::DOMElement*> moved;
  ::xsd::cxx::xml::dom::parser<char> p(e, true, false, false);
  for (; p.more_content(); p.next_content(false)) {
    const ::xercesc::DOMElement& i = p.cur_element();
    const ::xsd::cxx::xml::qualified_name<char> n = ::xsd::cxx::xml::dom::name<char>(i);
    // An element without a namespace ends the walk too: of the children a:x, plain y, b:z only a:x
    // is kept.
    if (n.namespace_().empty() || n.namespace_() == kGpx11Namespace) break;
    if (moves) {
      // Taken out once the walk over the siblings is done.
      moved.push_back(const_cast<::xercesc::DOMElement*>(&i));
      continue;
    }
    auto* r = static_cast<::xercesc::DOMElement*>(
        m_document->importNode(const_cast<::xercesc::DOMElement*>(&i), true));
    m_any.push_back(r);
  }
  // Removing a child during the walk would cut the sibling link the parser steps along. Each node
  // is detached before the sequence takes it, because Xerces refuses to release a node that still
  // has a parent. No import is needed, as m_document is the owner's document here.
  for (::xercesc::DOMElement* i : moved) {
    i->getParentNode()->removeChild(i);
    m_any.push_back(i);
  }
}

extensionsType* extensionsType::_clone(::xml_schema::flags f, ::xml_schema::container* c) const {
  return new extensionsType(*this, f, c);
}

// The target keeps its document; the elements of x are copied into it.
extensionsType& extensionsType::operator=(const extensionsType& x) {
  if (this != &x) {
    static_cast<::xml_schema::type&>(*this) = x;
    m_any = x.m_any;
  }
  return *this;
}

extensionsType::~extensionsType() = default;

void operator<<(::xercesc::DOMElement& e, const extensionsType& i) {
  // This comes first because the base's serializer clears the element.
  e << static_cast<const ::xml_schema::type&>(i);
  for (const ::xercesc::DOMElement& element : i.any())
    e.appendChild(e.getOwnerDocument()->importNode(const_cast<::xercesc::DOMElement*>(&element), true));
}

}  // namespace gpx11
