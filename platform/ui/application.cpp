#include "platform/ui/application.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "platform/ui/destroyed_windows.h"
#include "platform/ui/message_boxes.h"
#include "platform/ui/screen.h"

namespace {

// Qt keeps pointers to argc and argv for the life of the application.
int gArgc = 1;
std::string gProgramName;
char* gArgv[2] = {nullptr, nullptr};

}  // namespace

TApplication* TApplicationAccess::operator->() const { return &**this; }

TApplication& TApplicationAccess::operator*() const {
  static TApplication application;
  return application;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // Only reached at process exit, after Qt's own globals may be gone: a Qt
  // application still there is left to the system rather than torn down out
  // of order. (Run and Finalize destroy the forms before that.)
  static QApplication* leftForExit = nullptr;
  leftForExit = FQt.release();
  (void)leftForExit;
  static QAbstractNativeEventFilter* watchLeftForExit = nullptr;
  watchLeftForExit = FWindowWatch.release();
  (void)watchLeftForExit;
}

void TApplication::Initialize() {
  if (FQt) return;
  if (!QApplication::instance()) {
    gProgramName = std::filesystem::path(ExeName()).filename().string();
    if (gProgramName.empty()) gProgramName = "kelvaro360";
    gArgv[0] = gProgramName.data();
    FQt = std::make_unique<QApplication>(gArgc, gArgv);
  }
  // Forms are hidden and shown freely; only Terminate ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  if (!FWindowWatch) FWindowWatch = WatchForDestroyedWindows();
  SetDialogSink(QtDialogSink);
}

bool TApplication::Initialized() const { return QApplication::instance() != nullptr; }

void TApplication::Queue(std::function<void()> handler) {
  QCoreApplication* qt = QCoreApplication::instance();
  if (!qt) return;
  QMetaObject::invokeMethod(
      qt, [this, handler = std::move(handler)] { Dispatch(handler); }, Qt::QueuedConnection);
}

const std::string& TApplication::Title() const { return ApplicationTitle(); }

void TApplication::SetTitle(std::string title) { SetApplicationTitle(std::move(title)); }

void TApplication::FormCreated(TForm* form) {
  if (!FMainForm) FMainForm = form;
}

void TApplication::Run() {
  if (!FMainForm) return;
  FMainForm->Show();
  while (!FTerminated) {
    QEventLoop loop;
    PushLoop(&loop);
    loop.exec();
    PopLoop(&loop);
  }
  // The application's end: its forms go, last created first.
  DestroyComponents();
  FMainForm = nullptr;
  FTerminated = false;
}

void TApplication::Terminate() {
  FTerminated = true;
  for (QEventLoop* loop : FLoops) loop->quit();
}

void TApplication::PushLoop(QEventLoop* loop) { FLoops.push_back(loop); }

void TApplication::PopLoop(QEventLoop* loop) {
  FLoops.erase(std::remove(FLoops.begin(), FLoops.end(), loop), FLoops.end());
}

void TApplication::ProcessMessages() {
  if (QApplication::instance()) QApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->Widget()->showMinimized();
}

bool TApplication::Minimized() const { return FMainForm && FMainForm->Widget()->isMinimized(); }

std::string TApplication::ExeName() const {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

void TApplication::HandleException(std::exception_ptr error) {
  if (!error) return;
  std::string message;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;  // the silent exception
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown exception";
  }
  if (!message.empty() && message.back() != '.') message += '.';
  ShowError(message);
}

void TApplication::HandleExceptionNoThrow(std::exception_ptr error) noexcept {
  try {
    HandleException(error);
  } catch (...) {
    // Showing the error failed as well; the loop must go on regardless.
  }
}

void TApplication::FormActivated(TForm* form) {
  // Back from another application, or from a modal form of this one: no notice.
  bool notice = FActiveForm == nullptr || (FActiveForm != form && !FActiveWasModal);
  FActiveForm = form;
  FActiveWasModal = form->Modal();
  if (notice && form->OnActivate) form->OnActivate(form);
}

void TApplication::FormDestroying(TForm* form) {
  if (FActiveForm == form) {
    FActiveForm = nullptr;
    FActiveWasModal = false;
  }
  if (FMainForm == form) FMainForm = nullptr;
}

void TApplication::Finalize() {
  DestroyComponents();
  FMainForm = nullptr;
  FActiveForm = nullptr;
  FActiveWasModal = false;
  FTerminated = false;
  // Cursors hold pixmaps, which must go before the Qt application.
  Screen->ClearCursors();
  FWindowWatch.reset();
  FQt.reset();
}
