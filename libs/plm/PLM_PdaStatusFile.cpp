#include "plm/PLM_PdaStatusFile.h"

#include <mutex>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "plm/PLM_Desktop.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_Libraries.h"
#include "plm/PLM_PdaStatusBinding.h"
#include "plm/PLM_Utilities.h"
#include "vdres/CustomResources_plm.h"
#include "win/WIN_Locale.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace plm {

namespace {

constexpr const char* kStatusCreator = "IZST";

}  // namespace

PdaStatusFile_t::PdaStatusFile_t(ForUser_t, const std::wstring& userName)
    : m_path(GetPdaStatusPath(GetUserId(userName))) {}

std::wstring GetPdaStatusPath(std::uint32_t userId) {
  const std::wstring userFolder = GetUserFolder(userId);
  Libraries_t libraries;
  DesktopIntf_t& desktop = GetDesktop();
  std::string folder;
  std::uint32_t folderSize = 260;
  if (const std::int32_t code = desktop.GetConduitFolder(kStatusCreator, folder, folderSize))
    throw Error_t(__FILE__, __LINE__, code);
  std::string file;
  std::uint32_t fileSize = 256;
  if (const std::int32_t code = desktop.GetConduitFile(kStatusCreator, file, fileSize))
    throw Error_t(__FILE__, __LINE__, code);
  const unsigned codePage = win::GetAnsiCodePage();
  return userFolder + L"/" + glo::ToWideString(folder, codePage) + L"/" + glo::ToWideString(file, codePage);
}

xml::SchemaMap_t GetPdaStatusSchemas() {
  static std::once_flag registered;
  std::call_once(registered, vdres::RegisterCustomResources_plm);
  return xml::MakeSchemaMap<ps1::PdaStatus_t>(ps1::kNamespace, ps1::kSchemaResource);
}

void PdaStatusFile_t::Load() {
  const xml::SchemaMap_t schemas = GetPdaStatusSchemas();
  xml::IFileStream_t stream(m_path, schemas);
  const xml::Reader_t reader(stream, schemas, xml::Doctype_t::kRefused);
  xml::WildcardPtr_t root = stream.CreateWildcard(reader.GetDocumentElement());
  if (dynamic_cast<const ps1::PdaStatus_t*>(root.Get()) == nullptr)
    throw xml::ParseException_t(__FILE__, __LINE__, m_path + L" is not a handheld status document.");
  m_root = root;
}

const ps1::PdaStatus_t& PdaStatusFile_t::GetStatus() const {
  glo::Assert(m_root.Get() != nullptr, __FILE__, __LINE__);
  return static_cast<const ps1::PdaStatus_t&>(*m_root.Get());
}

}  // namespace plm
