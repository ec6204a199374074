/*
 * Turns a failed load into one sentence for the user, normally "FILE: what is wrong". A failure is
 * first tried as a refusal of the paths given; otherwise its own facts are used, or facts derived
 * from its exception type, and the caller's file name and frame fill what is still unknown. The
 * kind of failure then picks a text, which passes through the caller's wording before its numbers
 * and names are put in. The texts are also listed in one table, so that a caller can go through
 * them all.
 */
#include "img360/load_failure.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "img360/frame_rows.h"
#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

namespace {

// The words of the sentences; "%1" and "%2" are filled in after wording.
constexpr const char* kNoSuchFile = "no such file or folder";
constexpr const char* kPermissionDenied = "cannot be read: permission denied";
constexpr const char* kCannotBeReadBecause = "cannot be read: %1";
constexpr const char* kFolderNotContainer = "a folder, not a .360 container";
constexpr const char* kNotRegular = "cannot be read: not a regular file";
constexpr const char* kCannotBeRead = "cannot be read";
constexpr const char* kEmpty = "empty, not a .360 container";
constexpr const char* kOneByteCount = "cut short: 1 byte, too few for a .360 container's frame count";
constexpr const char* kBytesCount = "cut short: %1 bytes, too few for a .360 container's frame count";
constexpr const char* kNoCount = "not a .360 container: it does not start with a frame count";
constexpr const char* kCountTooLarge =
    "cut short, or not a .360 container: it starts with a count of %1 frames, more than its %2 bytes can hold";
constexpr const char* kTooManyFrames = "%1 frames, more than a spin may have";
constexpr const char* kCutShort = "cut short";
constexpr const char* kEndsInsideFrame = "cut short: the file ends inside frame %1";
constexpr const char* kGoneWhileLoading = "could no longer be read while the spin loaded: %1";
constexpr const char* kCutWhileLoading = "cut short while the spin loaded";
constexpr const char* kImageTooLarge = "the image is too large for the memory a frame may take";
constexpr const char* kFrameTooLarge = "frame %1 is too large for the memory a frame may take";
constexpr const char* kImagesTooLarge =
    "this image and those before it are too large together for the memory a spin may take";
constexpr const char* kFramesTooLarge = "frames 0 to %1 are too large together for the memory a spin may take";
constexpr const char* kNotJPEG = "not a JPEG image";
constexpr const char* kFrameNotJPEG = "frame %1 is not a JPEG image";
constexpr const char* kStartsWith = "(it starts with %1)";
constexpr const char* kDamagedImage = "a damaged image: %1";
constexpr const char* kFrameDamaged = "frame %1 is a damaged JPEG image: %2";
constexpr const char* kFolderWithoutJPEG = "a folder without .jpg or .jpeg files";
constexpr const char* kNeitherKind = "neither a .360 container nor a JPEG image";
constexpr const char* kContainerAlone = "a .360 container opens alone, without other files";
constexpr const char* kNothingToOpen = "nothing to open";
constexpr const char* kUnequalRows =
    "row %1 has %2 frames and the first row has %3: the rows of a spin must all have as many frames";

// Each text above stands here once, and LoadFailureTexts hands out this table: a text added above
// must be added here too, or whoever goes through the list will not meet it.
constexpr const char* kTexts[] = {
    kNoSuchFile,
    kPermissionDenied,
    kCannotBeReadBecause,
    kFolderNotContainer,
    kNotRegular,
    kCannotBeRead,
    kEmpty,
    kOneByteCount,
    kBytesCount,
    kNoCount,
    kCountTooLarge,
    kTooManyFrames,
    kCutShort,
    kEndsInsideFrame,
    kGoneWhileLoading,
    kCutWhileLoading,
    kImageTooLarge,
    kFrameTooLarge,
    kImagesTooLarge,
    kFramesTooLarge,
    kNotJPEG,
    kFrameNotJPEG,
    kStartsWith,
    kDamagedImage,
    kFrameDamaged,
    kFolderWithoutJPEG,
    kNeitherKind,
    kContainerAlone,
    kNothingToOpen,
    kUnequalRows,
};

// The text in the caller's words, "%1" to "%3" filled in (in one pass, so
// that nothing filled in is read for marks).
class TWords {
 public:
  // Keeps a reference, not a copy: the wording must outlive this object.
  explicit TWords(const TFailureWording& wording) : FWording(wording) {}
  std::string operator()(const char* text, const std::string& first = {}, const std::string& second = {},
                         const std::string& third = {}) const {
    // The wording gets the text with its marks still in it, so it can look up a fixed string and
    // is free to move the marks about. With no wording set, the text is used as it stands.
    const std::string worded = FWording ? FWording(text) : std::string(text);
    const std::string* values[] = {&first, &second, &third};
    std::string said;
    for (std::size_t i = 0; i < worded.size(); ++i) {
      // A '%' at the very end, or before anything but 1 to 3, is copied as it is. With "7" and
      // "bad %1" as values, "frame %1 is a damaged JPEG image: %2" becomes "frame 7 is a damaged
      // JPEG image: bad %1": the second %1 came from a value and is not looked at. A mark whose
      // value was not given becomes nothing.
      if (worded[i] == '%' && i + 1 < worded.size() && worded[i + 1] >= '1' && worded[i + 1] <= '3') {
        said += *values[worded[i + 1] - '1'];
        ++i;
      } else {
        said += worded[i];
      }
    }
    return said;
  }

 private:
  const TFailureWording& FWording;
};

// Why the system refused to open the file, in its words where ours are none.
std::string SystemRefusal(int error, const TWords& say) {
  if (error == ENOENT || error == ENOTDIR) return say(kNoSuchFile);
  if (error == EACCES || error == EPERM) return say(kPermissionDenied);
  // Zero means the system gave no reason, so strerror would have no failure to name.
  if (error == 0) return say(kCannotBeRead);
  return say(kCannotBeReadBecause, std::strerror(error));
}

// What is wrong, after "FILE: ".
std::string WhatIsWrong(const TLoadFacts& facts, const TWords& say) {
  using enum TLoadFailureKind;
  // A frame still unknown is worded like a failure of the whole file, so the user never reads
  // "frame -1".
  const int frame = facts.Frame.value_or(kWholeFile);
  const bool whole = frame == kWholeFile;
  const std::string number = std::to_string(frame);
  switch (facts.Kind) {
    case CannotOpen:
      return SystemRefusal(facts.Error, say);
    case Folder:
      return say(kFolderNotContainer);
    case NotAFile:
      return say(kNotRegular);
    case Empty:
      return say(kEmpty);
    case CountCutShort:
      // One byte has a text of its own for the singular; a Size of 3 gives "cut short: 3 bytes,
      // ...".
      return facts.Size == 1 ? say(kOneByteCount) : say(kBytesCount, std::to_string(facts.Size));
    case NoFrameCount:
      return say(kNoCount);
    case CountPastTheEnd:
      return say(kCountTooLarge, std::to_string(facts.Count), std::to_string(facts.Size));
    case TooManyFrames:
      return say(kTooManyFrames, std::to_string(facts.Count));
    case CutShort:
      return whole ? say(kCutShort) : say(kEndsInsideFrame, number);
    case Vanished:
      // An errno tells a file that could not be read from one that merely ended early, which sets
      // none.
      return facts.Error != 0 ? say(kGoneWhileLoading, std::strerror(facts.Error)) : say(kCutWhileLoading);
    case FrameTooLarge:
      return whole ? say(kImageTooLarge) : say(kFrameTooLarge, number);
    case SpinTooLarge:
      return whole ? say(kImagesTooLarge) : say(kFramesTooLarge, number);
    case NotJPEG: {
      std::string what = whole ? say(kNotJPEG) : say(kFrameNotJPEG, number);
      // The first bytes are a separate text, worded on its own and joined with a space, and left
      // out when they are not known.
      if (!facts.Detail.empty()) what += " " + say(kStartsWith, facts.Detail);
      return what;
    }
    case Damaged:
      return whole ? say(kDamagedImage, facts.Detail) : say(kFrameDamaged, number, facts.Detail);
  }
  // Each kind returns inside the switch; this line answers only for a value outside the
  // enumeration. Without a default, the compiler can warn when a new kind has no case.
  return say(kDamagedImage, facts.Detail);
}

// What opening the user's paths refuses (OpenFrameSource), said of the path
// it names.
struct TRefusal {
  const char* Reason;
  const char* Said;
};
// Pairs the reason a refusal carries with the text said for it. A reason without a row here is not
// treated as a refusal, and the failure is then worded by its exception type.
const TRefusal kRefusals[] = {
    {kRefusalNoJPEGInFolder, kFolderWithoutJPEG},
    {kRefusalNeitherContainerNorJPEG, kNeitherKind},
    {kRefusalContainerWithOthers, kContainerAlone},
    {kRefusalNothing, kNothingToOpen},
};

// The refusal's sentence, or none when the failure is no refusal; rows of
// unequal length are said of the path the user gave.
std::optional<std::string> RefusalText(std::exception_ptr failure, const std::string& fileName, const TWords& say) {
  try {
    std::rethrow_exception(failure);
  } catch (const ERefusedPath& refused) {
    // Reasons are compared by their characters, not by address. A refusal that names no path is
    // said alone, without a leading ": ".
    for (const TRefusal& refusal : kRefusals)
      if (std::strcmp(refused.Reason(), refusal.Reason) == 0)
        return refused.Path().empty() ? say(refusal.Said) : refused.Path() + ": " + say(refusal.Said);
  } catch (const EUnequalRows& rows) {
    return fileName + ": " +
           say(kUnequalRows, rows.Row(), std::to_string(rows.Frames()), std::to_string(rows.FirstRowFrames()));
  } catch (...) {
  }
  return std::nullopt;
}

// The facts a failure without any tells by its kind.
TLoadFacts FactsOfItsKind(std::exception_ptr failure) {
  using enum TLoadFailureKind;
  try {
    std::rethrow_exception(failure);
  } catch (const EFOpenError& e) {
    // The folder test comes first, so EISDIR gives Folder whatever NotAFile says; the errno is
    // kept in each case, for SystemRefusal to word.
    TLoadFacts facts{e.Error() == EISDIR ? Folder : e.NotAFile() ? NotAFile : CannotOpen};
    facts.Error = e.Error();
    return facts;
  } catch (const EReadError&) {
    return TLoadFacts(CutShort);
  } catch (const ERangeError&) {
    return TLoadFacts(NoFrameCount);
  } catch (const EOutOfMemory&) {
    return TLoadFacts(FrameTooLarge);
  } catch (const std::bad_alloc&) {
    return TLoadFacts(FrameTooLarge);
  } catch (const std::exception& e) {
    // Stands after the named types, because the first handler that matches wins and this one takes
    // any standard exception.
    TLoadFacts facts{Damaged};
    facts.Detail = e.what();
    return facts;
  } catch (...) {
  }
  TLoadFacts facts{Damaged};
  facts.Detail = "unknown failure";
  return facts;
}

}  // namespace

// Path is put in front unchecked, so the caller must have set it. Path "a.360", kind NotJPEG,
// Frame 3 and Detail "0x68 0x65" give "a.360: frame 3 is not a JPEG image (it starts with 0x68
// 0x65)".
std::string LoadFailureText(const TLoadFacts& facts, const TFailureWording& wording) {
  return facts.Path + ": " + WhatIsWrong(facts, TWords(wording));
}

// `failure` must hold an exception, as it is rethrown to learn its type.
std::string LoadFailureText(std::exception_ptr failure, const std::string& fileName, int frame,
                            const TFailureWording& wording) {
  const TWords say(wording);
  if (std::optional<std::string> refused = RefusalText(failure, fileName, say)) return *std::move(refused);
  // The facts carried win over those guessed from the type, though the guess is worked out either
  // way.
  TLoadFacts facts = LoadFactsOf(failure).value_or(FactsOfItsKind(failure));
  if (facts.Path.empty()) facts.Path = fileName;
  // Only a frame not yet known is filled in: facts that say frame 3, or kWholeFile, keep it
  // whatever `frame` the caller passes.
  if (!facts.Frame) facts.Frame = frame;
  return LoadFailureText(facts, wording);
}

std::span<const char* const> LoadFailureTexts() { return kTexts; }

// A null failure is allowed here. The result is -1 both when there are no facts and when the facts
// do not yet say how many frames were stored, so it must not be used as a count unchecked.
int GoodFramesOf(std::exception_ptr failure) {
  const std::optional<TLoadFacts> facts = LoadFactsOf(failure);
  return facts ? facts->Good : -1;
}
