/*
 * Fetches a list of files over http or https one after another, checks each against its optional
 * MD5 sum and moves it to its target if it has one. Download first compares the summed sizes with
 * the free space of the temp folder, then hands each item to DownloadItem, which reuses one server
 * connection while the origin stays the same. HTTP and file errors of an item go to the listeners
 * as a code and the walk goes on; cancelling or missing disk space ends the run by an exception. A
 * file with a wrong sum is queued once more at the end of the same list.
 */
#include "net/NET_BinaryDownloader.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_ServerSession.h"
#include "net/NET_Utilities.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Drives.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Md5.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"

namespace net {

namespace {

std::mutex& FreeSpaceLock() {
  static std::mutex lock;
  return lock;
}

// Empty until SetFreeSpaceFunction installs something. Read or replace it only while holding
// FreeSpaceLock.
FreeSpaceFunction_t& FreeSpaceFunction() {
  static FreeSpaceFunction_t function;
  return function;
}

// The function is copied under the lock and called after its release, so a slow call holds up
// nobody and the function may itself call SetFreeSpaceFunction without deadlock.
std::uint64_t FreeSpaceOf(const std::wstring& folder) {
  FreeSpaceFunction_t function;
  {
    std::lock_guard<std::mutex> guard(FreeSpaceLock());
    function = FreeSpaceFunction();
  }
  return function ? function(folder) : win::GetDiskFreeSpace(folder);
}

// ASCII letters compared without case: the sums are hexadecimal digits.
bool SameMd5(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Where an item's file comes from. Only http and https are spoken.
struct Origin_t {
  bool secure = false;
  std::wstring host;
  std::uint16_t port = 0;
  std::wstring objectPath;
};

// Splits a URL into what a session needs and returns false for another scheme or a malformed port.
// The origin may be partly filled by then, so use it only after true.
bool CrackOrigin(const std::wstring& url, Origin_t& origin) {
  const std::size_t schemeEnd = url.find(L"://");
  if (schemeEnd == std::wstring::npos) return false;
  std::wstring scheme = url.substr(0, schemeEnd);
  for (wchar_t& c : scheme)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  if (scheme != L"http" && scheme != L"https") return false;
  std::wstring folder, file, query;
  if (!CrackUrl(url, origin.host, folder, file, query)) return false;
  origin.secure = scheme == L"https";
  origin.port = origin.secure ? 443 : 80;
  const std::size_t authorityStart = schemeEnd + 3;
  // Without a "/", "?" or "#" the length wraps to a huge count, which substr cuts to the end of
  // the string.
  std::wstring authority = url.substr(authorityStart, url.find_first_of(L"/?#", authorityStart) - authorityStart);
  // User information goes first, since a password may hold a colon that would be taken for the
  // port separator.
  if (const std::size_t at = authority.rfind(L'@'); at != std::wstring::npos) authority.erase(0, at + 1);
  // The colons inside a bracketed IPv6 address are no port separator, so the search starts at the
  // bracket: in "[::1]:8080" the "]" is at 4 and the colon found is at 5.
  const std::size_t close = authority[0] == L'[' ? authority.find(L']') : 0;
  const std::size_t colon = authority.find(L':', close == std::wstring::npos ? 0 : close);
  if (colon != std::wstring::npos) {
    const std::wstring digits = authority.substr(colon + 1);
    // Five digits at most keep the sum below from overflowing; 99999 still fits and is refused by
    // the range check.
    if (digits.empty() || digits.size() > 5) return false;
    unsigned port = 0;
    for (wchar_t c : digits) {
      if (c < L'0' || c > L'9') return false;
      port = port * 10 + unsigned(c - L'0');
    }
    if (port == 0 || port > 65535) return false;
    origin.port = static_cast<std::uint16_t>(port);
  }
  // The "?" is always asked, also for an empty query.
  origin.objectPath = (folder.empty() ? std::wstring(L"/") : folder) + file + L"?" + query;
  return true;
}

// Replaces the target by the downloaded file in one step, so the old file
// stays whole until the new one is complete. Across volumes the copy goes
// through a temporary file beside the target first.
bool ReplaceTarget(const std::wstring& from, const std::wstring& target) {
  if (std::rename(win::ToSystemPath(from).c_str(), win::ToSystemPath(target).c_str()) == 0) return true;
  // Only a rename across file systems (EXDEV) is worth a copy. After any other error the
  // downloaded file stays where it was.
  if (errno != EXDEV) return false;
  if (!win::CopyFile(from, target, true)) return false;
  win::DeleteFile(from);
  return true;
}

}  // namespace

// Orders by URL, then by target, with an unset target first. Size and sum take no part, so items
// that differ only there count as the same one in the retry set.
bool DownloadItem_t::operator<(const DownloadItem_t& other) const {
  if (url != other.url) return url < other.url;
  if (target.IsSet() != other.target.IsSet()) return !target.IsSet();
  return target.IsSet() && target.Get() < other.target.Get();
}

// Returns the function that was installed before, so a caller can put it back. An empty function
// brings back the real disk query.
FreeSpaceFunction_t SetFreeSpaceFunction(FreeSpaceFunction_t function) {
  std::lock_guard<std::mutex> guard(FreeSpaceLock());
  return std::exchange(FreeSpaceFunction(), std::move(function));
}

// The name is only for the message to the user, so a failed or empty drive lookup falls back to
// the folder itself.
std::wstring GetDownloadVolumeName(const std::wstring& folder) {
  try {
    const std::wstring mountPoint = win::GetDriveOfPath(folder).mountPoint;
    if (!mountPoint.empty()) return mountPoint;
  } catch (const std::exception&) {
  }
  return folder;
}

// ------------------------------------------------------------- broadcaster

void DownloadBroadcaster_t::Add(DownloadListener_t* listener) {
  if (m_notifying)
    m_pendingAdditions.insert(listener);
  else
    m_listeners.insert(listener);
}

// During a notification the listener stays in the set until the round ends and may still be
// called, so it has to outlive that round.
void DownloadBroadcaster_t::Remove(DownloadListener_t* listener) {
  if (m_notifying)
    m_pendingRemovals.insert(listener);
  else
    m_listeners.erase(listener);
}

void DownloadBroadcaster_t::BeginNotify() {
  // Rounds don't nest: a listener must not cause another notification on the same broadcaster from
  // its callback.
  glo::Assert(!m_notifying, __FILE__, __LINE__);
  m_notifying = true;
  m_pendingRemovals.clear();
  m_pendingAdditions.clear();
}

void DownloadBroadcaster_t::EndNotify() {
  m_notifying = false;
  for (DownloadListener_t* l : m_pendingAdditions) m_listeners.insert(l);
  // Removals come after additions, so a listener both added and removed within one round ends up
  // unregistered, in whichever order that happened.
  for (DownloadListener_t* l : m_pendingRemovals) m_listeners.erase(l);
  m_pendingAdditions.clear();
  m_pendingRemovals.clear();
}

template <class Call_t>
void DownloadBroadcaster_t::Notify(Call_t call) {
  BeginNotify();
  try {
    // The set does not change meanwhile: registrations are deferred.
    for (DownloadListener_t* l : m_listeners) call(*l);
  } catch (...) {
    // Without this an exception from a listener would leave m_notifying set, and the next round
    // would fail its assertion.
    EndNotify();
    throw;
  }
  EndNotify();
}

void DownloadBroadcaster_t::NotifySucceeded(const DownloadItem_t& item) {
  Notify([&item](DownloadListener_t& l) { l.OnDownloadSucceeded(item); });
}

void DownloadBroadcaster_t::NotifyFailed(const DownloadItem_t& item, std::uint32_t code) {
  Notify([&item, code](DownloadListener_t& l) { l.OnDownloadFailed(item, code); });
}

// -------------------------------------------------------------- downloader

// The open server connection: kept while the files come from the same
// scheme, host and port.
class BinaryDownloader_t::Connection_t {
 public:
  Connection_t(std::uint64_t maxBytes, std::chrono::milliseconds maxTime, const std::wstring& extraCaFile)
      : m_maxBytes(maxBytes), m_maxTime(maxTime), m_extraCaFile(extraCaFile) {}
  // The returned reference holds until Close or a call with another origin, as either destroys the
  // session.
  ServerSession_t& For(const Origin_t& origin) {
    if (!m_session || origin.secure != m_secure || origin.host != m_host || origin.port != m_port) {
      m_session.reset();
      const win::AppMetaData_t& meta = win::GetAppMetaData();
      glo::Optional_t<std::uint32_t> receiveTimeout;
      if (m_maxTime.count() > 0) receiveTimeout = static_cast<std::uint32_t>(m_maxTime.count());
      m_session = std::make_unique<ServerSession_t>(meta.GetProductName(), meta.GetVersionText(), origin.host,
                                                    origin.port, origin.host, 0, false, receiveTimeout,
                                                    glo::Optional_t<std::uint32_t>());
      InternetSession_t& session = m_session->GetSession();
      session.SetMaxStreamBytes(m_maxBytes);
      if (!m_extraCaFile.empty()) session.SetExtraCaFile(m_extraCaFile);
      // A time limit of zero or less leaves the session's own limits alone.
      if (m_maxTime.count() > 0) {
        const auto ms = static_cast<std::uint32_t>(m_maxTime.count());
        session.SetTransferTimeLimitMs(ms);
        // The connect timeout is only ever lowered: with a limit of 5000 ms, 60000 becomes 5000,
        // but 3000 stays.
        if (session.GetConnectTimeoutMs() > ms) session.SetConnectTimeoutMs(ms);
      }
      m_secure = origin.secure;
      m_host = origin.host;
      m_port = origin.port;
    }
    return *m_session;
  }
  void Close() { m_session.reset(); }

 private:
  std::uint64_t m_maxBytes;
  std::chrono::milliseconds m_maxTime;
  std::wstring m_extraCaFile;
  std::unique_ptr<ServerSession_t> m_session;
  bool m_secure = false;
  std::wstring m_host;
  std::uint16_t m_port = 0;
};

BinaryDownloader_t::BinaryDownloader_t(std::vector<DownloadItem_t> items) : m_items(std::move(items)) {}

BinaryDownloader_t::~BinaryDownloader_t() = default;

void BinaryDownloader_t::AddListener(DownloadListener_t* listener) { m_broadcaster.Add(listener); }

void BinaryDownloader_t::RemoveListener(DownloadListener_t* listener) { m_broadcaster.Remove(listener); }

void BinaryDownloader_t::Download(thr::CancelRequested_t& cancel, thr::PhasedProgress_t<Phase_t>* progress,
                                  const glo::Optional_t<std::uint8_t>& progressStep) {
  m_downloaded.clear();
  m_progressStep = progressStep;
  std::uint32_t total = 0;
  for (const DownloadItem_t& item : m_items) total += item.size;
  const std::wstring folder = win::GetAppTempFolder();
  // Item sizes are in units of 1024 bytes, so a total of 3 needs 3072 bytes free. The check runs
  // before any request is sent.
  if (std::uint64_t(total) * 1024 > FreeSpaceOf(folder)) {
    throw InsufficientDownloadDriveSpace_t(
        __FILE__, __LINE__,
        win::ResourceString_t(7710, __FILE__, __LINE__).Format(GetDownloadVolumeName(folder), __FILE__, __LINE__));
  }
  if (progress != nullptr) progress->SetPhase(Phase_t::Downloading, total);
  Connection_t connection(maxBytes, maxTime, extraCaFile);
  // The list may grow by retries while it is walked.
  for (std::size_t index = 0; index < m_items.size(); ++index) {
    if (cancel.IsRequested()) throw DownloadAborted_t(__FILE__, __LINE__);
    DownloadItem(index, connection, cancel, progress);
  }
  connection.Close();
}

void BinaryDownloader_t::DownloadItem(std::size_t index, Connection_t& connection, thr::CancelRequested_t& cancel,
                                      thr::PhasedProgress_t<Phase_t>* progress) {
  // A copy: a retry appends to the list.
  const DownloadItem_t item = m_items[index];
  // Declared outside the try block because the handler below needs it to tell an overlong body
  // from other transport errors.
  bool sizeBound = false;
  try {
    Origin_t origin;
    // Thrown inside the try block, so a bad URL fails this item alone and the next one still gets
    // its turn.
    if (!CrackOrigin(item.url, origin)) throw HttpCommError_t(__FILE__, __LINE__, item.url, kErrorUnrecognizedScheme);
    ServerSession_t& session = connection.For(origin);
    // A body longer than the offer said is not what was offered: it stops
    // there instead of filling the disk up to the byte bound.
    const std::uint64_t declared = item.size > 0 ? std::uint64_t(item.size) * 1024 + kDownloadSizeSlack : 0;
    // True only if the item's own size sets the limit, not maxBytes; a maxBytes of 0 counts as no
    // limit here.
    sizeBound = declared != 0 && (maxBytes == 0 || declared < maxBytes);
    // Set again for each item, because a reused session still carries the limit of the item
    // before.
    session.GetSession().SetMaxStreamBytes(sizeBound ? declared : maxBytes);
    std::unique_ptr<BinaryHttpFileIntf_t> file = session.OpenBinaryFile(origin.objectPath, origin.secure);
    file->Send(cancel);
    std::uint32_t status = 0;
    file->QueryStatusCode(status);
    // Anything but 200 fails the item without a retry, and listeners get the HTTP status itself,
    // such as 404, as the code.
    if (status != 200) {
      m_broadcaster.NotifyFailed(item, status);
      return;
    }
    glo::SmartPtr_t<win::SmartTempFile_t> temporary(new win::SmartTempFile_t(L"kcd", 0));
    // Holds on to the temporary file after this call, whatever the outcome, until the next
    // Download clears the list.
    m_downloaded.push_back(temporary);
    file->DownloadToFile(temporary->GetPath(), __FILE__, __LINE__, progress, cancel, m_progressStep);
    file->Close();
    if (item.md5.IsSet() && !SameMd5(win::CreateMD5Sum(temporary->GetPath()), item.md5.Get())) {
      if (m_retried.count(item) != 0) {
        m_broadcaster.NotifyFailed(item, kDownloadChecksumMismatch);
      } else {
        // The first mismatch tells the listeners nothing. With items A and B and a bad A, the list
        // becomes A, B, A; if the third download is bad too, it is reported as failed.
        m_items.push_back(item);
        m_retried.insert(item);
      }
      return;
    }
    // The target is touched only after the sum has matched. Without a target the file stays at its
    // temporary path.
    if (item.target.IsSet() && !ReplaceTarget(temporary->GetPath(), item.target.Get())) {
      m_broadcaster.NotifyFailed(item, kDownloadRenameFailed);
      return;
    }
    // Item and file are appended together, before the listeners hear of it.
    m_succeeded.push_back(item);
    m_succeededFiles.push_back(temporary);
    m_broadcaster.NotifySucceeded(item);
  } catch (const glo::FileError_t&) {
    m_broadcaster.NotifyFailed(item, kDownloadFileError);
  } catch (const HttpCommError_t& e) {
    // The transport ends a body past its bound as an invalid answer.
    const bool tooLong = sizeBound && e.GetCode() == kErrorInvalidServerResponse;
    m_broadcaster.NotifyFailed(item, tooLong ? kDownloadSizeMismatch : kDownloadHttpError);
  } catch (const HttpException_t&) {
    m_broadcaster.NotifyFailed(item, kDownloadHttpError);
  }
}

}  // namespace net
