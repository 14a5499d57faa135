#pragma once
// What the user-data display layer draws from: the open document's
// database and what the application keeps about it. The application
// supplies it with its map view; every answer is read again at each paint.

namespace vdb {
class ActiveData_t;
class Database_t;
class FilterIntf_t;
class SelectionIntf_t;
}  // namespace vdb

namespace map {

class SubselectionIntf_t;

class VdbRenderDatasetIntf_t {
 public:
  virtual ~VdbRenderDatasetIntf_t() = default;
  virtual const vdb::Database_t& GetDatabase() const = 0;
  // The waypoint filter the area queries apply.
  virtual const vdb::FilterIntf_t& GetFilter() const = 0;
  virtual const vdb::SelectionIntf_t& GetSelection() const = 0;
  virtual const SubselectionIntf_t& GetSubselection() const = 0;
  virtual const vdb::ActiveData_t& GetActiveData() const = 0;
};

}  // namespace map
