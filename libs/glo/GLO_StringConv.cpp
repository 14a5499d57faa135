/*
 * Converts between wide text and the bytes of a code page, and tells which code pages can be
 * converted. The Unicode encodings, Windows-1252 and US-ASCII are coded by hand; other code pages
 * go through iconv under the name that IconvName gives. A wide character stands for a whole code
 * point, so surrogate pairs are split and joined in the UTF-16 branches alone. Malformed bytes
 * raise win::Error_t unless lenient is set, and then become U+FFFD. No state outlives a call.
 */
#include "glo/GLO_StringConv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>

#include "win/WIN_Error.h"

namespace glo {
namespace {

// Reported for a code page that cannot be opened; malformed input is reported with the next
// constant, so a handler can tell the two apart.
constexpr unsigned kErrorInvalidParameter = 87;
constexpr unsigned kErrorNoUnicodeTranslation = 1113;
constexpr wchar_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined
// map to the C1 control of the same value, as Windows does.
constexpr char32_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns the byte, or -1 when the code page has none. Outside 0x80..0x9F the byte equals the code
// point; the rest are searched in the table, where the index gives the byte: U+20AC is entry 0 and
// becomes 0x80, U+0178 is entry 31 and becomes 0x9F.
int Encode1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == c) return 0x80 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Both replacements come before the length is chosen, so a surrogate or an oversized value is
  // written as the three bytes of U+FFFD.
  if (c >= 0xD800 && c <= 0xDFFF) c = kReplacement;
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; returns false on an invalid sequence
// (then i has moved past one byte).
bool DecodeUtf8(const unsigned char* s, std::size_t n, std::size_t& i, char32_t& c) {
  unsigned char b = s[i];
  if (b < 0x80) {
    c = b;
    ++i;
    return true;
  }
  int extra;
  // The smallest code point that needs this sequence length, used below to refuse overlong forms.
  char32_t min;
  if ((b & 0xE0) == 0xC0) {
    extra = 1, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, c = b & 0x07, min = 0x10000;
  } else {
    ++i;
    return false;
  }
  // n - i counts the lead byte too, so it must exceed extra; otherwise the loop would read past
  // the end of the input.
  if (n - i <= static_cast<std::size_t>(extra)) {
    ++i;
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    // Only the lead byte is given up, so the byte that broke the sequence is decoded again by
    // itself: C3 41 yields one failure and then "A".
    if ((s[i + k] & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (s[i + k] & 0x3F);
  }
  // C0 80 would decode to 0, below the minimum 0x80, and is refused, as are surrogates and values
  // beyond the last code point.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += extra + 1;
  return true;
}

// U+20AC is written as 20 AC when big is set, else as AC 20.
void AppendUnit16(std::string& out, char16_t u, bool big) {
  if (big) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  } else {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
}

// Null marks a code page that has no iconv name; callers must check for it before they convert
// anything.
const char* IconvName(unsigned cp) {
  switch (cp) {
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "BIG5";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28605: return "ISO-8859-15";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    default: return nullptr;
  }
}

// This list has to match the cases of the switches in ToNarrowString and ToWideString: a code page
// named here without a case there would be reported as supported and then fall through to iconv.
bool IsOwnCodePage(unsigned cp) {
  return cp == kCodePageUtf8 || cp == kCodePageWindows1252 || cp == kCodePageUsAscii ||
         cp == kCodePageUtf16LE || cp == kCodePageUtf16BE || cp == kCodePageUtf32LE ||
         cp == kCodePageUtf32BE;
}

// One iconv descriptor per direction and code page would need a cache guarded
// by a lock; conversions through iconv are rare (legacy exchange files), so a
// descriptor is opened per call.
class Iconv_t {
 public:
  Iconv_t(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Iconv_t() {
    if (Ok()) iconv_close(m_cd);
  }
  // iconv_open reports failure as the value -1, not as null, so the destructor must not close that
  // one.
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Converts one unit; returns false when it cannot be represented.
  bool Convert(const char* in, std::size_t inLen, std::string& out) {
    char buf[16];
    // iconv takes a pointer to non-const input although it does not write to it.
    char* inp = const_cast<char*>(in);
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    // Returns the descriptor to its initial shift state, so that a unit which failed before cannot
    // affect this one.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    // The result is gathered in buf first, so a failed conversion leaves out unchanged and the
    // caller can put its substitute there.
    if (iconv(m_cd, &inp, &inLen, &outp, &outLeft) == static_cast<std::size_t>(-1)) return false;
    // flush any shift state
    iconv(m_cd, nullptr, nullptr, &outp, &outLeft);
    out.append(buf, outp - buf);
    return true;
  }
  iconv_t Get() { return m_cd; }

 private:
  iconv_t m_cd;
};

}  // namespace

bool IsCodePageSupported(unsigned codePage) {
  if (IsOwnCodePage(codePage)) return true;
  const char* name = IconvName(codePage);
  if (!name) return false;
  // A name in the table is not enough, since the installed iconv decides what it can open; a trial
  // descriptor settles it.
  Iconv_t cd(name, "WCHAR_T");
  return cd.Ok();
}

std::string ToNarrowString(const std::wstring& wide, unsigned codePage) {
  std::string out;
  // The text ends at its first NUL, if it has one; what follows is not converted.
  const std::size_t n = wcsnlen(wide.c_str(), wide.size());
  // Empty text returns before the code page is looked at, so even an unknown one raises no error
  // here.
  if (n == 0) return out;
  switch (codePage) {
    case kCodePageUtf8: {
      // Large texts (base64 attachments, whole documents) are mostly ASCII:
      // that run is written in place, a byte a character.
      out.resize(n);
      char* to = out.data();
      std::size_t i = 0;
      // The cast to unsigned keeps negative values of a signed wchar_t from passing as ASCII.
      for (; i < n && static_cast<std::uint32_t>(wide[i]) < 0x80; ++i) to[i] = static_cast<char>(wide[i]);
      // Drops the unused room before the rest is appended. From here on out may reallocate, so the
      // pointer must not be used again.
      out.resize(i);
      for (; i < n; ++i) AppendUtf8(out, static_cast<char32_t>(wide[i]));
      return out;
    }
    // One byte per character: written in place (exports convert every value).
    case kCodePageWindows1252:
      out.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        int b = Encode1252(static_cast<char32_t>(wide[i]));
        // A character outside the code page still takes one byte, which keeps the length at n.
        out[i] = b < 0 ? '?' : static_cast<char>(b);
      }
      return out;
    case kCodePageUsAscii:
      out.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<char32_t>(wide[i]);
        out[i] = c < 0x80 ? static_cast<char>(c) : '?';
      }
      return out;
    case kCodePageUtf16LE:
    case kCodePageUtf16BE: {
      const bool big = codePage == kCodePageUtf16BE;
      for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<char32_t>(wide[i]);
        if (c > 0x10FFFF) c = kReplacement;
        if (c >= 0x10000) {
          // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which gives D83D and DE00.
          c -= 0x10000;
          AppendUnit16(out, static_cast<char16_t>(0xD800 + (c >> 10)), big);
          AppendUnit16(out, static_cast<char16_t>(0xDC00 + (c & 0x3FF)), big);
        } else {
          AppendUnit16(out, static_cast<char16_t>(c), big);
        }
      }
      return out;
    }
    case kCodePageUtf32LE:
    case kCodePageUtf32BE: {
      const bool big = codePage == kCodePageUtf32BE;
      for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<std::uint32_t>(wide[i]);
        for (int k = 0; k < 4; ++k) {
          // Puts the highest byte first for big-endian (shifts 24, 16, 8, 0) and the lowest first
          // otherwise.
          int shift = big ? (24 - 8 * k) : 8 * k;
          out += static_cast<char>((c >> shift) & 0xFF);
        }
      }
      return out;
    }
    default:
      break;
  }
  const char* name = IconvName(codePage);
  Iconv_t cd(name ? name : "", "WCHAR_T");
  // A code page without a name and one that iconv cannot open end in the same error.
  if (!name || !cd.Ok()) throw win::Error_t("GLO_StringConv", 52, kErrorInvalidParameter);
  for (std::size_t i = 0; i < n; ++i) {
    wchar_t c = wide[i];
    // Converting character by character limits a failure to one '?' for the character concerned.
    if (!cd.Convert(reinterpret_cast<const char*>(&c), sizeof c, out)) out += '?';
  }
  return out;
}

std::wstring ToWideString(const char* text, std::size_t n, unsigned codePage, bool lenient) {
  std::wstring out;
  // Null or empty input gives an empty text, again before the code page is checked.
  if (!text || n == 0) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  auto fail = [] { throw win::Error_t("GLO_StringConv", 82, kErrorNoUnicodeTranslation); };
  switch (codePage) {
    case kCodePageUtf8: {
      // Plain ASCII, most texts, widens byte by byte in one allocation.
      if (std::all_of(s, s + n, [](unsigned char b) { return b < 0x80; })) return std::wstring(s, s + n);
      // Every sequence gives at most one wide character: the text is
      // written in place and cut to its length at the end.
      out.resize(n);
      wchar_t* const d = out.data();
      std::size_t i = 0;
      std::size_t k = 0;
      while (i < n) {
        if (s[i] < 0x80) {
          d[k++] = static_cast<wchar_t>(s[i++]);
          continue;
        }
        char32_t c;
        if (DecodeUtf8(s, n, i, c)) {
          d[k++] = static_cast<wchar_t>(c);
        } else {
          if (!lenient) fail();
          // DecodeUtf8 has moved on by one byte, so the loop advances. A cut-off E2 82 at the end
          // gives two replacements, one per byte, which still fits the n characters reserved.
          d[k++] = kReplacement;
        }
      }
      out.resize(k);
      return out;
    }
    case kCodePageWindows1252: {
      if (std::all_of(s, s + n, [](unsigned char b) { return b < 0x80; })) return std::wstring(s, s + n);
      out.resize(n);
      wchar_t* const d = out.data();
      // Every byte has a mapping, so this branch cannot fail and lenient plays no part.
      for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<wchar_t>(s[i] >= 0x80 && s[i] < 0xA0 ? k1252High[s[i] - 0x80] : s[i]);
      return out;
    }
    case kCodePageUsAscii:
      for (std::size_t i = 0; i < n; ++i) {
        if (s[i] >= 0x80) {
          if (!lenient) fail();
          out += kReplacement;
        } else {
          out += static_cast<wchar_t>(s[i]);
        }
      }
      return out;
    case kCodePageUtf16LE:
    case kCodePageUtf16BE: {
      const bool big = codePage == kCodePageUtf16BE;
      // Reads s[i] and s[i + 1]; the loop conditions below keep both indexes under n.
      auto unit = [&](std::size_t i) -> char32_t {
        return big ? (s[i] << 8 | s[i + 1]) : (s[i + 1] << 8 | s[i]);
      };
      // At most one wide character for each unit, written in place: the
      // parser's texts (base64 attachments among them) come through here.
      out.resize(n / 2);
      wchar_t* const d = out.data();
      std::size_t k = 0;
      std::size_t i = 0;
      for (; i + 1 < n; i += 2) {
        char32_t u = unit(i);
        // A high surrogate is joined only if a whole second unit remains; one at the end of the
        // text falls through to the check for unpaired halves.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
          char32_t l = unit(i + 2);
          if (l >= 0xDC00 && l <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            d[k++] = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (l - 0xDC00));
            i += 2;
            continue;
          }
        }
        // Only the unpaired half is replaced; a unit after it that is no low surrogate is decoded
        // in the next round.
        if (u >= 0xD800 && u <= 0xDFFF) {
          if (!lenient) fail();
          u = kReplacement;
        }
        d[k++] = static_cast<wchar_t>(u);
      }
      out.resize(k);
      // Appended after the cut, because n / 2 left no room for the odd byte.
      if (i < n) {  // odd trailing byte
        if (!lenient) fail();
        out += kReplacement;
      }
      return out;
    }
    case kCodePageUtf32LE:
    case kCodePageUtf32BE: {
      const bool big = codePage == kCodePageUtf32BE;
      std::size_t i = 0;
      for (; i + 3 < n; i += 4) {
        // The highest byte is widened to unsigned first: shifted by 24 as an int, a byte from 0x80
        // up would reach the sign bit.
        std::uint32_t c = big ? (std::uint32_t(s[i]) << 24 | s[i + 1] << 16 | s[i + 2] << 8 | s[i + 3])
                              : (std::uint32_t(s[i + 3]) << 24 | s[i + 2] << 16 | s[i + 1] << 8 | s[i]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
          if (!lenient) fail();
          c = kReplacement;
        }
        out += static_cast<wchar_t>(c);
      }
      // One to three leftover bytes together give a single replacement.
      if (i < n) {
        if (!lenient) fail();
        out += kReplacement;
      }
      return out;
    }
    default:
      break;
  }
  const char* name = IconvName(codePage);
  Iconv_t cd("WCHAR_T", name ? name : "");
  if (!name || !cd.Ok()) throw win::Error_t("GLO_StringConv", 82, kErrorInvalidParameter);
  char* inp = const_cast<char*>(text);
  std::size_t inLeft = n;
  while (inLeft > 0) {
    wchar_t buf[256];
    char* outp = reinterpret_cast<char*>(buf);
    std::size_t outLeft = sizeof buf;
    std::size_t r = iconv(cd.Get(), &inp, &inLeft, &outp, &outLeft);
    // Comes before the error check, so the characters converted ahead of a bad sequence or a full
    // buffer are kept.
    out.append(buf, (reinterpret_cast<wchar_t*>(outp) - buf));
    if (r == static_cast<std::size_t>(-1)) {
      // A full buffer is no error: iconv has already advanced inp and inLeft, and the next round
      // goes on from there.
      if (errno == E2BIG) continue;
      if (!lenient) fail();
      out += kReplacement;
      // skip one byte of the bad (or truncated) sequence and go on
      ++inp;
      --inLeft;
      // Clears any shift state the bad sequence left behind, so decoding restarts from the initial
      // state.
      iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

std::wstring ToWideString(const char* text, unsigned codePage, bool lenient) {
  return ToWideString(text, text ? std::strlen(text) : 0, codePage, lenient);
}

std::wstring ToWideString(const std::string& text, unsigned codePage) {
  // Always lenient: malformed bytes become U+FFFD, though an unsupported code page still throws
  // for non-empty text.
  return ToWideString(text.data(), text.size(), codePage, true);
}

}  // namespace glo
