#pragma once
// The classes of the handheld status document (namespace ps1, XSD resource
// 8105): one class per schema type, members in element order.

#include <cstdint>
#include <string>

#include "xml/XML_Element.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace ps1 {

extern const wchar_t* const kNamespace;
constexpr std::int32_t kSchemaResource = 8105;

using Token_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedInt_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using UnsignedShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using UnsignedByte_t = xml::SchemaBuiltIn_t<xml::unsignedByteConverter_t>;

// Three capitals or digits, a hyphen and five more; the schema checks it.
class TawsPartNumber_t : public Token_t {
 public:
  using Token_t::Token_t;
};

class Protocol_t : public xml::Element_t {
 public:
  explicit Protocol_t(std::uint16_t id) : Id(id) {}
  Protocol_t(const xml::DomNode_t& node, xml::IStream_t& s) : Protocol_t(xml::DomElement_t(node), s) {}
  Protocol_t(const xml::DomElement_t& e, xml::IStream_t& s) : Id(xml::GetAttribute(e, L"Id"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override { Id.WriteAsAttribute(e, L"Id"); }

  UnsignedShort_t Id;
};

class AppProtocol_t : public xml::Element_t {
 public:
  explicit AppProtocol_t(std::uint16_t id) : Id(id) {}
  AppProtocol_t(const xml::DomNode_t& node, xml::IStream_t& s) : AppProtocol_t(xml::DomElement_t(node), s) {}
  AppProtocol_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : Data(xml::GetChildElements(e, L"Data"), s), Id(xml::GetAttribute(e, L"Id"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    Data.Write(e, L"Data");
    Id.WriteAsAttribute(e, L"Id");
  }

  xml::Vector_t<Protocol_t> Data;
  UnsignedShort_t Id;
};

class ProtocolCapabilities_t : public xml::Element_t {
 public:
  ProtocolCapabilities_t(const xml::DomNode_t& node, xml::IStream_t& s)
      : ProtocolCapabilities_t(xml::DomElement_t(node), s) {}
  ProtocolCapabilities_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : Link(xml::GetChildElement(e, L"Link"), s),
        Application(xml::GetChildElements(e, L"Application"), s),
        Transport(xml::GetChildElement(e, L"Transport"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    Link.WriteAsChild(e, L"Link");
    Application.Write(e, L"Application");
    Transport.WriteAsChild(e, L"Transport");
  }

  xml::Optional_t<Protocol_t> Link;
  xml::Vector_t<AppProtocol_t> Application;
  xml::Optional_t<Protocol_t> Transport;
};

class ProductData_t : public xml::Element_t {
 public:
  ProductData_t(const ProductData_t&) = default;
  ProductData_t& operator=(const ProductData_t&) = default;
  ProductData_t(const xml::DomNode_t& node, xml::IStream_t& s) : ProductData_t(xml::DomElement_t(node), s) {}
  ProductData_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : ProductId(xml::GetChildElement(e, L"ProductId"), s),
        SoftwareVersion(xml::GetChildElement(e, L"SoftwareVersion"), s),
        ProductDescription(xml::GetChildElement(e, L"ProductDescription"), s) {}
  ~ProductData_t() override = default;
  void WriteMembers(const xml::DomElement_t& e) const override {
    ProductId.WriteAsChild(e, L"ProductId");
    SoftwareVersion.WriteAsChild(e, L"SoftwareVersion");
    ProductDescription.WriteAsChild(e, L"ProductDescription");
  }

  UnsignedShort_t ProductId;
  UnsignedShort_t SoftwareVersion;
  Token_t ProductDescription;
};

class TawsParams_t : public xml::Element_t {
 public:
  TawsParams_t(const xml::DomNode_t& node, xml::IStream_t& s) : TawsParams_t(xml::DomElement_t(node), s) {}
  TawsParams_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : TawsPartNumber(xml::GetChildElement(e, L"TawsPartNumber"), s),
        DatabaseRegion(xml::GetChildElement(e, L"DatabaseRegion"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    TawsPartNumber.WriteAsChild(e, L"TawsPartNumber");
    DatabaseRegion.WriteAsChild(e, L"DatabaseRegion");
  }

  TawsPartNumber_t TawsPartNumber;
  UnsignedByte_t DatabaseRegion;
};

// The document root "PdaStatus".
class PdaStatus_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = L"PdaStatus";
  PdaStatus_t(const xml::DomElement_t& e, xml::IStream_t& s);
  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override;

  ProtocolCapabilities_t ProtocolCapabilities;
  ProductData_t ProductData;
  UnsignedInt_t UnitId;
  xml::Vector_t<TawsParams_t> TawsParams;
  xml::Optional_t<Token_t> DisplayName;
};

}  // namespace ps1
