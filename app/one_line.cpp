/*
 * Turns CR and LF into spaces and each run of spaces into one: "a\r\rb" gives "a b".
 */
#include "app/one_line.h"

#include <algorithm>

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string line;
  for (const char c : text)
    if (c != ' ' || line.empty() || line.back() != ' ') line += c;
  return line;
}
