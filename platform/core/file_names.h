// File names: the one place that decides what a name's extension is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// What follows the last dot of the name's last path component, in lower case
// and without the dot; "" when there is none ("a.b/c", "frame").
std::string FileExtension(std::string_view fileName);

// Whether FileExtension(fileName) is one of the extensions, given in lower
// case without the dot: HasFileExtension(name, {"jpg", "jpeg"}).
bool HasFileExtension(std::string_view fileName, std::initializer_list<std::string_view> extensions);

// An extension as a caller may give it ("JPG", ".jpeg") in the form above.
std::string NormalExtension(std::string_view extension);
