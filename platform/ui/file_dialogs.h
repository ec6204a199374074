// The open dialog of the window system.
#pragma once

#include <string>
#include <vector>

class TForm;

// Shows the open dialog over the form, modally, and returns the files chosen
// (several may be), or none when it is cancelled. `filter` is a description
// followed by patterns in brackets: "Images (*.jpg *.jpeg)".
std::vector<std::string> PromptForFiles(TForm* owner, const std::string& title, const std::string& filter);
