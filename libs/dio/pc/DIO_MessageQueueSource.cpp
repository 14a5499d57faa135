#include "dio/pc/DIO_MessageQueueSource.h"

#include <glib.h>

#include "err/ERR_NonFatalError.h"
#include "win/WIN_Error.h"
#include "win/WIN_ThreadQueue.h"

namespace dio {
namespace {

// At most this many messages per dispatch, so the main loop's other sources
// are not starved by a worker that posts without pause.
constexpr int kMessagesPerDispatch = 64;

gboolean Prepare(GSource*, gint* timeout) {
  *timeout = -1;
  return win::HasQueuedMessages();
}

gboolean Check(GSource*) { return win::HasQueuedMessages(); }

gboolean Dispatch(GSource*, GSourceFunc, gpointer) {
  // Nothing may unwind through GLib's C frames.
  for (int i = 0; i < kMessagesPerDispatch; ++i) {
    try {
      win::MSG m;
      if (!win::PeekMessage(m, 0, 0, win::PM_REMOVE)) break;
      win::DispatchMessage(m);
    } catch (...) {
      err::ReportCurrentException();
    }
  }
  return G_SOURCE_CONTINUE;
}

GSourceFuncs g_funcs = {Prepare, Check, Dispatch, nullptr, nullptr, nullptr};

}  // namespace

MessageQueueSource_t::MessageQueueSource_t(GMainContext* context) {
  win::EnsureMessageQueue();
  m_source = g_source_new(&g_funcs, sizeof(GSource));
  g_source_set_name(m_source, "Vardentis message queue");
  g_source_add_unix_fd(m_source, win::GetMessageQueueWakeDescriptor(), G_IO_IN);
  g_source_attach(m_source, context);
}

MessageQueueSource_t::~MessageQueueSource_t() {
  g_source_destroy(m_source);
  g_source_unref(m_source);
}

}  // namespace dio
