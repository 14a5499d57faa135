/*
 * Keeps the dialog pointer in a function-local static, null at first, and returns it by reference
 * so that callers can replace it.
 */
#include "errlog/ERR_Dialog.h"

namespace err {

DialogIntf_t*& GetErrorDialog() {
  static DialogIntf_t* dialog = nullptr;
  return dialog;
}

}  // namespace err
