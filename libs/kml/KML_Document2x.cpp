/*
 * Converts ground overlays between the schema-bound KML 2.2 elements and the database's overlay
 * records, and writes them as a KML file. GetGroundOverlayRecords goes from elements to records.
 * SetOverlayData goes the other way and replaces the element list, using GetArchiveImageNames to
 * give the images distinct names. Write then copies the current list into a new document, turns it
 * into a DOM, adjusts the booleans there and sends it to the file. Optional values stay unset on
 * the way in and are mostly left out on the way out, so absent and empty remain different.
 */
#include "kml/KML_Document2x.h"

#include <cwctype>
#include <set>
#include <string>
#include <string_view>

#include "glo/GLO_StringConv.h"
#include "kml/KML_Exception.h"
#include "kml/KML_Schemas.h"
#include "kml/impl/KML_Bindings.h"
#include "kml/impl/KML_Paths.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "xml/XML_Dom.h"
#include "xml/XML_PlatformGuard.h"
#include "xml/XML_Streams.h"
#include "xml/XML_Writer.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

namespace kml {

namespace {

constexpr unsigned kIdsUntitled = 11658;

std::wstring UntitledName() { return win::ResourceString_t(kIdsUntitled, __FILE__, __LINE__).Get(); }

// Accepts the different optional types of the binding. An element that is present but empty gives
// a set, empty text, while an absent one gives an unset value.
template <class Optional>
glo::Optional_t<std::wstring> OptionalText(const Optional& value) {
  if (!value.present()) return {};
  return impl::FromBinding(value.get());
}

// The record has a single field for two KML intervals. With a refreshInterval of 4 and a
// viewRefreshTime of 7 the record keeps 4, and IconElement later writes it as refreshInterval. A
// link without a refresh mode leaves the record's mode unset.
vdb::KmlGroundOverlay_t::Icon_t IconRecord(const kml22::LinkType& link) {
  using RefreshMode_t = vdb::KmlGroundOverlay_t::Icon_t::RefreshMode_t;
  vdb::KmlGroundOverlay_t::Icon_t icon;
  icon.href = OptionalText(link.href());
  if (link.refreshMode().present()) {
    switch (link.refreshMode().get()) {
      case kml22::refreshModeEnumType::onChange: icon.refreshMode = RefreshMode_t::kOnChange; break;
      case kml22::refreshModeEnumType::onInterval: icon.refreshMode = RefreshMode_t::kOnInterval; break;
      case kml22::refreshModeEnumType::onExpire: icon.refreshMode = RefreshMode_t::kOnExpire; break;
    }
  }
  // The interval is the one that writing the record gives back; a file
  // that gives only the view's interval keeps that one.
  if (link.refreshInterval().present())
    icon.viewRefreshTime = static_cast<float>(link.refreshInterval().get());
  else if (link.viewRefreshTime().present())
    icon.viewRefreshTime = static_cast<float>(link.viewRefreshTime().get());
  if (link.viewBoundScale().present()) icon.viewBoundScale = static_cast<float>(link.viewBoundScale().get());
  icon.viewFormat = OptionalText(link.viewFormat());
  icon.httpQuery = OptionalText(link.httpQuery());
  return icon;
}

glo::Optional_t<vdb::KmlGroundOverlay_t::AltitudeMode_t> AltitudeModeRecord(
    const kml22::GroundOverlayType::altitudeModeGroup_optional& group) {
  using Mode_t = vdb::KmlGroundOverlay_t::AltitudeMode_t;
  if (!group.present()) return {};
  // The schema lets different elements stand in for the altitude mode, so the group gives only a
  // general base type. The cast picks out the standard KML modes; any other member of the group
  // leaves the record without a mode.
  const auto* mode = dynamic_cast<const kml22::altitudeModeEnumType*>(&group.get());
  if (mode == nullptr) return {};
  switch (*mode) {
    case kml22::altitudeModeEnumType::clampToGround: return Mode_t::kClampToGround;
    case kml22::altitudeModeEnumType::relativeToGround: return Mode_t::kRelativeToGround;
    case kml22::altitudeModeEnumType::absolute: return Mode_t::kAbsolute;
  }
  return {};
}

// Each side is taken by itself, so a missing one stays unset and is not mistaken for 0 degrees.
vdb::KmlGroundOverlay_t::DegreesBox_t BoxRecord(const kml22::LatLonBoxType& box) {
  vdb::KmlGroundOverlay_t::DegreesBox_t record;
  if (box.north().present()) record.north = box.north().get();
  if (box.south().present()) record.south = box.south().get();
  if (box.east().present()) record.east = box.east().get();
  if (box.west().present()) record.west = box.west().get();
  if (box.rotation().present()) record.rotation = box.rotation().get();
  return record;
}

std::string ToBinding(const std::wstring& text) { return glo::ToUtf8(text); }

// Serves as a comparison key for names that differ only in letter case; the names themselves keep
// their case. It works character by character and follows the current C locale.
std::wstring LowerCaseName(std::wstring name) {
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
  return name;
}

// The href comes from the caller, and the one stored in the icon is not used, because the image
// gets a new place in the archive.
kml22::LinkType IconElement(const vdb::KmlGroundOverlay_t::Icon_t& icon, const std::wstring& href) {
  using RefreshMode_t = vdb::KmlGroundOverlay_t::Icon_t::RefreshMode_t;
  kml22::LinkType link;
  link.href(ToBinding(href));
  // An icon without a refresh mode is written as onChange, so the element is present in every
  // case.
  kml22::refreshModeEnumType::value mode = kml22::refreshModeEnumType::onChange;
  if (icon.refreshMode.IsSet() && icon.refreshMode.Get() == RefreshMode_t::kOnInterval)
    mode = kml22::refreshModeEnumType::onInterval;
  if (icon.refreshMode.IsSet() && icon.refreshMode.Get() == RefreshMode_t::kOnExpire)
    mode = kml22::refreshModeEnumType::onExpire;
  link.refreshMode(mode);
  // Goes back as refreshInterval even if the record took the value from a viewRefreshTime, in line
  // with IconRecord.
  if (icon.viewRefreshTime.IsSet()) link.refreshInterval(icon.viewRefreshTime.Get());
  if (icon.viewBoundScale.IsSet()) link.viewBoundScale(icon.viewBoundScale.Get());
  if (icon.viewFormat.IsSet()) link.viewFormat(ToBinding(icon.viewFormat.Get()));
  if (icon.httpQuery.IsSet()) link.httpQuery(ToBinding(icon.httpQuery.Get()));
  return link;
}

// Builds a new element from the record. Unset fields get no element, while visibility is a plain
// value in the record and is written in every case.
std::shared_ptr<const kml22::GroundOverlayType> ToGroundOverlay(const vdb::KmlGroundOverlay_t& record,
                                                                const glo::Optional_t<std::wstring>& imageName) {
  using Mode_t = vdb::KmlGroundOverlay_t::AltitudeMode_t;
  auto overlay = std::make_shared<kml22::GroundOverlayType>();
  if (record.name.IsSet()) overlay->name(ToBinding(record.name.Get()));
  overlay->visibility(record.visibility);
  if (record.open.IsSet()) overlay->open(record.open.Get());
  if (record.address.IsSet()) overlay->address(ToBinding(record.address.Get()));
  if (record.phoneNumber.IsSet()) overlay->phoneNumber(ToBinding(record.phoneNumber.Get()));
  if (record.snippet.IsSet()) overlay->Snippet(kml22::SnippetType(ToBinding(record.snippet.Get())));
  if (record.description.IsSet()) overlay->description(ToBinding(record.description.Get()));
  if (record.drawOrder.IsSet()) overlay->drawOrder(record.drawOrder.Get());
  // An unset name means that GetImagePath threw in GetArchiveImageNames. The repeated call is
  // relied on to throw the same error again before the name is read. For a record without an icon
  // the name does not matter.
  if (record.icon.IsSet()) {
    // The image's own path says why it cannot be located.
    if (!imageName.IsSet()) record.GetImagePath();
    overlay->Icon(IconElement(record.icon.Get(), L"files/" + imageName.Get()));
  }
  if (record.altitude.IsSet()) overlay->altitude(record.altitude.Get());
  if (record.altitudeMode.IsSet()) {
    const Mode_t mode = record.altitudeMode.Get();
    // A value that no KML mode has (kept from an old document) is left out.
    if (mode == Mode_t::kClampToGround)
      overlay->altitudeModeGroup(kml22::altitudeModeEnumType(kml22::altitudeModeEnumType::clampToGround));
    if (mode == Mode_t::kRelativeToGround)
      overlay->altitudeModeGroup(kml22::altitudeModeEnumType(kml22::altitudeModeEnumType::relativeToGround));
    if (mode == Mode_t::kAbsolute)
      overlay->altitudeModeGroup(kml22::altitudeModeEnumType(kml22::altitudeModeEnumType::absolute));
  }
  if (record.latLonBox.IsSet()) {
    const vdb::KmlGroundOverlay_t::DegreesBox_t& box = record.latLonBox.Get();
    kml22::LatLonBoxType element;
    if (box.north.IsSet()) element.north(box.north.Get());
    if (box.south.IsSet()) element.south(box.south.Get());
    if (box.east.IsSet()) element.east(box.east.Get());
    if (box.west.IsSet()) element.west(box.west.Get());
    if (box.rotation.IsSet()) element.rotation(box.rotation.Get());
    overlay->LatLonBox(element);
  }
  return overlay;
}

// The binding writes booleans as "true" and "false"; KML's own documents and
// the devices' readers use 1 and 0, which the schema's boolean also allows.
void WriteBooleansAsDigits(XERCES_CPP_NAMESPACE::DOMDocument& dom) {
  const std::wstring_view wide(kKml22Namespace);
  // Copying character by character from wide text to UTF-16 is right only while the namespace is
  // plain ASCII.
  const std::u16string namespaceUri(wide.begin(), wide.end());  // ASCII
  const auto* ns = reinterpret_cast<const XMLCh*>(namespaceUri.c_str());
  for (const char16_t* tag : {u"visibility", u"open"}) {
    const XERCES_CPP_NAMESPACE::DOMNodeList* found =
        dom.getElementsByTagNameNS(ns, reinterpret_cast<const XMLCh*>(tag));
    // The list from Xerces is live, but the loop changes only the text inside the elements, so its
    // length and order hold while it runs.
    for (XMLSize_t i = 0; found != nullptr && i < found->getLength(); ++i) {
      XERCES_CPP_NAMESPACE::DOMNode* element = found->item(i);
      const auto* content = reinterpret_cast<const char16_t*>(element->getTextContent());
      const std::u16string_view text = content != nullptr ? content : u"";
      // Any text other than "true" or "1", empty text included, becomes "0".
      const bool set = text == u"true" || text == u"1";
      element->setTextContent(reinterpret_cast<const XMLCh*>(set ? u"1" : u"0"));
    }
  }
}

}  // namespace

// Gives exactly one entry per ground overlay, in the map's order, because SetOverlayData matches
// names to records by position.
std::vector<glo::Optional_t<std::wstring>> GetArchiveImageNames(const vdb::KmlOverlayData_t& overlay) {
  std::vector<glo::Optional_t<std::wstring>> names;
  std::set<std::wstring> taken;
  for (const auto& [index, record] : overlay.groundOverlays) {
    std::wstring path;
    try {
      path = record.GetImagePath();
    } catch (const vdb::InvalidOverlay_t&) {
      // An empty entry holds the place of this overlay, so that the names after it still line up
      // with their records.
      names.emplace_back();
      continue;
    }
    // The name is split again after it was made safe, so that a number can go between its base and
    // its extension.
    const win::SplitPath_t split(impl::SafePathComponent(win::SplitPath_t(path).GetFullFileName()));
    std::wstring name = split.GetFullFileName();
    // insert fails when the lower-case form is already taken, and the next number is tried.
    // "A.png", "a.png" and "a-2.png" become "A.png", "a-2.png" and "a-2-2.png": the third finds
    // its own name used by the second.
    for (unsigned n = 2; !taken.insert(LowerCaseName(name)).second; ++n)
      name = split.GetFileName() + L"-" + std::to_wstring(n) + split.GetExtension();
    names.emplace_back(name);
  }
  return names;
}

Document2x_t::Document2x_t() : m_name(UntitledName()) {}

Document2x_t::Document2x_t(const std::wstring& path, const DocumentList_t& documents,
                           GroundOverlayList_t groundOverlays)
    : m_groundOverlays(std::move(groundOverlays)), m_filePath(path) {
  for (const auto& document : documents) {
    if (!document->name().present()) continue;
    m_name = impl::FromBinding(document->name().get());
    // Stops at the first name element even if its text is empty. With documents that have no name,
    // an empty name and "B", and a file called c.kml, the result is "c", not "B".
    break;
  }
  if (m_name.empty()) m_name = win::SplitPath_t(path).GetFileName();
  if (m_name.empty()) m_name = UntitledName();
}

void Document2x_t::GetGroundOverlayRecords(std::vector<vdb::KmlGroundOverlay_t>& records, const std::wstring& kmlPath,
                                           const std::wstring& relocationFolder) const {
  const std::wstring kmlFolder = impl::FolderOf(kmlPath);
  for (const auto& overlay : m_groundOverlays) {
    // Starts from the record's defaults, which remain for whatever the overlay does not give,
    // visibility among them.
    vdb::KmlGroundOverlay_t record;
    record.name = OptionalText(overlay->name());
    if (overlay->visibility().present()) record.visibility = overlay->visibility().get();
    if (overlay->open().present()) record.open = static_cast<bool>(overlay->open().get());
    record.address = OptionalText(overlay->address());
    record.phoneNumber = OptionalText(overlay->phoneNumber());
    if (overlay->Snippet().present()) record.snippet = impl::FromBinding(overlay->Snippet().get());
    record.description = OptionalText(overlay->description());
    if (overlay->styleUrl().present()) record.styleUrl = impl::FromBinding(overlay->styleUrl().get());
    if (overlay->drawOrder().present()) record.drawOrder = overlay->drawOrder().get();
    if (overlay->Icon().present()) record.icon = IconRecord(overlay->Icon().get());
    if (overlay->altitude().present()) record.altitude = overlay->altitude().get();
    record.altitudeMode = AltitudeModeRecord(overlay->altitudeModeGroup());
    if (overlay->LatLonBox().present()) record.latLonBox = BoxRecord(overlay->LatLonBox().get());
    record.SetSourcePath(kmlPath);
    // An image that is not beside the file (a web address, or an href that
    // would lead elsewhere) is looked for below the overlay image folder.
    if (record.icon.IsSet() && record.icon.Get().href.IsSet()) {
      const std::wstring& href = record.icon.Get().href.Get();
      // An empty result means that no usable image was found for the href in the KML file's own
      // folder. Only then is the record's image redirected; otherwise it keeps the href as read.
      if (impl::LocalImageOf(kmlFolder, href).empty()) {
        // The document name and the file name each go through SafePathComponent, so that neither
        // can add folder levels of its own. If both pass unchanged, folder "r", document "Map" and
        // file "a.png" give "r/Map/a.png".
        record.SetImage(relocationFolder + L"/" + impl::SafePathComponent(GetName()) + L"/" +
                            impl::SafePathComponent(impl::HrefFileName(href)),
                        true, true);
      }
    }
    records.push_back(std::move(record));
  }
}

// The caller gets a list of its own, but the elements in it are shared with this document.
GroundOverlayList_t Document2x_t::GetGroundOverlays() const { return m_groundOverlays; }

void Document2x_t::SetOverlayData(const vdb::KmlOverlayData_t& overlay) {
  const std::vector<glo::Optional_t<std::wstring>> names = GetArchiveImageNames(overlay);
  // Built aside and moved in at the end: when a record cannot be converted, the exception leaves
  // the present overlays as they were. The document's name and file path are not touched.
  GroundOverlayList_t converted;
  std::size_t i = 0;
  for (const auto& [index, record] : overlay.groundOverlays) converted.push_back(ToGroundOverlay(record, names[i++]));
  m_groundOverlays = std::move(converted);
}

void Document2x_t::Write(const std::wstring& path) const {
  if (m_groundOverlays.empty())
    throw Exception_t(__FILE__, __LINE__, L"A KML document without ground overlays cannot be written: " + path);
  // Xerces has to stay initialised for as long as DOM objects exist. The guard is declared outside
  // the try block, so it outlives the DOM created inside.
  const xml::PlatformGuard_t started;
  try {
    kml22::DocumentType document;
    // push_back stores a copy, so the shared elements stay unchanged. The document's name is not
    // written; a file read back without one is named after its path.
    for (const auto& overlay : m_groundOverlays) document.AbstractFeatureGroup().push_back(*overlay);
    xml_schema::namespace_infomap namespaces;
    // The empty prefix makes this the default namespace, so the elements are written without a
    // prefix.
    namespaces[""].name = ToBinding(kKml22Namespace);
    namespaces[""].schema = "http://schemas.opengis.net/kml/2.2.0/ogckml22.xsd";
    // Goes through a DOM and not directly to the stream, because the booleans can only be
    // rewritten in between.
    const auto dom = kml22::Document(document, namespaces);
    WriteBooleansAsDigits(*dom);
    // Opened only when the DOM is complete, so a failure in the conversion does not get as far as
    // the file.
    xml::OFileStream_t output(path);
    xml::Writer_t().Write(output, xml::DomDocument_t(dom.get()));
  } catch (const xsd::cxx::exception& e) {
    // Only exceptions of the binding library are turned into Exception_t, with the path added;
    // others pass through unchanged.
    throw Exception_t(__FILE__, __LINE__, L"The KML document could not be written: " + path + L"\n" +
                                              glo::FromUtf8(e.what()));
  }
}

}  // namespace kml
