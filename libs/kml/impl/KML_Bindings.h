#pragma once
// The generated bindings of the KML 2.2 schema and the helpers that read
// them. Only the library's own sources include this header: the bindings
// pull in the parser's headers.

#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLString.hpp>

#include "kml/KML_Exception.h"
#include "ogckml22.hxx"

namespace kml::impl {

std::wstring FromBinding(const std::string& text);

// Every descendant element of root with that tag name, in document order,
// bound as T; with rootAsFallback root itself when no descendant has the
// name and root does. Content the binding refuses raises
// kml::InvalidKmlFile_t.
template <class T>
std::vector<std::shared_ptr<const T>> BindElements(const XERCES_CPP_NAMESPACE::DOMElement& root, const char16_t* tagName,
                                             bool rootAsFallback) {
  const auto* name = reinterpret_cast<const XMLCh*>(tagName);
  std::vector<std::shared_ptr<const T>> bound;
  try {
    const XERCES_CPP_NAMESPACE::DOMNodeList* found = root.getElementsByTagName(name);
    for (XMLSize_t i = 0; found != nullptr && i < found->getLength(); ++i) {
      const auto* element = static_cast<const XERCES_CPP_NAMESPACE::DOMElement*>(found->item(i));
      bound.push_back(std::make_shared<const T>(*element));
    }
    if (bound.empty() && rootAsFallback && XERCES_CPP_NAMESPACE::XMLString::equals(root.getTagName(), name))
      bound.push_back(std::make_shared<const T>(root));
  } catch (const xsd::cxx::exception& e) {
    throw InvalidKmlFile_t(__FILE__, __LINE__, e.what());
  }
  return bound;
}

}  // namespace kml::impl
