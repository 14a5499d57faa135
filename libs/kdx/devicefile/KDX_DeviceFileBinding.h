#pragma once
// The classes that hold a loaded device description, bound through the
// in-house XML framework. Versions 1 and 2 and device extension 4 (the device
// model of a version 3 description) share one element tree; they differ in
// their namespace and in the model and version types of device extension 4.
// The tree is written once here as class templates over a schema tag, and
// each namespace header (KDX_Mstor1Binding.h and the others) names its
// classes. A tag gives the namespace (kNamespace), the schema resource
// (kSchemaResource), the root element name (kRootName), whether the model and
// versions are those of device extension 4 (kTextModel) and whether the root
// keeps elements it does not know between Id and DisplayName (kKeepsStrays).
//
// Reading finds every member by its qualified name under the parent's prefix,
// independent of position; writing follows schema order. Restricted simple
// types hold their text: validation against the carried schemas is the only
// check. Extension elements no registered factory claims are kept whole and
// written back unchanged.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "glo/GLO_Optional.h"
#include "xml/XML_Element.h"
#include "xml/XML_KeptWildcard.h"
#include "xml/XML_SchemaBuiltIn.h"
#include "xml/XML_Wildcard.h"

namespace kdx::binding {

using String_t = xml::SchemaBuiltIn_t<xml::stringConverter_t>;
using UnsignedInt_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t>;
using UnsignedShort_t = xml::SchemaBuiltIn_t<xml::unsignedShortConverter_t>;
using UnsignedByte_t = xml::SchemaBuiltIn_t<xml::unsignedByteConverter_t>;
using Boolean_t = xml::SchemaBuiltIn_t<xml::booleanConverter_t>;
template <class T>
using Opt_t = xml::Optional_t<T>;

// A restricted token of one schema (NonZeroToken_t, PartNumber_t,
// TransferDirection_t, FileType_t): the text, nothing more. `Kind` only makes
// the types distinct.
template <class Tag, int Kind>
class Token_t : public String_t {
 public:
  Token_t(const xml::DomNode_t& node, xml::IStream_t& stream) : String_t(node, stream) {}
  explicit Token_t(const std::wstring& text) : String_t(text) {}
};
enum : int { kNonZeroToken, kPartNumber, kTransferDirection, kFileType };

// The extension elements of one "Extensions" element, in document order.
// Copies share the element objects.
template <class Tag>
class Extensions_t : public xml::Element_t {
 public:
  Extensions_t() = default;
  Extensions_t(const xml::DomNode_t& node, xml::IStream_t& stream)
      : items(xml::ReadKeptWildcards(xml::DomElement_t(node), stream)) {}
  void WriteMembers(const xml::DomElement_t& e) const override { xml::WriteWildcards(items, e); }

  xml::WildcardVector_t items;
};

// The items of an optional Extensions element; null when it is absent.
template <class Tag>
const xml::WildcardVector_t* ItemsOf(const Opt_t<Extensions_t<Tag>>& extensions) {
  return extensions.IsSet() ? &extensions.Get().items : nullptr;
}

// The first extension element of class T, copied; empty when there is none.
template <class T>
glo::Optional_t<T> FindExtension(const xml::WildcardVector_t* items) {
  glo::Optional_t<T> found;
  if (!items) return found;
  for (const xml::WildcardPtr_t& item : *items) {
    if (const auto* typed = dynamic_cast<const T*>(item.Get())) {
      found.Set(*typed);
      break;
    }
  }
  return found;
}

// Version of versions 1 and 2: Major then Minor.
template <class Tag>
class NumericVersion_t : public xml::Element_t {
 public:
  NumericVersion_t(const xml::DomNode_t& node, xml::IStream_t& s) : NumericVersion_t(xml::DomElement_t(node), s) {}
  NumericVersion_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : major(xml::GetChildElement(e, L"Major"), s), minor(xml::GetChildElement(e, L"Minor"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    major.WriteAsChild(e, L"Major");
    minor.WriteAsChild(e, L"Minor");
  }
  UnsignedShort_t major;
  UnsignedShort_t minor;
};

// Version of device extension 4: its components and a display text.
template <class Tag>
class ComponentVersion_t : public xml::Element_t {
 public:
  ComponentVersion_t(const xml::DomNode_t& node, xml::IStream_t& s)
      : ComponentVersion_t(xml::DomElement_t(node), s) {}
  ComponentVersion_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : component(xml::GetChildElements(e, L"Component"), s),
        formattedText(xml::GetChildElement(e, L"FormattedText"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    component.Write(e, L"Component");
    formattedText.WriteAsChild(e, L"FormattedText");
  }
  xml::Vector_t<String_t> component;
  Opt_t<String_t> formattedText;
};

// Model of versions 1 and 2.
template <class Tag>
class NumericModel_t : public xml::Element_t {
 public:
  NumericModel_t(const xml::DomNode_t& node, xml::IStream_t& s) : NumericModel_t(xml::DomElement_t(node), s) {}
  NumericModel_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        softwareVersion(xml::GetChildElement(e, L"SoftwareVersion"), s),
        description(xml::GetChildElement(e, L"Description"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    partNumber.WriteAsChild(e, L"PartNumber");
    softwareVersion.WriteAsChild(e, L"SoftwareVersion");
    description.WriteAsChild(e, L"Description");
    extensions.WriteAsChild(e, L"Extensions");
  }
  Token_t<Tag, kPartNumber> partNumber;
  UnsignedShort_t softwareVersion;
  Token_t<Tag, kNonZeroToken> description;
  Opt_t<Extensions_t<Tag>> extensions;
};

// Model of device extension 4: no part number, the software version as text.
template <class Tag>
class TextModel_t : public xml::Element_t {
 public:
  TextModel_t(const xml::DomNode_t& node, xml::IStream_t& s) : TextModel_t(xml::DomElement_t(node), s) {}
  TextModel_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : softwareVersion(xml::GetChildElement(e, L"SoftwareVersion"), s),
        type(xml::GetChildElement(e, L"Type"), s),
        description(xml::GetChildElement(e, L"Description"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    softwareVersion.WriteAsChild(e, L"SoftwareVersion");
    type.WriteAsChild(e, L"Type");
    description.WriteAsChild(e, L"Description");
    extensions.WriteAsChild(e, L"Extensions");
  }
  String_t softwareVersion;
  Opt_t<String_t> type;
  Token_t<Tag, kNonZeroToken> description;
  Opt_t<Extensions_t<Tag>> extensions;
};

template <class Tag>
using Version_t = std::conditional_t<Tag::kTextModel, ComponentVersion_t<Tag>, NumericVersion_t<Tag>>;
template <class Tag>
using Model_t = std::conditional_t<Tag::kTextModel, TextModel_t<Tag>, NumericModel_t<Tag>>;

template <class Tag>
class Protocol_t : public xml::Element_t {
 public:
  Protocol_t(const xml::DomNode_t& node, xml::IStream_t& s) : Protocol_t(xml::DomElement_t(node), s) {}
  Protocol_t(const xml::DomElement_t& e, xml::IStream_t& s) : id(xml::GetAttribute(e, L"Id"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override { id.WriteAsAttribute(e, L"Id"); }
  UnsignedShort_t id;
};

template <class Tag>
class AppProtocol_t : public xml::Element_t {
 public:
  AppProtocol_t(const xml::DomNode_t& node, xml::IStream_t& s) : AppProtocol_t(xml::DomElement_t(node), s) {}
  AppProtocol_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : dataType(xml::GetChildElements(e, L"DataType"), s), id(xml::GetAttribute(e, L"Id"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    dataType.Write(e, L"DataType");
    id.WriteAsAttribute(e, L"Id");
  }
  xml::Vector_t<UnsignedShort_t> dataType;
  UnsignedShort_t id;
};

template <class Tag>
class Protocols_t : public xml::Element_t {
 public:
  Protocols_t(const xml::DomNode_t& node, xml::IStream_t& s) : Protocols_t(xml::DomElement_t(node), s) {}
  Protocols_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : link(xml::GetChildElement(e, L"Link"), s),
        application(xml::GetChildElements(e, L"Application"), s),
        transport(xml::GetChildElement(e, L"Transport"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    link.WriteAsChild(e, L"Link");
    application.Write(e, L"Application");
    transport.WriteAsChild(e, L"Transport");
  }
  Opt_t<Protocol_t<Tag>> link;
  xml::Vector_t<AppProtocol_t<Tag>> application;
  Opt_t<Protocol_t<Tag>> transport;
};

template <class Tag>
class MemoryRegion_t : public xml::Element_t {
 public:
  MemoryRegion_t(const xml::DomNode_t& node, xml::IStream_t& s) : MemoryRegion_t(xml::DomElement_t(node), s) {}
  MemoryRegion_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : id(xml::GetChildElement(e, L"Id"), s),
        version(xml::GetChildElement(e, L"Version"), s),
        description(xml::GetChildElement(e, L"Description"), s),
        partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        isErased(xml::GetChildElement(e, L"IsErased"), s),
        isRemoved(xml::GetChildElement(e, L"IsRemoved"), s),
        isUserUpdateable(xml::GetChildElement(e, L"IsUserUpdateable"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    id.WriteAsChild(e, L"Id");
    version.WriteAsChild(e, L"Version");
    description.WriteAsChild(e, L"Description");
    partNumber.WriteAsChild(e, L"PartNumber");
    isErased.WriteAsChild(e, L"IsErased");
    isRemoved.WriteAsChild(e, L"IsRemoved");
    isUserUpdateable.WriteAsChild(e, L"IsUserUpdateable");
    extensions.WriteAsChild(e, L"Extensions");
  }
  UnsignedByte_t id;
  Opt_t<Version_t<Tag>> version;
  Opt_t<String_t> description;
  Opt_t<Token_t<Tag, kPartNumber>> partNumber;
  Opt_t<Boolean_t> isErased;
  Opt_t<Boolean_t> isRemoved;
  Opt_t<Boolean_t> isUserUpdateable;
  Opt_t<Extensions_t<Tag>> extensions;
};

template <class Tag>
class KorvexMode_t : public xml::Element_t {
 public:
  KorvexMode_t(const xml::DomNode_t& node, xml::IStream_t& s) : KorvexMode_t(xml::DomElement_t(node), s) {}
  KorvexMode_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : protocols(xml::GetChildElement(e, L"Protocols"), s),
        memoryRegion(xml::GetChildElements(e, L"MemoryRegion"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    protocols.WriteAsChild(e, L"Protocols");
    memoryRegion.Write(e, L"MemoryRegion");
    extensions.WriteAsChild(e, L"Extensions");
  }
  Protocols_t<Tag> protocols;
  xml::Vector_t<MemoryRegion_t<Tag>> memoryRegion;
  Opt_t<Extensions_t<Tag>> extensions;
};

// What format a described file has: its identifier and where the format is
// documented (the file element's "Specification" child).
template <class Tag>
class FileFormat_t : public xml::Element_t {
 public:
  FileFormat_t(const xml::DomNode_t& node, xml::IStream_t& s) : FileFormat_t(xml::DomElement_t(node), s) {}
  FileFormat_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : identifier(xml::GetChildElement(e, L"Identifier"), s),
        documentation(xml::GetChildElement(e, L"Documentation"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    identifier.WriteAsChild(e, L"Identifier");
    documentation.WriteAsChild(e, L"Documentation");
  }
  Opt_t<Token_t<Tag, kNonZeroToken>> identifier;
  Opt_t<String_t> documentation;
};

template <class Tag>
class Location_t : public xml::Element_t {
 public:
  Location_t(const xml::DomNode_t& node, xml::IStream_t& s) : Location_t(xml::DomElement_t(node), s) {}
  Location_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : path(xml::GetChildElement(e, L"Path"), s),
        baseName(xml::GetChildElement(e, L"BaseName"), s),
        fileExtension(xml::GetChildElement(e, L"FileExtension"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    path.WriteAsChild(e, L"Path");
    baseName.WriteAsChild(e, L"BaseName");
    fileExtension.WriteAsChild(e, L"FileExtension");
    extensions.WriteAsChild(e, L"Extensions");
  }
  Opt_t<String_t> path;
  Opt_t<String_t> baseName;
  String_t fileExtension;
  Opt_t<Extensions_t<Tag>> extensions;
};

template <class Tag>
class File_t : public xml::Element_t {
 public:
  File_t(const xml::DomNode_t& node, xml::IStream_t& s) : File_t(xml::DomElement_t(node), s) {}
  File_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : format(xml::GetChildElement(e, L"Specification"), s),
        location(xml::GetChildElement(e, L"Location"), s),
        transferDirection(xml::GetChildElement(e, L"TransferDirection"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    format.WriteAsChild(e, L"Specification");
    location.WriteAsChild(e, L"Location");
    transferDirection.WriteAsChild(e, L"TransferDirection");
  }
  FileFormat_t<Tag> format;
  Location_t<Tag> location;
  Token_t<Tag, kTransferDirection> transferDirection;
};

template <class Tag>
class DataType_t : public xml::Element_t {
 public:
  DataType_t(const xml::DomNode_t& node, xml::IStream_t& s) : DataType_t(xml::DomElement_t(node), s) {}
  DataType_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : name(xml::GetChildElement(e, L"Name"), s),
        file(xml::GetChildElements(e, L"File"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    name.WriteAsChild(e, L"Name");
    file.Write(e, L"File");
    extensions.WriteAsChild(e, L"Extensions");
  }
  Token_t<Tag, kNonZeroToken> name;
  xml::Vector_t<File_t<Tag>> file;
  Opt_t<Extensions_t<Tag>> extensions;
};

template <class Tag>
class UpdateFile_t : public xml::Element_t {
 public:
  UpdateFile_t(const xml::DomNode_t& node, xml::IStream_t& s) : UpdateFile_t(xml::DomElement_t(node), s) {}
  UpdateFile_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : partNumber(xml::GetChildElement(e, L"PartNumber"), s),
        version(xml::GetChildElement(e, L"Version"), s),
        description(xml::GetChildElement(e, L"Description"), s),
        path(xml::GetChildElement(e, L"Path"), s),
        fileName(xml::GetChildElement(e, L"FileName"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    partNumber.WriteAsChild(e, L"PartNumber");
    version.WriteAsChild(e, L"Version");
    description.WriteAsChild(e, L"Description");
    path.WriteAsChild(e, L"Path");
    fileName.WriteAsChild(e, L"FileName");
  }
  Token_t<Tag, kPartNumber> partNumber;
  Version_t<Tag> version;
  Opt_t<String_t> description;
  Opt_t<String_t> path;
  Opt_t<String_t> fileName;
};

template <class Tag>
class MassStorageMode_t : public xml::Element_t {
 public:
  MassStorageMode_t(const xml::DomNode_t& node, xml::IStream_t& s) : MassStorageMode_t(xml::DomElement_t(node), s) {}
  MassStorageMode_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : dataType(xml::GetChildElements(e, L"DataType"), s),
        updateFile(xml::GetChildElements(e, L"UpdateFile"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  void WriteMembers(const xml::DomElement_t& e) const override {
    dataType.Write(e, L"DataType");
    updateFile.Write(e, L"UpdateFile");
    extensions.WriteAsChild(e, L"Extensions");
  }
  xml::Vector_t<DataType_t<Tag>> dataType;
  xml::Vector_t<UpdateFile_t<Tag>> updateFile;
  Opt_t<Extensions_t<Tag>> extensions;
};

namespace impl {
// The element children of the root that stand after its first "Id" and
// before the first of DisplayName, MassStorageMode, KorvexMode and
// Extensions, kept whole (valid documents have none).
xml::WildcardVector_t ReadStrays(const xml::DomElement_t& root);
}  // namespace impl

// The device model: the root of versions 1 and 2, device extension 4 of
// version 3.
template <class Tag>
class DeviceModel_t : public xml::Wildcard_t {
 public:
  static constexpr const wchar_t* kElementName = Tag::kRootName;

  DeviceModel_t(const xml::DomElement_t& e, xml::IStream_t& s)
      : xml::Wildcard_t(e),
        model(xml::GetChildElement(e, L"Model"), s),
        id(xml::GetChildElement(e, L"Id"), s),
        strays(Tag::kKeepsStrays ? impl::ReadStrays(e) : xml::WildcardVector_t()),
        displayName(xml::GetChildElement(e, L"DisplayName"), s),
        massStorageMode(xml::GetChildElement(e, L"MassStorageMode"), s),
        korvexMode(xml::GetChildElement(e, L"KorvexMode"), s),
        extensions(xml::GetChildElement(e, L"Extensions"), s) {}
  DeviceModel_t(const DeviceModel_t&) = default;
  DeviceModel_t& operator=(const DeviceModel_t&) = default;

  std::wstring GetElementName() const override { return kElementName; }
  void WriteContent(const xml::DomElement_t& e) const override {
    model.WriteAsChild(e, L"Model");
    id.WriteAsChild(e, L"Id");
    xml::WriteWildcards(strays, e);
    displayName.WriteAsChild(e, L"DisplayName");
    massStorageMode.WriteAsChild(e, L"MassStorageMode");
    korvexMode.WriteAsChild(e, L"KorvexMode");
    extensions.WriteAsChild(e, L"Extensions");
  }
  static std::wstring GetSchemaNamespace() { return Tag::kNamespace; }

  Model_t<Tag> model;
  UnsignedInt_t id;
  // Elements the schema does not know, kept where they stood.
  xml::WildcardVector_t strays;
  Opt_t<String_t> displayName;
  Opt_t<MassStorageMode_t<Tag>> massStorageMode;
  Opt_t<KorvexMode_t<Tag>> korvexMode;
  Opt_t<Extensions_t<Tag>> extensions;
};

// The registry entry of one schema with its one root class.
template <class Root>
xml::SchemaMap_t MakeRegistration(std::int32_t xsdResourceId);

}  // namespace kdx::binding

namespace kdx {
// Makes the carried description schemas known to the resource loader (once).
void RegisterDeviceFileSchemas();
}  // namespace kdx

template <class Root>
xml::SchemaMap_t kdx::binding::MakeRegistration(std::int32_t xsdResourceId) {
  kdx::RegisterDeviceFileSchemas();
  return xml::MakeSchemaMap<Root>(Root::GetSchemaNamespace(), xsdResourceId);
}

// The names of one namespace's classes of the device model tree, declared in
// that namespace.
#define KDX_BIND_DEVICE_MODEL(TAG)                                     \
  using Tag_t = TAG;                                                   \
  using NonZeroToken_t = kdx::binding::Token_t<Tag_t, kdx::binding::kNonZeroToken>;           \
  using PartNumber_t = kdx::binding::Token_t<Tag_t, kdx::binding::kPartNumber>;               \
  using TransferDirection_t = kdx::binding::Token_t<Tag_t, kdx::binding::kTransferDirection>; \
  using Extensions_t = kdx::binding::Extensions_t<Tag_t>;              \
  using Version_t = kdx::binding::Version_t<Tag_t>;                    \
  using Model_t = kdx::binding::Model_t<Tag_t>;                        \
  using Protocol_t = kdx::binding::Protocol_t<Tag_t>;                  \
  using AppProtocol_t = kdx::binding::AppProtocol_t<Tag_t>;            \
  using Protocols_t = kdx::binding::Protocols_t<Tag_t>;                \
  using MemoryRegion_t = kdx::binding::MemoryRegion_t<Tag_t>;          \
  using KorvexMode_t = kdx::binding::KorvexMode_t<Tag_t>;              \
  using FileFormat_t = kdx::binding::FileFormat_t<Tag_t>;              \
  using Location_t = kdx::binding::Location_t<Tag_t>;                  \
  using File_t = kdx::binding::File_t<Tag_t>;                          \
  using DataType_t = kdx::binding::DataType_t<Tag_t>;                  \
  using UpdateFile_t = kdx::binding::UpdateFile_t<Tag_t>;              \
  using MassStorageMode_t = kdx::binding::MassStorageMode_t<Tag_t>;
