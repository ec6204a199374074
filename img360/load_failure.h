// What a failed load tells the user: one English sentence that names the file
// and says what is wrong with it in plain words (missing, cannot be read, cut
// short, not a .360 container, not a JPEG image, too large for memory), for
// the tool's standard error and the viewer's message box alike. The sentence
// is read from the facts the failure carries (ELoadFailure), never from its
// message, and the file is not looked at again.
#pragma once

#include <exception>
#include <functional>
#include <span>
#include <string>

#include "img360/load_error.h"

// Each text of LoadFailureTexts() is passed through `wording` first when one
// is given (a translation; "%1" and "%2" in a text stand for what is filled
// in).
using TFailureWording = std::function<std::string(const char* text)>;

// "FILE: cut short: the file ends inside frame 3", from the facts alone.
std::string LoadFailureText(const TLoadFacts& facts, const TFailureWording& wording = {});

// The sentence of what a load raised: its facts, where the failure left the
// file or the frame unsaid `fileName` and `frame` (what the caller knows).
// A failure without facts is said by its kind (EOutOfMemory, EReadError, a
// decoder's message); what opening the paths refuses (a folder without JPEG
// files, a file of neither kind, rows of unequal length) is said of the path
// the refusal names.
std::string LoadFailureText(std::exception_ptr failure, const std::string& fileName, int frame = kWholeFile,
                            const TFailureWording& wording = {});

// Every text LoadFailureText words its sentences with.
std::span<const char* const> LoadFailureTexts();

// The frames a failed load stored before it failed; -1 when it does not say.
int GoodFramesOf(std::exception_ptr failure);
