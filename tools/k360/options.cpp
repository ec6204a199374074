#include "tools/k360/options.h"

#include <algorithm>
#include <charconv>

namespace {

std::optional<int> WholeNumber(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::string Range(int low, int high) { return "a number from " + std::to_string(low) + " to " + std::to_string(high); }

}  // namespace

std::optional<std::string> TakeOption(TArgs& args, const std::string& name) {
  const bool isLong = name.rfind("--", 0) == 0;
  std::optional<std::string> value;
  for (std::size_t i = 0; i < args.size();) {
    const auto at = args.begin() + std::ptrdiff_t(i);
    if (args[i] == name) {
      if (i + 1 >= args.size()) throw EUsage(name + " needs a value");
      value = args[i + 1];
      args.erase(at, at + 2);
    } else if (isLong && args[i].rfind(name + "=", 0) == 0) {
      value = args[i].substr(name.size() + 1);
      args.erase(at);
    } else {
      ++i;
    }
  }
  return value;
}

bool TakeFlag(TArgs& args, const std::string& name) {
  const auto kept = std::remove(args.begin(), args.end(), name);
  const bool taken = kept != args.end();
  args.erase(kept, args.end());
  return taken;
}

TArgs TakeOperandsAfterDashes(TArgs& args) {
  const auto dashes = std::find(args.begin(), args.end(), "--");
  if (dashes == args.end()) return {};
  TArgs after(dashes + 1, args.end());
  args.erase(dashes, args.end());
  return after;
}

TArgs Operands(const TArgs& rest, const TArgs& afterDashes) {
  TArgs names;
  for (const std::string& a : rest) {
    if (a.size() > 1 && a[0] == '-') throw EUsage("unknown option " + a);
    names.push_back(a);
  }
  names.insert(names.end(), afterDashes.begin(), afterDashes.end());
  return names;
}

int ParseNumber(const std::string& text, int low, int high, const std::string& what) {
  if (std::optional<int> value = WholeNumber(text, low, high)) return *value;
  throw EUsage(what + " must be " + Range(low, high) + ", not '" + text + "'");
}

TFrameSize ParseSize(const std::string& option, const std::string& text, TSizeForm form) {
  if (form == TSizeForm::Square) {
    const int side = ParseNumber(text, 1, kMaxSide, option);
    return {side, side};
  }
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw EUsage(option + " takes WIDTHxHEIGHT, such as 640x480, not '" + text + "'");
  const std::optional<int> width = WholeNumber(text.substr(0, x), 1, kMaxSide);
  if (!width) throw EUsage("the " + option + " width must be " + Range(1, kMaxSide) + ", not '" + text + "'");
  const std::optional<int> height = WholeNumber(text.substr(x + 1), 1, kMaxSide);
  if (!height) throw EUsage("the " + option + " height must be " + Range(1, kMaxSide) + ", not '" + text + "'");
  return {*width, *height};
}

TFrameSize TakeFitOption(TArgs& args) {
  const std::optional<std::string> value = TakeOption(args, "--fit");
  return value ? ParseSize("--fit", *value, TSizeForm::Box) : TFrameSize{};
}
