#pragma once
// The error log: one application-errors document per user holding every
// report not yet accepted by the error-report server, oldest first. One
// object per operation; while it lives it holds the log's lock, so no other
// object of this or another process reads or writes the log meanwhile.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "errlog/ERR_ClientError.h"
#include "errlog/ERR_Formats.h"

namespace err {

// Why the reader sets a log of this text aside before parsing it (its
// bytes, elements or reports past the log's bounds), completing "because
// ..."; empty when it parses it.
std::wstring WhyLogRefused(const std::string& text);

// Makes the carried schemas loadable (once per process).
void RegisterErrorSchemas();

class LogFile_t {
 public:
  // The folder of the program's updater keeps its log apart.
  static constexpr const wchar_t* kUpdaterFolder = L"Korvex Error Reporting";

  // The log in the product's own temporary folder.
  LogFile_t();
  // The log in that folder of the private temporary folder.
  explicit LogFile_t(const std::wstring& folderName);
  LogFile_t(const LogFile_t&) = delete;
  LogFile_t& operator=(const LogFile_t&) = delete;
  // Saves a report not yet written, releases the lock and deletes an empty
  // file; never throws.
  virtual ~LogFile_t();

  void AddError(const ClientError_t& entry);
  ClientError_t GetLatestError() const;
  void ReplaceLatestError(const ClientError_t& entry);
  // Only the document in memory: the address travels with an upload but is
  // never written to the file.
  void SetUserEmail(const std::wstring& address);
  // Null when the log holds no report.
  const ae1::ErrorReport_t* GetReport() const { return m_report.get(); }
  // The document as the save writes it; "" without reports.
  std::string GetText() const;
  // Forgets the reports and deletes the file.
  void Delete();

  const std::wstring& GetPath() const { return m_path; }
  // A log found unreadable (damaged, foreign or too large) is never deleted:
  // it is renamed beside the log and this is its new path; empty when the
  // log was read or there was none. So is a folder, link or pipe in its
  // place. The next report added carries a note of where it went and why,
  // and so does the next one shown when that one is a non-fatal report.
  const std::wstring& GetSetAsidePath() const { return m_setAside; }
  // What the next report added tells of the log set aside, each line after
  // a line break; empty when none was or a report has told it.
  const std::wstring& GetSetAsideNote() const { return m_setAsideNote; }

  // The schema map the error-report server's reply is read with: the reply
  // format without namespace, its root bound (ERR_Upload).
  static xml::SchemaMap_t GetResponseSchemas();

  // The most reports a log holds: the oldest give way to a new one.
  static constexpr std::size_t kMaxReports = 1000;
  // A text of a report longer than this is cut when the log would
  // otherwise pass what it may hold.
  static constexpr std::size_t kMaxKeptText = std::size_t(1) << 20;

  // How long a second opener waits for the lock before it fails.
  static constexpr int kLockWaitMilliseconds = 2000;

 private:
  void Open(const std::wstring& folderName);
  void Read();
  // The reason completes "could not be read, because ...".
  void SetAside(const std::wstring& why);
  void Reset();
  void SetErrors(std::vector<ae1::Error_t> errors);
  // Leaves out what the reader would refuse: the newest report's files, then
  // the oldest reports, then long texts and foreign content, each loss said in
  // the report; `olderGone` reports gave way to the bound of reports already.
  // `text` is the document as it then stands; raises rather than leave a log
  // the reader refuses.
  void KeepWithinBounds(std::string& text, std::size_t olderGone);
  // The notes of logs set aside that the report carries.
  std::vector<std::wstring> SetAsideNotesIn(const ae1::Error_t& error) const;
  void Save();
  void Save(const std::string& text);
  void DeleteLogFile() noexcept;

  std::wstring m_path;
  std::wstring m_setAside;
  // What the next report tells of a log set aside; said once.
  std::wstring m_setAsideNote;
  int m_lockFd = -1;
  bool m_open = false;
  std::unique_ptr<ae1::ErrorReport_t> m_report;
  bool m_dirty = false;
};

}  // namespace err
