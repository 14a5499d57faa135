#pragma once
// How map text entities (notes and paragraphs of marine charts) are laid
// out in a text control, without the control: each entity becomes its own
// paragraph, ended by an empty line, with the alignment and face of its
// layout kind; the whole text loses the last entity's trailing breaks.

#include <cstddef>
#include <string>
#include <vector>

#include "map/features/MAP_PropertyRecords.h"

namespace map {

enum class TextAlign_t { kLeft, kRight, kCentre };

// The face names of the layout kinds: the dialog face, and the fixed-pitch
// one of kind 4.
inline constexpr const wchar_t* kTextEntityFace = L"MS Shell Dlg";
inline constexpr const wchar_t* kTextEntityFixedFace = L"Courier New";

// Kinds 1 right and 2 centred; the others left. Kind 4 fixed pitch.
TextAlign_t GetTextEntityAlignment(std::uint32_t kind);
const wchar_t* GetTextEntityFace(std::uint32_t kind);

// One appended paragraph: where it starts in the text and how long it is
// (in characters of the "\r\n" text), with its layout.
struct TextEntityRun_t {
  std::size_t start = 0;
  std::size_t length = 0;
  TextAlign_t align = TextAlign_t::kLeft;
  std::wstring face;
};

// The entity's text as appended: code page to wide, 0x03 to "\r\n", an
// empty line at its end unless it has one.
std::wstring MakeTextEntityParagraph(const TextEntity_t& entity, unsigned codePage);

// Appends the entities to the text (whose line breaks are "\r\n") and
// returns their runs; then, while the text has at least 3 characters and
// ends with "\r\n", that break is removed, at most twice, and the runs are
// cut to match. Without entities the text stays as it is.
std::vector<TextEntityRun_t> AppendTextEntities(std::wstring& text, const std::vector<TextEntity_t>& entities,
                                                unsigned codePage);

}  // namespace map
