/*
 * Turns chart text entities into paragraphs appended to one wide string, and reports where each
 * lies and how it is laid out. AppendTextEntities has MakeTextEntityParagraph build each paragraph
 * and records its run before appending it. The trailing breaks come off only after the last
 * paragraph, so the runs are cut to the shortened text at the end.
 */
#include "map/features/MAP_TextEntities.h"

#include <algorithm>

#include "glo/GLO_StringConv.h"

namespace map {

namespace {

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TextAlign_t GetTextEntityAlignment(std::uint32_t kind) {
  if (kind == 1) return TextAlign_t::kRight;
  if (kind == 2) return TextAlign_t::kCentre;
  return TextAlign_t::kLeft;
}

const wchar_t* GetTextEntityFace(std::uint32_t kind) { return kind == 4 ? kTextEntityFixedFace : kTextEntityFace; }

std::wstring MakeTextEntityParagraph(const TextEntity_t& entity, unsigned codePage) {
  const std::wstring converted = glo::ToWideString(entity.text, codePage);
  std::wstring text;
  text.reserve(converted.size() + 4);
  for (wchar_t c : converted) {
    if (c == L'\x03') {
      text += L"\r\n";
    } else {
      text += c;
    }
  }
  if (text.size() < 2 || !EndsWith(text, L"\r\n")) {
    text += L"\r\n\r\n";
  } else if (text.size() >= 4 && !EndsWith(text, L"\r\n\r\n")) {
    text += L"\r\n";
  }
  return text;
}

std::vector<TextEntityRun_t> AppendTextEntities(std::wstring& text, const std::vector<TextEntity_t>& entities,
                                                unsigned codePage) {
  std::vector<TextEntityRun_t> runs;
  if (entities.empty()) return runs;
  for (const TextEntity_t& entity : entities) {
    const std::wstring paragraph = MakeTextEntityParagraph(entity, codePage);
    runs.push_back({text.size(), paragraph.size(), GetTextEntityAlignment(entity.kind), GetTextEntityFace(entity.kind)});
    text += paragraph;
  }
  for (int dropped = 0; dropped < 2 && text.size() >= 3 && EndsWith(text, L"\r\n"); ++dropped) {
    text.resize(text.size() - 2);
  }
  // Runs end where the text now does; one left with nothing goes.
  for (TextEntityRun_t& run : runs) {
    // The comparison comes first because the sizes are unsigned: a start beyond the shortened end
    // would wrap to a huge length.
    run.length = std::min(run.length, text.size() > run.start ? text.size() - run.start : 0);
  }
  // An entity whose converted text is empty adds just two breaks. After "ab" its run starts at 2
  // with length 4, the trim leaves 2 characters, and the length falls to 0.
  runs.erase(std::remove_if(runs.begin(), runs.end(), [](const TextEntityRun_t& run) { return run.length == 0; }),
             runs.end());
  return runs;
}

}  // namespace map
