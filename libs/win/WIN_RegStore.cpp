/*
 * Keeps a tree of named keys and their typed values in one SQLite file. Open builds the connection
 * and the schema; later operations share that connection, a cache of prepared statements and one
 * recursive mutex. An operation on a key locks, checks that the key still exists, runs cached SQL
 * and turns the SQLite result into a Win32 code. Writes also run in a transaction, their own or
 * the one BeginBatch started. BeginBatch and EndBatch must be paired on one thread, since the
 * mutex stays locked between them.
 */
#include "win/WIN_RegStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include "glo/GLO_StringConv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace win {

namespace {

// "The configuration registry database is corrupt."
constexpr unsigned kErrorBadDb = 1009;
// How long a write waits for the other program's write to finish.
constexpr int kBusyTimeoutMs = 10000;

unsigned MapSqliteError(int rc) {
  // The low byte of an extended SQLite code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xFF
  // gives 5, SQLITE_BUSY, and so kErrorBusy.
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return kErrorSuccess;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kErrorBusy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return kErrorAccessDenied;
    case SQLITE_FULL: return kErrorDiskFull;
    case SQLITE_NOMEM: return kErrorNotEnoughMemory;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return kErrorBadDb;
    case SQLITE_CANTOPEN: return kErrorFileNotFound;
    case SQLITE_TOOBIG: return kErrorInvalidParameter;
    default: return kErrorGenFailure;
  }
}

// Runs at each read-write open, so its statements must do nothing when their work is already done.
// The root row has id 1 to match kRootKey. NULL parents do not collide under UNIQUE(parent,
// folded), so it is the primary key that makes INSERT OR IGNORE skip the root row later. No
// foreign key ties vals to keys: code that deletes a key must delete its values too.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER,"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  folded TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, folded));"
    "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, NULL, '', '');"
    "PRAGMA user_version = 1;";

std::string Utf8(const std::wstring& text) { return glo::ToUtf8(text); }

std::string FoldedUtf8(const std::wstring& name) { return glo::ToUtf8(FoldRegName(name)); }

// SQLite's pointer lasts only until the statement is stepped or reset, so the text is converted
// into a separate string here; NULL becomes an empty string.
std::wstring ColumnText(sqlite3_stmt* st, int column) {
  const unsigned char* text = sqlite3_column_text(st, column);
  return text ? glo::FromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

}  // namespace

// Folds one character at a time, so the length stays the same: "Position" becomes "position",
// while "ß" stays and does not become "ss". The result is stored in the folded columns, so a
// different folding could leave existing rows unreachable by name.
std::wstring FoldRegName(const std::wstring& name) {
  std::wstring folded(name);
  for (auto& c : folded) c = static_cast<wchar_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  return folded;
}

std::wstring GetUserRegistryPath() {
  if (const char* root = std::getenv("KORVEX_USER_ROOT"); root && *root)
    return glo::FromUtf8(std::string(root) + "/registry.sqlite");
  std::string config;
  // A relative or empty XDG_CONFIG_HOME is passed over and HOME decides.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
    config = xdg;
  } else {
    // HOME=/home/u gives /home/u/.config/korvex/registry.sqlite; with HOME unset or empty the path
    // is relative to the current directory.
    const char* home = std::getenv("HOME");
    config = std::string(home && *home ? home : ".") + "/.config";
  }
  return glo::FromUtf8(config + "/korvex/registry.sqlite");
}

std::wstring GetMachineRegistryPath() {
  const char* root = std::getenv("KORVEX_MACHINE_ROOT");
  return glo::FromUtf8(std::string(root && *root ? root : "/etc/korvex") + "/registry.sqlite");
}

// A prepared statement borrowed from the store's cache, reset when done.
class RegStore_t::Statement_t {
 public:
  // A failed Prepare leaves m_st null, so callers test the statement before the first Bind.
  Statement_t(RegStore_t& store, const char* sql) : m_st(store.Prepare(sql)) {}
  ~Statement_t() {
    // The reset ends a read that stopped on a row. It keeps the bindings, so these are cleared
    // separately, which also frees the copied text and blobs.
    if (m_st) {
      sqlite3_reset(m_st);
      sqlite3_clear_bindings(m_st);
    }
  }
  explicit operator bool() const { return m_st != nullptr; }
  sqlite3_stmt* get() const { return m_st; }
  Statement_t& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(m_st, i, v);
    return *this;
  }
  Statement_t& Bind(int i, const std::string& text) {
    // SQLite takes its own copy, because callers bind temporaries that are gone while a row of the
    // statement is still being read.
    sqlite3_bind_text(m_st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement_t& BindBlob(int i, const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kEmpty = 0;
    // A null pointer would bind SQL NULL, which the NOT NULL data column rejects; kEmpty with size
    // 0 stores a zero-length blob instead.
    sqlite3_bind_blob64(m_st, i, size ? data : &kEmpty, size, SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return sqlite3_step(m_st); }

 private:
  sqlite3_stmt* m_st;
};

// A write transaction, unless a batch already holds one.
class RegStore_t::WriteScope_t {
 public:
  explicit WriteScope_t(RegStore_t& store) : m_store(store) {
    // Inside a batch m_rc stays SQLITE_OK and m_own false, so Commit and the destructor leave the
    // batch's transaction alone.
    if (store.m_batchOpen) return;
    // IMMEDIATE takes the write lock now, so the other program cannot remove a key between the
    // KeyExists check and the write after it.
    m_rc = sqlite3_exec(store.m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    m_own = m_rc == SQLITE_OK;
  }
  ~WriteScope_t() {
    // Runs after an early return or a failed COMMIT. Users declare their statements after the
    // scope, so those are reset before this.
    if (m_own) sqlite3_exec(m_store.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int GetBeginResult() const { return m_rc; }
  int Commit() {
    // In a batch, success here means the change is pending until EndBatch commits.
    if (!m_own) return SQLITE_OK;
    int rc = sqlite3_exec(m_store.m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      m_own = false;
      ++m_store.m_statistics.transactions;
    }
    return rc;
  }

 private:
  RegStore_t& m_store;
  int m_rc = SQLITE_OK;
  bool m_own = false;
};

unsigned RegStore_t::Open(const std::wstring& path, bool readOnly, std::shared_ptr<RegStore_t>& store) {
  const std::string file = Utf8(path);
  if (!readOnly) {
    // The folder and the file are private before SQLite ever writes a byte;
    // its journal files take the file's mode.
    auto slash = file.rfind('/');
    try {
      if (slash != std::string::npos && slash > 0) CreateFolder(FromSystemPath(file.substr(0, slash + 1)));
    } catch (const Error_t& e) {
      return e.GetErrorCode();
    }
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return SetLastErrorFromErrno(errno);
    // The mode passed to open counts only for a file it creates; this also sets it on one that
    // already existed.
    fchmod(fd, 0600);
    close(fd);
  }
  // The second pass serves only the fresh file made after a damaged one was moved aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* db = nullptr;
    int rc;
    if (readOnly) {
      rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
      // Opening alone need not read the file. The query forces that, so a file that is no database
      // or has no keys table fails here.
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM keys", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK && db) {
        // A store in a folder we cannot write (no shared-memory file).
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(("file:" + file + "?immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM keys", nullptr, nullptr, nullptr);
      }
    } else {
      rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
      if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
      }
      // When two programs create the store at once, the second waits here and then finds the
      // tables in place.
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        // A failed COMMIT puts its own error in rc; a failed ROLLBACK leaves the schema's error
        // there.
        if (sqlite3_exec(db, rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK &&
            rc == SQLITE_OK)
          rc = sqlite3_errcode(db);
      }
    }
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      // The private constructor rules out std::make_shared. The caller's pointer is changed only
      // here, on success.
      store.reset(new RegStore_t(db, path, readOnly));
      return 0;
    }
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    if (db) sqlite3_close_v2(db);
    const int primary = rc & 0xFF;
    // Only damage found on the first read-write pass goes on to the replacement below. Failures
    // such as a lock or a full disk return here with the file left in place, as does any failure
    // of a read-only store.
    if (readOnly || attempt > 0 || (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT))
      return MapSqliteError(rc) ? MapSqliteError(rc) : kErrorGenFailure;
    // A damaged store: keep it for inspection and start afresh, so damaged
    // settings cannot keep the program from starting.
    std::rename(file.c_str(), (file + ".damaged").c_str());
    // These belong to the old database and must not be paired with the new file.
    unlink((file + "-wal").c_str());
    unlink((file + "-shm").c_str());
    // O_EXCL makes this fail if a file still stands at the path, for example because the rename
    // did not succeed.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return SetLastErrorFromErrno(errno);
    close(fd);
  }
  return kErrorBadDb;
}

RegStore_t::RegStore_t(sqlite3* db, const std::wstring& path, bool readOnly)
    : m_db(db), m_path(path), m_readOnly(readOnly) {}

RegStore_t::~RegStore_t() {
  // Statements go first: sqlite3_close_v2 keeps a connection alive while any of them remains.
  for (auto& s : m_statements) sqlite3_finalize(s.second);
  sqlite3_close_v2(m_db);
}

// The cache compares addresses, not text, so callers pass literals that live as long as the store.
// One statement is shared per literal, so two Statement_t on the same literal must not overlap. A
// failed prepare is not cached and is tried again next time.
sqlite3_stmt* RegStore_t::Prepare(const char* sql) {
  for (auto& s : m_statements)
    if (s.first == sql) return s.second;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
  m_statements.emplace_back(sql, st);
  return st;
}

// SQLITE_DONE and SQLITE_ROW map to success, yet a caller comes here when that result was the
// wrong one, so success is turned into kErrorGenFailure.
unsigned RegStore_t::Fail(int rc) {
  unsigned code = MapSqliteError(rc);
  if (code == kErrorSuccess) code = kErrorGenFailure;
  SetLastError(code);
  return code;
}

// Needs m_mutex held. It lets callers tell a key that is gone (kErrorKeyDeleted) from a child or
// value that is missing (kErrorFileNotFound).
unsigned RegStore_t::KeyExists(KeyId_t key) {
  static const char* const kSql = "SELECT 1 FROM keys WHERE id = ?1";
  Statement_t st(*this, kSql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Step();
  if (rc == SQLITE_ROW) return 0;
  if (rc == SQLITE_DONE) return kErrorKeyDeleted;
  return Fail(rc);
}

// The name is matched whole as one level below parent; it is not split into a path.
unsigned RegStore_t::OpenKey(KeyId_t parent, const std::wstring& name, KeyId_t& child) {
  std::lock_guard lock(m_mutex);
  static const char* const kSql = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
  if (unsigned code = KeyExists(parent)) return code;
  Statement_t st(*this, kSql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, parent).Bind(2, FoldedUtf8(name)).Step();
  if (rc == SQLITE_ROW) {
    child = sqlite3_column_int64(st.get(), 0);
    return 0;
  }
  return rc == SQLITE_DONE ? kErrorFileNotFound : Fail(rc);
}

// Creates the key or finds the existing one. With "Software" present, creating "SOFTWARE" inserts
// nothing, returns the same id and keeps the first spelling.
unsigned RegStore_t::CreateKey(KeyId_t parent, const std::wstring& name, KeyId_t& child) {
  std::lock_guard lock(m_mutex);
  if (m_readOnly) return kErrorAccessDenied;
  static const char* const kInsert =
      "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3) ON CONFLICT(parent, folded) DO NOTHING";
  static const char* const kSelect = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
  WriteScope_t scope(*this);
  if (scope.GetBeginResult() != SQLITE_OK) return Fail(scope.GetBeginResult());
  if (unsigned code = KeyExists(parent)) return code;
  const std::string folded = FoldedUtf8(name);
  {
    Statement_t ins(*this, kInsert);
    if (!ins) return Fail(sqlite3_errcode(m_db));
    int rc = ins.Bind(1, parent).Bind(2, Utf8(name)).Bind(3, folded).Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  Statement_t sel(*this, kSelect);
  if (!sel) return Fail(sqlite3_errcode(m_db));
  int rc = sel.Bind(1, parent).Bind(2, folded).Step();
  if (rc != SQLITE_ROW) return Fail(rc);
  // Filled before the commit, so child is meaningful only when the result is 0.
  child = sqlite3_column_int64(sel.get(), 0);
  rc = scope.Commit();
  return rc == SQLITE_OK ? 0 : Fail(rc);
}

unsigned RegStore_t::CountUnderKey(const char* sql, KeyId_t key, std::uint32_t& count) {
  std::lock_guard lock(m_mutex);
  if (unsigned code = KeyExists(key)) return code;
  Statement_t st(*this, sql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Step();
  if (rc != SQLITE_ROW) return Fail(rc);
  count = static_cast<std::uint32_t>(sqlite3_column_int64(st.get(), 0));
  return 0;
}

// The SQL takes the key as ?1 and the offset as ?2. With three names, indexes 0 to 2 give a row
// and 3 gives none, which becomes kErrorNoMoreItems and ends an enumeration.
unsigned RegStore_t::NameAtIndex(const char* sql, KeyId_t key, std::uint32_t index, std::wstring& name) {
  std::lock_guard lock(m_mutex);
  if (unsigned code = KeyExists(key)) return code;
  Statement_t st(*this, sql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Bind(2, static_cast<std::int64_t>(index)).Step();
  if (rc == SQLITE_DONE) return kErrorNoMoreItems;
  if (rc != SQLITE_ROW) return Fail(rc);
  name = ColumnText(st.get(), 0);
  return 0;
}

unsigned RegStore_t::GetSubKeyCount(KeyId_t key, std::uint32_t& count) {
  return CountUnderKey("SELECT count(*) FROM keys WHERE parent = ?1", key, count);
}

unsigned RegStore_t::GetSubKeyName(KeyId_t key, std::uint32_t index, std::wstring& name) {
  // The order is by folded name, so adding or deleting a sub-key during an enumeration can shift
  // the later indexes.
  return NameAtIndex("SELECT name FROM keys WHERE parent = ?1 ORDER BY folded LIMIT 1 OFFSET ?2", key, index, name);
}

unsigned RegStore_t::DeleteKey(KeyId_t parent, const std::wstring& name) {
  std::lock_guard lock(m_mutex);
  if (m_readOnly) return kErrorAccessDenied;
  // The whole tree goes in one transaction: its keys are found by walking
  // down from the key, without any limit of nesting.
  static const char* const kValues =
      "WITH RECURSIVE tree(id) AS (SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"
      " UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
      " DELETE FROM vals WHERE key IN tree";
  static const char* const kKeys =
      "WITH RECURSIVE tree(id) AS (SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"
      " UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id)"
      " DELETE FROM keys WHERE id IN tree";
  WriteScope_t scope(*this);
  if (scope.GetBeginResult() != SQLITE_OK) return Fail(scope.GetBeginResult());
  if (unsigned code = KeyExists(parent)) return code;
  const std::string folded = FoldedUtf8(name);
  // Values go first, because their DELETE finds the tree through the key rows that the second one
  // removes.
  for (const char* sql : {kValues, kKeys}) {
    Statement_t st(*this, sql);
    if (!st) return Fail(sqlite3_errcode(m_db));
    int rc = st.Bind(1, parent).Bind(2, folded).Step();
    if (rc != SQLITE_DONE) return Fail(rc);
  }
  // Counts the last DELETE, the one on keys. A key that was found removes at least its own row, so
  // 0 means no such name. The root cannot match, as its parent is NULL.
  if (sqlite3_changes(m_db) == 0) return kErrorFileNotFound;
  int rc = scope.Commit();
  return rc == SQLITE_OK ? 0 : Fail(rc);
}

unsigned RegStore_t::GetValueCount(KeyId_t key, std::uint32_t& count) {
  return CountUnderKey("SELECT count(*) FROM vals WHERE key = ?1", key, count);
}

unsigned RegStore_t::GetValueName(KeyId_t key, std::uint32_t index, std::wstring& name) {
  // Row order follows creation, and overwriting a value keeps its row and so its index.
  return NameAtIndex("SELECT name FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2", key, index, name);
}

unsigned RegStore_t::QueryValue(KeyId_t key, const std::wstring& name, Value_t& value) {
  std::lock_guard lock(m_mutex);
  static const char* const kSql = "SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2";
  if (unsigned code = KeyExists(key)) return code;
  Statement_t st(*this, kSql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Bind(2, FoldedUtf8(name)).Step();
  if (rc == SQLITE_DONE) return kErrorFileNotFound;
  if (rc != SQLITE_ROW) return Fail(rc);
  value.type = static_cast<std::uint32_t>(sqlite3_column_int64(st.get(), 0));
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(st.get(), 1));
  const int size = sqlite3_column_bytes(st.get(), 1);
  // SQLite returns a null pointer for a zero-length blob; the range is then empty and value.data
  // is cleared.
  value.data.assign(data, data + (data ? size : 0));
  return 0;
}

// Overwriting changes only type and data, so the name keeps its first spelling. data may be null
// when size is 0.
unsigned RegStore_t::SetValue(KeyId_t key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                              std::size_t size) {
  std::lock_guard lock(m_mutex);
  if (m_readOnly) return kErrorAccessDenied;
  static const char* const kSql =
      "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
      " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data";
  WriteScope_t scope(*this);
  if (scope.GetBeginResult() != SQLITE_OK) return Fail(scope.GetBeginResult());
  if (unsigned code = KeyExists(key)) return code;
  Statement_t st(*this, kSql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Bind(2, Utf8(name)).Bind(3, FoldedUtf8(name)).Bind(4, type).BindBlob(5, data, size).Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  rc = scope.Commit();
  if (rc != SQLITE_OK) return Fail(rc);
  ++m_statistics.valueWrites;
  return 0;
}

unsigned RegStore_t::DeleteValue(KeyId_t key, const std::wstring& name) {
  std::lock_guard lock(m_mutex);
  if (m_readOnly) return kErrorAccessDenied;
  static const char* const kSql = "DELETE FROM vals WHERE key = ?1 AND folded = ?2";
  WriteScope_t scope(*this);
  if (scope.GetBeginResult() != SQLITE_OK) return Fail(scope.GetBeginResult());
  if (unsigned code = KeyExists(key)) return code;
  Statement_t st(*this, kSql);
  if (!st) return Fail(sqlite3_errcode(m_db));
  int rc = st.Bind(1, key).Bind(2, FoldedUtf8(name)).Step();
  if (rc != SQLITE_DONE) return Fail(rc);
  if (sqlite3_changes(m_db) == 0) return kErrorFileNotFound;
  rc = scope.Commit();
  if (rc != SQLITE_OK) return Fail(rc);
  ++m_statistics.valueWrites;
  return 0;
}

void RegStore_t::BeginBatch() {
  m_mutex.lock();
  // The depth is raised before m_readOnly is tested, so EndBatch balances on a read-only store
  // too. Nested calls only count.
  if (m_batchDepth++ > 0 || m_readOnly) return;
  // A batch that cannot start leaves every write its own transaction.
  m_batchOpen = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Only the outermost call commits; each call releases one level of the mutex. If COMMIT fails, the
// rollback closes the transaction, since a later BEGIN IMMEDIATE would fail inside it.
void RegStore_t::EndBatch() noexcept {
  if (--m_batchDepth == 0 && m_batchOpen) {
    m_batchOpen = false;
    // Every write in the batch stands on its own, as registry writes do: the
    // batch commits whatever happened inside it.
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
      ++m_statistics.transactions;
    else
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  m_mutex.unlock();
}

RegStore_t::Statistics_t RegStore_t::GetStatistics() const {
  std::lock_guard lock(m_mutex);
  return m_statistics;
}

}  // namespace win
