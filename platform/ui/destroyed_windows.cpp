#include "platform/ui/destroyed_windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <set>

#include "platform/ui/application.h"
#include "platform/ui/form_widget.h"

namespace {

class TDestroyedWindowWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7F;
    if (kind == 0) {
      // Requests Qt made of a window already gone, letting go of it among
      // them, fail: no news.
      const auto* error = static_cast<const xcb_generic_error_t*>(message);
      return (error->error_code == XCB_WINDOW || error->error_code == XCB_DRAWABLE) &&
             FGone.contains(error->resource_id);
    }
    if (kind != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->event != destroyed->window) return false;  // a child window's, told to its parent
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* form = dynamic_cast<TFormWidget*>(widget);
      // A window Qt destroyed itself is no longer the form's when the notice comes.
      if (!form || form->internalWinId() != destroyed->window) continue;
      FGone.insert(destroyed->window);
      // After this event: Qt is in the middle of reading its connection.
      QPointer<TFormWidget> alive(form);
      Application->Queue([alive] {
        if (alive) alive->WindowDestroyed();
      });
      break;
    }
    return false;
  }

 private:
  std::set<xcb_window_t> FGone;
};

}  // namespace

std::unique_ptr<QAbstractNativeEventFilter> WatchForDestroyedWindows() {
  auto watch = std::make_unique<TDestroyedWindowWatch>();
  if (QCoreApplication* qt = QCoreApplication::instance()) qt->installNativeEventFilter(watch.get());
  return watch;
}
