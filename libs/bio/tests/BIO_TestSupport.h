#pragma once
// What the image tests share: a worker's dialog, message box and error
// report as recorders, bitmap files read back by GDAL's tools, and small
// byte helpers.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bio/BIO_Workers.h"
#include "err/ERR_FatalDialog.h"
#include "glo/GLO_Exception.h"
#include "tui/TUI_MessageBoxIntf.h"
#include "tui/TUI_ProgressDlgIntf.h"

namespace biotest {

using Bytes = std::vector<std::uint8_t>;

struct Recorder_t : tui::ProgressDlgIntf_t, tui::MessageBoxIntf_t, err::FatalDialogIntf_t {
  void SetItemText(int id, const std::wstring& text) override { Note(L"text " + std::to_wstring(id) + L" " + text); }
  void ShowItem(int, int) override {}
  void SetPosition(int position) override {
    std::lock_guard<std::mutex> hold(lock);
    positions.push_back(position);
  }
  void SetTitle(const std::wstring&) override {}
  void CenterOnParent() override {}
  void Collapse() override {}
  void ShowProgressBar() override {}
  void HideProgressBar() override {}
  void StartIndefinite() override {}
  void StopIndefinite() override {}
  void DisableCancel() override { Note(L"disable cancel"); }
  void EnableCancel() override { Note(L"enable cancel"); }
  void HideCancel() override {}
  void ShowCancel() override {}
  void ShowDone() override { Note(L"done"); }
  void Close() override { Note(L"close"); }
  int Show(const std::wstring& text, unsigned flags) override {
    Note(L"message " + std::to_wstring(flags) + L" " + text);
    return 1;
  }
  void ShowNoResult(const std::wstring& text, unsigned flags) override { Show(text, flags); }
  void Report(const std::string& sourceFile, unsigned, const std::wstring&, const std::string&,
              const std::wstring&) override {
    Note(L"report " + std::wstring(sourceFile.begin(), sourceFile.end()));
  }

  void Note(const std::wstring& line) {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back(line);
  }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> out;
    for (const std::wstring& call : calls)
      if (call.rfind(L"message ", 0) == 0) out.push_back(call);
    return out;
  }
  bool Has(const std::wstring& call) const {
    for (const std::wstring& c : calls)
      if (c == call) return true;
    return false;
  }
  bio::WorkerUi_t Ui() { return {*this, *this, *this}; }

  mutable std::mutex lock;
  std::vector<std::wstring> calls;
  std::vector<int> positions;
};

inline bio::D908ImgDef_t Definition(std::uint8_t bits, std::uint8_t orientation = 0, std::int16_t rows = 2,
                                    std::int16_t pixels = 3, std::uint16_t bytesPerRow = 4) {
  bio::D908ImgDef_t d;
  d.bitsPerPixel = bits;
  d.orientation = orientation;
  d.rows = rows;
  d.pixelsPerRow = pixels;
  d.bytesPerRow = bytesPerRow;
  return d;
}

inline Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

inline std::uint32_t ReadLe32(const Bytes& bytes, std::size_t at) {
  return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 | static_cast<std::uint32_t>(bytes.at(at + 3)) << 24;
}

// A command's standard output; empty when it failed.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

}  // namespace biotest
