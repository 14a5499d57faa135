/*
 * Decides whether a failed operation on an image is worth repeating. TryAgain asks the user once,
 * then answers true after a short sleep until the quiet time is over; Succeeded ends that wait.
 * Drives, clock and sleep come from a System_t, whose default tests can replace for the whole
 * process under a lock.
 */
#include "dsk/DSK_MediaResolver.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_MessageBox.h"

namespace dsk {

namespace {
std::mutex g_defaultLock;
std::unique_ptr<MediaResolver_t::System_t> g_testDefault;
}  // namespace

void MediaResolver_t::System_t::SetDefaultForTests(const System_t* system) {
  const std::lock_guard<std::mutex> lock(g_defaultLock);
  g_testDefault = system ? std::make_unique<System_t>(*system) : nullptr;
}

MediaResolver_t::System_t MediaResolver_t::System_t::Default() {
  {
    const std::lock_guard<std::mutex> lock(g_defaultLock);
    // Returned by value, so a resolver keeps its system when the test default changes later.
    if (g_testDefault) return *g_testDefault;
  }
  System_t system;
  system.driveOf = [](const std::wstring& path) { return win::GetDriveOfPath(path); };
  system.sleep = [](unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
  return system;
}

MediaResolver_t::MediaResolver_t(const std::wstring& promptText, std::unique_ptr<MediaPrompterIntf_t> prompter,
                                 System_t system)
    : m_promptText(promptText), m_timer(system.ticks), m_prompter(std::move(prompter)), m_system(std::move(system)) {}

bool MediaResolver_t::TryAgain(const std::wstring& path) {
  if (m_promptText.empty()) return false;
  const win::DriveOfPath_t drive = m_system.driveOf(path);
  if (drive.mountPoint.empty()) return false;
  if (drive.type != win::kDriveCdrom && drive.type != win::kDriveRemovable) return false;
  if (m_prompted) {
    // A failure 5 seconds after OK sleeps 30 ms and retries; one after 20 seconds asks again.
    if (m_timer.GetElapsed() < kQuietMilliseconds) {
      m_system.sleep(kRetryMilliseconds);
      return true;
    }
    m_prompted = false;
  }
  if (!m_prompter) throw glo::Assert_t(__FILE__, __LINE__);
  // A box that could not be shown (0) ends the wait as Cancel does:
  // retrying unasked would never end.
  if (m_prompter->Prompt(m_promptText, drive.mountPoint) != win::kIdOk)
    throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Drive: " + drive.mountPoint);
  m_prompted = true;
  // Started after the box closes, so the time the user took to answer does not count.
  m_timer.Start();
  return true;
}

}  // namespace dsk
