// The open dialogs of the window system.
#pragma once

#include <string>
#include <vector>

class TForm;

// Shows the open dialog over the form, modally, in `folder` (none: the working
// folder), and returns the files chosen (several may be), or none when it is
// cancelled. `filter` is a description followed by patterns in brackets:
// "Images (*.jpg *.jpeg)".
std::vector<std::string> PromptForFiles(TForm* owner, const std::string& title, const std::string& filter,
                                        const std::string& folder = {});
// The same for one folder: the folder chosen, or an empty string.
std::string PromptForFolder(TForm* owner, const std::string& title, const std::string& folder = {});
