/*
 * Writes the corrected spin to a file on a thread of its own and reports the outcome in one line.
 * The thread reads the paths again and passes the findings of an earlier look to WriteFixedSpin,
 * with a per-frame callback that throws EAbort on a stop. Whatever happens ends as a single text,
 * queued for ended behind the FAlive guard.
 */
#include "app/stage_fix_save.h"

#include <cstring>
#include <filesystem>

#include "app/one_line.h"
#include "app/stage_fix.h"
#include "app/translations.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/core/replacing_file.h"
#include "platform/ui/application.h"
#include "retouch/fixed_spin.h"
#include "retouch/spin_frames.h"

namespace {

std::string Filled(std::string text, const std::string& argument) {
  if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

}  // namespace

// The name comes from the first path's stem, without its last extension: spins/car.360 and the
// folder spins/car/ both give spins/car-fixed.360, and shots/01.jpg gives shots/01-fixed.360.
std::string FixedSpinPath(const std::string& spinPath) {
  std::filesystem::path path(spinPath);
  if (!path.has_filename()) path = path.parent_path();  // a folder given with its slash
  return (path.parent_path() / (path.stem().string() + "-fixed.360")).string();
}

TStageFixSave::TStageFixSave(std::vector<std::string> paths, std::shared_ptr<const std::vector<TRowFindings>> rows,
                             std::string target, std::function<void(const std::string&)> ended,
                             TLookProgress onWritten) {
  const std::weak_ptr<bool> alive = FAlive;
  // Translated on the event thread, which installs the translation.
  const std::string saved = Tr("Saved %1"), failed = Tr("Save failed: %1"), cancelled = Tr("Save cancelled");
  FThread = std::jthread(
      [=, paths = std::move(paths), rows = std::move(rows), target = std::move(target)](std::stop_token stop) {
        // Asked each frame, so that a cancel ends the save within one.
        const TLookProgress written = [&](std::size_t done, std::size_t total) {
          if (stop.stop_requested()) throw EAbort();
          if (onWritten) onWritten(done, total);
          // Asked again because a cancel may arrive while onWritten runs.
          if (stop.stop_requested()) throw EAbort();
        };
        std::string result;
        try {
          // A cancel that comes before the thread gets going spares reading the spin.
          if (stop.stop_requested()) throw EAbort();
          const TSpinFrames frames(paths);
          // The findings must come from a look at these same paths, and rows must not be null. The
          // thread shares their ownership, so the preview may end and let go of them during the
          // save.
          WriteFixedSpin(frames, *rows, PreviewedFix(), target, written);
          result = Filled(saved, std::filesystem::path(target).filename().string());
        } catch (const EAbort&) {
          // Unlike the look, a cancelled save still reports: Cancel keeps the guard, so ended gets
          // this line.
          result = cancelled;
        } catch (const EWriteError& e) {
          // An error number of 0 means the system gave no cause, so strerror would have nothing
          // useful to say.
          const std::string why = e.Error() != 0 ? std::strerror(e.Error()) : "the write stopped short";
          result = Filled(failed, target + ": cannot be written: " + why);
        } catch (const EFCreateError& e) {
          result = Filled(failed, OneLine(e.Message()));
        } catch (const Exception&) {
          // The load's failure, in the sentence that names the file.
          result = Filled(failed, OneLine(LoadFailureText(std::current_exception(), paths.front())));
        } catch (const std::exception& e) {
          result = Filled(failed, OneLine(target + ": " + e.what()));
        }
        Application->Queue([alive, ended, result] {
          if (alive.lock()) ended(result);
        });
      });
}

TStageFixSave::~TStageFixSave() {
  *FAlive = false;
  // This, not the stop, is what silences ended: a result already queued finds its guard gone.
  FAlive.reset();
  FThread.request_stop();  // the thread's end joins it
}

void TStageFixSave::Cancel() { FThread.request_stop(); }

void TStageFixSave::Wait() {
  if (FThread.joinable()) FThread.join();
}
