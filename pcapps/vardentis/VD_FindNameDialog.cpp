#include "VD_FindNameDialog.h"

#include "VD_MapWindow.h"

namespace vd {

FindNameDialog_t::FindNameDialog_t(MapWindow_t& window, const std::wstring& okText, const std::wstring& caption,
                                   int mode)
    : fnd::NameDialog_t(window, window.GetDatabase(), okText, caption), m_mode(mode) {}

}  // namespace vd
