#pragma once
// Decides, after a file operation on an image failed, whether to wait for
// the user to insert the medium or to give up.
//
// Only media on removable and optical drives are waited for; the drive of a
// path is the mount point that holds it. After the user pressed OK the
// operation is retried every 30 ms without asking again for 20 seconds, so
// a medium that takes a while to mount is not asked for twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dsk/DSK_Media.h"
#include "win/WIN_Drives.h"
#include "win/WIN_TickTimer.h"

namespace dsk {

class MediaResolver_t {
 public:
  static constexpr std::uint32_t kQuietMilliseconds = 20000;
  static constexpr unsigned kRetryMilliseconds = 30;

  // Where the resolver meets the system; tests replace each part.
  struct System_t {
    std::function<win::DriveOfPath_t(const std::wstring& path)> driveOf;
    win::TickTimer_t::TickSource_t ticks = &win::GetTickCount;
    std::function<void(unsigned milliseconds)> sleep;
    // The system's, unless a test put its own in place.
    static System_t Default();
    // Tests that reach a resolver only through other code (a map set
    // reading its tiles) give every later resolver this system; null gives
    // the real one back.
    static void SetDefaultForTests(const System_t* system);
  };

  // An empty prompt text never asks. The prompter may be null only as long
  // as no prompt is needed (asking then is a failed check).
  MediaResolver_t(const std::wstring& promptText, std::unique_ptr<MediaPrompterIntf_t> prompter,
                  System_t system = System_t::Default());

  const std::wstring& GetPromptText() const { return m_promptText; }
  void SetPromptText(const std::wstring& text) { m_promptText = text; }

  // After a failed operation on the file at the path: true to try again,
  // false to give up. The user's Cancel (or a box that could not be shown)
  // raises fil::MediaUnavailable_t "Drive: " + drive.
  bool TryAgain(const std::wstring& path);
  // Every successful operation ends a wait.
  void Succeeded() { m_prompted = false; }

 private:
  std::wstring m_promptText;
  bool m_prompted = false;
  win::TickTimer_t m_timer;
  std::unique_ptr<MediaPrompterIntf_t> m_prompter;
  System_t m_system;
};

}  // namespace dsk
