// The root of the JPEG components: the library's error manager and progress
// record, warnings and trace messages, progress reports and stopping.
//
// The library is C and reports fatal errors through a routine that must not
// return. No C++ exception may unwind through its frames, and no longjmp may
// jump over a C++ object with a destructor. So every library call runs inside
// LibraryCall, which arms setjmp; every callback from the library runs our code
// inside Callback, which catches whatever it throws, parks it and leaves the
// library through that jump. LibraryCall then resets the library object and
// rethrows. The library object is therefore in its start state after any
// failure, whatever raised it (the library, a stream, or an event handler).
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/core/object.h"
#include "platform/core/scope_guard.h"

using TWarningEvent = std::function<void(const std::string& warning_message)>;

// The block a stream source or destination moves bytes through: ERangeError
// below 1 byte, EOutOfMemory when it cannot be had.
std::vector<std::uint8_t> NewTransferBuffer(int size);

class TJPEGBase : public TComponent {
 public:
  explicit TJPEGBase(TComponent* owner);
  ~TJPEGBase() override;

  // The library's warning count of the current or last image.
  int Warnings() const { return FError.num_warnings; }
  int Trace_Level() const { return FError.trace_level; }
  void SetTrace_Level(int level) { FError.trace_level = level; }
  // Progress of the current pass sequence, 0 to 100 (rounded half to even);
  // 0 before the library has started a pass.
  int PercentDone() const;

  // From an OnProgressReport handler (or any handler the library calls):
  // asks the running operation to stop after the current scan line, which it
  // does with "User Interrupt". Otherwise: resets the library object.
  virtual void AbortJPEG();

  TNotifyEvent OnProgressReport;
  TWarningEvent OnWarning;

 protected:
  // The library object that the subclass embeds. Its constructor sets
  // ErrorManager() and this as client data, then calls CreateJPEGObject with
  // the object and the library's create call; its destructor, and its
  // constructor when anything fails after that call began, call
  // DestroyJPEGObject.
  jpeg_error_mgr* ErrorManager() { return &FError; }
  template <class Create>
  void CreateJPEGObject(j_common_ptr info, Create&& create) {
    // Known before the library makes it, so that an object the library made
    // only part-way is destroyed like a whole one.
    FCommonInfo = info;
    LibraryCall(create);
    // Creating the object cleared its progress link.
    info->progress = &FProgress;
  }
  void DestroyJPEGObject();
  j_common_ptr CommonInfo() const { return FCommonInfo; }

  // Fatal library error (the error manager's message): throws it.
  virtual void ErrorExit();
  // The library object is being reset: its errors are dropped.
  bool Aborting() const { return FAborting; }
  // Warning (level < 0) or trace message (level >= 0) from the library.
  virtual void EmitMessage(int level);
  // Fires OnProgressReport.
  virtual void ProgressMonitor();
  // The final report of an operation: PercentDone reads 100 in it.
  void FinalProgressReport();

  // The library's formatted text of its current message.
  std::string FormatMessage() const;

  // Runs call, which enters the library. call must own nothing with a
  // destructor: only the library's own frames and plain values may lie
  // between the jump and its target.
  template <class Call>
  void LibraryCall(Call&& call) {
    RunGuarded([](void* c) { (*static_cast<std::remove_reference_t<Call>*>(c))(); }, &call);
  }

  // Runs our side of a library callback. What it throws is parked and the
  // library left at once; LibraryCall rethrows it.
  template <class Handler>
  void Callback(Handler&& handler) {
    if (!Catch(handler)) LeaveLibrary();
  }
  [[noreturn]] void LeaveLibrary();

  // Back to the start state: the library drops the image under way.
  void ResetJPEGObject();
  // Runs an operation; any failure resets the library object and goes on.
  template <class Operation>
  auto ResettingOnFailure(Operation&& operation) {
    auto reset = OnScopeFailure([this] { ResetJPEGObject(); });
    return operation();
  }

  bool StopRequested() const { return FStopRequested; }
  void ClearStopRequest() { FStopRequested = false; }
  // Throws "User Interrupt" after resetting, when a stop was asked for.
  void CheckStopRequest();

  static TJPEGBase* FromInfo(j_common_ptr info) { return static_cast<TJPEGBase*>(info->client_data); }

 private:
  void RunGuarded(void (*enter)(void*), void* context);
  template <class Handler>
  bool Catch(Handler& handler) noexcept {
    try {
      handler();
      return true;
    } catch (...) {
      FParked = std::current_exception();
      return false;
    }
  }
  void ShowText(const std::string& text);

  static void ErrorExitRoute(j_common_ptr info);
  static void EmitMessageRoute(j_common_ptr info, int level);
  static void ProgressMonitorRoute(j_common_ptr info);

  jpeg_error_mgr FError{};
  jpeg_progress_mgr FProgress{};
  j_common_ptr FCommonInfo = nullptr;
  bool FAborting = false;
  bool FInProgressReport = false;
  bool FStopRequested = false;
  int FLibraryDepth = 0;          // library calls under way
  std::jmp_buf* FJump = nullptr;  // where the innermost one is left
  std::exception_ptr FParked;     // what a callback threw
};
