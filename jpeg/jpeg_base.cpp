#include "jpeg/jpeg_base.h"

#include <cmath>
#include <cstdlib>

#include <jerror.h>

#include "jpeg/jpeg_bitmap.h"
#include "platform/core/dialogs.h"
#include "platform/core/exceptions.h"
#include "platform/core/out_of_memory.h"

std::vector<std::uint8_t> NewTransferBuffer(int size) {
  if (size < 1) throw ERangeError();
  return AllocateOrFail([&] { return std::vector<std::uint8_t>(std::size_t(size)); });
}

TJPEGBase::TJPEGBase(TComponent* owner) : TComponent(owner) {
  // Also links the JPEG picture class into every program that uses a component.
  RegisterJPEGBitmap();
  jpeg_std_error(&FError);
  FError.error_exit = ErrorExitRoute;
  FError.emit_message = EmitMessageRoute;
  FProgress.progress_monitor = ProgressMonitorRoute;
}

TJPEGBase::~TJPEGBase() { DestroyJPEGObject(); }

void TJPEGBase::DestroyJPEGObject() {
  if (!FCommonInfo) return;
  j_common_ptr info = FCommonInfo;
  FCommonInfo = nullptr;
  // jpeg_destroy only frees memory; it reports nothing.
  jpeg_destroy(info);
}

int TJPEGBase::PercentDone() const {
  if (FProgress.total_passes <= 0) return 0;
  double pass = FProgress.pass_limit > 0 ? double(FProgress.pass_counter) / double(FProgress.pass_limit) : 0.0;
  double percent = (pass + FProgress.completed_passes) / FProgress.total_passes * 100.0;
  // The default rounding mode rounds halves to the even neighbour.
  return int(std::nearbyint(percent));
}

void TJPEGBase::AbortJPEG() {
  // Inside a handler the library is mid-call and must not be reset under it:
  // the running operation stops after the current scan line instead.
  if (FInProgressReport || FLibraryDepth > 0) {
    FStopRequested = true;
    return;
  }
  ResetJPEGObject();
}

void TJPEGBase::ResetJPEGObject() {
  if (!FCommonInfo || FLibraryDepth > 0) return;
  FAborting = true;
  try {
    LibraryCall([&] { jpeg_abort(FCommonInfo); });
  } catch (...) {
    // Errors while resetting are ignored; the object is reset either way.
  }
  FAborting = false;
}

void TJPEGBase::CheckStopRequest() {
  if (!FStopRequested) return;
  FStopRequested = false;
  ResetJPEGObject();
  throw Exception("User Interrupt");
}

// ---- the library's routines ---------------------------------------------------

void TJPEGBase::ErrorExit() {
  if (FAborting) return;
  // The library's own allocations failing.
  if (FError.msg_code == JERR_OUT_OF_MEMORY) throw EOutOfMemory();
  throw Exception(FormatMessage());
}

void TJPEGBase::EmitMessage(int level) {
  if (level < 0) {
    // Only the first warning of an image is shown, unless tracing.
    if (FError.num_warnings == 0 || FError.trace_level >= 3) ShowText(FormatMessage());
    ++FError.num_warnings;
  } else if (level <= FError.trace_level) {
    ShowText(FormatMessage());
  }
}

void TJPEGBase::ProgressMonitor() {
  if (!OnProgressReport) return;
  FInProgressReport = true;
  auto reported = OnScopeExit([this] { FInProgressReport = false; });
  OnProgressReport(this);
}

void TJPEGBase::FinalProgressReport() {
  FProgress.pass_counter = 0;
  FProgress.completed_passes = FProgress.total_passes;
  ProgressMonitor();
}

std::string TJPEGBase::FormatMessage() const {
  char text[JMSG_LENGTH_MAX] = {};
  FError.format_message(FCommonInfo, text);
  return text;
}

void TJPEGBase::ShowText(const std::string& text) {
  if (OnWarning)
    OnWarning(text);
  else
    ShowWarning(text);
}

// ---- the boundary ---------------------------------------------------------------

void TJPEGBase::RunGuarded(void (*enter)(void*), void* context) {
  std::jmp_buf jump;
  std::jmp_buf* outer = FJump;
  FJump = &jump;
  ++FLibraryDepth;
  if (setjmp(jump) == 0) enter(context);
  --FLibraryDepth;
  FJump = outer;
  if (!FParked) return;
  std::exception_ptr failure = std::move(FParked);
  FParked = nullptr;
  ResetJPEGObject();
  std::rethrow_exception(failure);
}

void TJPEGBase::LeaveLibrary() {
  // The library only calls back from inside LibraryCall.
  if (!FJump) std::abort();
  std::longjmp(*FJump, 1);
}

void TJPEGBase::ErrorExitRoute(j_common_ptr info) {
  TJPEGBase* self = FromInfo(info);
  self->Callback([self] { self->ErrorExit(); });
  // The library's error exit must not return, even while resetting.
  self->LeaveLibrary();
}

void TJPEGBase::EmitMessageRoute(j_common_ptr info, int level) {
  TJPEGBase* self = FromInfo(info);
  self->Callback([self, level] { self->EmitMessage(level); });
}

void TJPEGBase::ProgressMonitorRoute(j_common_ptr info) {
  TJPEGBase* self = FromInfo(info);
  self->Callback([self] { self->ProgressMonitor(); });
}
