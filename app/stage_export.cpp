/*
 * Runs one export on its own thread and reports it as lines of text on the event thread. The
 * constructor translates the sentences and starts the thread, which calls ExportPaths and turns
 * the outcome into one last line for ended. Everything said goes through Tell, guarded by FAlive,
 * so lines still queued when the export is destroyed are dropped.
 */
#include "app/stage_export.h"

#include <filesystem>

#include "app/one_line.h"
#include "app/translations.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/ui/application.h"
#include "publish/frame_encoder.h"

namespace {

// The export's words for the event thread, dropped once the export is gone.
void Tell(const std::weak_ptr<bool>& alive, const std::function<void(const std::string&)>& say, std::string text) {
  // The guard is tested when the queued call runs, not when it is queued. The call holds its own
  // copy of say, so ended may destroy the export that sent it.
  Application->Queue([alive, say, text = std::move(text)] {
    if (alive.lock()) say(text);
  });
}

// The export's sentences, translated on the event thread, which installs the
// translation; the thread only fills them in.
struct TWords {
  std::string Loading = Tr("Loading to export %1");
  std::string Exporting = Tr("Exporting %1");
  std::string Exported = Tr("Exported %1");
  std::string Cancelled = Tr("Export cancelled");
  std::string Failed = Tr("Export failed: %1");
};

// Only the first %1 is replaced and the argument is not searched again, so a file name holding %1
// stays as it is; a text without %1 comes back unchanged.
std::string Filled(std::string text, const std::string& argument) {
  if (const std::size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

std::string Counted(const std::string& text, int done, int total) {
  return Filled(text, std::to_string(done) + "/" + std::to_string(total));
}

}  // namespace

TStageExport::TStageExport(std::vector<std::string> paths, std::string target, TExportSettings settings,
                           std::function<void(const std::string&)> progress,
                           std::function<void(const std::string&)> ended, TExportProgress onEncoded) {
  const std::weak_ptr<bool> alive = FAlive;
  const TWords words;
  FThread = std::jthread([=, paths = std::move(paths), target = std::move(target)](std::stop_token stop) {
    TExportPathsProgress steps;
    steps.Loaded = [&](int done, int total) { Tell(alive, progress, Counted(words.Loading, done, total)); };
    steps.Encoded = [&](int done, int total) {
      Tell(alive, progress, Counted(words.Exporting, done, total));
      if (onEncoded) onEncoded(done, total);
    };
    std::string result;
    try {
      // The stage writes a file of one of the kinds; a web page is k360's.
      if (ExportKindOf(target) == TExportKind::WebPage)
        throw EExportSetting(target + ": not a kind export writes: name a .mp4, .webm, .webp or .gif file");
      ExportPaths(paths, target, settings, steps, stop);
      result = Filled(words.Exported, std::filesystem::path(target).filename().string());
    } catch (const EAbort&) {
      // Cancel leaves the guard in place, so this line still reaches ended.
      result = words.Cancelled;
    } catch (const EExportWrite& e) {
      result = Filled(words.Failed, OneLine(e.Message()));
    } catch (const EExportSetting& e) {
      result = Filled(words.Failed, OneLine(e.Message()));
    } catch (const EFCreateError& e) {
      result = Filled(words.Failed, OneLine(e.Message()));
    } catch (const Exception&) {
      // The load's failure, in the sentence that names the file.
      result = Filled(words.Failed, OneLine(LoadFailureText(std::current_exception(), paths.front())));
    } catch (const std::exception& e) {
      result = Filled(words.Failed, OneLine(target + ": " + e.what()));
    }
    Tell(alive, ended, std::move(result));
  });
}

TStageExport::~TStageExport() {
  *FAlive = false;
  // From here on the queued calls fail their lock(). FThread, declared after FAlive, is destroyed
  // first and joins, so the destructor blocks until the thread has ended.
  FAlive.reset();
  FThread.request_stop();
}

void TStageExport::Cancel() { FThread.request_stop(); }

// A second call returns at once, the thread being joined already. The last line is only queued by
// then; ended runs when the event loop gets to it.
void TStageExport::Wait() {
  if (FThread.joinable()) FThread.join();
}
