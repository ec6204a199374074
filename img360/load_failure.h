// What a failed load tells the user: one English sentence that names the file
// and says what is wrong with it in plain words (missing, cannot be read, cut
// short, not a .360 container, not a JPEG image, too large for memory), for
// the tool's standard error and the viewer's message box alike.
#pragma once

#include <exception>
#include <functional>
#include <span>
#include <string>

class TFrameSource;

// The frame of a container a failure belongs to; kWholeFile when it belongs
// to the file itself: opening it, its frame count, or a JPEG file given as a
// frame of its own.
constexpr int kWholeFile = -1;

// "FILE: cut short: the file ends inside frame 3". The failure is what the
// load raised (ECannotOpen, EFOpenError, EReadError, ERangeError,
// EOutOfMemory, the codec's errors); a message a frame source prefixed with
// the frame file's own name ("frame_9.jpg: ...") is taken without it, and
// what opening the paths refuses (a folder without JPEG files, a file of
// neither kind) is said of the path the refusal names. When
// the file cannot be opened or its count read, the file is looked at again
// to say why.
//
// The sentence is put together from the texts of LoadFailureTexts(), each
// passed through `wording` first when one is given (a translation; "%1" and
// "%2" in a text stand for what is filled in).
using TFailureWording = std::function<std::string(const char* text)>;
std::string LoadFailureText(std::exception_ptr failure, const std::string& fileName, int frame,
                            const TFailureWording& wording = {});

// Every text LoadFailureText words its sentences with.
std::span<const char* const> LoadFailureTexts();

// The file and frame a failed load is said of.
struct TFailurePlace {
  std::string File;
  int Frame = kWholeFile;
};

// Where `failure` of a load from `source` into a store happened: `sized` when
// the store had read the frame count and sized its list, `loaded` the frames
// it had stored by then (a load refused for its budget names its frame
// itself). A frame of a list of files is said of its own file; anything else
// of `fileName` (the container, or the path the user gave) and the frame.
TFailurePlace PlaceOfFailure(std::exception_ptr failure, const TFrameSource& source, const std::string& fileName,
                             bool sized, int loaded);
