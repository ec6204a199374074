// k360 unpack: a container's frames as files, JPEG bytes as stored or the
// BMP images the store holds.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "img360/load_failure.h"
#include "platform/core/exceptions.h"
#include "platform/core/scope_guard.h"
#include "platform/core/temporaries.h"
#include "tools/k360/commands.h"
#include "tools/k360/first_frame.h"
#include "tools/k360/options.h"
#include "tools/k360/spin_rows.h"
#include "tools/k360/store_load.h"

namespace fs = std::filesystem;

namespace {

std::string FrameFileName(std::size_t index, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%03zu.%s", index, extension);
  return name;
}

// Where a frame goes under the target: frame_NNN in one row; in rows, each
// row's frames numbered from 0 in a folder of the row, as a folder of row
// folders reads back.
std::string FramePath(const TSpinLayout& layout, std::size_t index, const char* extension) {
  if (layout.Rows <= 1) return FrameFileName(index, extension);
  const std::size_t perRow = std::size_t(layout.FramesPerRow);
  return RowFolderName(int(index / perRow)) + "/" + FrameFileName(index % perRow, extension);
}

// The folder the frames go to, checked before anything is read: a new
// folder, an empty one, or with --force one that holds files. A symbolic
// link is never followed.
void CheckTarget(const fs::path& folder, bool force) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(folder, error);
  if (status.type() == fs::file_type::not_found) return;
  if (error) throw EFCreateError(folder.string() + ": cannot be used as the folder: " + error.message());
  if (fs::is_symlink(status)) throw EFCreateError(folder.string() + ": a symbolic link; give a folder of its own");
  if (!fs::is_directory(status)) throw EFCreateError(folder.string() + ": exists and is not a folder");
  if (!force && !fs::is_empty(folder, error))
    throw EFCreateError(folder.string() + ": the folder holds files; give a new or empty one, or --force");
}

// The frames are written into a new private folder beside the target, each a
// new file (a link planted there is never written through), and put in place
// only when all of them are written: a new or empty target folder is replaced
// by it, a target that holds files (--force) receives the frame files by
// rename, each replacing a file of its name. Until then, and after any
// failure, the target is as it was, and parent folders made for it are gone.
// The temporary is held as platform/core/temporaries.h says, so that what a
// killed unpack left is removed by the next one to the same place.
class TUnpackFolder {
 public:
  TUnpackFolder(fs::path target, bool force) : FTarget(std::move(target)), FForce(force) {
    CheckTarget(FTarget, FForce);
    fs::path parent = FTarget.parent_path();
    if (parent.empty()) parent = ".";
    FMadeParents = MissingParents(FTarget);
    std::error_code error;
    fs::create_directories(parent, error);
    auto removeParents = OnScopeFailure([&] { RemoveMadeParents(); });
    const std::string pattern = TemporaryPattern(parent.string(), ".", FTarget.filename().string());
    // Made again only when another unpack's cleaning took it first.
    for (int attempt = 0; FTemporary.empty(); ++attempt) {
      std::string name = pattern;
      if (::mkdtemp(name.data()) == nullptr)
        throw EFCreateError("Cannot create folder \"" + FTarget.string() + "\". " + std::strerror(errno));
      FLock.Handle = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (FLock.Handle < 0) {
        const int cause = errno;
        ::rmdir(name.c_str());
        throw EFCreateError("Cannot create folder \"" + FTarget.string() + "\". " + std::strerror(cause));
      }
      if (HoldTemporary(FLock.Handle, name)) {
        FTemporary = name;
        break;
      }
      FLock.Close();
      if (attempt == 8)
        throw EFCreateError("Cannot create folder \"" + FTarget.string() + "\". " + std::strerror(EBUSY));
    }
    RemoveStaleTemporaries(pattern, true);
  }
  ~TUnpackFolder() {
    // Removed while still held, as it was written.
    std::error_code error;
    if (!FTemporary.empty()) fs::remove_all(FTemporary, error);
    if (!FCommitted) RemoveMadeParents();
  }
  TUnpackFolder(const TUnpackFolder&) = delete;
  TUnpackFolder& operator=(const TUnpackFolder&) = delete;

  // The name may be a row folder's and a file's: the folder is made first.
  void Write(const std::string& name, const std::uint8_t* data, std::int64_t size) {
    const fs::path path = FTemporary / name;
    if (const fs::path folder = fs::path(name).parent_path();
        !folder.empty() && std::find(FFolders.begin(), FFolders.end(), folder) == FFolders.end()) {
      if (::mkdir((FTemporary / folder).c_str(), 0777) != 0)
        throw EFCreateError("Cannot create folder \"" + (FTarget / folder).string() + "\". " + std::strerror(errno));
      FFolders.push_back(folder);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
      throw EFCreateError("Cannot create file \"" + (FTarget / name).string() + "\". " + std::strerror(errno));
    auto close = OnScopeExit([&] { ::close(fd); });
    for (std::int64_t done = 0; done < size;) {
      const ssize_t n = ::write(fd, data + done, std::size_t(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw EWriteError("Cannot write file \"" + (FTarget / name).string() + "\". " + std::strerror(errno));
      done += n;
    }
    FNames.push_back(name);
  }

  void Commit() {
    // Checked again: the target may have changed while the frames were read.
    CheckTarget(FTarget, FForce);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(FTemporary.c_str(), 0777 & ~mask);
    // rename replaces a new or empty folder at once, and refuses one that holds files.
    if (::rename(FTemporary.c_str(), FTarget.c_str()) == 0) {
      FTemporary.clear();
      FCommitted = true;
      return;
    }
    if (!FForce || (errno != ENOTEMPTY && errno != EEXIST))
      throw EFCreateError("Cannot create folder \"" + FTarget.string() + "\". " + std::strerror(errno));
    MoveIntoTarget();
    FCommitted = true;
  }

 private:
  // One rename done, to be undone if a later one fails.
  struct TMove {
    fs::path From, To;
  };

  // The frames moved into a target that holds files, all or none: everything
  // a rename could refuse is checked first, a file of a frame's name is set
  // aside in the temporary before the frame takes its place, and after any
  // failure the renames done are undone, last first, so the target is as it
  // was (the files set aside back in their places).
  void MoveIntoTarget() {
    // A row folder the target lacks goes in whole; one it has, a folder of
    // its own (never a link), receives the files.
    std::vector<fs::path> whole;
    std::error_code error;
    for (const fs::path& folder : FFolders) {
      CheckTarget(FTarget / folder, true);
      if (!fs::exists(fs::symlink_status(FTarget / folder, error))) whole.push_back(folder);
    }
    std::vector<std::string> files;
    for (const std::string& name : FNames) {
      if (std::find(whole.begin(), whole.end(), fs::path(name).parent_path()) != whole.end()) continue;
      // A file or a link of the frame's name is replaced; a folder never is.
      if (fs::is_directory(fs::symlink_status(FTarget / name, error)))
        throw EFCreateError((FTarget / name).string() + ": a folder where a frame goes; move it away first");
      files.push_back(name);
    }
    const fs::path asideFolder = FTemporary / ".replaced";
    if (::mkdir(asideFolder.c_str(), 0700) != 0)
      throw EFCreateError("Cannot create folder \"" + FTarget.string() + "\". " + std::strerror(errno));

    std::vector<TMove> done;
    auto undo = OnScopeFailure([&] {
      for (auto move = done.rbegin(); move != done.rend(); ++move) ::rename(move->To.c_str(), move->From.c_str());
    });
    const auto move = [&](const fs::path& from, const fs::path& to, const char* what, const fs::path& said) {
      if (::rename(from.c_str(), to.c_str()) != 0)
        throw EFCreateError(std::string("Cannot create ") + what + " \"" + said.string() + "\". " +
                            std::strerror(errno));
      done.push_back({from, to});
    };
    for (const fs::path& folder : whole) move(FTemporary / folder, FTarget / folder, "folder", FTarget / folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const fs::path target = FTarget / files[i];
      if (fs::exists(fs::symlink_status(target, error))) move(target, asideFolder / std::to_string(i), "file", target);
      move(FTemporary / files[i], target, "file", target);
    }
  }

  // Only folders still empty: whatever another program put there stays.
  void RemoveMadeParents() {
    for (const fs::path& folder : FMadeParents) ::rmdir(folder.c_str());
  }

  // The descriptor that holds the temporary's lock while it is written.
  struct TLock {
    int Handle = -1;
    void Close() {
      if (Handle >= 0) ::close(Handle);
      Handle = -1;
    }
    ~TLock() { Close(); }
  };

  fs::path FTarget;
  bool FForce;
  TLock FLock;  // let go after the temporary is removed or renamed
  fs::path FTemporary;
  std::vector<std::string> FNames;
  std::vector<fs::path> FFolders;      // row folders made in the temporary
  std::vector<fs::path> FMadeParents;  // the target's parents this made, the deepest first
  bool FCommitted = false;
};

// The rows the frames are written in; a trailer that was ignored is said as
// a warning, its frames written as one row.
TSpinLayout UnpackLayout(const TFrameSource& source, const std::string& fileName, int frames) {
  const TSourceRows rows = RowsOf(source, frames);
  if (!rows.Note.empty())
    std::fprintf(stderr, "k360: %s: warning: %s; unpacked as one row\n", fileName.c_str(), rows.Note.c_str());
  return rows.Layout;
}

// What the folders do not keep, and the options that give it back.
void SayWhatFoldersLose(const TSpinLayout& layout) {
  std::string options;
  if (layout.StartRow > 0) options += " --start-row " + std::to_string(layout.StartRow);
  if (layout.Reversed) options += " --reverse";
  if (!options.empty())
    std::printf("the folders keep the rows, not the start row or the direction: pack them with%s\n", options.c_str());
}

void SayUnpacked(const std::string& fileName, const TSpinLayout& layout, int frames, const fs::path& folder) {
  if (layout.Rows > 1)
    std::printf("%s: %d frames in %d rows to %s\n", fileName.c_str(), frames, layout.Rows, folder.c_str());
  else
    std::printf("%s: %d frames to %s\n", fileName.c_str(), frames, folder.c_str());
  SayWhatFoldersLose(layout);
}

int UnpackJPEG(const std::string& fileName, const fs::path& folder, bool force) {
  TUnpackFolder target(folder, force);
  std::int32_t count = 0;
  std::unique_ptr<TContainerSource> source;
  try {
    source = OpenCountedContainer(fileName, count);
  } catch (const Exception& e) {
    return Fail(e.Message());
  }
  // Nothing is written from a container that cannot be read to its end.
  if (std::exception_ptr failure = source->Locate(count)) return Fail(LoadFailureText(failure, fileName));
  const TSpinLayout layout = UnpackLayout(*source, fileName, count);
  std::vector<std::uint8_t> buffer;
  for (std::size_t i = 0; i < source->Located(); ++i) {
    const std::span<const std::uint8_t> datastream = source->Read(i, buffer);
    target.Write(FramePath(layout, i, "jpg"), datastream.data(), std::int64_t(datastream.size()));
  }
  target.Commit();
  SayUnpacked(fileName, layout, count, folder);
  return 0;
}

int UnpackBMP(const std::string& fileName, const fs::path& folder, TFrameSize box, bool force) {
  TUnpackFolder target(folder, force);
  TBitmap360 store(nullptr);
  store.SetFitBox(box.Width, box.Height);
  TStoreLoad load = LoadContainerThroughStore(store, fileName);
  if (!load.Opened) return 1;
  if (!load.Succeeded()) return FailLoad(load, store);
  for (std::size_t i = 0; i < load.Warnings.size(); ++i)
    for (const std::string& warning : load.Warnings[i])
      std::fprintf(stderr, "k360: %s: warning: %s\n", FrameName(int(i)).c_str(), warning.c_str());
  const TSpinLayout layout = UnpackLayout(*load.Source, fileName, store.Count());
  for (int i = 0; i < store.Count(); ++i) {
    TMemoryStream* frame = store.Frame(i);
    target.Write(FramePath(layout, std::size_t(i), "bmp"), frame->Memory(), frame->Size());
  }
  target.Commit();
  SayUnpacked(fileName, layout, store.Count(), folder);
  return 0;
}

}  // namespace

int RunUnpack(const TArgs& arguments) {
  TFrameSize box;
  bool bmp = false;
  bool force = false;
  TOptionParser options;
  AddFitOption(options, box);
  options.Flag("--bmp", [&] { bmp = true; }).Flag("--force", [&] { force = true; });
  const TArgs positional = options.Parse(arguments);
  if (positional.size() != 2) throw EUsage("give a container and a folder: unpack FILE.360 DIR");
  if (box.Width > 0 && !bmp) throw EUsage("--fit goes with --bmp: the JPEG bytes are written as stored");
  return bmp ? UnpackBMP(positional[0], positional[1], box, force) : UnpackJPEG(positional[0], positional[1], force);
}
