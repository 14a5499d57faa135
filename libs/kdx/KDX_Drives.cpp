/*
 * Keeps the shared drive list, which is filled on first need by a replaceable scanner that calls
 * back into Add.
 */
#include "kdx/KDX_Drives.h"

#include <utility>

namespace kdx {

namespace {

Drives_t::Scanner_t& CurrentScanner() {
  static Drives_t::Scanner_t scanner;
  return scanner;
}

}  // namespace

Drives_t& Drives_t::Instance() {
  static Drives_t drives;
  return drives;
}

Drives_t::Scanner_t Drives_t::SetScanner(Scanner_t scanner) { return std::exchange(CurrentScanner(), std::move(scanner)); }

void Drives_t::ScanIfNeeded() {
  if (!m_scanned) Scan();
}

void Drives_t::Scan() {
  for (Group_t& group : m_groups) group.clear();
  // Without a scanner the groups stay empty, yet the scan still counts as done.
  if (CurrentScanner()) CurrentScanner()(*this);
  m_scanned = true;
}

void Drives_t::Reset() {
  for (Group_t& group : m_groups) group.clear();
  m_scanned = false;
}

void Drives_t::Add(Kind_t kind, wchar_t letter, const std::wstring& displayName) {
  // emplace keeps the first name if a letter repeats.
  m_groups[kind].emplace(letter, displayName);
}

}  // namespace kdx
