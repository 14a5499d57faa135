#pragma once
// What the three description readers share: loading (first with the
// extension schemas, then, when that fails, with the main schema alone),
// the queries over the root's extension elements, and the queries over the
// device model, written once over the model's schema tag. The model is the
// root of versions 1 and 2 and device extension 4 of version 3.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Optional.h"
#include "kdx/devicefile/KDX_DeviceFileBinding.h"
#include "kdx/devicefile/KDX_KorvexDeviceFile.h"
#include "xml/XML_Wildcard.h"

namespace kdx {

class KorvexDeviceFileReader_t : public KorvexDeviceFileIntf_t {
 public:
  glo::Optional_t<std::wstring> GetAppPath() const override;
  Paths_t GetFirstFilePaths(const std::wstring& dataType, const std::vector<std::wstring>& identifiers,
                            const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                            std::int32_t direction) const override;
  const xml::WildcardPtr_t* GetDocument() const override { return &m_document; }
  bool SupportsFormat(const std::wstring& dataType, std::int32_t direction,
                      const std::wstring& identifier) const override;
  glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const override;

 protected:
  // Loads the file: with `full` first, with `mainOnly` when that fails. A
  // failure of the second read is glo::CommunicationsError_t with the XML
  // error text.
  KorvexDeviceFileReader_t(const std::wstring& path, const xml::SchemaMap_t& full, const xml::SchemaMap_t& mainOnly);

  // The extension elements of the root; null without "Extensions".
  virtual const xml::WildcardVector_t* GetRootExtensions() const = 0;
  // A path URI of the description as a path.
  std::wstring DecodePath(const std::wstring& uri) const;
  // The loaded root as `Root`: glo::CommunicationsError_t when it is another.
  template <class Root>
  const Root& RootAs() const;

  xml::WildcardPtr_t m_document;
  std::wstring m_path;
  std::int32_t m_codePage = 65001;
  std::set<int> m_capabilities;
};

// The registry of the main schema with the given extension schemas and the
// caller's extra entries (a namespace already present keeps its entry).
xml::SchemaMap_t JoinRegistrations(std::initializer_list<xml::SchemaMap_t> maps);

namespace impl {
// Case-insensitive equality of descriptions' texts (user default locale).
bool SameNoCase(const std::wstring& a, const std::wstring& b);
// True when a TransferDirection text matches the direction argument.
bool MatchesDirection(const std::wstring& transferDirection, std::int32_t direction);
// "/" unless the folder names a drive, the folder, "/" and the name.
std::wstring JoinDevicePath(const std::wstring& folder, const std::wstring& name);
// One leading and one trailing "/" removed.
std::wstring TrimSlashes(std::wstring folder);
// True when a "/" or "\\" separated step of the folder is "..".
bool HasParentStep(const std::wstring& folder);
// Every file below `folder` (itself included) whose extension is "." and
// `extension` regardless of case, in a stable order.
std::vector<std::wstring> ListFilesWithExtension(const std::wstring& folder, const std::wstring& extension);
// The unit's made-up name: description, " (", "Unit ID", " ", id, ")".
std::wstring DefaultDisplayName(const std::wstring& description, std::uint32_t unitId);
[[noreturn]] void ThrowNoMassStorageMode(const char* sourceFile, unsigned line);
}  // namespace impl

// The queries over a device model of schema tag `Tag`.
template <class Tag>
class ModelReader_t : public KorvexDeviceFileReader_t {
 public:
  using Model_t = binding::DeviceModel_t<Tag>;

  const std::set<int>& GetDataTypes(const FormatTable_t& formats) override;
  std::uint16_t GetSoftwareVersionOf(const std::wstring& partNumber) const override;
  glo::Optional_t<std::wstring> GetDisplayName() const override;
  std::wstring GetUpdateFilePath(const std::wstring& partNumber, const std::wstring& defaultFolder,
                                 const std::wstring& defaultFileName) const override;
  Paths_t FindFiles(const std::wstring& dataType, const std::wstring& identifier, const std::wstring& defaultFolder,
                    const std::wstring& defaultBaseName, std::int32_t direction,
                    const MSTORTransferIntf_t& strategy) const override;
  Paths_t GetFilePaths(const std::wstring& dataType, const std::wstring& identifier, const std::wstring& defaultFolder,
                       const std::wstring& defaultBaseName, std::int32_t direction) const override;
  glo::Optional_t<std::wstring> GetUpdatePartNumber(const std::wstring& folder,
                                                    const std::wstring& fileName) const override;
  glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& partNumber) const override;
  std::wstring GetDescription() const override;
  std::uint16_t GetSoftwareVersion() const override;
  ioa::ProductInventory_t GetProductInventory() const override;
  std::uint32_t GetUnitId() const override;
  Paths_t GetFileIdentifiers(const std::wstring& dataType, std::int32_t direction) const override;
  glo::Optional_t<std::wstring> GetUpdateFolder(const std::wstring& fileName) const override;
  glo::Optional_t<std::wstring> GetDataTypeFolder(const std::wstring& dataType) const override;

 protected:
  struct Rules_t {
    // Version 1 keeps the slashes of a Path in GetFilePaths and
    // GetUpdateFilePath.
    bool trimPaths = true;
    // Version 1 always offers 26 and knows no "AudibleBooks" or "ASR".
    bool firstVersionCapabilities = false;
  };
  ModelReader_t(const std::wstring& path, const xml::SchemaMap_t& full, const xml::SchemaMap_t& mainOnly,
                Rules_t rules)
      : KorvexDeviceFileReader_t(path, full, mainOnly), m_rules(rules) {}

  // The model, or null when the description has none; `holder` may receive
  // a copy the pointer refers to.
  virtual const Model_t* GetModel(glo::Optional_t<Model_t>& holder) const = 0;
  // Writes the root with a new display name over the file (versions 1, 2).
  void Rewrite(const std::wstring& name) const;

 private:
  using MassStorage_t = binding::MassStorageMode_t<Tag>;
  using File_t = binding::File_t<Tag>;
  template <class Visit>
  void VisitFiles(const MassStorage_t& mode, const std::wstring& dataType, std::int32_t direction,
                  Visit&& visit) const;
  const MassStorage_t& RequireMassStorage(const Model_t* model) const;
  // The first answer `match` (part number, Path, FileName) gives for an
  // update file that has both Path and FileName; empty without one.
  template <class Match>
  glo::Optional_t<std::wstring> FromFirstUpdate(Match&& match) const;

  Rules_t m_rules;
};

}  // namespace kdx
