/*
 * Keeps each report in a list under a lock, writes it to standard error and shows a box if the
 * reporting thread is the one that called Install.
 */
#include "err/ERR_FallbackDialog.h"

#include <cstdio>

#include "glo/GLO_StringConv.h"
#include "win/WIN_MessageBox.h"

namespace err {

std::wstring FormatReport(const Report_t& r) {
  std::wstring text = r.message;
  if (!r.detail.empty()) text += L" (" + glo::FromUtf8(r.detail) + L")";
  text += L"\n\nSource: " + glo::FromUtf8(r.sourceFile) + L", line " + std::to_wstring(r.line);
  if (!r.extra.empty()) text += L"\n" + r.extra;
  return text;
}

std::wstring DescribeProduct(const std::wstring& name, unsigned version, const std::wstring& dataPath) {
  // Only the low 16 bits count: 1205 gives "12.05", and the largest, 65535, gives "655.35", which
  // fits the buffer.
  const unsigned v = version & 0xFFFF;
  wchar_t number[16];
  std::swprintf(number, sizeof number / sizeof number[0], L"%u.%02u", v / 100, v % 100);
  return L"\nActive Map Product: " + name + L"\nVersion: " + number + L"\nData Path: " + dataPath + L"\n\n";
}

void FallbackDialog_t::Report(const Report_t& report) noexcept {
  try {
    bool show;
    {
      // Released before the box opens; otherwise other threads' reports would block until the user
      // closed it.
      std::lock_guard<std::mutex> hold(m_lock);
      m_reports.push_back(report);
      show = std::this_thread::get_id() == m_uiThread;
    }
    const std::wstring text = FormatReport(report);
    std::fprintf(stderr, "Error: %s\n", glo::ToUtf8(text).c_str());
    if (show) win::ShowMessageBox(text, win::kMbOk | win::kMbIconError);
  } catch (...) {
    // a report must never throw
  }
}

std::vector<Report_t> FallbackDialog_t::GetReports() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_reports;
}

void FallbackDialog_t::Install() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Set before the reporter is registered, so the first report already finds its thread. Until
    // then the id matches no running thread.
    m_uiThread = std::this_thread::get_id();
  }
  SetReporter(this);
}

FallbackDialog_t& GetFallbackDialog() {
  static FallbackDialog_t dialog;
  return dialog;
}

}  // namespace err
