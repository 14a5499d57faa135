/*
 * Builds the Loran dialog's controls in code and keeps them in step with the model, which holds
 * all the state. A choice or a typed offset goes straight to the model, and after a choice the
 * boxes and offsets are shown again from it. Controls must exist before the combo boxes are
 * attached to them by id.
 */
#include "geow/GEOW_LoranTDDialog.h"

#include <wx/choice.h>

#include "geow/impl/GEOW_DialogSupport.h"

namespace geow {

using LoranModel_t = geo::LoranTDDialog_t;

namespace {

// The model's entries, already in the order of the sorted box.
void Fill(afx::ComboBox_t<std::int32_t>& box, const LoranModel_t& model, LoranModel_t::Control_t id) {
  box.Clear();
  for (const auto& item : model.GetItems(id)) box.Add(wxString(item.text), item.value);
  // Selecting comes last, since the value can be found only once its entry is in the box.
  box.SelectValue(model.GetSelection(id));
}

}  // namespace

LoranTDDialog_t::LoranTDDialog_t(LoranModel_t& model, wxWindow* parent)
    : impl::ModelDialog_t(kTemplateId, parent, "Loran TD Properties"), m_model(model) {
  SetClientSize(impl::DlgSize(*this, {0, 0, 184, 108}));
  impl::AddLabel(*this, "Chain Number", {14, 18, 47, 8});
  impl::AddLabel(*this, "Station 1", {32, 40, 29, 8});
  impl::AddLabel(*this, "Offset 1", {96, 41, 26, 8});
  impl::AddLabel(*this, "Station 2", {32, 63, 29, 8});
  impl::AddLabel(*this, "Offset 2", {96, 64, 26, 8});
  // Drop-down lists: the height of the template is that of the open list.
  const struct {
    LoranModel_t::Control_t id;
    impl::DlgRect_t rect;
  } boxes[] = {
      {LoranModel_t::kChain, {65, 16, 52, 14}},
      {LoranModel_t::kStation1, {65, 39, 24, 14}},
      {LoranModel_t::kStation2, {65, 61, 24, 14}},
  };
  for (const auto& box : boxes) {
    // The dialog is the parent and deletes the control with itself.
    new wxChoice(this, box.id, impl::DlgPos(*this, box.rect), impl::DlgSize(*this, box.rect));
  }
  impl::AddEdit(*this, LoranModel_t::kOffset1, {127, 38, 33, 14});
  impl::AddEdit(*this, LoranModel_t::kOffset2, {127, 60, 33, 14});
  impl::AddOkCancel(*this, {34, 87, 50, 14}, {100, 87, 50, 14});

  m_chain.Initialize(this, LoranModel_t::kChain);
  m_station1.Initialize(this, LoranModel_t::kStation1);
  m_station2.Initialize(this, LoranModel_t::kStation2);
  // The chain list is filled only here; ShowModel refills the stations but just reselects the
  // chain.
  Fill(m_chain, m_model, LoranModel_t::kChain);
  ShowModel();

  // Handlers are bound after the first display, so filling the controls does not write back to the
  // model. Each Bind covers a range of ids, so the three boxes, and likewise the two offsets, must
  // keep ids within their range.
  Bind(wxEVT_CHOICE, &LoranTDDialog_t::OnChoice, this, LoranModel_t::kChain, LoranModel_t::kStation2);
  Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    // ShowModel is not called here, so the edit is not rewritten while the user types.
    m_model.SetText(static_cast<LoranModel_t::Control_t>(event.GetId()), event.GetString().ToStdWstring());
    Refresh();
  }, LoranModel_t::kOffset1, LoranModel_t::kOffset2);
}

void LoranTDDialog_t::ShowModel() {
  Fill(m_station1, m_model, LoranModel_t::kStation1);
  Fill(m_station2, m_model, LoranModel_t::kStation2);
  m_chain.SelectValue(m_model.GetSelection(LoranModel_t::kChain));
  impl::ShowText(*this, LoranModel_t::kOffset1, m_model.GetText(LoranModel_t::kOffset1));
  impl::ShowText(*this, LoranModel_t::kOffset2, m_model.GetText(LoranModel_t::kOffset2));
}

void LoranTDDialog_t::OnChoice(wxCommandEvent& event) {
  const auto id = static_cast<LoranModel_t::Control_t>(event.GetId());
  afx::ComboBox_t<std::int32_t>& box = id == LoranModel_t::kChain ? m_chain : id == LoranModel_t::kStation1 ? m_station1 : m_station2;
  const std::int32_t* value = box.GetSelectedValue();
  if (value == nullptr) return;  // nothing chosen: the model keeps its value
  if (id == LoranModel_t::kChain) {
    m_model.SelectChain(static_cast<geo::LoranChainType_t>(*value));
  } else {
    m_model.SelectStation(id, static_cast<geo::LoranStationType_t>(*value));
  }
  // Both station lists are read again after any choice, because the stations on offer may depend
  // on it.
  ShowModel();
  Refresh();
}

bool LoranTDDialog_t::Accept() { return impl::AcceptOrFocus(*this, m_model); }

// Choices and typing have already reached the model, so it has to be told of the cancel.
void LoranTDDialog_t::Reject() { m_model.Cancel(); }

}  // namespace geow
