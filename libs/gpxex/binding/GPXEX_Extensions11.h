#pragma once
// GPX 1.1's extensionsType, which the binding of the schema takes in place
// of the class it would generate (xsdcxx --custom-type; the generated header
// includes this one at its end).
//
// The generated class makes a DOM document of its own for the elements of
// every extensions element it reads, and a document costs about 7 KB however
// little it holds: a file of 12,000 waypoints and routes with extensions
// held 85 MB of documents. This one keeps its elements in the document of
// the ExtensionsOwner_t among its containers when it is built, shared by
// every extensions element read under that owner, and in a document of its
// own otherwise, as the generated class did. Each holds a share of its
// document, which therefore lives as long as the last element kept in it.
//
// A document is not safe to change from two threads at once, and both
// building an element into it and freeing one change it: the elements read
// under one owner are to be read on one thread, and kept and freed together
// (with their tree) on one thread at a time.

#include <memory>

#include "gpx11.hxx"

namespace gpx11 {

// Passed as the container of the root of what is read (a gpxType, wptType
// or rteType), for its extensions to share a document made on first use.
// The owner is needed only while reading: detach what was read
// (`_container(nullptr)`) before the owner ends.
class ExtensionsOwner_t : public ::xml_schema::type {
 public:
  ExtensionsOwner_t() = default;
  ExtensionsOwner_t(const ExtensionsOwner_t&) = delete;
  ExtensionsOwner_t& operator=(const ExtensionsOwner_t&) = delete;
  ~ExtensionsOwner_t() override;

  std::shared_ptr<::xercesc::DOMDocument> Document();

  // The elements read are built in the owner's document and read once:
  // extensions found there are moved out of the tree being read, which
  // then lacks them, instead of copied (a copy of each node of a tree in
  // this library costs several times as much as the move).
  void MoveElementsOfItsDocument() { m_moves = true; }
  bool MovesElementsOf(const ::xercesc::DOMDocument* document) const {
    return m_moves && document != nullptr && document == m_document.get();
  }

 private:
  std::shared_ptr<::xercesc::DOMDocument> m_document;
  bool m_moves = false;
};

class extensionsType : public ::xml_schema::type {
 public:
  // The generated code's names and members, as the schema's other classes
  // and their users expect them.
  typedef ::xsd::cxx::tree::element_sequence any_sequence;
  typedef any_sequence::iterator any_iterator;
  typedef any_sequence::const_iterator any_const_iterator;

  const any_sequence& any() const { return m_any; }
  any_sequence& any() { return m_any; }
  void any(const any_sequence& s) { m_any = s; }

  // The document that holds the elements.
  const ::xercesc::DOMDocument& dom_document() const { return *m_document; }
  ::xercesc::DOMDocument& dom_document() { return *m_document; }

  extensionsType();
  extensionsType(const ::xercesc::DOMElement& e, ::xml_schema::flags f = 0, ::xml_schema::container* c = 0);
  extensionsType(const extensionsType& x, ::xml_schema::flags f = 0, ::xml_schema::container* c = 0);
  extensionsType* _clone(::xml_schema::flags f = 0, ::xml_schema::container* c = 0) const override;
  extensionsType& operator=(const extensionsType& x);
  ~extensionsType() override;

 private:
  // Declared first: the elements are freed before their document.
  std::shared_ptr<::xercesc::DOMDocument> m_document;
  any_sequence m_any;
};

void operator<<(::xercesc::DOMElement& e, const extensionsType& i);

}  // namespace gpx11
