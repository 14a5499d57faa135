#pragma once
// Document roots and the elements of xs:any slots: reference-counted objects
// whose class is chosen at read time by namespace and element name from the
// factories registered with the input stream.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"
#include "xml/XML_Dom.h"

namespace xml {

class IStream_t;
class OStream_t;

// Orders texts by their UTF-16 code units, as the registries always have, not
// by the code points a wide string holds.
struct Utf16Less_t {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};

class Wildcard_t : public glo::RefCounter_t {
 public:
  // Namespace and prefix from the element; no schema location.
  explicit Wildcard_t(const DomElement_t& element);
  // A root class passes its schema's namespace; the caller gives the location
  // written into "xsi:schemaLocation" and the prefix.
  Wildcard_t(const OptXercesString_t& namespaceUri, const OptXercesString_t& schemaLocation,
             const OptXercesString_t& prefix);
  Wildcard_t(const Wildcard_t&) = default;
  ~Wildcard_t() override = default;

  virtual std::wstring GetElementName() const = 0;
  // Writes the object as the root of a new document into the stream.
  virtual void WriteDocument(OStream_t& stream) const;
  // Writes the object as the last child of `parent`, in its own namespace and
  // with its own prefix.
  virtual void WriteAsChild(const DomElement_t& parent) const;
  virtual void WriteContent(const DomElement_t& element) const = 0;

  const OptXercesString_t& GetNamespaceUri() const { return m_namespaceUri; }
  const OptXercesString_t& GetSchemaLocation() const { return m_schemaLocation; }
  const OptXercesString_t& GetPrefix() const { return m_prefix; }
  void SetSchemaLocation(const OptXercesString_t& location) { m_schemaLocation = location; }
  void SetPrefix(const OptXercesString_t& prefix) { m_prefix = prefix; }

 private:
  OptXercesString_t m_namespaceUri;
  OptXercesString_t m_schemaLocation;
  OptXercesString_t m_prefix;
};

// An element no factory claims. It keeps only its namespace and prefix and
// writes nothing: content the program does not know is not written back.
class UnknownWildcard_t : public Wildcard_t {
 public:
  explicit UnknownWildcard_t(const DomElement_t& element) : Wildcard_t(element) {}
  std::wstring GetElementName() const override { return {}; }
  void WriteDocument(OStream_t&) const override {}
  void WriteAsChild(const DomElement_t&) const override {}
  void WriteContent(const DomElement_t&) const override {}
};

class WildcardPtr_t : public glo::SmartPtr_t<Wildcard_t> {
 public:
  using glo::SmartPtr_t<Wildcard_t>::SmartPtr_t;
  WildcardPtr_t() = default;
  WildcardPtr_t(const glo::SmartPtr_t<Wildcard_t>& p) : glo::SmartPtr_t<Wildcard_t>(p) {}  // NOLINT
  ~WildcardPtr_t() override = default;

  // Reads the stream's document; the pointer then refers to its root, and the
  // code page of the encoding the document declares is kept.
  void Read(IStream_t& stream);

  // The Windows code page named by the XML declaration of the document the
  // root was read from; empty when it names none or one not in the table.
  const glo::Optional_t<std::int32_t>& GetCodePage() const { return m_codePage; }
  void SetCodePage(const glo::Optional_t<std::int32_t>& codePage) { m_codePage = codePage; }

 private:
  glo::Optional_t<std::int32_t> m_codePage;
};

using WildcardVector_t = std::vector<WildcardPtr_t>;

class WildcardFactoryBase_t : public glo::RefCounter_t {
 public:
  ~WildcardFactoryBase_t() override = default;
  virtual Wildcard_t* Create(const DomElement_t& element, IStream_t& stream) const = 0;
};

// The factory of one root class: builds it with its reader constructor.
template <class Root>
class WildcardFactory_t : public WildcardFactoryBase_t {
 public:
  Wildcard_t* Create(const DomElement_t& element, IStream_t& stream) const override {
    return new Root(element, stream);
  }
};

using RootFactories_t = std::map<std::wstring, glo::SmartPtr_t<WildcardFactoryBase_t>, Utf16Less_t>;

struct SchemaEntry_t {
  // Id of the custom resource of type "XSD" that holds the schema of the
  // namespace (its low 16 bits are the resource id).
  std::int32_t xsdResourceId = 0;
  // Local element name -> factory of the root class.
  RootFactories_t rootFactories;
};

// Namespace URI (the empty string for no namespace) -> schema and roots.
using SchemaMap_t = std::map<std::wstring, SchemaEntry_t, Utf16Less_t>;

// Builds a registry entry: `Roots...` are the root classes of one schema, each
// keyed by its element name.
template <class... Roots>
SchemaMap_t MakeSchemaMap(const std::wstring& namespaceUri, std::int32_t xsdResourceId);

// The locations to write into "xsi:schemaLocation" and
// "xsi:noNamespaceSchemaLocation", collected while a document is written.
class SchemaLocations_t {
 public:
  // An empty location changes nothing; a later location for the same
  // namespace replaces the earlier one.
  void Add(const OptXercesString_t& namespaceUri, const OptXercesString_t& location);

  const std::map<std::wstring, std::wstring, Utf16Less_t>& GetLocations() const {
    return m_locations;
  }
  const std::wstring& GetNoNamespaceLocation() const { return m_noNamespaceLocation; }

 private:
  std::map<std::wstring, std::wstring, Utf16Less_t> m_locations;
  std::wstring m_noNamespaceLocation;
};

// Writes the collected locations onto the document element.
void WriteSchemaLocations(const SchemaLocations_t& locations, const DomElement_t& element);

// One wildcard per element child, in document order; other nodes are skipped.
WildcardVector_t ReadWildcards(const DomElement_t& element, IStream_t& stream);
void WriteWildcards(const WildcardVector_t& wildcards, const DomElement_t& parent);

// True when the file reads as an XML document (no schema is applied).
bool CanParseFile(const std::wstring& path);

// ---------------------------------------------------------------------------
template <class... Roots>
SchemaMap_t MakeSchemaMap(const std::wstring& namespaceUri, std::int32_t xsdResourceId) {
  SchemaEntry_t entry;
  entry.xsdResourceId = xsdResourceId;
  (entry.rootFactories.emplace(Roots::kElementName, new WildcardFactory_t<Roots>), ...);
  SchemaMap_t map;
  map.emplace(namespaceUri, std::move(entry));
  return map;
}

}  // namespace xml
