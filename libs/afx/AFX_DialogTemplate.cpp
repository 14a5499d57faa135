/*
 * Converts template rectangles from dialog units to pixels and builds a dialog's panel from a
 * language pack's XRC text. The text goes through two parsers in turn: the bounded one only
 * accepts or refuses it, and wx then builds the controls. A missing template gives null, so the
 * caller can keep its built layout, while a malformed one throws.
 */
#include "afx/AFX_DialogTemplate.h"

#include <wx/mstream.h>
#include <wx/panel.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <string>

#include "glo/GLO_Exception.h"
#include "win/WIN_ResourceModule.h"
#include "xml/XML_Exception.h"
#include "xml/XML_Parser.h"
#include "xml/XML_Streams.h"

namespace afx {

wxPoint DlgPos(const wxWindow& dialog, const DlgRect_t& r) { return dialog.ConvertDialogToPixels(wxPoint(r.x, r.y)); }

wxSize DlgSize(const wxWindow& dialog, const DlgRect_t& r) { return dialog.ConvertDialogToPixels(wxSize(r.w, r.h)); }

wxPanel* LoadPackTemplate(wxWindow* dialog, unsigned templateId) {
  win::ModuleHandle_t module;
  try {
    module = win::GetResourceModule();
  } catch (const glo::Exception_t&) {
    return nullptr;  // nothing registered yet: the program's own layout
  }
  const std::string name = std::to_string(templateId);
  const glo::Optional_t<std::string> xrc = win::FindDialogResource(module, name);
  if (!xrc.IsSet()) return nullptr;
  // The toolkit's own XML reader builds and frees its tree by recursion; the
  // bounded parser sees the template first (depth, attributes, no DOCTYPE).
  try {
    xml::IStringStream_t bounded(xrc.Get());
    xml::Reader_t check(bounded, xml::SchemaList_t{}, xml::Doctype_t::kRefused);
  } catch (const xml::Exception_t& e) {
    throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(templateId) + L"\n" + e.GetMessage());
  }
  wxMemoryInputStream in(xrc.Get().data(), xrc.Get().size());
  auto document = std::make_unique<wxXmlDocument>();
  if (!document->Load(in, "UTF-8")) {
    throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(templateId));
  }
  // The resource set is local and ends with this call, while the panel lives on as the dialog's
  // child. The flag makes wx ignore subclass attributes in the pack.
  wxXmlResource resources(wxXRC_NO_SUBCLASSING);
  resources.InitAllHandlers();
  // LoadDocument takes ownership of the document, hence the release.
  resources.LoadDocument(document.release(), wxString::FromUTF8(name));
  wxPanel* panel = resources.LoadPanel(dialog, wxString::FromUTF8(name));
  if (panel == nullptr) throw glo::Exception_t(__FILE__, __LINE__, L"Resource Id: " + std::to_wstring(templateId));
  dialog->SetClientSize(panel->GetSize());
  return panel;
}

}  // namespace afx
