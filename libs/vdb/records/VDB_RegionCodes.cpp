// The aviation region table of the waypoint keys.

#include "glo/GLO_Exception.h"
#include "vdb/records/VDB_WaypointId.h"
#include "win/WIN_ResourceString.h"

namespace vdb {

namespace {
// One row of the table: a region code and the resource string that holds the region's name.
// Several codes may point at one string: K1 to K7, PA and PH carry 4929, so GetRegionNames gives
// these nine codes the same name.
struct Region_t {
  // The row "P " keeps its trailing space, so a lookup of "P" in the map from GetRegionNames finds
  // nothing.
  const wchar_t* code;
  unsigned stringId;
};

// Row order is the order of the code indexes. Codes of one region share its
// name's string, except ED and ET, which have one each.
const Region_t kRegions[kRegionCodeCount] = {
    {L"AG", 4851}, {L"AN", 4852}, {L"AY", 4853}, {L"BG", 4854}, {L"BI", 4855}, {L"CF", 4856},
    {L"CY", 4857}, {L"DA", 4858}, {L"DB", 4859}, {L"DF", 4860}, {L"DG", 4861}, {L"DI", 4862},
    {L"DN", 4863}, {L"DR", 4864}, {L"DT", 4865}, {L"DX", 4866}, {L"EB", 4867}, {L"ED", 4868},
    {L"EE", 4869}, {L"EF", 4870}, {L"EG", 4871}, {L"EH", 4872}, {L"EI", 4873}, {L"EK", 4874},
    {L"EL", 4875}, {L"EN", 4876}, {L"EP", 4877}, {L"ES", 4878}, {L"ET", 4879}, {L"EV", 4880},
    {L"EY", 4881}, {L"FA", 4882}, {L"FB", 4883}, {L"FC", 4884}, {L"FD", 4885}, {L"FE", 4886},
    {L"FG", 4887}, {L"FH", 4888}, {L"FI", 4889}, {L"FJ", 4890}, {L"FK", 4891}, {L"FL", 4892},
    {L"FM", 4893}, {L"FN", 4894}, {L"FO", 4895}, {L"FP", 4896}, {L"FQ", 4897}, {L"FS", 4898},
    {L"FT", 4899}, {L"FV", 4900}, {L"FW", 4901}, {L"FX", 4902}, {L"FY", 4903}, {L"FZ", 4904},
    {L"GA", 4905}, {L"GB", 4906}, {L"GC", 4907}, {L"GE", 4908}, {L"GF", 4909}, {L"GG", 4910},
    {L"GL", 4911}, {L"GM", 4912}, {L"GO", 4913}, {L"GQ", 4914}, {L"GU", 4915}, {L"GV", 4916},
    {L"HA", 4917}, {L"HB", 4918}, {L"HC", 4919}, {L"HD", 4920}, {L"HE", 4921}, {L"HH", 4922},
    {L"HK", 4923}, {L"HL", 4924}, {L"HR", 4925}, {L"HS", 4926}, {L"HT", 4927}, {L"HU", 4928},
    {L"K1", 4929}, {L"K2", 4929}, {L"K3", 4929}, {L"K4", 4929}, {L"K5", 4929}, {L"K6", 4929},
    {L"K7", 4929}, {L"LA", 4930}, {L"LB", 4931}, {L"LC", 4932}, {L"LD", 4933}, {L"LE", 4934},
    {L"LF", 4935}, {L"LG", 4936}, {L"LH", 4937}, {L"LI", 4938}, {L"LJ", 4939}, {L"LK", 4940},
    {L"LL", 4941}, {L"LM", 4942}, {L"LO", 4943}, {L"LP", 4944}, {L"LQ", 4945}, {L"LR", 4946},
    {L"LS", 4947}, {L"LT", 4948}, {L"LU", 4949}, {L"LV", 4950}, {L"LW", 4951}, {L"LX", 4952},
    {L"LY", 4953}, {L"LZ", 4954}, {L"MB", 4955}, {L"MD", 4956}, {L"MG", 4957}, {L"MH", 4958},
    {L"MK", 4959}, {L"MM", 4960}, {L"MN", 4961}, {L"MP", 4962}, {L"MR", 4963}, {L"MS", 4964},
    {L"MT", 4965}, {L"MU", 4966}, {L"MW", 4967}, {L"MY", 4968}, {L"MZ", 4969}, {L"NC", 4970},
    {L"NF", 4971}, {L"NG", 4972}, {L"NI", 4973}, {L"NL", 4974}, {L"NS", 4975}, {L"NT", 4976},
    {L"NV", 4977}, {L"NW", 4978}, {L"NZ", 4979}, {L"OA", 4980}, {L"OB", 4981}, {L"OE", 4982},
    {L"OI", 4983}, {L"OJ", 4984}, {L"OK", 4985}, {L"OL", 4986}, {L"OM", 4987}, {L"OO", 4988},
    {L"OP", 4989}, {L"OR", 4990}, {L"OS", 4991}, {L"OT", 4992}, {L"OY", 4993}, {L"P ", 4994},
    {L"PA", 4929}, {L"PC", 4995}, {L"PG", 4996}, {L"PH", 4929}, {L"PJ", 4997}, {L"PK", 4998},
    {L"PL", 4995}, {L"PM", 4999}, {L"PT", 5000}, {L"PW", 5001}, {L"RC", 5002}, {L"RJ", 5003},
    {L"RK", 5004}, {L"RO", 5003}, {L"RP", 5005}, {L"S1", 5006}, {L"SA", 5007}, {L"SB", 5008},
    {L"SC", 5009}, {L"SE", 5010}, {L"SF", 5011}, {L"SG", 5012}, {L"SK", 5013}, {L"SL", 5014},
    {L"SM", 5015}, {L"SO", 5016}, {L"SP", 5017}, {L"SU", 5018}, {L"SV", 5019}, {L"SY", 5020},
    {L"TA", 5021}, {L"TB", 5022}, {L"TD", 5023}, {L"TF", 5024}, {L"TG", 5025}, {L"TI", 5026},
    {L"TJ", 5027}, {L"TK", 5028}, {L"TL", 5029}, {L"TN", 5030}, {L"TQ", 5031}, {L"TR", 5032},
    {L"TT", 5033}, {L"TU", 5034}, {L"TV", 5035}, {L"TX", 5036}, {L"UA", 5037}, {L"UB", 5038},
    {L"UE", 5039}, {L"UG", 5040}, {L"UH", 5039}, {L"UI", 5039}, {L"UK", 5041}, {L"UL", 5039},
    {L"UM", 5042}, {L"UN", 5039}, {L"UO", 5039}, {L"UR", 5043}, {L"US", 5039}, {L"UT", 5044},
    {L"UU", 5039}, {L"UW", 5039}, {L"VA", 5045}, {L"VC", 5046}, {L"VD", 5047}, {L"VE", 5045},
    {L"VG", 5048}, {L"VH", 5049}, {L"VI", 5045}, {L"VL", 5050}, {L"VM", 5051}, {L"VN", 5052},
    {L"VO", 5045}, {L"VQ", 5053}, {L"VR", 5054}, {L"VT", 5055}, {L"VV", 5056}, {L"VY", 5057},
    {L"WA", 5058}, {L"WB", 5065}, {L"WI", 5058}, {L"WM", 5066}, {L"WP", 5058}, {L"WR", 5058},
    {L"WS", 5059}, {L"YB", 5060}, {L"YM", 5060}, {L"YP", 5060}, {L"YS", 5060}, {L"ZB", 5061},
    {L"ZG", 5061}, {L"ZH", 5061}, {L"ZK", 5062}, {L"ZL", 5061}, {L"ZM", 5063}, {L"ZP", 5061},
    {L"ZS", 5061}, {L"ZU", 5061}, {L"ZW", 5061}, {L"ZY", 5061},
};

// Copies the codes into strings that live as long as the program, since GetRegionCode hands out
// references to them. Call it once: a second call would assign to strings that callers may still
// be reading.
const std::wstring* MakeCodes() {
  static std::wstring codes[kRegionCodeCount];
  // kRegionCodeCount must match the number of rows. With fewer rows than the count, the rest of
  // kRegions would hold null codes, and assigning a null pointer to a string is undefined.
  for (std::size_t i = 0; i < kRegionCodeCount; ++i) codes[i] = kRegions[i].code;
  return codes;
}
}  // namespace

// Turns a code index into its code, counting rows from zero: 0 gives AG, 1 gives AN. Inserting a
// row in the middle shifts the index of every later code.
const std::wstring& GetRegionCode(std::size_t index) {
  // The static initialiser runs MakeCodes on the first call alone, and the language makes
  // concurrent first calls wait for it.
  static const std::wstring* const codes = MakeCodes();
  // The count itself is already out of range. The index is unsigned, so a negative number
  // converted to it arrives huge and is refused here too.
  if (index >= kRegionCodeCount) throw glo::Assert_t("VDB_WaypointId", 282);
  return codes[index];
}

// The map from code to region name is built on first use and kept, so the names loaded then stay
// for the rest of the run and the returned reference stays valid.
const std::map<std::wstring, std::wstring>& GetRegionNames() {
  // If loading a string throws, the static stays uninitialised and the next call builds the map
  // again from the start.
  static const std::map<std::wstring, std::wstring> names = [] {
    std::map<std::wstring, std::wstring> m;
    for (const Region_t& region : kRegions)
      m.emplace(region.code, win::ResourceString_t(region.stringId, __FILE__, __LINE__).Get());
    return m;
  }();
  return names;
}

}  // namespace vdb
