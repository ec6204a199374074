// The application object: the Qt application under it, the message loop, the
// main form, and the one boundary through which every event from Qt passes.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/forms.h"

class QAbstractNativeEventFilter;
class QApplication;
class QEventLoop;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Creates the Qt application (once) and installs the message-box sink.
  void Initialize();
  bool Initialized() const;

  // The caption of the application's message boxes.
  const std::string& Title() const;
  void SetTitle(std::string title);

  // Creates a form owned by the application, stores it in `reference` and
  // fires its OnCreate. The first form created is the main form.
  template <class F>
  void CreateForm(F*& reference) {
    F* form = new F(this);
    reference = form;
    FormCreated(form);
    form->AfterConstruction();
  }
  TForm* MainForm() const { return FMainForm; }

  // Shows the main form and dispatches messages until the application is
  // told to end (closing the main form does). The forms that the
  // application owns are then destroyed, last created first. Without a main
  // form it returns at once.
  void Run();
  // Ends the message loop and any modal loop.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages waiting in the queue, then returns.
  void ProcessMessages();
  void Minimize();
  bool Minimized() const;
  // The full path of the running program.
  std::string ExeName() const;

  // The default handler of an exception that left an event handler: the
  // silent abort is dropped; any other shows the error box (the message with
  // a full stop appended when it lacks one, the title as caption).
  void HandleException(std::exception_ptr error);

  // Runs an event that came in from the window system: whatever it throws
  // goes to HandleException and the loop carries on.
  template <class F>
  void Dispatch(F&& handler) noexcept {
    try {
      std::forward<F>(handler)();
    } catch (...) {
      HandleExceptionNoThrow(std::current_exception());
    }
  }

  // Runs the handler later on the event thread, as an event from the window
  // system (through Dispatch): how another thread says something happened.
  // Safe from any thread; dropped when the application is gone by then.
  void Queue(std::function<void()> handler);

  // Activation notices: a form becoming the active window of the
  // application. OnActivate fires only when the application had no active
  // form before or the one before was another non-modal form.
  void FormActivated(TForm* form);
  void FormDestroying(TForm* form);

  // Destroys the forms the application owns and the Qt application; a later
  // Initialize starts afresh. A process that ends without it leaves the Qt
  // application to the system.
  void Finalize();

  // Message loops that Terminate ends (the main loop and modal loops).
  void PushLoop(QEventLoop* loop);
  void PopLoop(QEventLoop* loop);

 private:
  void FormCreated(TForm* form);
  void HandleExceptionNoThrow(std::exception_ptr error) noexcept;

  TForm* FMainForm = nullptr;
  TForm* FActiveForm = nullptr;  // the last form of the application to be active
  bool FActiveWasModal = false;
  bool FTerminated = false;
  std::unique_ptr<QApplication> FQt;
  std::unique_ptr<QAbstractNativeEventFilter> FWindowWatch;  // windows destroyed from outside
  std::vector<QEventLoop*> FLoops;
};

// The application object, `Application->...` as in the class library.
struct TApplicationAccess {
  TApplication* operator->() const;
  TApplication& operator*() const;
};
inline constexpr TApplicationAccess Application{};
