/*
 * Finds GTK's print dialog and file chooser among the process's top-level windows and answers them
 * with posted clicks and keys. A 150 ms timer drives OnTick, a state machine over m_step: a step
 * whose widget is not there yet returns, and a later tick looks again. GtkDialogs_t does the
 * reading of the widget tree, while m_input does the acting, so no GTK function that changes a
 * widget is called here.
 */
#include "support/GtkPrintAnswer.h"

#include <wx/gdicmn.h>

#include <functional>
#include <utility>

#include "win/WIN_Library.h"

namespace vdtest {

namespace {

// Laid out as GLib's GList, in the same member order, because the lists GTK returns are read
// through it directly.
struct GtkList_t {
  void* data;
  GtkList_t* next;
  GtkList_t* prev;
};

using win::FindLoadedFunction;

// A name that is not found leaves a null pointer, so IsReady has to hold before another member is
// called.
struct GtkDialogs_t {
  struct Allocation_t {
    int x, y, width, height;
  };
  const char* (*typeName)(unsigned long) = FindLoadedFunction<const char* (*)(unsigned long)>("g_type_name");
  int (*isA)(void*, unsigned long) = FindLoadedFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  unsigned long (*containerType)() = FindLoadedFunction<unsigned long (*)()>("gtk_container_get_type");
  unsigned long (*labelType)() = FindLoadedFunction<unsigned long (*)()>("gtk_label_get_type");
  GtkList_t* (*children)(void*) = FindLoadedFunction<GtkList_t* (*)(void*)>("gtk_container_get_children");
  GtkList_t* (*toplevels)() = FindLoadedFunction<GtkList_t* (*)()>("gtk_window_list_toplevels");
  void (*freeList)(GtkList_t*) = FindLoadedFunction<void (*)(GtkList_t*)>("g_list_free");
  const char* (*labelText)(void*) = FindLoadedFunction<const char* (*)(void*)>("gtk_label_get_text");
  int (*isVisible)(void*) = FindLoadedFunction<int (*)(void*)>("gtk_widget_is_visible");
  int (*isSensitive)(void*) = FindLoadedFunction<int (*)(void*)>("gtk_widget_is_sensitive");
  void* (*window)(void*) = FindLoadedFunction<void* (*)(void*)>("gtk_widget_get_window");
  int (*origin)(void*, int*, int*) = FindLoadedFunction<int (*)(void*, int*, int*)>("gdk_window_get_origin");
  void (*allocation)(void*, Allocation_t*) = FindLoadedFunction<void (*)(void*, Allocation_t*)>("gtk_widget_get_allocation");

  bool IsReady() const {
    return typeName && isA && containerType && labelType && children && toplevels && freeList && labelText &&
           isVisible && isSensitive && window && origin && allocation;
  }
  // A GObject instance starts with a pointer to its class, and the class starts with the type's
  // number, hence the two dereferences. The result is the exact type's name: a derived widget does
  // not match its base's name, unlike with isA.
  std::string TypeOf(void* object) const { return typeName(**reinterpret_cast<unsigned long**>(object)); }
  std::string LabelOf(void* widget) const {
    if (isA(widget, labelType())) return labelText(widget);
    return {};
  }
  // The first shown widget of the type under the root whose own label, or
  // a label inside it, reads so (any when label is empty).
  void* Find(void* root, const std::string& type, const std::string& label = {}) const {
    // A hidden widget ends the search for its whole subtree, so pages of the dialog that are not
    // shown yield nothing.
    if (root == nullptr || !isVisible(root)) return nullptr;
    // A button carries its text in a label inside it: looking for a GtkButton reading "Print"
    // reaches the button, then searches below it for a GtkLabel with exactly that text.
    if (TypeOf(root) == type && (label.empty() || LabelOf(root) == label ||
                                 (isA(root, containerType()) && Find(root, "GtkLabel", label) != nullptr))) {
      return root;
    }
    if (!isA(root, containerType())) return nullptr;
    // The list's cells belong to the caller and are freed below; the widgets they point to do not.
    GtkList_t* list = children(root);
    void* found = nullptr;
    for (GtkList_t* c = list; c != nullptr && found == nullptr; c = c->next) found = Find(c->data, type, label);
    freeList(list);
    return found;
  }
  void* Toplevel(const std::string& type) const {
    GtkList_t* list = toplevels();
    void* found = nullptr;
    for (GtkList_t* c = list; c != nullptr && found == nullptr; c = c->next) {
      if (isVisible(c->data) && TypeOf(c->data) == type) found = c->data;
    }
    freeList(list);
    return found;
  }
  wxRect ScreenRect(void* widget) const {
    // A widget without a GDK window has no place on the screen yet; callers see an empty
    // rectangle.
    if (widget == nullptr || window(widget) == nullptr) return {};
    int x = 0, y = 0;
    origin(window(widget), &x, &y);
    Allocation_t a{0, 0, 0, 0};
    allocation(widget, &a);
    // With the window's origin at (200, 100) and an allocation of 80 x 24 at (30, 40), the result
    // is 80 x 24 at (230, 140).
    return wxRect(x + a.x, y + a.y, a.width, a.height);
  }
};

const GtkDialogs_t& GtkDialogs() {
  // The names are looked up once, at the first call; the results stay for the life of the process.
  static const GtkDialogs_t gtk;
  return gtk;
}

constexpr const char* kPrintDialog = "GtkPrintUnixDialog";
constexpr const char* kFileChooser = "GtkFileChooserDialog";
constexpr unsigned long kGtkReturnKey = 0xFF0D;

wxPoint MiddleOf(const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); }

}  // namespace

bool IsGtkPrintDialogShown() {
  const GtkDialogs_t& gtk = GtkDialogs();
  return gtk.IsReady() && (gtk.Toplevel(kPrintDialog) != nullptr || gtk.Toplevel(kFileChooser) != nullptr);
}

GtkPrintAnswer_t::GtkPrintAnswer_t(std::filesystem::path file, std::string pages, Button_t button)
    : m_file(std::move(file)), m_pages(std::move(pages)), m_button(button) {
  // The handler holds this object's address, which is why the class cannot be copied.
  m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
  m_timer.Start(150);
}

GtkPrintAnswer_t::~GtkPrintAnswer_t() { m_timer.Stop(); }

std::string GtkPrintAnswer_t::Waiting() const {
  // Indexed by m_step, so the texts must keep the order of OnTick's cases and number kSteps.
  static const char* const steps[] = {"the printer list", "the File: button of Print to File", "GTK's file chooser",
                                      "the chosen file on the File: button", "the Pages: entry", "the last button"};
  return m_step < kSteps ? steps[m_step] : "nothing";
}

void GtkPrintAnswer_t::OnTick() {
  const GtkDialogs_t& gtk = GtkDialogs();
  if (!gtk.IsReady() || m_step >= kSteps) return;
  // Each answer is given a few ticks to take effect before the next.
  if (m_quietTicks > 0) {
    // With three quiet ticks the fourth tick acts, about 600 ms after the previous step.
    --m_quietTicks;
    return;
  }
  // Looked up afresh on each tick: no widget pointer is kept between ticks, as GTK may have
  // destroyed the widget by then.
  void* dialog = gtk.Toplevel(kPrintDialog);
  if (dialog == nullptr) return;
  auto next = [this] {
    ++m_step;
    m_quietTicks = 3;
  };
  switch (m_step) {
    case 0: {
      // The printers are listed as GTK's backends report them; the file
      // printer is the one without a print service behind it.
      const wxRect list = gtk.ScreenRect(gtk.Find(dialog, "GtkTreeView"));
      // No rows can be clicked until the list has been given its place; the step stays and the
      // next tick tries again.
      if (list.IsEmpty()) return;
      // The first row, below the column headings.
      m_input.PostClick(wxPoint(list.x + 80, list.y + 36));
      next();
      return;
    }
    case 1: {
      if (gtk.Find(dialog, "GtkLabel", "File:") == nullptr) {
        m_step = 0;  // the click missed the file printer; once more
        return;
      }
      void* button = nullptr;
      // The file option is the one whose widget is a plain button.
      const GtkDialogs_t& g = gtk;
      // Find would stop at the first GtkPrinterOptionWidget. This walk goes on past those without
      // a shown plain GtkButton until one has it.
      std::function<void(void*)> look = [&](void* w) {
        if (button != nullptr || w == nullptr || !g.isVisible(w)) return;
        if (g.TypeOf(w) == "GtkPrinterOptionWidget") {
          if (void* b = g.Find(w, "GtkButton")) button = b;
          return;
        }
        if (!g.isA(w, g.containerType())) return;
        GtkList_t* list = g.children(w);
        for (GtkList_t* c = list; c != nullptr; c = c->next) look(c->data);
        g.freeList(list);
      };
      look(dialog);
      if (button == nullptr) return;
      m_input.PostClick(MiddleOf(gtk.ScreenRect(button)));
      next();
      return;
    }
    case 2: {
      void* chooser = gtk.Toplevel(kFileChooser);
      if (chooser == nullptr) return;
      // The name field has the focus with the name's stem selected: all of
      // it is replaced, and a whole path names the folder too.
      m_input.PostChord(RealInput_t::kControlKey, 'a');
      m_input.PostText(m_file.string());
      m_input.PostStroke(kGtkReturnKey);
      next();
      return;
    }
    case 3: {
      // The chooser has to be gone before the print dialog's button can be expected to show the
      // new name.
      if (gtk.Toplevel(kFileChooser) != nullptr) return;
      if (gtk.Find(dialog, "GtkLabel", m_file.filename().string()) == nullptr &&
          gtk.Find(dialog, "GtkButton", m_file.filename().string()) == nullptr) {
        // The button shows the name, shortened at its start when long.
        bool shown = false;
        std::function<void(void*)> look = [&](void* w) {
          if (shown || w == nullptr || !gtk.isVisible(w)) return;
          // Only the file name is looked for, not the path: "out.pdf" is found in a label whose
          // folder part was cut.
          if (gtk.LabelOf(w).find(m_file.filename().string()) != std::string::npos) shown = true;
          if (!gtk.isA(w, gtk.containerType())) return;
          GtkList_t* list = gtk.children(w);
          for (GtkList_t* c = list; c != nullptr; c = c->next) look(c->data);
          gtk.freeList(list);
        };
        look(dialog);
        if (!shown) return;
      }
      next();
      return;
    }
    case 4: {
      if (!m_pages.empty()) {
        // Both widgets must be there before anything is posted, so that a retry never repeats half
        // of the step.
        void* radio = gtk.Find(dialog, "GtkRadioButton", "Pages:");
        // The exact type name matters here: a GtkSpinButton derives from GtkEntry but is not taken
        // for the page field.
        void* entry = gtk.Find(dialog, "GtkEntry");
        if (radio == nullptr || entry == nullptr) return;
        m_input.PostClick(MiddleOf(gtk.ScreenRect(radio)));
        m_input.PostClick(MiddleOf(gtk.ScreenRect(entry)));
        m_input.PostText(m_pages);
      }
      next();
      return;
    }
    case 5: {
      void* button = gtk.Find(dialog, "GtkButton", m_button == Button_t::kPrint ? "Print" : "Cancel");
      // A button that is greyed out would swallow the click, so the step waits until it can be
      // pressed.
      if (button == nullptr || !gtk.isSensitive(button)) return;
      m_input.PostClick(MiddleOf(gtk.ScreenRect(button)));
      // Brings m_step to kSteps, which makes IsDone true. That tells that the click was posted,
      // not that the dialog has closed.
      next();
      m_timer.Stop();
      return;
    }
    default:
      return;
  }
}

}  // namespace vdtest
