/*
 * Maps registry-style keys and values onto a RegStore_t and turns the store's failure codes into
 * RegError_t exceptions through Check. A root from MakeRoot carries the store, and OpenPath or
 * OpenIndex asks a KeyInitializer_t for the handle of each key below it, so the write permission
 * is settled at opening and tested again by the writing methods. The well-known keys at the end
 * build on one another as function-local statics, and the per-user ones create their paths on
 * first use. GetUserStore stands apart from that chain so that the debug log's switch can be read
 * without building a key or an exception.
 */
#include "win/WIN_RegKey.h"

#include <cstring>

#include "glo/GLO_StringConv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Error.h"
#include "win/WIN_RegSettings.h"

namespace win {

RegException_t::RegException_t(const char* sourceFile, unsigned line, const std::wstring& name)
    : glo::Exception_t(sourceFile, line, L"Reg name: '" + name + L"'; "), m_name(name) {}

// The code may also be 0: GetValue and GetStringValue throw it for a value that was read but does
// not have the expected form, so a handler must not take 0 as success.
RegError_t::RegError_t(const char* sourceFile, unsigned line, const std::wstring& name, unsigned code)
    : RegException_t(sourceFile, line, name), m_code(code) {
  AppendMessage(GetErrorDescription(code));
  SetDetail(std::to_string(code));
}

namespace {

// Code 0 passes silently. The line comes in as a parameter because __LINE__ in here would name
// this function and not the place of the failed call.
void Check(unsigned code, const std::wstring& name, unsigned line) {
  if (code != 0) throw RegError_t(__FILE__, line, name, code);
}

// The machine root without a machine store: nothing exists below it.
unsigned MissingStore(bool forWriting) { return forWriting ? kErrorAccessDenied : kErrorFileNotFound; }

}  // namespace

glo::SmartPtr_t<RegKeyHandle_t> RegKey_t::KeyReader_t::Open(const RegKeyHandle_t& parent,
                                                            const std::wstring& parentPath,
                                                            const std::wstring& name) const {
  RegStore_t::KeyId_t id = 0;
  RegStore_t* store = parent.GetStore();
  Check(store ? store->OpenKey(parent.GetId(), name, id) : MissingStore(false), parentPath + L"\\" + name,
        __LINE__);
  // The handle is marked read-only even when the store could be written, so SetValue and the
  // deletes refuse it, and so does a KeyCreator_t that gets it as parent.
  return glo::SmartPtr_t<RegKeyHandle_t>(new RegKeyHandle_t(parent.GetSharedStore(), id, false));
}

glo::SmartPtr_t<RegKeyHandle_t> RegKey_t::KeyCreator_t::Open(const RegKeyHandle_t& parent,
                                                             const std::wstring& parentPath,
                                                             const std::wstring& name) const {
  RegStore_t::KeyId_t id = 0;
  RegStore_t* store = parent.GetStore();
  // The parent's permission is tested before the store is asked, so below a read-only parent even
  // a key that already exists fails with kErrorAccessDenied. Such keys have to be opened with a
  // KeyReader_t.
  unsigned code = !store ? MissingStore(true)
                  : !parent.IsWritable() || store->IsReadOnly() ? kErrorAccessDenied
                                                                 : store->CreateKey(parent.GetId(), name, id);
  Check(code, parentPath + L"\\" + name, __LINE__);
  return glo::SmartPtr_t<RegKeyHandle_t>(new RegKeyHandle_t(parent.GetSharedStore(), id, true));
}

RegKey_t::RegKey_t(const RegKey_t& parent, const std::wstring& subPath) { OpenPath(parent, subPath, KeyCreator_t()); }

RegKey_t::RegKey_t(const RegKey_t& parent, const std::wstring& subPath, const KeyInitializer_t& initializer) {
  OpenPath(parent, subPath, initializer);
}

RegKey_t::RegKey_t(const RegKey_t& parent, std::uint32_t index) { OpenIndex(parent, index, KeyCreator_t()); }

RegKey_t::RegKey_t(const RegKey_t& parent, std::uint32_t index, const KeyInitializer_t& initializer) {
  OpenIndex(parent, index, initializer);
}

RegKey_t RegKey_t::MakeRoot(const std::shared_ptr<RegStore_t>& store, const std::wstring& rootName, bool writable) {
  RegKey_t key;
  // A null store still gets a handle, which keeps such a root apart from a default-constructed
  // RegKey_t: Handle() accepts the root and each operation then handles the missing store itself.
  // The root is writable only if the caller asks for it and the store allows it.
  key.m_handle = new RegKeyHandle_t(store, RegStore_t::kRootKey, writable && store && !store->IsReadOnly());
  key.m_name = rootName;
  key.m_path = rootName;
  return key;
}

const RegKeyHandle_t& RegKey_t::Handle() const {
  glo::Assert(!m_handle.IsNull(), __FILE__, __LINE__);
  return *m_handle;
}

void RegKey_t::OpenPath(const RegKey_t& parent, const std::wstring& subPath, const KeyInitializer_t& initializer) {
  // The walk works on locals and sets the members only after the last component has opened. With a
  // KeyCreator_t, components created before a failing one stay in the store.
  glo::SmartPtr_t<RegKeyHandle_t> handle = parent.m_handle;
  std::wstring path = parent.m_path;
  std::wstring name;
  std::wstring rest = subPath;
  do {
    glo::Assert(!handle.IsNull(), __FILE__, __LINE__);
    auto slash = rest.find(L'\\');
    std::wstring component = rest.substr(0, slash);
    // The text after the slash becomes the rest, so "Software\Korvex\" gives "Software", then
    // "Korvex" with an empty rest, which ends the loop. That is why one final backslash is
    // accepted, while an empty path, a leading backslash or a doubled one yields an empty
    // component and fails the check below.
    rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash + 1);
    glo::Assert(!component.empty(), __FILE__, __LINE__);
    handle = initializer.Open(*handle, path, component);
    path += L"\\" + component;
    name = component;
  } while (!rest.empty());
  m_handle = handle;
  m_name = name;
  m_path = path;
}

void RegKey_t::OpenIndex(const RegKey_t& parent, std::uint32_t index, const KeyInitializer_t& initializer) {
  // A root without a store counts 0 sub-keys, so no index passes this check there.
  glo::Assert(index < parent.GetSubKeyCount(), __FILE__, __LINE__);
  const RegKeyHandle_t& h = parent.Handle();
  std::wstring name;
  Check(h.GetStore()->GetSubKeyName(h.GetId(), index, name), parent.m_path, __LINE__);
  m_handle = initializer.Open(h, parent.m_path, name);
  m_name = name;
  m_path = parent.m_path + L"\\" + name;
}

std::uint32_t RegKey_t::GetSubKeyCount() const {
  const RegKeyHandle_t& h = Handle();
  std::uint32_t count = 0;
  // Without a store the count stays 0 instead of being an error, so a loop over the sub-keys of an
  // absent machine root simply does nothing.
  if (h.GetStore()) Check(h.GetStore()->GetSubKeyCount(h.GetId(), count), m_path, __LINE__);
  return count;
}

std::uint32_t RegKey_t::GetValueCount() const {
  const RegKeyHandle_t& h = Handle();
  std::uint32_t count = 0;
  if (h.GetStore()) Check(h.GetStore()->GetValueCount(h.GetId(), count), m_path, __LINE__);
  return count;
}

std::wstring RegKey_t::GetValueName(std::uint32_t index) const {
  glo::Assert(index < GetValueCount(), __FILE__, __LINE__);
  const RegKeyHandle_t& h = Handle();
  std::wstring name;
  Check(h.GetStore()->GetValueName(h.GetId(), index, name), m_path, __LINE__);
  return name;
}

// Follows key ids directly and makes no handles, so it never creates a key and needs no write
// access. An empty sub-path is true, as it names the key itself.
bool RegKey_t::SubKeyExists(const std::wstring& subPath) const {
  const RegKeyHandle_t& root = Handle();
  std::wstring path = m_path;
  std::wstring rest = subPath;
  RegStore_t::KeyId_t id = root.GetId();
  bool first = true;
  while (!rest.empty()) {
    auto slash = rest.find(L'\\');
    std::wstring component = rest.substr(0, slash);
    rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash + 1);
    if (first) glo::Assert(!component.empty(), __FILE__, __LINE__);
    first = false;
    // Looser than OpenPath: after the first component empty ones are skipped, so "A\\B" with a
    // doubled backslash is looked up as A, then B.
    if (component.empty()) continue;
    RegStore_t::KeyId_t child = 0;
    unsigned code = root.GetStore() ? root.GetStore()->OpenKey(id, component, child) : kErrorFileNotFound;
    // Only a missing key means false. Another failure code throws, so that an unreadable store is
    // not mistaken for an absent key.
    if (code == kErrorFileNotFound) return false;
    Check(code, path + L"\\" + component, __LINE__);
    id = child;
    path += L"\\" + component;
  }
  return true;
}

bool RegKey_t::HasValue(const std::wstring& name) const {
  const RegKeyHandle_t& h = Handle();
  RegStore_t::Value_t value;
  return h.GetStore() && h.GetStore()->QueryValue(h.GetId(), name, value) == 0;
}

void RegKey_t::GetValue(const std::wstring& name, std::uint32_t type, void* buffer, std::uint32_t size) const {
  const RegKeyHandle_t& h = Handle();
  const std::wstring fullName = m_path + L"\\" + name;
  RegStore_t::Value_t value;
  Check(h.GetStore() ? h.GetStore()->QueryValue(h.GetId(), name, value) : kErrorFileNotFound, fullName, __LINE__);
  // Size is tested before type, so an oversized value reports kErrorMoreData whatever its type.
  // With 4 bytes expected, a stored value of 10 bytes gives that code, while one of 2 bytes, or 4
  // bytes of another type, gives kErrorSuccess below. Both are thrown directly because Check would
  // let code 0 pass.
  if (value.data.size() > size) throw RegError_t(__FILE__, __LINE__, fullName, kErrorMoreData);
  if (value.type != type || value.data.size() != size) throw RegError_t(__FILE__, __LINE__, fullName, kErrorSuccess);
  // An empty value may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (size) std::memcpy(buffer, value.data.data(), size);
}

void RegKey_t::SetValue(const std::wstring& name, std::uint32_t type, const void* data, std::uint32_t size) const {
  const RegKeyHandle_t& h = Handle();
  unsigned code = !h.GetStore() || !h.IsWritable()
                      ? kErrorAccessDenied
                      : h.GetStore()->SetValue(h.GetId(), name, type, static_cast<const std::uint8_t*>(data), size);
  Check(code, m_path + L"\\" + name, __LINE__);
}

std::wstring RegKey_t::GetStringValue(const std::wstring& name) const {
  const RegKeyHandle_t& h = Handle();
  RegStore_t::Value_t value;
  Check(h.GetStore() ? h.GetStore()->QueryValue(h.GetId(), name, value) : kErrorFileNotFound, name, __LINE__);
  if (value.type != kRegSz) throw RegError_t(__FILE__, __LINE__, name, kErrorSuccess);
  // Two zero bytes make even an unterminated or odd-sized value end safely.
  value.data.push_back(0);
  value.data.push_back(0);
  std::size_t units = 0;
  while (units + 1 < value.data.size() && (value.data[2 * units] | value.data[2 * units + 1]) != 0) ++units;
  return glo::ToWideString(reinterpret_cast<const char*>(value.data.data()), 2 * units, glo::kCodePageUtf16LE);
}

// Two zero bytes form one UTF-16 terminator: "AB" becomes 41 00 42 00 00 00, and an empty text
// still becomes two bytes.
std::vector<std::uint8_t> EncodeRegString(const std::wstring& text) {
  std::string bytes = glo::ToNarrowString(text, glo::kCodePageUtf16LE);
  bytes.append(2, '\0');
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void RegKey_t::SetStringValue(const std::wstring& name, const std::wstring& text) const {
  const std::vector<std::uint8_t> bytes = EncodeRegString(text);
  const RegKeyHandle_t& h = Handle();
  unsigned code = !h.GetStore() || !h.IsWritable()
                      ? kErrorAccessDenied
                      : h.GetStore()->SetValue(h.GetId(), name, kRegSz, bytes.data(), bytes.size());
  Check(code, name, __LINE__);
}

void RegKey_t::DeleteValue(const std::wstring& name) const {
  const RegKeyHandle_t& h = Handle();
  unsigned code = !h.GetStore() || !h.IsWritable() ? kErrorAccessDenied : h.GetStore()->DeleteValue(h.GetId(), name);
  Check(code, name, __LINE__);
}

void RegKey_t::DeleteKeyTree(const std::wstring& subKeyName) const {
  // A path names a key further down: the store deletes children by name, so
  // the key goes from its own parent, which is opened, never made.
  const std::size_t slash = subKeyName.rfind(L'\\');
  if (slash != std::wstring::npos) {
    const std::wstring parentPath = subKeyName.substr(0, slash);
    if (!SubKeyExists(parentPath)) return;
    // For "A\B\C" this opens "A\B" and deletes "C" from it. The constructor uses a KeyCreator_t
    // because the delete needs a writable handle; the SubKeyExists test above is what keeps it
    // from creating a missing parent.
    RegKey_t(*this, parentPath).DeleteKeyTree(subKeyName.substr(slash + 1));
    return;
  }
  const RegKeyHandle_t& h = Handle();
  unsigned code = !h.GetStore() || !h.IsWritable() ? kErrorAccessDenied : h.GetStore()->DeleteKey(h.GetId(), subKeyName);
  // A missing sub-key is not an error: the tree is gone either way.
  if (code == kErrorFileNotFound) return;
  Check(code, subKeyName, __LINE__);
}

// The key is opened just to learn its name. Since indexes follow the order of names, deleting one
// moves the later sub-keys down by one, so a loop that deletes several should run from the highest
// index to the lowest.
void RegKey_t::DeleteKeyTree(std::uint32_t index) const { DeleteKeyTree(RegKey_t(*this, index).GetName()); }

RegBatch_t::RegBatch_t() : RegBatch_t(GetCurrentUserKey()) {}

RegBatch_t::RegBatch_t(const RegKey_t& key) {
  glo::Assert(!key.GetHandle().IsNull(), __FILE__, __LINE__);
  // The batch shares ownership of the store, so EndBatch has a store to act on even if the key is
  // gone by then. For a root without a store both ends do nothing.
  m_store = key.GetHandle()->GetSharedStore();
  if (m_store) m_store->BeginBatch();
}

RegBatch_t::~RegBatch_t() {
  if (m_store) m_store->EndBatch();
}

namespace {

// The per-user store, opened once; 0 or the code of the failed open. Builds
// no exception, so the debug log's switch can be read through it while the
// log itself is being made.
unsigned GetUserStore(std::shared_ptr<RegStore_t>& store) {
  // This must stay declared before the code below, whose initializer fills it. Both are
  // initialized once, so a failed open is remembered and not tried again during the run.
  static std::shared_ptr<RegStore_t> opened;
  static unsigned code = RegStore_t::Open(GetUserRegistryPath(), false, opened);
  store = opened;
  return code;
}

}  // namespace

bool ReadShowDebugSetting() noexcept {
  try {
    std::shared_ptr<RegStore_t> store;
    if (GetUserStore(store) != 0) return false;
    RegStore_t::KeyId_t id = RegStore_t::kRootKey;
    // These are the names GetSettingsKey uses, but here a missing one ends the walk with false,
    // whereas that function would create it.
    for (const std::wstring& name :
         {std::wstring(L"Software"), std::wstring(L"Korvex"), GetAppMetaData().GetProductName(), std::wstring(L"Settings")})
      if (store->OpenKey(id, name, id) != 0) return false;
    RegStore_t::Value_t value;
    return store->QueryValue(id, L"ShowDebug", value) == 0 && value.type == kRegBinary && value.data.size() == 1 &&
           value.data[0] == 1;
  } catch (...) {
    return false;
  }
}

namespace {

// The debug log takes its switch from the settings of any program that uses
// the registry.
const bool g_showDebugWired = (SetShowDebugProvider(&ReadShowDebugSetting), true);

}  // namespace

const RegKey_t& GetCurrentUserKey() {
  static const RegKey_t key = [] {
    std::shared_ptr<RegStore_t> store;
    // If this throws, the static key stays uninitialized and the next call runs the lambda again,
    // but it meets the same remembered code.
    Check(GetUserStore(store), L"HKEY_CURRENT_USER", __LINE__);
    return RegKey_t::MakeRoot(store, L"HKEY_CURRENT_USER", true);
  }();
  return key;
}

const RegKey_t& GetLocalMachineKey() {
  static const RegKey_t key = [] {
    // No machine store (nothing installed machine-wide) is an empty root.
    std::shared_ptr<RegStore_t> store;
    // Any failure to open counts as no machine store, not just a missing file.
    if (RegStore_t::Open(GetMachineRegistryPath(), true, store) != 0) store.reset();
    return RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  }();
  return key;
}

const RegKey_t& GetCompanyKey() {
  static const RegKey_t key(GetCurrentUserKey(), L"Software\\Korvex\\");
  return key;
}

const RegKey_t& GetMachineCompanyKey() {
  // The reader is required because a KeyCreator_t refuses the read-only machine root. If the key
  // is missing this throws on each call, so ask MachineCompanyKeyExists first.
  static const RegKey_t key(GetLocalMachineKey(), L"Software\\Korvex\\", RegKey_t::KeyReader_t());
  return key;
}

const RegKey_t& GetCommonKey() {
  static const RegKey_t key(GetCompanyKey(), L"Common");
  return key;
}

const RegKey_t& GetSettingsKey() {
  static const RegKey_t key(GetCompanyKey(), GetAppMetaData().GetProductName() + L"\\Settings");
  return key;
}

const RegKey_t& GetSharedSettingsKey() {
  static const RegKey_t key(GetCompanyKey(), L"SharedSettings");
  return key;
}

bool MachineCompanyKeyExists() {
  // The answer is kept for the run, so a key that appears later goes unnoticed.
  static const bool exists = [] {
    try {
      return GetLocalMachineKey().SubKeyExists(L"Software\\Korvex");
    } catch (const glo::Exception_t&) {
      return false;
    }
  }();
  return exists;
}

}  // namespace win
