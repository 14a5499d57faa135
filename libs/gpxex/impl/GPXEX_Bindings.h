#pragma once
// The generated bindings of the GPX schemas and the helpers that build and
// search them. Only the library's own sources include this header: the
// bindings pull in the parser's headers.

#include <memory>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

#include "geocache10.hxx"
#include "gpx10.hxx"
#include "gpx11.hxx"
#include "GpxExtensionsv2.hxx"
#include "GpxExtensionsv3.hxx"
#include "TrackPointExtensionv1.hxx"
#include "WaypointExtensionv1.hxx"
#include "gpxex/GPXEX_Mappings.h"

namespace gpxex::impl {

// True when the element has this namespace and local name (exact texts).
bool IsElementNamed(const XERCES_CPP_NAMESPACE::DOMElement& element, const std::u16string& namespaceUri,
                    const std::u16string& localName);
std::u16string ToUtf16(const std::wstring& text);

// The tree of a validated GPX 1.0 root. Content the binding cannot take
// raises gpxex::InvalidGpxFile_t with an empty message.
std::unique_ptr<gpx10::Gpx_t> BuildGpx10Tree(const XERCES_CPP_NAMESPACE::DOMElement& root);

// The element's binding, its extensions kept in the owner's document. Read
// under one owner on one thread at a time (see gpx11::ExtensionsOwner_t);
// the binding needs the owner no more once read.
template <class Binding_t>
std::unique_ptr<Binding_t> ReadSharingExtensions(const XERCES_CPP_NAMESPACE::DOMElement& element,
                                                 gpx11::ExtensionsOwner_t& owner) {
  auto read = std::make_unique<Binding_t>(element, 0, &owner);
  read->_container(nullptr);
  return read;
}

inline DateTimeFields_t ToDateTimeFields(const xml_schema::date_time& value) {
  DateTimeFields_t fields;
  fields.year = value.year();
  fields.month = value.month();
  fields.day = value.day();
  fields.hours = value.hours();
  fields.minutes = value.minutes();
  fields.seconds = value.seconds();
  fields.hasZone = value.zone_present();
  if (fields.hasZone) {
    fields.zoneHours = value.zone_hours();
    fields.zoneMinutes = value.zone_minutes();
  }
  return fields;
}

}  // namespace gpxex::impl

namespace gpxex {

// The binding of the first element of the list with this namespace and local
// name that its binding accepts; elements it rejects are skipped. Null when
// none is left.
template <class Binding_t, class Elements_t>
std::unique_ptr<Binding_t> FindExtension(const Elements_t& elements, const std::wstring& namespaceUri,
                                         const std::wstring& localName) {
  const std::u16string ns = impl::ToUtf16(namespaceUri);
  const std::u16string name = impl::ToUtf16(localName);
  for (const XERCES_CPP_NAMESPACE::DOMElement& element : elements) {
    if (!impl::IsElementNamed(element, ns, name)) continue;
    try {
      return std::make_unique<Binding_t>(element);
    } catch (const xsd::cxx::exception&) {
      // Content its binding cannot take: the next one may do.
    }
  }
  return nullptr;
}

}  // namespace gpxex
