#pragma once
// Where documents come from (a file, bytes, a resource of the program) and
// where they go (a file, bytes). An input stream also carries the registry of
// schemas and root classes its document is read with.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "glo/GLO_Optional.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_Wildcard.h"
#include "xml/XML_XercesFwd.h"

namespace xml {

class IStream_t {
 public:
  explicit IStream_t(const SchemaMap_t& registry);
  IStream_t(const IStream_t&) = delete;
  IStream_t& operator=(const IStream_t&) = delete;
  virtual ~IStream_t();

  // The parser input of this stream's document.
  virtual XERCES_CPP_NAMESPACE::DOMLSInput* GetInput() = 0;

  const SchemaMap_t& GetRegistry() const { return m_registry; }
  // Adds the entries; a namespace present already keeps its entry.
  void AddSchemaLocations(const SchemaMap_t& registry);

  // The object for an element: made by the factory registered for its
  // namespace and local name, else an xml::UnknownWildcard_t.
  WildcardPtr_t CreateWildcard(const DomElement_t& element);
  // Parses (and, with a registry, validates) the document and builds its root;
  // `codePage` receives the code page the document declares.
  WildcardPtr_t ReadDocument(glo::Optional_t<std::int32_t>& codePage);

  // Content that no factory claims and a binding keeps as it stands costs
  // many times its text, so one document keeps at most this many nodes of
  // it, however many elements hold them.
  static constexpr std::size_t kMaxKeptNodes = 4096;
  // One more kept node of this document; false once they are used up.
  bool TakeKeptNode() {
    if (m_keptNodes == 0) return false;
    --m_keptNodes;
    return true;
  }

 protected:
  PlatformGuard_t m_guard;
  SchemaMap_t m_registry;

 private:
  std::size_t m_keptNodes = kMaxKeptNodes;
};

// A local file, opened when it is parsed: a path that cannot be opened gives
// a parse failure naming it, not a failure here.
class IFileStream_t : public IStream_t {
 public:
  explicit IFileStream_t(const std::wstring& path, const SchemaMap_t& registry = {});
  ~IFileStream_t() override;
  XERCES_CPP_NAMESPACE::DOMLSInput* GetInput() override { return m_input; }

 private:
  XERCES_CPP_NAMESPACE::DOMLSInput* m_input = nullptr;
};

// Encoded XML text held in memory (copied); its system id is "String Stream".
class IStringStream_t : public IStream_t {
 public:
  explicit IStringStream_t(const std::string& bytes, const SchemaMap_t& registry = {});
  // The text taken over, under another system id: the name that failures
  // give, such as the path of the file the text was made from.
  IStringStream_t(std::string bytes, const std::wstring& systemId, const SchemaMap_t& registry);
  ~IStringStream_t() override;
  XERCES_CPP_NAMESPACE::DOMLSInput* GetInput() override { return m_input; }

 protected:
  // The text the parser reads.
  const std::string& GetBytes() const { return m_bytes; }

 private:
  void MakeInput(const XMLCh* systemId);

  std::string m_bytes;
  XERCES_CPP_NAMESPACE::DOMLSInput* m_input = nullptr;
};

// A custom resource of the program (id, type name), read with an empty registry.
class IResourceStream_t : public IStringStream_t {
 public:
  IResourceStream_t(std::int32_t resourceId, const std::wstring& resourceType);
};

class OStream_t {
 public:
  OStream_t();
  OStream_t(const OStream_t&) = delete;
  OStream_t& operator=(const OStream_t&) = delete;
  virtual ~OStream_t();

  // Internal check that the target exists.
  virtual XERCES_CPP_NAMESPACE::XMLFormatTarget* GetFormatTarget() = 0;
  // Called once the whole document has been serialised: makes it final (a
  // file stream renames its temporary file over the target). Failures raise.
  virtual void Commit() {}

 protected:
  PlatformGuard_t m_guard;
};

// A file written through a temporary file in the same folder, renamed over
// the target only when the whole document has been written. Until then, and
// after any failure, an existing target is left as it was.
class OFileStream_t : public OStream_t {
 public:
  explicit OFileStream_t(const std::wstring& path);
  ~OFileStream_t() override;
  XERCES_CPP_NAMESPACE::XMLFormatTarget* GetFormatTarget() override;
  void Commit() override;

 private:
  struct Target_t;
  std::unique_ptr<Target_t> m_target;
};

class OStringStream_t : public OStream_t {
 public:
  OStringStream_t();
  ~OStringStream_t() override;
  XERCES_CPP_NAMESPACE::XMLFormatTarget* GetFormatTarget() override;
  // The bytes written so far (the encoded document).
  std::string GetString() const;

 private:
  XERCES_CPP_NAMESPACE::XMLFormatTarget* m_target = nullptr;
};

}  // namespace xml
