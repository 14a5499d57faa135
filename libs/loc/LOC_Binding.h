/*
 * Maps the elements of a LOC file to C++ objects in both directions. Constructing a Loc_t from the
 * root element builds its waypoints, and each of these builds its name, coordinates, type and link
 * from its own children. The write methods put the same members back under the same names, so a
 * renamed element or attribute has to change in the constructor and in the write method together.
 */
#pragma once
// The classes of the LOC schema (XSD resource 10600, no target namespace),
// bound through the in-house XML framework.

#include <string>

#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace loc1 {

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using Latitude_t = xml::SchemaBuiltIn_t<xml::decimalConverter_t>;
using Longitude_t = xml::SchemaBuiltIn_t<xml::decimalConverter_t>;

// The waypoint's name text with its optional id.
class Name_t : public String_t {
 public:
  // The base class takes the element's text and id takes the attribute. For <name
  // id="GC1">One</name>, Get() gives "One" and id holds "GC1".
  Name_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : String_t(node, stream), id(xml::GetAttribute(xml::DomElement_t(node), L"id"), stream) {}
  void AddAttributes(const xml::DomElement_t& element) const override { id.WriteAsAttribute(element, L"id"); }
  xml::Optional_t<String_t> id;
};

// The link address with its optional text.
class Link_t : public String_t {
 public:
  // Built like Name_t: Get() gives the address, and text holds the words to show for it.
  Link_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : String_t(node, stream), text(xml::GetAttribute(xml::DomElement_t(node), L"text"), stream) {}
  void AddAttributes(const xml::DomElement_t& element) const override { text.WriteAsAttribute(element, L"text"); }
  xml::Optional_t<String_t> text;
};

class Position_t : public xml::Element_t {
 public:
  // Generated lists and child members hand over a node; it is turned into an element once and
  // passed on.
  Position_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Position_t(xml::DomElement_t(node), stream) {}
  Position_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : lat(xml::GetAttribute(e, L"lat"), s), lon(xml::GetAttribute(e, L"lon"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    lat.WriteAsAttribute(e, L"lat");
    lon.WriteAsAttribute(e, L"lon");
  }
  // Both types share one decimal converter, so nothing here tells a latitude from a longitude or
  // applies their different limits.
  Latitude_t lat;
  Longitude_t lon;
};

class Waypoint_t : public xml::Element_t {
 public:
  Waypoint_t(const xml::DomNode_t& node, xml::IStream_t& stream) : Waypoint_t(xml::DomElement_t(node), stream) {}
  Waypoint_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : name(xml::GetChildElement(e, L"name"), s),
        coord(xml::GetChildElement(e, L"coord"), s),
        type(xml::GetChildElement(e, L"type"), s),
        link(xml::GetChildElement(e, L"link"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    // Children are appended in the order of these calls, which is the order the test files use:
    // name, coord, type, link.
    name.WriteAsChild(e, L"name");
    coord.WriteAsChild(e, L"coord");
    type.WriteAsChild(e, L"type");
    link.WriteAsChild(e, L"link");
  }
  Name_t name;
  Position_t coord;
  // Type and link may be absent, so IsSet has to be asked before Get. Name and coord are held
  // directly.
  xml::Optional_t<String_t> type;
  xml::Optional_t<Link_t> link;
};

class Loc_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"loc";

  Loc_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        waypoints(xml::GetChildElements(e, L"waypoint"), s),
        version(xml::GetAttribute(e, L"version"), s),
        src(xml::GetAttribute(e, L"src"), s) {}

  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    waypoints.Write(e, L"waypoint");
    version.WriteAsAttribute(e, L"version");
    src.WriteAsAttribute(e, L"src");
  }

  xml::Vector_t<Waypoint_t> waypoints;
  // Not optional, unlike a name's id: a file without version or src is refused.
  String_t version;
  String_t src;
};

}  // namespace loc1
