#pragma once
// The properties of the document's records found near the pointer open in
// the program's item dialogs: waypoints, routes and tracks through the list
// pages' dialog seam. Overlays have no properties dialog yet, so their
// results answer that they have none.

namespace vd {

// Installs the provider once; later calls keep it.
void InstallUserDataProperties();

}  // namespace vd
