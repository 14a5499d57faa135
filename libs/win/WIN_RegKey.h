#pragma once
// Registry keys: a shared key handle with its full path, opened or created
// one path component at a time, over the stores of WIN_RegStore.h. Texts name
// keys and values by their Windows paths, as error reports always have:
// "HKEY_CURRENT_USER\Software\Korvex\Vardentis\Settings".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_SmartPtr.h"
#include "win/WIN_RegStore.h"

namespace win {

// A value object was asked for a value it does not have. Message:
// "Reg name: '" + name + "'; ".
class RegException_t : public glo::Exception_t {
 public:
  RegException_t(const char* sourceFile, unsigned line, const std::wstring& name);
  const std::wstring& GetName() const { return m_name; }

 private:
  std::wstring m_name;
};

// A registry operation failed: the RegException_t message followed by
// "Windows Error Code: " + code + "\n" + the system's text; the detail text
// is the code in decimal.
class RegError_t : public RegException_t {
 public:
  RegError_t(const char* sourceFile, unsigned line, const std::wstring& name, unsigned code);
  unsigned GetErrorCode() const { return m_code; }

 private:
  unsigned m_code;
};

// One open key. Copies of a RegKey_t share it; the key stays open while any
// holder lives.
class RegKeyHandle_t : public glo::RefCounter_t {
 public:
  RegKeyHandle_t(std::shared_ptr<RegStore_t> store, RegStore_t::KeyId_t id, bool writable)
      : m_store(std::move(store)), m_id(id), m_writable(writable) {}
  // Null for the machine root when no machine store exists.
  RegStore_t* GetStore() const { return m_store.get(); }
  const std::shared_ptr<RegStore_t>& GetSharedStore() const { return m_store; }
  RegStore_t::KeyId_t GetId() const { return m_id; }
  bool IsWritable() const { return m_writable; }

 private:
  std::shared_ptr<RegStore_t> m_store;
  RegStore_t::KeyId_t m_id;
  bool m_writable;
};

class RegKey_t {
 public:
  // How a path component is opened below its parent.
  class KeyInitializer_t {
   public:
    virtual ~KeyInitializer_t() = default;
    // Throws RegError_t naming parentPath + "\" + name.
    virtual glo::SmartPtr_t<RegKeyHandle_t> Open(const RegKeyHandle_t& parent, const std::wstring& parentPath,
                                                 const std::wstring& name) const = 0;
  };
  // Read access; the key must exist.
  class KeyReader_t : public KeyInitializer_t {
   public:
    glo::SmartPtr_t<RegKeyHandle_t> Open(const RegKeyHandle_t& parent, const std::wstring& parentPath,
                                         const std::wstring& name) const override;
  };
  // Read and write access; a missing key is created.
  class KeyCreator_t : public KeyInitializer_t {
   public:
    glo::SmartPtr_t<RegKeyHandle_t> Open(const RegKeyHandle_t& parent, const std::wstring& parentPath,
                                         const std::wstring& name) const override;
  };

  // A key object without a key: every operation on it is a failed check.
  RegKey_t() = default;
  // The sub-path (components separated by "\", a final "\" allowed) below the
  // parent, created when missing, or opened read-only with a KeyReader_t.
  RegKey_t(const RegKey_t& parent, const std::wstring& subPath);
  RegKey_t(const RegKey_t& parent, const std::wstring& subPath, const KeyInitializer_t& initializer);
  // The index-th sub-key of the parent (in the order of their names); the
  // index must be below GetSubKeyCount.
  RegKey_t(const RegKey_t& parent, std::uint32_t index);
  RegKey_t(const RegKey_t& parent, std::uint32_t index, const KeyInitializer_t& initializer);

  // A root key over a store (null: a root without keys, which refuses every
  // write). Name and path are the root's name.
  static RegKey_t MakeRoot(const std::shared_ptr<RegStore_t>& store, const std::wstring& rootName, bool writable);

  const std::wstring& GetName() const { return m_name; }
  const std::wstring& GetPath() const { return m_path; }
  const glo::SmartPtr_t<RegKeyHandle_t>& GetHandle() const { return m_handle; }

  std::uint32_t GetSubKeyCount() const;
  std::uint32_t GetValueCount() const;
  std::wstring GetValueName(std::uint32_t index) const;
  // Walks the sub-path read-only; false when any component is missing.
  bool SubKeyExists(const std::wstring& subPath) const;
  // True when the value exists; any failure gives false.
  bool HasValue(const std::wstring& name) const;
  // Succeeds only when the stored type and byte count are the expected ones;
  // otherwise RegError_t naming path + "\" + name with the code: 2 when the
  // value is missing, 234 when it is larger than expected, 0 when it has
  // another type or is smaller.
  void GetValue(const std::wstring& name, std::uint32_t type, void* buffer, std::uint32_t size) const;
  void SetValue(const std::wstring& name, std::uint32_t type, const void* data, std::uint32_t size) const;
  // A REG_SZ value up to its first zero character (REG_EXPAND_SZ and other
  // types are refused with code 0).
  std::wstring GetStringValue(const std::wstring& name) const;
  // REG_SZ: UTF-16LE and its terminating zero.
  void SetStringValue(const std::wstring& name, const std::wstring& text) const;
  // A missing value is an error too.
  void DeleteValue(const std::wstring& name) const;
  // Deletes the sub-key and everything below it; a missing sub-key is fine.
  void DeleteKeyTree(const std::wstring& subKeyName) const;
  void DeleteKeyTree(std::uint32_t index) const;

 private:
  void OpenPath(const RegKey_t& parent, const std::wstring& subPath, const KeyInitializer_t& initializer);
  void OpenIndex(const RegKey_t& parent, std::uint32_t index, const KeyInitializer_t& initializer);
  const RegKeyHandle_t& Handle() const;

  glo::SmartPtr_t<RegKeyHandle_t> m_handle;
  std::wstring m_name;
  std::wstring m_path;
};

// The REG_SZ bytes of a text: UTF-16LE up to its first zero, and a zero.
std::vector<std::uint8_t> EncodeRegString(const std::wstring& text);

// Groups the writes made while it lives into one transaction of the key's
// store (by default the per-user store), so that building many settings
// objects at start-up costs one commit. Nests; each write still stands on
// its own (the batch commits whatever happened inside it).
class RegBatch_t {
 public:
  RegBatch_t();
  explicit RegBatch_t(const RegKey_t& key);
  ~RegBatch_t();
  RegBatch_t(const RegBatch_t&) = delete;
  RegBatch_t& operator=(const RegBatch_t&) = delete;

 private:
  std::shared_ptr<RegStore_t> m_store;
};

// The well-known keys, created on first use and kept for the run.
const RegKey_t& GetCurrentUserKey();     // HKEY_CURRENT_USER (the per-user store)
const RegKey_t& GetLocalMachineKey();    // HKEY_LOCAL_MACHINE (the machine store, read-only)
const RegKey_t& GetCompanyKey();         // HKEY_CURRENT_USER\Software\Korvex
const RegKey_t& GetMachineCompanyKey();  // HKEY_LOCAL_MACHINE\Software\Korvex, read-only
const RegKey_t& GetCommonKey();          // company key + Common
const RegKey_t& GetSettingsKey();        // company key + product name + Settings
const RegKey_t& GetSharedSettingsKey();  // company key + SharedSettings
// Whether HKEY_LOCAL_MACHINE\Software\Korvex exists; computed once, a
// failure counts as absent.
bool MachineCompanyKeyExists();

}  // namespace win
