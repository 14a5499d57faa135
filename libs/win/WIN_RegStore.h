#pragma once
// The storage behind the registry keys: one SQLite file per root.
//
// The per-user store ($XDG_CONFIG_HOME/korvex/registry.sqlite, or
// $KORVEX_USER_ROOT/registry.sqlite when that is set) is created mode 0600 in
// WAL mode with a busy timeout, so both programs can have it open at once: a
// writer waits for the other program's write to finish, readers never wait.
// The machine store ($KORVEX_MACHINE_ROOT/registry.sqlite, default
// /etc/korvex) is opened read-only; it may be absent. Installers write it in
// rollback-journal mode so readers without write access to its folder can
// open it.
//
// Keys and values are rows; names are kept as written and compared through
// their Unicode case folding. Value data are the exact bytes the program
// wrote (REG_SZ as UTF-16LE with its NUL).

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace win {

constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// Operations on a key that another process or a DeleteKeyTree removed.
constexpr unsigned kErrorKeyDeleted = 1018;

class RegStore_t {
 public:
  using KeyId_t = std::int64_t;
  static constexpr KeyId_t kRootKey = 1;

  struct Value_t {
    std::uint32_t type = kRegNone;
    std::vector<std::uint8_t> data;
  };

  // Counters that tests read to see what reached the file.
  struct Statistics_t {
    std::uint64_t valueWrites = 0;   // values set or deleted
    std::uint64_t transactions = 0;  // write transactions committed
  };

  // Opens (read-write: creating) the store file; 0 or the Win32 code of the
  // failure. A file that is not a database is moved aside to "<name>.damaged"
  // and a fresh store is made, so damaged settings cannot keep the program
  // from starting.
  static unsigned Open(const std::wstring& path, bool readOnly, std::shared_ptr<RegStore_t>& store);
  ~RegStore_t();
  RegStore_t(const RegStore_t&) = delete;
  RegStore_t& operator=(const RegStore_t&) = delete;

  bool IsReadOnly() const { return m_readOnly; }
  const std::wstring& GetPath() const { return m_path; }

  // Every operation answers 0 or the Win32 code of its failure.
  unsigned OpenKey(KeyId_t parent, const std::wstring& name, KeyId_t& child);
  unsigned CreateKey(KeyId_t parent, const std::wstring& name, KeyId_t& child);
  unsigned GetSubKeyCount(KeyId_t key, std::uint32_t& count);
  unsigned GetSubKeyName(KeyId_t key, std::uint32_t index, std::wstring& name);
  unsigned DeleteKey(KeyId_t parent, const std::wstring& name);
  unsigned GetValueCount(KeyId_t key, std::uint32_t& count);
  unsigned GetValueName(KeyId_t key, std::uint32_t index, std::wstring& name);
  // kErrorFileNotFound when the value does not exist.
  unsigned QueryValue(KeyId_t key, const std::wstring& name, Value_t& value);
  unsigned SetValue(KeyId_t key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                    std::size_t size);
  unsigned DeleteValue(KeyId_t key, const std::wstring& name);

  // Groups writes into one transaction; nests. While a batch is open on a
  // thread, other threads' operations on this store wait for it.
  void BeginBatch();
  void EndBatch() noexcept;

  Statistics_t GetStatistics() const;

 private:
  RegStore_t(sqlite3* db, const std::wstring& path, bool readOnly);
  class Statement_t;
  class WriteScope_t;
  sqlite3_stmt* Prepare(const char* sql);
  unsigned KeyExists(KeyId_t key);
  // The enumerations of sub-keys and values differ only in their SQL.
  unsigned CountUnderKey(const char* sql, KeyId_t key, std::uint32_t& count);
  unsigned NameAtIndex(const char* sql, KeyId_t key, std::uint32_t index, std::wstring& name);
  unsigned Fail(int rc);

  sqlite3* m_db;
  std::wstring m_path;
  bool m_readOnly;
  mutable std::recursive_mutex m_mutex;
  int m_batchDepth = 0;
  bool m_batchOpen = false;
  std::vector<std::pair<const char*, sqlite3_stmt*>> m_statements;
  Statistics_t m_statistics;
};

// The folded form under which names compare (Unicode simple case folding).
std::wstring FoldRegName(const std::wstring& name);

// Where the stores live, from the environment (see the top of this file).
std::wstring GetUserRegistryPath();
std::wstring GetMachineRegistryPath();

}  // namespace win
