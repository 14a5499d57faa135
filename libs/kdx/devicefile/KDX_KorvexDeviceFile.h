#pragma once
// What a device's description file ("KorvexDevice.xml") says, asked through
// one interface whatever the file's version: who the device is, which kinds
// of data it takes and gives as files and where they lie, its update files
// and its extension elements. The description-file factory makes the reader
// of the file's version.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_Optional.h"
#include "ioa/IOA_ProductInventory.h"
#include "kdx/devicefile/KDX_MstorCm1Binding.h"
#include "xml/XML_Wildcard.h"

namespace kdx {

class MSTORTransferIntf_t;

class KorvexDeviceFileIntf_t {
 public:
  // Data-type name -> the format identifiers the caller handles for it.
  using FormatTable_t = std::map<std::wstring, std::vector<std::wstring>>;
  using Paths_t = std::vector<std::wstring>;
  // Direction arguments: 0 to the unit, 1 from the unit; any other matches
  // no file.
  static constexpr std::int32_t kToUnit = 0;
  static constexpr std::int32_t kFromUnit = 1;

  virtual ~KorvexDeviceFileIntf_t() = default;

  // The mobile navigation application's path.
  virtual glo::Optional_t<std::wstring> GetAppPath() const = 0;
  // The capability numbers the description offers; the set of this call
  // (valid until the next call).
  virtual const std::set<int>& GetDataTypes(const FormatTable_t& formats) = 0;
  // Major × 100 + minor of the described part; 0 when it is not described.
  virtual std::uint16_t GetSoftwareVersionOf(const std::wstring& partNumber) const = 0;
  virtual glo::Optional_t<std::wstring> GetDisplayName() const = 0;
  virtual void SetDisplayName(const std::wstring& name) = 0;
  virtual std::wstring GetUpdateFilePath(const std::wstring& partNumber, const std::wstring& defaultFolder,
                                         const std::wstring& defaultFileName) const = 0;
  // GetFilePaths of the first identifier that gives any.
  virtual Paths_t GetFirstFilePaths(const std::wstring& dataType, const std::vector<std::wstring>& identifiers,
                                    const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                    std::int32_t direction) const = 0;
  // Like GetFilePaths, but a file without base name is looked for in its
  // folder and every folder below.
  virtual Paths_t FindFiles(const std::wstring& dataType, const std::wstring& identifier,
                            const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                            std::int32_t direction, const MSTORTransferIntf_t& strategy) const = 0;
  virtual Paths_t GetFilePaths(const std::wstring& dataType, const std::wstring& identifier,
                               const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                               std::int32_t direction) const = 0;
  virtual glo::Optional_t<std::wstring> GetUpdatePartNumber(const std::wstring& folder,
                                                            const std::wstring& fileName) const = 0;
  virtual glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& partNumber) const = 0;
  virtual std::wstring GetDescription() const = 0;
  virtual std::uint16_t GetSoftwareVersion() const = 0;
  virtual std::wstring GetPartNumber() const = 0;
  virtual ioa::ProductInventory_t GetProductInventory() const = 0;
  virtual std::uint32_t GetUnitId() const = 0;
  virtual Paths_t GetFileIdentifiers(const std::wstring& dataType, std::int32_t direction) const = 0;
  // The loaded root itself.
  virtual const xml::WildcardPtr_t* GetDocument() const = 0;
  virtual glo::Optional_t<std::wstring> GetUpdateFolder(const std::wstring& fileName) const = 0;
  virtual glo::Optional_t<std::wstring> GetDataTypeFolder(const std::wstring& dataType) const = 0;
  virtual bool SupportsFormat(const std::wstring& dataType, std::int32_t direction,
                              const std::wstring& identifier) const = 0;
  virtual glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const = 0;
};

class KorvexDeviceFileFactoryIntf_t {
 public:
  virtual ~KorvexDeviceFileFactoryIntf_t() = default;
  // The reader of the file's version; kdx::InvalidKorvexDeviceFile_t when
  // the file cannot be used.
  virtual glo::AutoPtr_t<KorvexDeviceFileIntf_t> Create(const std::wstring& path) const = 0;
};

// Holds nothing: callers make one as a temporary.
class KorvexDeviceFileFactory_t : public KorvexDeviceFileFactoryIntf_t {
 public:
  glo::AutoPtr_t<KorvexDeviceFileIntf_t> Create(const std::wstring& path) const override;
};

}  // namespace kdx
