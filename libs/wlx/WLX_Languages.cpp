#include "wlx/WLX_Languages.h"

#include <utility>
#include <vector>

#include "glo/GLO_LookupTable.h"
#include "glo/GLO_TwoWayLookupTable.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_ResourceString.h"

namespace wlx {

namespace {

struct LanguageRow_t {
  const wchar_t* code;
  std::uint16_t languageId;
  unsigned nameId;
};

// In the program's order; the first row of an identifier wins.
constexpr LanguageRow_t kLanguages[] = {
    {L"CHT", 0x0404, 10813}, {L"CHS", 0x0804, 10814}, {L"DAN", 0x0406, 10815}, {L"NLD", 0x0413, 10816},
    {L"ENU", 0x0409, 10817}, {L"FIN", 0x040B, 10818}, {L"FRA", 0x040C, 10819}, {L"DEU", 0x0407, 10820},
    {L"ITA", 0x0410, 10821}, {L"JPN", 0x0411, 10822}, {L"KOR", 0x0412, 10823}, {L"NOR", 0x0414, 10824},
    {L"PTG", 0x0816, 10825}, {L"PTB", 0x0416, 10838}, {L"ESP", 0x040A, 10826}, {L"SVE", 0x041D, 10827},
    {L"RUS", 0x0419, 10828}, {L"ELL", 0x0408, 10829}, {L"PLK", 0x0415, 10830}, {L"HUN", 0x040E, 10831},
    {L"HRV", 0x041A, 10832}, {L"TRK", 0x041F, 10833}, {L"CSY", 0x0405, 10834}, {L"SLV", 0x0424, 10835},
    {L"SKY", 0x041B, 10836},
};
constexpr unsigned kUnknownLanguageName = 10837;

using CodeTable_t = glo::TwoWayLookupTable_t<std::wstring, std::uint16_t>;

const CodeTable_t& GetCodeTable() {
  static const CodeTable_t table = [] {
    std::vector<CodeTable_t::Pair_t> pairs;
    for (const LanguageRow_t& row : kLanguages) pairs.emplace_back(row.code, row.languageId);
    return CodeTable_t(pairs.data(), pairs.size());
  }();
  return table;
}

}  // namespace

std::wstring GetLanguageCode(std::uint16_t languageId) {
  const CodeTable_t& table = GetCodeTable();
  const auto found = table.FindBySecond(languageId);
  return found == table.End() ? std::wstring(L"ENU") : found->first;
}

std::wstring GetUserLanguageCode() { return GetLanguageCode(win::GetResourceLanguageId()); }

std::wstring GetLanguageName(const std::wstring& code) {
  using NameTable_t = glo::LookupTable_t<std::wstring, std::wstring>;
  static const NameTable_t table = [] {
    std::vector<NameTable_t::Pair_t> pairs;
    for (const LanguageRow_t& row : kLanguages)
      pairs.emplace_back(row.code, win::ResourceString_t(row.nameId, __FILE__, __LINE__).Get());
    return NameTable_t(win::ResourceString_t(kUnknownLanguageName, __FILE__, __LINE__).Get(), std::move(pairs));
  }();
  return table.Find(code);
}

}  // namespace wlx
