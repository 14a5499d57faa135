#include "afx/AFX_Clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_Error.h"
#include "win/WIN_Library.h"

namespace afx {

namespace {

constexpr unsigned kFirstRegistered = 0xC000;
constexpr std::size_t kMaxFormats = 0x3FFF;

std::mutex g_formatsMutex;
std::vector<std::wstring>& Formats() {
  static std::vector<std::wstring> formats;
  return formats;
}

std::wstring FormatName(unsigned format) {
  std::lock_guard<std::mutex> lock(g_formatsMutex);
  const auto& formats = Formats();
  glo::Assert(format >= kFirstRegistered && format - kFirstRegistered < formats.size(), __FILE__, __LINE__);
  return formats[format - kFirstRegistered];
}

bool IsText(unsigned format) { return format == kCfText || format == kCfUnicodeText; }

wxDataFormat WxFormat(unsigned format) {
  if (IsText(format)) return wxDataFormat(wxDF_UNICODETEXT);
  return wxDataFormat(wxString(FormatName(format)));
}

// UTF-16 with its terminator (the wide text payload) to a wx string.
wxString FromUtf16Block(const win::ClipBlock_t& block) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return wxString(wxMBConvUTF16LE().cMB2WC(reinterpret_cast<const char*>(units.data()), units.size() * 2, nullptr));
}

win::ClipBlock_t ToUtf16Block(const wxString& text) {
  const wxScopedCharBuffer utf16 = text.mb_str(wxMBConvUTF16LE());
  win::ClipBlock_t block(utf16.data(), utf16.data() + utf16.length());
  block.push_back(0);
  block.push_back(0);
  return block;
}

win::ClipBlock_t ToNarrowBlock(const wxString& text) {
  const wxScopedCharBuffer narrow = text.utf8_str();
  win::ClipBlock_t block(narrow.data(), narrow.data() + narrow.length());
  block.push_back(0);
  return block;
}

wxString FromNarrowBlock(const win::ClipBlock_t& block) {
  std::size_t n = 0;
  while (n < block.size() && block[n] != 0) ++n;
  return wxString::FromUTF8(reinterpret_cast<const char*>(block.data()), n);
}

}  // namespace

unsigned RegisterClipboardFormat(const std::wstring& name) {
  std::lock_guard<std::mutex> lock(g_formatsMutex);
  auto& formats = Formats();
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (formats[i] == name) return kFirstRegistered + static_cast<unsigned>(i);
  }
  if (name.empty() || formats.size() >= kMaxFormats) throw win::Error_t(__FILE__, __LINE__, win::kErrorInvalidParameter);
  formats.push_back(name);
  return kFirstRegistered + static_cast<unsigned>(formats.size() - 1);
}

namespace {

// What the clipboard's owner offers, as answered since the owner last
// changed. Each question to the window system is a round trip and a nested
// wait for the owner's reply (long when the owner does not answer), and the
// Edit commands' update handlers ask at every idle pass;
// an answer holds until a client, this one included, takes the clipboard
// or lets it go, which the X server reports to every client that watches.
// Without those reports every question is asked.
struct FormatAnswers_t {
  std::uint64_t owner_changes = 0;
  std::map<unsigned, bool> available;
};

FormatAnswers_t& Answers() {
  static FormatAnswers_t answers;
  return answers;
}

void Forget() {
  FormatAnswers_t& answers = Answers();
  ++answers.owner_changes;
  answers.available.clear();
}

void OnOwnerChange(void* /*clipboard*/, void* /*event*/, void* /*data*/) { Forget(); }

// GTK's clipboard calls, reached through the symbols wx brought into the
// process (its headers are not part of the build).
struct GtkClipboardCalls_t : win::SignalCalls_t {
  void* (*defaultDisplay)() = nullptr;
  int (*notifiesOwners)(void* display) = nullptr;
  void* (*clipboardFor)(void* display, void* selection) = nullptr;
  void* (*atom)(const char* name) = nullptr;
  bool IsComplete() const {
    return defaultDisplay != nullptr && notifiesOwners != nullptr && clipboardFor != nullptr && atom != nullptr &&
           connect != nullptr;
  }
};

const GtkClipboardCalls_t& GtkClipboardCalls() {
  static const GtkClipboardCalls_t calls = [] {
    GtkClipboardCalls_t c{win::FindLoadedSignalCalls()};
    c.defaultDisplay = win::FindLoadedFunction<decltype(c.defaultDisplay)>("gdk_display_get_default");
    c.notifiesOwners =
        win::FindLoadedFunction<decltype(c.notifiesOwners)>("gdk_display_supports_selection_notification");
    c.clipboardFor = win::FindLoadedFunction<decltype(c.clipboardFor)>("gtk_clipboard_get_for_display");
    c.atom = win::FindLoadedFunction<decltype(c.atom)>("gdk_atom_intern_static_string");
    return c;
  }();
  return calls;
}

// Asked again until the toolkit has its display, then settled for good.
bool WatchingTheOwner() {
  enum class Watch_t { kNotYet, kWatching, kCannot };
  static Watch_t watch = Watch_t::kNotYet;
  if (watch != Watch_t::kNotYet) return watch == Watch_t::kWatching;
  const GtkClipboardCalls_t& gtk = GtkClipboardCalls();
  if (!gtk.IsComplete()) {
    watch = Watch_t::kCannot;
    return false;
  }
  void* display = gtk.defaultDisplay();
  if (display == nullptr) return false;
  void* clipboard = gtk.notifiesOwners(display) != 0 ? gtk.clipboardFor(display, gtk.atom("CLIPBOARD")) : nullptr;
  if (clipboard == nullptr) {
    watch = Watch_t::kCannot;
    return false;
  }
  gtk.connect(clipboard, "owner-change", reinterpret_cast<void (*)()>(&OnOwnerChange), nullptr, nullptr, 0);
  watch = Watch_t::kWatching;
  return true;
}

}  // namespace

bool IsClipboardFormatAvailable(unsigned format) {
  const wxDataFormat wxFormat = WxFormat(format);
  if (!WatchingTheOwner()) return wxTheClipboard->IsSupported(wxFormat);
  FormatAnswers_t& answers = Answers();
  const auto known = answers.available.find(format);
  if (known != answers.available.end()) return known->second;
  // The owner may change while its reply is awaited; an answer that may be
  // the last owner's is given but not kept.
  const std::uint64_t asked_at = answers.owner_changes;
  const bool available = wxTheClipboard->IsSupported(wxFormat);
  if (answers.owner_changes == asked_at) answers.available[format] = available;
  return available;
}

struct OClipboard_t::Data_t {
  wxDataObjectComposite* composite = new wxDataObjectComposite;
  bool any = false;
  ~Data_t() { delete composite; }
};

// Taking the clipboard forgets the answers at once: the server's report of
// the new owner comes later, and a command run before it must see this copy.
OClipboard_t::OClipboard_t() : m_data(std::make_unique<Data_t>()) {
  glo::Assert(wxTheClipboard->Open(), __FILE__, __LINE__);
  wxTheClipboard->Clear();
  Forget();
}

OClipboard_t::~OClipboard_t() {
  try {
    if (m_data->any) {
      wxTheClipboard->SetData(m_data->composite);  // the clipboard owns it now
      m_data->composite = nullptr;
    }
    wxTheClipboard->Close();
    Forget();
  } catch (...) {
  }
}

void OClipboard_t::SetData(unsigned format, win::OClipData_t& payload) {
  const win::ClipBlock_t& block = payload.GetBlock();
  if (IsText(format)) {
    const wxString text = format == kCfUnicodeText ? FromUtf16Block(block) : FromNarrowBlock(block);
    m_data->composite->Add(new wxTextDataObject(text));
  } else {
    auto* custom = new wxCustomDataObject(WxFormat(format));
    custom->SetData(block.size(), block.data());
    m_data->composite->Add(custom);
  }
  m_data->any = true;
}

IClipboard_t::IClipboard_t() {
  if (!wxTheClipboard->IsOpened()) {
    glo::Assert(wxTheClipboard->Open(), __FILE__, __LINE__);
    m_opened = true;
  }
}

IClipboard_t::~IClipboard_t() {
  try {
    if (m_opened) wxTheClipboard->Close();
  } catch (...) {
  }
}

glo::Optional_t<win::ClipBlock_t> IClipboard_t::GetData(unsigned format) {
  m_available = false;
  const wxDataFormat wxFormat = WxFormat(format);
  if (!wxTheClipboard->IsSupported(wxFormat)) return {};
  win::ClipBlock_t block;
  if (IsText(format)) {
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text)) return {};
    block = format == kCfUnicodeText ? ToUtf16Block(text.GetText()) : ToNarrowBlock(text.GetText());
  } else {
    wxCustomDataObject custom(wxFormat);
    if (!wxTheClipboard->GetData(custom)) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(custom.GetData());
    block.assign(bytes, bytes + custom.GetSize());
  }
  m_available = true;
  return glo::Optional_t<win::ClipBlock_t>(std::move(block));
}

}  // namespace afx
