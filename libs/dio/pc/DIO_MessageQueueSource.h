#pragma once
// Serves the calling thread's message queue from a GLib main context, so the
// user interface thread runs posted calls (WM_ACCESS_POINT to its windows,
// thread-port calls to its objects) from the toolkit's main loop and from
// every modal loop nested in it.

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

namespace dio {

class MessageQueueSource_t {
 public:
  // Attaches to the context (null: the default context). Must be made on the
  // thread that runs the context; it drains that thread's queue.
  explicit MessageQueueSource_t(GMainContext* context = nullptr);
  ~MessageQueueSource_t();
  MessageQueueSource_t(const MessageQueueSource_t&) = delete;
  MessageQueueSource_t& operator=(const MessageQueueSource_t&) = delete;

 private:
  GSource* m_source;
};

}  // namespace dio
