#pragma once
// The pattern every bound complex type follows: a class per type, built from
// its DOM element by a reader constructor (members in schema order) and
// writing itself back with WriteMembers.
//
//   class Link_t : public xml::Element_t {
//    public:
//     Link_t(const xml::DomNode_t& node, xml::IStream_t& stream)
//         : Link_t(xml::DomElement_t(node), stream) {}
//     Link_t(const xml::DomElement_t& e, xml::IStream_t& stream)
//         : m_href(xml::GetAttribute(e, L"href"), stream),
//           m_text(xml::GetChildElement(e, L"text"), stream) {}
//     void WriteMembers(const xml::DomElement_t& e) const override {
//       m_href.WriteAsAttribute(e, L"href");
//       m_text.WriteAsChild(e, L"text");
//     }
//    private:
//     xml::SchemaBuiltIn_t<xml::stringConverter_t> m_href;
//     xml::Optional_t<xml::SchemaBuiltIn_t<xml::stringConverter_t>> m_text;
//   };
//
// A required member built from a missing node raises xml::ParseException_t
// naming what is missing.

#include <initializer_list>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "xml/XML_Dom.h"

namespace xml {

class IStream_t;

class Element_t {
 public:
  virtual ~Element_t() = default;
  // Creates a child element of that name in the parent's namespace and with
  // its prefix, fills it with WriteMembers and appends it to the parent.
  virtual void WriteAsChild(const DomElement_t& parent, const std::wstring& name) const;
  virtual void WriteMembers(const DomElement_t& element) const = 0;
};

// An optional member: empty when the node is missing.
template <class T>
class Optional_t : public glo::Optional_t<T> {
 public:
  using glo::Optional_t<T>::Optional_t;
  Optional_t() = default;
  Optional_t(const DomNode_t& node, IStream_t& stream) {
    if (!node.IsNull()) this->Set(T(node, stream));
  }
  // Moved, not copied, when the record holding it is: a member read from a
  // document may hold texts megabytes long.
  Optional_t(const Optional_t&) = default;
  Optional_t(Optional_t&&) noexcept = default;
  Optional_t& operator=(const Optional_t&) = default;
  Optional_t& operator=(Optional_t&&) noexcept = default;
  ~Optional_t() override = default;

  // Written only when present.
  void WriteAsChild(const DomElement_t& parent, const std::wstring& name) const {
    if (this->IsSet()) this->Get().WriteAsChild(parent, name);
  }
  void WriteAsAttribute(const DomElement_t& parent, const std::wstring& name) const {
    if (this->IsSet()) this->Get().WriteAsAttribute(parent, name);
  }
};

// A repeated member: its items in document order.
template <class T>
class Vector_t {
 public:
  Vector_t() = default;
  Vector_t(const std::vector<DomElement_t>& elements, IStream_t& stream) {
    m_items.reserve(elements.size());
    for (const DomElement_t& element : elements) m_items.push_back(T(DomNode_t(element), stream));
  }
  explicit Vector_t(std::vector<T> items) : m_items(std::move(items)) {}
  virtual ~Vector_t() = default;

  // Each item as a child of that name, in order.
  void Write(const DomElement_t& parent, const std::wstring& name) const {
    for (const T& item : m_items) item.WriteAsChild(parent, name);
  }

  std::vector<T>& Get() { return m_items; }
  const std::vector<T>& Get() const { return m_items; }
  std::size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  const T& operator[](std::size_t i) const { return m_items.at(i); }
  T& operator[](std::size_t i) { return m_items.at(i); }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<T> m_items;
};

// The first child element named `name`, where the name is prefixed with the
// element's own prefix when it has one (lookup compares node names, not
// namespaces). A missing child is a missing node that remembers the name.
DomNode_t GetChildElement(const DomElement_t& element, const std::wstring& name);
// All such children, in document order.
std::vector<DomElement_t> GetChildElements(const DomElement_t& element, const std::wstring& name);
// The attribute whose node name is exactly `name` ("xsi:type" for the
// schema-instance type), or a missing node.
DomNode_t GetAttribute(const DomElement_t& element, const std::wstring& name);

// The value of every text and CDATA child, one string each, in order.
std::vector<std::wstring> ReadText(const DomElement_t& element);
// One text node per string, appended in order.
void WriteText(const std::vector<std::wstring>& texts, const DomElement_t& element);

// True when the whole text matches the XML Schema pattern.
bool MatchesPattern(const std::wstring& text, const std::wstring& pattern);

// The checks of restricted simple types built from a program value: an
// enumeration compares exactly with each allowed value, a pattern must match
// the whole text; otherwise glo::OutOfRange_t (empty message) at the given
// source position.
void CheckEnumeration(const std::wstring& text, std::initializer_list<const wchar_t*> allowed,
                      const char* sourceFile, unsigned line);
void CheckPattern(const std::wstring& text, const std::wstring& pattern, const char* sourceFile,
                  unsigned line);

}  // namespace xml
