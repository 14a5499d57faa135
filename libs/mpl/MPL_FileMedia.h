#pragma once
// An image file on a local, removable or optical drive as the medium of an
// image container. When the file cannot be reached on removable media the
// user is asked to insert the disk, and the operation is tried again.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsk/DSK_Media.h"
#include "dsk/DSK_MediaResolver.h"
#include "glo/GLO_AutoPtr.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_File.h"

namespace mpl {

class FileMedia_t : public dsk::Media_t {
 public:
  // Opens the file: read-only it must exist (fil::FileNotFound_t with the
  // path once the resolver gives up); otherwise it is opened for update or
  // created, with no other open allowed (win::Error_t on failure). Takes the
  // prompter and the cancel functor over; a missing functor is a failed
  // check. A cancel request raises glo::Terminate_t after the operation.
  FileMedia_t(const std::wstring& path, bool readOnly, const std::wstring& promptText,
              std::unique_ptr<dsk::MediaPrompterIntf_t> prompter, glo::AutoPtr_t<thr::CancelRequested_t> cancel,
              dsk::MediaResolver_t::System_t system = dsk::MediaResolver_t::System_t::Default());
  // The same with the insert-disk message box and a copy of the functor.
  FileMedia_t(const std::wstring& path, bool readOnly, const std::wstring& promptText,
              const thr::CancelRequested_t& cancel);
  ~FileMedia_t() override;

  // glo::OutOfRange_t for a file of 4 GiB or more.
  std::uint32_t GetSize() override;
  // Read-only media: a failed check. A full disk raises dsk::DiskFull_t,
  // other failures win::Error_t. Short writes that follow one another are
  // gathered and reach the file together (an image is written a table, an
  // entry or a subfile at a time): a failure may then be raised by a later
  // read, write, size or flush, and what is still held back when the medium
  // goes without a Flush is written with its failure swallowed.
  void Write(const void* bytes, std::uint32_t length) override;
  // Fewer bytes at the end of the file, 0 there. Short reads of read-only
  // media come from a window of the file read ahead at once: an image's
  // blocks, tables and headers are read a few hundred bytes at a time.
  std::uint32_t Read(void* buffer, std::uint32_t length) override;
  // Only moves the position: each read and write goes to its own offset.
  void Seek(std::uint32_t position) override;
  std::wstring GetName() override { return m_path; }
  bool IsReadOnly() override { return m_readOnly; }
  bool IsSlow() override { return false; }
  // Writes what is held back and syncs the file; failures as Write's.
  void Flush() override;

  const std::wstring& GetPromptText() const { return m_resolver.GetPromptText(); }
  // The next prompt shows this text.
  void SetPromptText(const std::wstring& text) { m_resolver.SetPromptText(text); }
  // Bytes moved by the last read or write.
  std::uint32_t GetTransferred() const { return m_transferred; }

 private:
  void Open();
  void CheckCancel(unsigned line);
  // The bytes held back reach the file (nothing is held back after it, even
  // when it fails).
  void WritePending();
  // True when no byte from `from` up to `to` was in the file at the open or
  // written since.
  bool NeverWritten(std::uint64_t from, std::uint64_t to) const;
  void NoteWritten(std::uint64_t from, std::uint64_t to);
  // Writes at the offset, a full disk as dsk::DiskFull_t.
  void WriteAt(std::uint32_t offset, const void* bytes, std::uint32_t length);
  // After a failed operation: true to try again; false when the resolver
  // gives up (the caller raises fil::FileNotFound_t).
  bool Retry() { return m_resolver.TryAgain(m_path); }

  std::wstring m_path;
  std::unique_ptr<win::File_t> m_file;
  glo::AutoPtr_t<thr::CancelRequested_t> m_cancel;
  dsk::MediaResolver_t m_resolver;
  bool m_readOnly;
  std::uint32_t m_transferred = 0;
  std::uint32_t m_position = 0;
  // The m_windowSize bytes of the file from m_windowStart on, as last read
  // ahead (made when first needed, not cleared: only bytes read are used).
  std::unique_ptr<std::uint8_t[]> m_window;
  std::uint32_t m_windowStart = 0, m_windowSize = 0;
  // Written bytes not yet in the file: they belong at m_pendingStart on.
  std::vector<std::uint8_t> m_pending;
  std::uint32_t m_pendingStart = 0;
  std::uint64_t m_sizeAtOpen = 0;
  std::uint64_t m_fileEnd = 0;  // the file's size as the writes that reached it left it
  // The ranges written since the open, from their start to their end.
  std::map<std::uint64_t, std::uint64_t> m_written;
};

}  // namespace mpl
