#pragma once
// The read-only dialogs in which map feature properties are shown: a text
// block for addresses and points, a category view for points of interest,
// a facility list, a highway exit page, a paragraph of map text, a marine
// chart page and a general name/value list. Each has one "Close" button
// (id 1). The layouts are built in dialog units; a language pack's
// template of the same id replaces them.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "afx/AFX_Dialog.h"
#include "afx/AFX_ListCtrl.h"
#include "afx/AFX_SizeGrip.h"
#include "glo/GLO_Optional.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/features/MAP_PropertyTexts.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace map {

class TextEntityEditCtrl_t;

// Control ids of the templates.
enum PropertyControl_t : int {
  kIdPropertiesClose = 1,
  kIdParagraphText = 4445,
  kIdParagraphName = 4446,
  kIdFacilityList = 4447,
  kIdFacilityName = 4448,
  kIdPointText = 4449,
  kIdExitAmenities = 4450,
  kIdExitDescription = 4451,
  kIdExitFacilities = 4452,
  kIdExitDirection = 4453,
  kIdExitType = 4454,
  kIdExitTitle = 4455,
  kIdExitParking = 4456,
  kIdChartList = 4457,
  kIdChartNotes = 4458,
  kIdNameValueList = 4459,
  kIdPointCategory = 4460,
  kIdPointSubcategory = 4461,
};

// A feature dialog paints its read-only controls white.
class FeaturePropertiesDialog_t : public afx::NoRegDialog_t {
 public:
  FeaturePropertiesDialog_t(unsigned templateId, wxWindow* parent, bool resizable);
  FeaturePropertiesDialog_t(const FeaturePropertiesDialog_t&) = delete;
  FeaturePropertiesDialog_t& operator=(const FeaturePropertiesDialog_t&) = delete;
  void OnInitDialog() override;
  virtual std::set<int> GetWhiteControls() const = 0;
};

class PoiPropertiesDialog_t : public FeaturePropertiesDialog_t {
 public:
  enum : unsigned { kTemplateId = 4401 };
  PoiPropertiesDialog_t(const std::wstring& text, wxWindow* parent);
  void OnInitDialog() override;
  std::set<int> GetWhiteControls() const override { return {kIdPointText}; }

 private:
  std::wstring m_text;
};

class PoiFeaturePropertiesDialog_t : public FeaturePropertiesDialog_t {
 public:
  enum : unsigned { kTemplateId = 4406 };
  PoiFeaturePropertiesDialog_t(const std::wstring& text, const std::wstring& category, const std::wstring& subcategory,
                               wxWindow* parent);
  void OnInitDialog() override;
  std::set<int> GetWhiteControls() const override { return {kIdPointText}; }

 private:
  std::wstring m_text, m_category, m_subcategory;
};

class FacilityPropertiesDialog_t : public FeaturePropertiesDialog_t {
 public:
  enum : unsigned { kTemplateId = 4402 };
  FacilityPropertiesDialog_t(const std::wstring& name, std::uint32_t facility, wxWindow* parent);
  void OnInitDialog() override;
  std::set<int> GetWhiteControls() const override { return {kIdFacilityList}; }

 private:
  std::wstring m_name;
  std::uint32_t m_facility;
};

class ExitPropertiesDialog_t : public FeaturePropertiesDialog_t {
 public:
  enum : unsigned { kTemplateId = 4403 };
  ExitPropertiesDialog_t(const std::wstring& title, const std::wstring& description, bool overnightParking,
                         const std::vector<ExitFacility_t>& facilities, PropertyMapIntf_t* map, wxWindow* parent);
  void OnInitDialog() override;
  std::set<int> GetWhiteControls() const override { return {kIdExitFacilities, kIdExitAmenities}; }
  // The facility list's selection changed.
  void OnFacilitySelected();

 private:
  std::wstring m_title, m_description;
  bool m_overnightParking;
  std::vector<ExitFacility_t> m_facilities;
  PropertyMapIntf_t* m_map;
};

// The size rules of the three resizable dialogs: they never become smaller
// than they opened; the Close button stays centred at its bottom gap, the
// main control keeps its left margin on the right too.
class ResizablePropertiesLayout_t {
 public:
  // At the end of initialisation: the window size, the main control's left
  // edge and the Close button's bottom gap are kept, the grip is made.
  void Record(wxWindow& dialog, int mainControlId);
  bool IsInitialised() const { return m_initialised; }
  const wxSize& GetInitialSize() const { return m_initialSize; }
  int GetLeftMargin() const { return m_leftMargin; }
  int GetBottomGap() const { return m_bottomGap; }
  // Centres the Close button at its bottom gap; returns its top.
  int PlaceCloseButton(wxWindow& dialog) const;
  void PlaceGrip() const;

 private:
  wxSize m_initialSize;
  int m_leftMargin = 0;
  int m_bottomGap = 0;
  bool m_initialised = false;
  afx::SizeGrip_t* m_grip = nullptr;
};

class ParagraphPropertiesDialog_t : public FeaturePropertiesDialog_t {
 public:
  enum : unsigned { kTemplateId = 4400 };
  ParagraphPropertiesDialog_t(const std::wstring& name, std::uint32_t textId, PropertyMapIntf_t* map,
                              const glo::Optional_t<std::wstring>& title, wxWindow* parent);
  void OnInitDialog() override;
  std::set<int> GetWhiteControls() const override { return {kIdParagraphText}; }
  TextEntityEditCtrl_t& GetText() { return *m_text; }

 private:
  void OnSize(wxSizeEvent& event);
  std::wstring m_name;
  std::uint32_t m_textId;
  PropertyMapIntf_t* m_map;
  glo::Optional_t<std::wstring> m_title;
  TextEntityEditCtrl_t* m_text = nullptr;
  ResizablePropertiesLayout_t m_layout;
};

class MarineChartPropertiesDialog_t : public afx::NoRegDialog_t {
 public:
  enum : unsigned { kTemplateId = 4404 };
  // Reads the chart record.
  MarineChartPropertiesDialog_t(std::uint32_t chart, PropertyMapIntf_t* map, wxWindow* parent);
  MarineChartPropertiesDialog_t(const MarineChartPropertiesDialog_t&) = delete;
  MarineChartPropertiesDialog_t& operator=(const MarineChartPropertiesDialog_t&) = delete;
  void OnInitDialog() override;
  afx::ListCtrl_t<int>& GetList() { return *m_list; }
  TextEntityEditCtrl_t& GetNotes() { return *m_notes; }

 private:
  void OnSize(wxSizeEvent& event);
  ChartInfo_t m_chart;
  PropertyMapIntf_t* m_map;
  afx::ListCtrl_t<int>* m_list = nullptr;
  TextEntityEditCtrl_t* m_notes = nullptr;
  ResizablePropertiesLayout_t m_layout;
};

class NameValuePropertiesDialog_t : public afx::NoRegDialog_t {
 public:
  enum : unsigned { kTemplateId = 4405 };
  NameValuePropertiesDialog_t(const PropertyList_t& list, wxWindow* parent);
  void OnInitDialog() override;
  afx::ListCtrl_t<int>& GetList() { return *m_list; }
  // The height the list needs for all its rows at its width.
  int GetApproximateViewHeight() const;

 private:
  void OnSize(wxSizeEvent& event);
  PropertyList_t m_properties;
  afx::ListCtrl_t<int>* m_list = nullptr;
  ResizablePropertiesLayout_t m_layout;
};

// Column 1 takes what the other columns leave of the list's client width,
// never less than its heading needs.
void AdjustPropertyColumns(afx::ListCtrlBase_t& list);

}  // namespace map
