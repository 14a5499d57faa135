/*
 * Collects update files by product and picks the one that fits a unit's version. Names are parsed
 * by FromFileName, filtered by Add into one set per product, and searched by Find. The sets are
 * ordered by descending from-version alone, and both Add and Find depend on that order.
 */
#include "PWY_Candidates.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace app {

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void Candidates_t::Clear() {
  m_products.clear();
  m_explicit.clear();
}

bool Candidates_t::FromFileName(const std::string& path, Candidate_t& candidate) {
  const std::string title = std::filesystem::path(path).stem().string();
  // Twelve plain digits keep std::stoi from throwing or overflowing below. For example,
  // 123403000450 gives product 1234, from 300, to 450.
  if (title.size() != 12 || !std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  candidate.path = path;
  candidate.product = std::stoi(title.substr(0, 4));
  candidate.fromVersion = std::stoi(title.substr(4, 4));
  candidate.toVersion = std::stoi(title.substr(8, 4));
  return true;
}

std::size_t Candidates_t::AddFilesIn(const std::string& folder, const std::string& extension) {
  std::size_t offered = 0;
  std::error_code error;
  const std::string wanted = "." + Lower(extension);
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_directory(error) || Lower(it->path().extension().string()) != wanted) continue;
    Candidate_t candidate;
    if (!FromFileName(it->path().string(), candidate)) continue;
    Add(candidate);
    // Counts files whose names parse, including those Add then drops.
    ++offered;
  }
  return offered;
}

void Candidates_t::Add(const Candidate_t& candidate) {
  // Returning before m_products is indexed avoids an empty product entry, which would make
  // HasRuleNamedFiles true.
  if (candidate.fromVersion >= candidate.toVersion) return;
  auto& files = m_products[candidate.product];
  // Matches on from-version only. With 300 to 400 stored, 300 to 450 replaces it, while 300 to 380
  // is ignored.
  const auto found = files.find(candidate);
  if (found == files.end()) {
    files.insert(candidate);
  } else if (found->toVersion < candidate.toVersion) {
    files.erase(found);
    files.insert(candidate);
  }
}

Candidates_t::Result_t Candidates_t::Find(std::int32_t product, std::int32_t version, std::string& path) const {
  if (!m_explicit.empty()) {
    path = m_explicit;
    return kFound;
  }
  const auto files = m_products.find(product);
  if (files == m_products.end()) return kNoProduct;
  // Greatest from-version first: the first not above the unit's is the best.
  const auto best = std::find_if(files->second.begin(), files->second.end(),
                                 [version](const Candidate_t& c) { return c.fromVersion <= version; });
  // The unit is older than every file's from-version; path is left untouched.
  if (best == files->second.end()) return kTooNew;
  path = best->path;
  // The path is already set for kOlder and kSame. With 350 to 420 chosen, version 500 gives
  // kOlder, 420 kSame and 360 kFound.
  if (best->toVersion < version) return kOlder;
  if (best->toVersion == version) return kSame;
  return kFound;
}

}  // namespace app
