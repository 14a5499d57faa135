/*
 * The classes map schema types both ways: the constructors taking a DOM node or element pull
 * members out of children and attributes by name, and WriteMembers or WriteContent puts them back.
 * Both directions spell the names out, so a name changed in one must change in the other. The
 * remaining constructors build values in the program, and there the restricted types check their
 * text. Classes derived from Wildcard_t can stand as document roots or extensions; CatalogSchema
 * and NoteSchema tie them to a namespace and an XSD resource, from which a reader picks the class.
 */
#pragma once
// Bound classes of the test catalogue schema (resources/xml/VdTestCatalog.xsd,
// XSD resource 9001) and its note extension (VdTestNote.xsd, 9002), written
// by hand the way every schema's classes are.

#include <string>

#include "vdres/CustomResources_xmltest.h"
#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Streams.h"
#include "xml/XML_TimeConverters.h"
#include "xml/XML_Wildcard.h"

namespace testcat {

// The test schemas are loadable from the start of every test program that
// includes this header.
inline const bool kResourcesRegistered = (vdres::RegisterCustomResources_xmltest(), true);

constexpr std::int32_t kCatalogXsd = 9001;
constexpr std::int32_t kNoteXsd = 9002;
// Must equal the schema's target namespace to the letter, since a root's class is looked up by it
// and program-built documents are written with it.
inline const std::wstring kCatalogNs = L"urn:vardentis:test:catalog:1";
inline const std::wstring kNoteNs = L"urn:vardentis:test:note:1";

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using Bool_t = xml::SchemaBuiltIn_t<xml::booleanConverter_t>;
using Integer_t = xml::SchemaBuiltIn_t<xml::integerConverter_t>;
using UInt_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using Positive_t = xml::SchemaBuiltIn_t<xml::positiveIntegerConverter_t>;
using UShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using UByte_t = xml::SchemaBuiltIn_t<xml::unsignedByteConverter_t>;
using Decimal_t = xml::SchemaBuiltIn_t<xml::decimalConverter_t>;
using Hex_t = xml::SchemaBuiltIn_t<xml::hexBinaryConverter_t>;
using Base64_t = xml::SchemaBuiltIn_t<xml::base64BinaryConverter_t>;
using Date_t = xml::SchemaBuiltIn_t<xml::dateConverter_t>;
using DateTime_t = xml::SchemaBuiltIn_t<xml::dateTimeConverter_t>;

// Enumeration: "Book", "Map", "Chart".
class Kind_t : public String_t {
 public:
  // A document's text is taken as it stands, because validation against the schema is what refuses
  // a bad one. An object read without the schema can therefore hold a text outside the list.
  Kind_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
  explicit Kind_t(const std::wstring& value) : String_t(value) {
    // A refused value throws glo::OutOfRange_t out of the constructor, so no object is left. Case
    // counts: "Map" passes, "map" does not.
    xml::CheckEnumeration(value, {L"Book", L"Map", L"Chart"}, __FILE__, __LINE__);
  }
};

// Pattern: three, five and two upper-case letters or digits joined by hyphens.
class PartNumber_t : public String_t {
 public:
  PartNumber_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
  explicit PartNumber_t(const std::wstring& value) : String_t(value) {
    // The whole text has to match: 006-A1234-00 passes, but not with an X put before or after it,
    // nor with a lower-case a.
    xml::CheckPattern(value, L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}", __FILE__, __LINE__);
  }
};

// Plain members are required, and reading throws when their element is absent. Optional_t members
// stay unset and Vector_t members stay empty instead.
class Item_t : public xml::Element_t {
 public:
  Item_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Item_t(xml::DomElement_t(node), stream) {}
  // Members are initialised in the order of their declaration, which decides which of several
  // absent elements is reported.
  Item_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : title(xml::GetChildElement(e, L"Title"), s),
        partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        price(xml::GetChildElement(e, L"Price"), s),
        count(xml::GetChildElement(e, L"Count"), s),
        shelf(xml::GetChildElement(e, L"Shelf"), s),
        offset(xml::GetChildElement(e, L"Offset"), s),
        released(xml::GetChildElement(e, L"Released"), s),
        checksum(xml::GetChildElement(e, L"Checksum"), s),
        thumbnail(xml::GetChildElement(e, L"Thumbnail"), s),
        kind(xml::GetChildElement(e, L"Kind"), s),
        tags(xml::GetChildElements(e, L"Tag"), s),
        id(xml::GetAttribute(e, L"id"), s),
        inStock(xml::GetAttribute(e, L"inStock"), s) {}
  // Takes the required members only; the optional ones start unset and the tags empty, to be
  // assigned afterwards.
  Item_t(const String_t& title, const UInt_t& count, const Kind_t& kind, const Positive_t& id)
      : title(title), count(count), kind(kind), id(id) {}

  // The elements come out in the order of these calls, so moving one changes the document and may
  // make it invalid.
  void WriteMembers(const xml::DomElement_t& e) const override {
    title.WriteAsChild(e, L"Title");
    partNumber.WriteAsChild(e, L"PartNumber");
    price.WriteAsChild(e, L"Price");
    count.WriteAsChild(e, L"Count");
    shelf.WriteAsChild(e, L"Shelf");
    offset.WriteAsChild(e, L"Offset");
    released.WriteAsChild(e, L"Released");
    checksum.WriteAsChild(e, L"Checksum");
    thumbnail.WriteAsChild(e, L"Thumbnail");
    kind.WriteAsChild(e, L"Kind");
    tags.Write(e, L"Tag");
    id.WriteAsAttribute(e, L"id");
    inStock.WriteAsAttribute(e, L"inStock");
  }

  String_t title;
  xml::Optional_t<PartNumber_t> partNumber;
  // Written with seven decimal places, so 12.5 comes out as 12.5000000.
  xml::Optional_t<Decimal_t> price;
  // Held as a number, so leading zeros are lost: 007 is written back as 7.
  UInt_t count;
  xml::Optional_t<UByte_t> shelf;
  xml::Optional_t<Integer_t> offset;
  xml::Optional_t<Date_t> released;
  // Held as bytes; the digits come out in lower case, AB01 as ab01.
  xml::Optional_t<Hex_t> checksum;
  xml::Optional_t<Base64_t> thumbnail;
  Kind_t kind;
  xml::Vector_t<String_t> tags;
  Positive_t id;
  xml::Optional_t<Bool_t> inStock;
};

// Open content: each child becomes an object of the class registered for it, or an
// UnknownWildcard_t when no schema claims it. Unknown ones are not written back, so reading and
// writing a document drops them.
class Extensions_t : public xml::Element_t {
 public:
  Extensions_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : any(xml::ReadWildcards(xml::DomElement_t(node), stream)) {}
  explicit Extensions_t(const xml::WildcardVector_t& any) : any(any) {}
  void WriteMembers(const xml::DomElement_t& e) const override { xml::WriteWildcards(any, e); }
  xml::WildcardVector_t any;
};

class Catalog_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Catalog";

  // The base takes over the element's namespace and prefix, so a catalogue read with prefix c is
  // written with it again.
  Catalog_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        name(xml::GetChildElement(e, L"Name"), s),
        created(xml::GetChildElement(e, L"Created"), s),
        items(xml::GetChildElements(e, L"Item"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s),
        version(xml::GetAttribute(e, L"version"), s) {}
  // Items and extensions start empty and are filled through the public members. Without a prefix
  // the namespace is written as the default one.
  Catalog_t(const xml::OptXercesString_t& location, const xml::OptXercesString_t& prefix,
            const String_t& name, const DateTime_t& created, const UShort_t& version)
      : xml::Wildcard_t(kCatalogNs, location, prefix), name(name), created(created), version(version) {}

  std::wstring GetElementName() const override { return kElementName; }
  virtual std::wstring GetSchemaNamespace() const { return kCatalogNs; }
  void WriteContent(const xml::DomElement_t& e) const override {
    name.WriteAsChild(e, L"Name");
    created.WriteAsChild(e, L"Created");
    items.Write(e, L"Item");
    extensions.WriteAsChild(e, L"Extensions");
    version.WriteAsAttribute(e, L"version");
  }

  String_t name;
  DateTime_t created;
  xml::Vector_t<Item_t> items;
  xml::Optional_t<Extensions_t> extensions;
  UShort_t version;
};

// The schema's second root.
class Shelf_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Shelf";
  Shelf_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e), label(xml::GetChildElement(e, L"Label"), s) {}
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override { label.WriteAsChild(e, L"Label"); }
  String_t label;
};

// Mixed content: the texts, then the emphasised words.
class Note_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"Note";
  // ReadText gathers the element's own pieces of text, not those inside child elements: "Look
  // <Em>here</Em> now" gives "Look " and " now".
  Note_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        text(xml::ReadText(e)),
        em(xml::GetChildElements(e, L"Em"), s),
        author(xml::GetAttribute(e, L"author"), s) {}
  Note_t(const xml::OptXercesString_t& location, const xml::OptXercesString_t& prefix,
         std::vector<std::wstring> text)
      : xml::Wildcard_t(kNoteNs, location, prefix), text(std::move(text)) {}
  std::wstring GetElementName() const override { return kElementName; }
  // Where the words stood between the texts is not kept. The pieces "Look " and " now" are written
  // as "Look  now" followed by Em, which a second pass leaves unchanged.
  void WriteContent(const xml::DomElement_t& e) const override {
    xml::WriteText(text, e);
    em.Write(e, L"Em");
    author.WriteAsAttribute(e, L"author");
  }
  std::vector<std::wstring> text;
  xml::Vector_t<String_t> em;
  xml::Optional_t<String_t> author;
};

// The registrations of the two schemas.
inline xml::SchemaMap_t CatalogSchema() {
  // A root element of this namespace whose class is not listed here is read as UnknownWildcard_t.
  return xml::MakeSchemaMap<Catalog_t, Shelf_t>(kCatalogNs, kCatalogXsd);
}
inline xml::SchemaMap_t NoteSchema() { return xml::MakeSchemaMap<Note_t>(kNoteNs, kNoteXsd); }

}  // namespace testcat
