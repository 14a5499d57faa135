#pragma once
// The "Track Properties" dialog: the name, colour and links of the
// selection's active track, its points in a list (VD_TrackPointsListCtrl.h)
// with the statistics of the whole track or of the selected points, and the
// map centred on the track or on the selected points.
//
// A rename and every point edit are written at once (Cancel takes them
// back); colour and links only by OK, and only when they differ from the
// opening values. A track whose points were all deleted is deleted by OK.
// Everything done while the dialog was open is one Undo step of the
// document. The track the database records (its active track) is shown but
// cannot be edited.
//
// In new-track mode the active track is not stored yet: OK writes nothing
// and leaves the name and colour in the active track for the drawing tool.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/VD_DatabaseDialog.h"
#include "VD_PageJournal.h"
#include "mapview/VD_SavedMapView.h"
#include "pages/VD_TrackPoints.h"
#include "afx/AFX_ComboBox.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackId.h"

namespace afx {
class DialogToolBar_t;
class LinkBarDialog_t;
}

namespace vd {

class TrackPointsListCtrl_t;

class TrackDialog_t : public DatabaseDialog_t, public TrackPointsOwnerIntf_t {
 public:
  static constexpr unsigned kTemplateId = 8717;
  // The commands of the tool bar (resource 8702), in its order.
  enum Command_t : int { kCutCommand = 57635, kCopyCommand = 57634, kPasteCommand = 57637, kDeleteCommand = 9190,
                         kUndoCommand = 57643, kRedoCommand = 57644 };
  enum Control_t : int {
    kOk = 1,
    kCancel = 2,
    kName = 8767,
    kNameLabel = 8766,
    kPointsList = 8773,
    kCentre = 8774,
    kToolBarPlaceholder = 8822,
    kColour = 9384,
    kColourLabel = 9385,
    kHint = 9410,
    kLinkPlaceholder = 8904,
    kInvert = 8841,
    kFilter = 8863,
    kProfile = 8842,
    kShowOnMap = 8768,
    kPointsCaption = 8871,
    kLengthCaption = 8870,
    kAreaCaption = 8872,
    kElapsedCaption = 8873,
    kSpeedCaption = 8874,
    kPointsValue = 8865,
    kLengthValue = 8866,
    kAreaValue = 8867,
    kElapsedValue = 8868,
    kSpeedValue = 8869,
  };

  // On the selection's active track (glo::Assert_t without one).
  explicit TrackDialog_t(bool newTrackMode);
  ~TrackDialog_t() override;

  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool ApplyField(int controlId) override;

  // Name, colour and links between the controls and the working copy; false
  // when the name was refused (the user was told).
  bool UpdateData(bool saving);
  // The statistics of the first selected run, else of the whole track.
  void RefreshStatistics();
  void ShowStatistics(std::size_t first, std::size_t end);
  void OnCentreBox();
  void OnShowOnMap();
  void OnInvert();
  void OnShowProfile();
  // The Filter button: the filter dialog on the list's selection, its
  // settings stored when the user changed them, then the filter run.
  void OnFilter();
  // What OnFilter gives the filter dialog: the rows of the first selected
  // run, 0 without one or when it starts at "<end>".
  unsigned GetSelectedCount() const;
  // Ctrl+Z and Ctrl+Y: with the focus on the points list the dialog's own
  // undo and redo of its point edits and renames (the document's Undo is
  // not touched); in the name field the field's own undo of its typing.
  void OnUndo();
  void OnRedo();
  // The list's undo and redo whatever has the focus: the last step of the
  // dialog taken back (or done again) with the list's selection of then.
  void StepPointEdits(bool back);
  bool CanUndoPointEdits() const { return m_pointsJournal.CanUndo(); }
  bool CanRedoPointEdits() const { return m_pointsJournal.CanRedo(); }
  // A command of the tool bar on the window with the focus (the points
  // list or the name field), and whether it may run there now.
  void RunCommand(int command);
  bool IsCommandEnabled(int command) const;
  afx::DialogToolBar_t& GetToolBar() { return *m_toolBar; }

  // TrackPointsOwnerIntf_t
  void OnListSelectionChanged(const TrackRuns_t& runs) override;
  void OnListPointsChanged() override;

  // vdb::Observer_t
  void OnTrackKeyChanged(const vdb::TrackId_t& oldKey, const vdb::TrackId_t& newKey) override;
  void OnTrackErased(const vdb::TrackId_t& key) override;
  void OnTrackInserted(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  void OnTrackUpdated(const vdb::TrackId_t& key, const vdb::Track_t& track) override;
  void OnTrackPointAppended(const vdb::TrackId_t& key, const vdb::Trackpoint_t& point) override;
  void OnLastTrackPointErased(const vdb::TrackId_t& key) override;

  TrackPointsListCtrl_t& GetList() { return *m_list; }
  afx::LinkBarDialog_t& GetLinkBar() { return *m_linkBar; }
  afx::ComboBox_t<std::int32_t>& GetColourBox() { return m_colour; }
  const vdb::TrackId_t& GetKey() const;
  vdb::Track_t& GetTrack() const;
  bool IsNewTrackMode() const { return m_newTrackMode; }
  bool IsMapViewMoved() const { return m_mapViewMoved; }
  bool IsBeingRecorded() const;
  std::wstring GetValueText(int id) const;

 private:
  void BuildControls();
  void BuildDefaultControls();
  bool ValidateName(const std::wstring& name) const;
  bool CommitName();
  void CentreOnSelection(const TrackRuns_t& runs);
  void EnableProfile();
  bool IsThisTrack(const vdb::TrackId_t& key) const;
  void OnCharHook(wxKeyEvent& event);
  // Where the keyboard focus is, for the commands.
  bool FocusOnList() const;
  bool FocusOnName() const;
  // A change the dialog's own undo did not make: nothing can be redone.
  void DropRedo(const vdb::TrackId_t& key);
  // The name field keeps its own undo of the user's typing (the text
  // before it), as an edit control does; a text the dialog shows ends it.
  void ShowName(const std::wstring& name);
  void OnNameTyped();
  bool CanUndoNameTyping() const;
  void UndoNameTyping();

  TrackPointsListCtrl_t* m_list;
  // Records the point edits and renames from construction to OK or Cancel,
  // inside the dialog's journal.
  PageJournal_t m_pointsJournal;
  // The track's key, also while the selection has no active track (an undo
  // took the track away).
  vdb::TrackId_t m_key;
  afx::ComboBox_t<std::int32_t> m_colour;
  afx::LinkBarDialog_t* m_linkBar = nullptr;
  afx::DialogToolBar_t* m_toolBar = nullptr;
  std::uint32_t m_openingColour = 0;
  std::vector<std::wstring> m_openingLinks;
  std::wstring m_name;
  std::wstring m_nameShown;
  std::optional<std::wstring> m_nameUndo;
  bool m_initialised = false;
  bool m_mapViewMoved = false;
  SavedMapView_t m_savedView;
  bool m_newTrackMode;
};

}  // namespace vd
