#pragma once
// The local update files a run was given: files named by the rule
// PPPPFFFFTTTT (product, from-version, to-version; versions are the unit's
// software version times 100) and one explicit file that suits any unit.

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace app {

struct Candidate_t {
  std::string path;
  std::int32_t product = 0;
  std::int32_t toVersion = 0;
  std::int32_t fromVersion = 0;
};

class Candidates_t {
 public:
  enum Result_t : int { kFound = 0, kNoProduct = 1, kTooNew = 2, kOlder = 3, kSame = 4 };

  void Clear();
  // The candidate of a rule-named file; false for any other name.
  static bool FromFileName(const std::string& path, Candidate_t& candidate);
  // Every file (not folder) of the folder with the extension (without the
  // dot, compared without regard to case) that the rule names. Returns how
  // many were offered.
  std::size_t AddFilesIn(const std::string& folder, const std::string& extension);
  void Add(const Candidate_t& candidate);
  void SetExplicitFile(const std::string& path) { m_explicit = path; }
  const std::string& GetExplicitFile() const { return m_explicit; }
  bool HasRuleNamedFiles() const { return !m_products.empty(); }
  // The explicit file, when there is one, suits every unit: the user chose
  // it. Otherwise the product's file with the greatest from-version not
  // above the unit's version.
  Result_t Find(std::int32_t product, std::int32_t version, std::string& path) const;

 private:
  struct FromDescending_t {
    bool operator()(const Candidate_t& a, const Candidate_t& b) const { return a.fromVersion > b.fromVersion; }
  };
  std::map<std::int32_t, std::set<Candidate_t, FromDescending_t>> m_products;
  std::string m_explicit;
};

}  // namespace app
