#pragma once
// The two small dialogs that rename one avoidance of the avoidances dialog
// (template 11101, "Route Avoidance Properties"): a road avoidance (a route
// of the private avoidances database) or an area avoidance (a named box of
// it). The typed name is checked and taken whenever the name field loses
// the focus and again on OK; only OK that ends the dialog changes the
// database, once, from the name the dialog opened with.

#include <string>

#include "afx/AFX_Dialog.h"
#include "art/ART_AvoidancesDatabase.h"
#include "glo/GLO_NonCopyable.h"
#include "vdb/records/VDB_RouteId.h"

namespace art {

class AvoidancePropertiesBase_t : public afx::NoRegDialog_t, private glo::NonCopyable_t {
 public:
  static constexpr unsigned kTemplateId = 11101;
  static constexpr int kNameId = 11125;
  static constexpr unsigned kTextEnterName = 11160;
  static constexpr unsigned kTextNameInUse = 11161;

  // No parent window; the database is borrowed.
  explicit AvoidancePropertiesBase_t(AvoidancesDatabase_t& database);

  // The name the field shows.
  virtual std::wstring GetAvoidanceName() const = 0;
  // Checks the typed name (trailing blanks go first, in place) and takes it;
  // false after a message.
  virtual bool SetAvoidanceName(std::wstring& text) = 0;

  void OnInitDialog() override;
  // The field's name is checked and taken; false (the focus back in the
  // field) when it was refused.
  bool SaveName();
  // The field lost the focus.
  void OnNameKillFocus();
  // Ends the dialog only with a name taken, then changes the database.
  void OnOK();

 protected:
  // The name taken goes into the database.
  virtual void Commit() = 0;
  AvoidancesDatabase_t& GetDatabase() const { return m_database; }
  static void ShowMessage(unsigned textId);

 private:
  void BuildControls();

  AvoidancesDatabase_t& m_database;
  bool m_saving = false;
};

// A road avoidance: its route key.
class AvoidanceProperties_t : public AvoidancePropertiesBase_t {
 public:
  AvoidanceProperties_t(AvoidancesDatabase_t& database, const vdb::RouteId_t& key);
  std::wstring GetAvoidanceName() const override { return m_current.GetName().GetText(); }
  // A change of letter case alone is no change; a name another route has
  // (ignoring letter case) is refused.
  bool SetAvoidanceName(std::wstring& text) override;
  const vdb::RouteId_t& GetCurrentKey() const { return m_current; }

 protected:
  void Commit() override;

 private:
  vdb::RouteId_t m_initial;
  vdb::RouteId_t m_current;
};

// An area avoidance: its name, told apart from the others exactly.
class AreaAvoidanceProperties_t : public AvoidancePropertiesBase_t {
 public:
  AreaAvoidanceProperties_t(AvoidancesDatabase_t& database, const std::wstring& name);
  std::wstring GetAvoidanceName() const override { return m_current; }
  bool SetAvoidanceName(std::wstring& text) override;

 protected:
  void Commit() override;

 private:
  std::wstring m_initial;
  std::wstring m_current;
};

}  // namespace art
