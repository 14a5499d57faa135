#include "kdx/devicefile/KDX_KorvexDeviceFileReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "glo/GLO_Exception.h"
#include "glo/GLO_NoCase.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Uri.h"
#include "kdx/devicefile/KDX_KmapX1Binding.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "kdx/devicefile/KDX_Mstor1Binding.h"
#include "kdx/devicefile/KDX_Mstor2Binding.h"
#include "kdx/devicefile/KDX_Mstor3Binding.h"
#include "kdx/devicefile/KDX_MstorDx4Binding.h"
#include "win/WIN_ResourceString.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Streams.h"

namespace kdx {

namespace {

constexpr unsigned kUnitIdString = 5852;

xml::WildcardPtr_t ReadDescription(const std::wstring& path, const xml::SchemaMap_t& registry) {
  xml::IFileStream_t stream(path, registry);
  xml::WildcardPtr_t root;
  root.Read(stream);
  return root;
}

// Version numbers of versions 1 and 2: major × 100 + minor in 16 bits.
template <class Tag>
std::uint16_t VersionNumber(const binding::NumericVersion_t<Tag>& v) {
  return static_cast<std::uint16_t>(v.major.Get() * 100 + v.minor.Get());
}
// Device extension 4's versions are never read: they stand for 3.33.
template <class Tag>
std::uint16_t VersionNumber(const binding::ComponentVersion_t<Tag>&) {
  return 333;
}
template <class Tag>
std::uint16_t SoftwareVersionOfModel(const binding::NumericModel_t<Tag>& m) {
  return m.softwareVersion.Get();
}
template <class Tag>
std::uint16_t SoftwareVersionOfModel(const binding::TextModel_t<Tag>&) {
  return 0;
}

glo::Optional_t<std::wstring> Answer(bool matches, const std::wstring& text) {
  glo::Optional_t<std::wstring> answer;
  if (matches) answer.Set(text);
  return answer;
}

template <class T>
std::wstring TextOr(const xml::Optional_t<T>& value, const std::wstring& fallback) {
  return value.IsSet() ? value.Get().Get() : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
namespace impl {

bool SameNoCase(const std::wstring& a, const std::wstring& b) { return glo::NoCaseEqual_t()(a, b); }

bool MatchesDirection(const std::wstring& transferDirection, std::int32_t direction) {
  if (SameNoCase(transferDirection, L"InputOutput")) return direction == 0 || direction == 1;
  if (SameNoCase(transferDirection, L"InputToUnit")) return direction == 0;
  if (SameNoCase(transferDirection, L"OutputFromUnit")) return direction == 1;
  return false;
}

std::wstring JoinDevicePath(const std::wstring& folder, const std::wstring& name) {
  return (folder.find(L':') == std::wstring::npos ? L"/" : L"") + folder + L"/" + name;
}

std::wstring TrimSlashes(std::wstring folder) {
  if (!folder.empty() && folder.front() == L'/') folder.erase(0, 1);
  if (!folder.empty() && folder.back() == L'/') folder.pop_back();
  return folder;
}

bool HasParentStep(const std::wstring& folder) {
  std::size_t start = 0;
  while (start <= folder.size()) {
    const std::size_t end = folder.find_first_of(L"/\\", start);
    const std::size_t stop = end == std::wstring::npos ? folder.size() : end;
    if (folder.compare(start, stop - start, L"..") == 0) return true;
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return false;
}

std::vector<std::wstring> ListFilesWithExtension(const std::wstring& folder, const std::wstring& extension) {
  namespace fs = std::filesystem;
  std::vector<std::wstring> found;
  std::error_code error;
  const std::wstring wanted = L"." + extension;
  fs::recursive_directory_iterator it(fs::path(glo::ToUtf8(folder)), fs::directory_options::skip_permission_denied,
                                      error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const std::wstring name = glo::FromUtf8(it->path().filename().string());
    if (name.size() > wanted.size() && SameNoCase(name.substr(name.size() - wanted.size()), wanted))
      found.push_back(glo::FromUtf8(it->path().string()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::wstring DefaultDisplayName(const std::wstring& description, std::uint32_t unitId) {
  return description + L" (" + win::ResourceString_t(kUnitIdString, __FILE__, __LINE__).Get() + L" " + std::to_wstring(unitId) + L")";
}

void ThrowNoMassStorageMode(const char* sourceFile, unsigned line) { throw glo::Assert_t(sourceFile, line); }

}  // namespace impl

xml::SchemaMap_t JoinRegistrations(std::initializer_list<xml::SchemaMap_t> maps) {
  xml::SchemaMap_t joined;
  for (const xml::SchemaMap_t& map : maps) joined.insert(map.begin(), map.end());
  return joined;
}

// ---------------------------------------------------------------------------
KorvexDeviceFileReader_t::KorvexDeviceFileReader_t(const std::wstring& path, const xml::SchemaMap_t& full,
                                                   const xml::SchemaMap_t& mainOnly)
    : m_path(path) {
  try {
    m_document = ReadDescription(path, full);
  } catch (const xml::Exception_t&) {
    // Extension content that breaks its own schema costs the extensions,
    // not the device.
    try {
      m_document = ReadDescription(path, mainOnly);
    } catch (const xml::Exception_t& e) {
      throw glo::CommunicationsError_t(__FILE__, __LINE__, e.GetMessage());
    }
  }
  if (m_document.GetCodePage().IsSet()) m_codePage = m_document.GetCodePage().Get();
}

template <class Root>
const Root& KorvexDeviceFileReader_t::RootAs() const {
  const auto* root = dynamic_cast<const Root*>(m_document.Get());
  if (!root) throw glo::CommunicationsError_t(__FILE__, __LINE__, L"Unsupported Schema");
  return *root;
}
template const MSTOR1::Device_t& KorvexDeviceFileReader_t::RootAs<MSTOR1::Device_t>() const;
template const MSTOR2::Device_t& KorvexDeviceFileReader_t::RootAs<MSTOR2::Device_t>() const;
template const MSTOR3::Device_t& KorvexDeviceFileReader_t::RootAs<MSTOR3::Device_t>() const;

std::wstring KorvexDeviceFileReader_t::DecodePath(const std::wstring& uri) const {
  return glo::DecodeUriReference(uri, static_cast<unsigned>(m_codePage));
}

glo::Optional_t<std::wstring> KorvexDeviceFileReader_t::GetAppPath() const {
  glo::Optional_t<std::wstring> path;
  const auto app = binding::FindExtension<kmapx1::AppPathExtension_t>(GetRootExtensions());
  if (app.IsSet()) path.Set(DecodePath(app.Get().path.Get()));
  return path;
}

KorvexDeviceFileIntf_t::Paths_t KorvexDeviceFileReader_t::GetFirstFilePaths(
    const std::wstring& dataType, const std::vector<std::wstring>& identifiers, const std::wstring& defaultFolder,
    const std::wstring& defaultBaseName, std::int32_t direction) const {
  for (const std::wstring& identifier : identifiers) {
    Paths_t paths = GetFilePaths(dataType, identifier, defaultFolder, defaultBaseName, direction);
    if (!paths.empty()) return paths;
  }
  return {};
}

bool KorvexDeviceFileReader_t::SupportsFormat(const std::wstring& dataType, std::int32_t direction,
                                              const std::wstring& identifier) const {
  const Paths_t identifiers = GetFileIdentifiers(dataType, direction);
  return std::find(identifiers.begin(), identifiers.end(), identifier) != identifiers.end();
}

glo::Optional_t<mstorcm1::CustomMapsExtension_t> KorvexDeviceFileReader_t::GetCustomMapsExtension() const {
  return binding::FindExtension<mstorcm1::CustomMapsExtension_t>(GetRootExtensions());
}

// ---------------------------------------------------------------------------
template <class Tag>
const typename ModelReader_t<Tag>::MassStorage_t& ModelReader_t<Tag>::RequireMassStorage(const Model_t* model) const {
  if (!model->massStorageMode.IsSet()) impl::ThrowNoMassStorageMode(__FILE__, __LINE__);
  return model->massStorageMode.Get();
}

template <class Tag>
template <class Visit>
void ModelReader_t<Tag>::VisitFiles(const MassStorage_t& mode, const std::wstring& dataType, std::int32_t direction,
                                    Visit&& visit) const {
  for (const auto& type : mode.dataType) {
    if (!impl::SameNoCase(type.name.Get(), dataType)) continue;
    for (const File_t& file : type.file)
      if (impl::MatchesDirection(file.transferDirection.Get(), direction)) visit(file);
  }
}

template <class Tag>
const std::set<int>& ModelReader_t<Tag>::GetDataTypes(const FormatTable_t& formats) {
  m_capabilities.clear();
  m_capabilities.insert(23);
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  if (!model) return m_capabilities;
  m_capabilities.insert(9);
  if (m_rules.firstVersionCapabilities) m_capabilities.insert(26);
  if (!model->massStorageMode.IsSet()) return m_capabilities;
  const MassStorage_t& mode = model->massStorageMode.Get();
  if (!m_rules.firstVersionCapabilities) {
    const std::wstring partNumber = GetPartNumber();
    for (const auto& update : mode.updateFile)
      if (update.partNumber.Get() == partNumber) m_capabilities.insert(26);
  }
  m_capabilities.insert(27);

  for (const auto& type : mode.dataType) {
    const auto accepted = [&](int direction, const std::vector<std::wstring>& ids) {
      return std::any_of(type.file.begin(), type.file.end(), [&](const File_t& f) {
        return impl::MatchesDirection(f.transferDirection.Get(), direction) &&
               (!f.format.identifier.IsSet() ||
                std::find(ids.begin(), ids.end(), f.format.identifier.Get().Get()) != ids.end());
      });
    };
    const auto hasFile = [&](int direction) {
      return std::any_of(type.file.begin(), type.file.end(),
                         [&](const File_t& f) { return impl::MatchesDirection(f.transferDirection.Get(), direction); });
    };
    const auto hasInputWithId = [&](const wchar_t* id) {
      return std::any_of(type.file.begin(), type.file.end(), [&](const File_t& f) {
        return impl::MatchesDirection(f.transferDirection.Get(), 0) &&
               impl::SameNoCase(TextOr(f.format.identifier, L""), id);
      });
    };
    const std::wstring& name = type.name.Get();
    const auto is = [&](const wchar_t* wanted) { return impl::SameNoCase(name, wanted); };
    // Rows without a table entry.
    if (!m_rules.firstVersionCapabilities) {
      if (is(L"AudibleBooks")) {
        if (hasFile(0)) m_capabilities.insert(33);
        if (hasFile(1)) m_capabilities.insert(32);
      }
      if (is(L"ASR")) m_capabilities.insert(44);
    }
    // Rows that need the caller's entry under the reader's spelling.
    struct Row_t {
      const wchar_t* name;
      std::vector<int> in;
      std::vector<int> out;
    };
    static const Row_t kRows[] = {
        {L"GPSData", {2, 3, 4}, {6, 7, 8}}, {L"FitnessHistory", {}, {19}}, {L"GeotaggedPhotos", {47}, {48}},
        {L"CustomPOI", {24}, {}},           {L"PreProgrammedMaps", {34}, {}}, {L"LaneAssist", {50}, {49}},
        {L"CustomMaps", {61}, {62}},        {L"Hawkview", {59}, {60}},
    };
    const auto entry = [&](const wchar_t* key) -> const std::vector<std::wstring>* {
      const auto found = formats.find(key);
      return found == formats.end() ? nullptr : &found->second;
    };
    for (const Row_t& row : kRows) {
      const std::vector<std::wstring>* ids = entry(row.name);
      if (!ids || !is(row.name)) continue;
      if (accepted(0, *ids)) m_capabilities.insert(row.in.begin(), row.in.end());
      if (accepted(1, *ids)) m_capabilities.insert(row.out.begin(), row.out.end());
    }
    if (is(L"UserDataSync") && entry(L"UserDataSync")) m_capabilities.insert(43);
    if (is(L"LinkedPhotos") && entry(L"LinkedPhotos")) m_capabilities.insert(45);
    if (const auto* ids = entry(L"SupplementalMaps"); ids && is(L"SupplementalMaps")) {
      if (accepted(0, *ids)) {
        if (hasInputWithId(L"IMG") || hasInputWithId(L"IMG-Format2")) m_capabilities.insert({0, 1});
        if (hasInputWithId(L"IMG-Format1")) m_capabilities.insert(0);
      }
      if (accepted(1, *ids)) m_capabilities.insert(5);
    }
  }
  return m_capabilities;
}

template <class Tag>
std::uint16_t ModelReader_t<Tag>::GetSoftwareVersionOf(const std::wstring& partNumber) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  if (!model) return 0;
  if (!model->massStorageMode.IsSet()) return partNumber == GetPartNumber() ? GetSoftwareVersion() : 0;
  for (const auto& update : model->massStorageMode.Get().updateFile)
    if (update.partNumber.Get() == partNumber) return VersionNumber(update.version);
  return 0;
}

template <class Tag>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::GetDisplayName() const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  glo::Optional_t<std::wstring> name;
  if (!model) return name;
  name.Set(model->displayName.IsSet() ? model->displayName.Get().Get()
                                      : impl::DefaultDisplayName(GetDescription(), GetUnitId()));
  return name;
}

template <class Tag>
std::wstring ModelReader_t<Tag>::GetUpdateFilePath(const std::wstring& partNumber, const std::wstring& defaultFolder,
                                                   const std::wstring& defaultFileName) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  if (!model) return {};
  if (!model->massStorageMode.IsSet()) return impl::JoinDevicePath(defaultFolder, defaultFileName);
  std::wstring paths;
  for (const auto& update : model->massStorageMode.Get().updateFile) {
    if (update.partNumber.Get() != partNumber) continue;
    std::wstring folder = defaultFolder;
    if (update.path.IsSet()) {
      folder = DecodePath(update.path.Get().Get());
      if (m_rules.trimPaths) folder = impl::TrimSlashes(folder);
    }
    paths += impl::JoinDevicePath(folder, TextOr(update.fileName, defaultFileName));
  }
  return paths;
}

template <class Tag>
KorvexDeviceFileIntf_t::Paths_t ModelReader_t<Tag>::FindFiles(const std::wstring& dataType,
                                                              const std::wstring& identifier,
                                                              const std::wstring& defaultFolder,
                                                              const std::wstring& defaultBaseName,
                                                              std::int32_t direction,
                                                              const MSTORTransferIntf_t& strategy) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  Paths_t paths;
  if (!model) return paths;
  VisitFiles(RequireMassStorage(model), dataType, direction, [&](const File_t& file) {
    if (!impl::SameNoCase(TextOr(file.format.identifier, L""), identifier)) return;
    const auto& location = file.location;
    std::wstring folder =
        location.path.IsSet() ? impl::TrimSlashes(DecodePath(location.path.Get().Get())) : defaultFolder;
    if (folder.find(L':') == std::wstring::npos) folder = L"/" + folder;
    const std::wstring& extension = location.fileExtension.Get();
    if (location.baseName.IsSet()) {
      paths.push_back(folder + L"/" + location.baseName.Get().Get() + L"." + extension);
      return;
    }
    // A folder that climbs out of the device is never listed.
    if (!impl::HasParentStep(folder)) {
      for (const std::wstring& found : impl::ListFilesWithExtension(strategy.ToDevicePath(folder), extension))
        paths.push_back(strategy.FromDevicePath(found));
    }
    if (paths.empty()) paths.push_back(folder + L"/" + defaultBaseName + L"." + extension);
  });
  return paths;
}

template <class Tag>
KorvexDeviceFileIntf_t::Paths_t ModelReader_t<Tag>::GetFilePaths(const std::wstring& dataType,
                                                                 const std::wstring& identifier,
                                                                 const std::wstring& defaultFolder,
                                                                 const std::wstring& defaultBaseName,
                                                                 std::int32_t direction) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  Paths_t paths;
  if (!model) return paths;
  VisitFiles(RequireMassStorage(model), dataType, direction, [&](const File_t& file) {
    if (!impl::SameNoCase(TextOr(file.format.identifier, L""), identifier)) return;
    const auto& location = file.location;
    std::wstring folder = defaultFolder;
    if (location.path.IsSet()) {
      folder = DecodePath(location.path.Get().Get());
      if (m_rules.trimPaths) folder = impl::TrimSlashes(folder);
    }
    paths.push_back(impl::JoinDevicePath(
        folder, TextOr(location.baseName, defaultBaseName) + L"." + location.fileExtension.Get()));
  });
  return paths;
}

template <class Tag>
template <class Match>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::FromFirstUpdate(Match&& match) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  glo::Optional_t<std::wstring> found;
  if (!model || !model->massStorageMode.IsSet()) return found;
  for (const auto& update : model->massStorageMode.Get().updateFile) {
    if (!update.path.IsSet() || !update.fileName.IsSet()) continue;
    const std::wstring& path = update.path.Get().Get();
    const std::wstring& fileName = update.fileName.Get().Get();
    if (auto answer = match(update.partNumber.Get(), path, fileName); answer.IsSet()) return answer;
  }
  return found;
}

template <class Tag>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::GetUpdatePartNumber(const std::wstring& folder,
                                                                      const std::wstring& fileName) const {
  return FromFirstUpdate([&](const std::wstring& partNumber, const std::wstring& path, const std::wstring& name) {
    return Answer(impl::SameNoCase(path, folder) && impl::SameNoCase(name, fileName), partNumber);
  });
}

template <class Tag>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::GetUpdateFileLocation(const std::wstring& partNumber) const {
  return FromFirstUpdate([&](const std::wstring& number, const std::wstring& path, const std::wstring& name) {
    return Answer(impl::SameNoCase(number, partNumber), path + L"/" + name);
  });
}

template <class Tag>
std::wstring ModelReader_t<Tag>::GetDescription() const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  return model ? model->model.description.Get() : std::wstring();
}

template <class Tag>
std::uint16_t ModelReader_t<Tag>::GetSoftwareVersion() const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  return model ? SoftwareVersionOfModel(model->model) : 0;
}

template <class Tag>
ioa::ProductInventory_t ModelReader_t<Tag>::GetProductInventory() const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  if (!model) impl::ThrowNoMassStorageMode(__FILE__, __LINE__);
  ioa::ProductInventory_t inventory;
  for (const auto& update : RequireMassStorage(model).updateFile) {
    ioa::ProductInventory_t::Entry_t entry;
    entry.version = VersionNumber(update.version);
    entry.partNumberA = entry.partNumberB = update.partNumber.Get();
    entry.description = TextOr(update.description, L"");
    inventory.Append(entry);
  }
  return inventory;
}

template <class Tag>
std::uint32_t ModelReader_t<Tag>::GetUnitId() const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  return model ? model->id.Get() : 0;
}

template <class Tag>
KorvexDeviceFileIntf_t::Paths_t ModelReader_t<Tag>::GetFileIdentifiers(const std::wstring& dataType,
                                                                       std::int32_t direction) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  Paths_t identifiers;
  if (!model) return identifiers;
  VisitFiles(RequireMassStorage(model), dataType, direction, [&](const File_t& file) {
    if (file.format.identifier.IsSet()) identifiers.push_back(file.format.identifier.Get().Get());
  });
  return identifiers;
}

template <class Tag>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::GetUpdateFolder(const std::wstring& fileName) const {
  return FromFirstUpdate([&](const std::wstring&, const std::wstring& path, const std::wstring& name) {
    return Answer(impl::SameNoCase(name, fileName), path);
  });
}

template <class Tag>
glo::Optional_t<std::wstring> ModelReader_t<Tag>::GetDataTypeFolder(const std::wstring& dataType) const {
  glo::Optional_t<Model_t> holder;
  const Model_t* model = GetModel(holder);
  glo::Optional_t<std::wstring> found;
  if (!model || !model->massStorageMode.IsSet()) return found;
  for (const auto& type : model->massStorageMode.Get().dataType) {
    if (type.file.empty() || !type.file[0].location.path.IsSet() || !impl::SameNoCase(type.name.Get(), dataType))
      continue;
    found.Set(type.file[0].location.path.Get().Get());
    break;
  }
  return found;
}

template <class Tag>
void ModelReader_t<Tag>::Rewrite(const std::wstring& name) const {
  Model_t copy = RootAs<Model_t>();
  copy.displayName.Set(binding::String_t(name));
  xml::OFileStream_t out(m_path);
  copy.WriteDocument(out);
}

template class ModelReader_t<binding::Mstor1Tag_t>;
template class ModelReader_t<binding::Mstor2Tag_t>;
template class ModelReader_t<binding::MstorDx4Tag_t>;

}  // namespace kdx
