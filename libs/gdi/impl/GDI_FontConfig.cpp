/*
 * Answers two questions through fontconfig: whether a face is installed, remembered per name for
 * the life of the process, and which family stands for the generic sans-serif.
 */
#include "gdi/impl/GDI_FontConfig.h"

#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "glo/GLO_StringConv.h"

namespace gdi::impl {

bool FaceExists(const std::wstring& face) {
  if (face.empty()) return false;
  // Never destroyed: rendering threads may still ask while the process
  // ends.
  static std::mutex& mutex = *new std::mutex;
  static std::map<std::wstring, bool>& known = *new std::map<std::wstring, bool>;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(face);
    if (it != known.end()) return it->second;
  }
  // The lock is not held during the lookup. Two threads may then look up the same face at once;
  // each just stores its own answer.
  bool exists = false;
  const std::string family = glo::ToUtf8(face);
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr)) {
      if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        exists = fonts->nfont > 0;
        FcFontSetDestroy(fonts);
      }
      FcObjectSetDestroy(objects);
    }
    FcPatternDestroy(pattern);
  }
  std::lock_guard<std::mutex> lock(mutex);
  // Misses are kept as well, so a font installed later stays unknown until a restart.
  known[face] = exists;
  return exists;
}

std::wstring DefaultSansFace() {
  std::wstring result = L"DejaVu Sans";
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!pattern) return result;
  // Both substitutions must precede FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult status = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &status)) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
      // The string belongs to the match, so it is converted before the match is destroyed.
      result = glo::FromUtf8(reinterpret_cast<const char*>(family));
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace gdi::impl
