#pragma once
// Receives the library's notifications while one file is copied: hands the
// position to the progress and stops the copy when the cancel functor asks.

#include <cstdint>
#include <string>

#include "glo/GLO_NonCopyable.h"
#include "sym/SYM_ConnApi.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"

namespace sym {

class FileListener_t : public FsNotifyIntf_t, public glo::NonCopyable_t {
 public:
  // Starts the notifications: sym::Exception_t when that fails.
  FileListener_t(ConnApiIntf_t& api, std::uint32_t fileSystem, thr::CancelRequested_t& cancel,
                 thr::Progress_t& progress);
  std::int32_t Notify(std::uint32_t operation, std::uint32_t status, std::uint32_t position,
                      const std::wstring& file) override;
  std::int32_t Notify(std::uint32_t) override { return 0; }
  // Stops them: sym::Exception_t when that fails after a copy that went
  // well; while another failure leaves the copy, that one wins.
  ~FileListener_t() noexcept(false) override;

 private:
  ConnApiIntf_t& m_api;
  std::uint32_t m_fileSystem;
  thr::CancelRequested_t& m_cancel;
  thr::Progress_t& m_progress;
  int m_uncaught;
};

}  // namespace sym
