#include "kml/KML_Document2x.h"

#include "kml/impl/KML_Bindings.h"
#include "kml/impl/KML_Paths.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace kml {

namespace {

constexpr unsigned kIdsUntitled = 11658;

std::wstring UntitledName() { return win::ResourceString_t(kIdsUntitled, __FILE__, __LINE__).Get(); }

template <class Optional>
glo::Optional_t<std::wstring> OptionalText(const Optional& value) {
  if (!value.present()) return {};
  return impl::FromBinding(value.get());
}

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
  // The interval is the one that writing the record gives back.
  if (link.refreshInterval().present()) icon.viewRefreshTime = static_cast<float>(link.refreshInterval().get());
  if (link.viewBoundScale().present()) icon.viewBoundScale = static_cast<float>(link.viewBoundScale().get());
  icon.viewFormat = OptionalText(link.viewFormat());
  icon.httpQuery = OptionalText(link.httpQuery());
  return icon;
}

glo::Optional_t<vdb::KmlGroundOverlay_t::AltitudeMode_t> AltitudeModeRecord(
    const kml22::GroundOverlayType::altitudeModeGroup_optional& group) {
  using Mode_t = vdb::KmlGroundOverlay_t::AltitudeMode_t;
  if (!group.present()) return {};
  const auto* mode = dynamic_cast<const kml22::altitudeModeEnumType*>(&group.get());
  if (mode == nullptr) return {};
  switch (*mode) {
    case kml22::altitudeModeEnumType::clampToGround: return Mode_t::kClampToGround;
    case kml22::altitudeModeEnumType::relativeToGround: return Mode_t::kRelativeToGround;
    case kml22::altitudeModeEnumType::absolute: return Mode_t::kAbsolute;
  }
  return {};
}

vdb::KmlGroundOverlay_t::DegreesBox_t BoxRecord(const kml22::LatLonBoxType& box) {
  vdb::KmlGroundOverlay_t::DegreesBox_t record;
  if (box.north().present()) record.north = box.north().get();
  if (box.south().present()) record.south = box.south().get();
  if (box.east().present()) record.east = box.east().get();
  if (box.west().present()) record.west = box.west().get();
  if (box.rotation().present()) record.rotation = box.rotation().get();
  return record;
}

}  // namespace

Document2x_t::Document2x_t() : m_name(UntitledName()) {}

Document2x_t::Document2x_t(const std::wstring& path, const DocumentList_t& documents,
                           GroundOverlayList_t groundOverlays)
    : m_groundOverlays(std::move(groundOverlays)), m_filePath(path) {
  for (const auto& document : documents) {
    if (!document->name().present()) continue;
    m_name = impl::FromBinding(document->name().get());
    break;
  }
  if (m_name.empty()) m_name = win::SplitPath_t(path).GetFileName();
  if (m_name.empty()) m_name = UntitledName();
}

void Document2x_t::GetGroundOverlayRecords(std::vector<vdb::KmlGroundOverlay_t>& records, const std::wstring& kmlPath,
                                           const std::wstring& relocationFolder) const {
  const std::wstring kmlFolder = impl::FolderOf(kmlPath);
  for (const auto& overlay : m_groundOverlays) {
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
      if (impl::LocalImageOf(kmlFolder, href).empty()) {
        record.SetImage(relocationFolder + L"/" + impl::SafePathComponent(GetName()) + L"/" +
                            impl::SafePathComponent(impl::HrefFileName(href)),
                        true, true);
      }
    }
    records.push_back(std::move(record));
  }
}

GroundOverlayList_t Document2x_t::GetGroundOverlays() const { return m_groundOverlays; }

}  // namespace kml
