#include "platform/core/option_parser.h"

#include <charconv>
#include <cmath>

namespace {

bool IsLong(std::string_view name) { return name.size() > 2 && name.substr(0, 2) == "--"; }

}  // namespace

TOptionParser& TOptionParser::Add(TOption option) {
  FOptions.push_back(std::move(option));
  return *this;
}

TOptionParser& TOptionParser::Flag(std::string name, std::function<void()> given) {
  return Add({std::move(name), {}, {}, std::move(given), false});
}

TOptionParser& TOptionParser::Final(std::string name, std::function<void()> given) {
  return Add({std::move(name), {}, {}, std::move(given), true});
}

TOptionParser& TOptionParser::Value(std::string name, std::string takes, TValueReader read) {
  return Add({std::move(name), std::move(takes), std::move(read), {}, false});
}

TOptionParser& TOptionParser::Whole(std::string name, int low, int high, std::function<void(int)> take) {
  return Value(std::move(name), "a number from " + std::to_string(low) + " to " + std::to_string(high),
               [low, high, take = std::move(take)](const std::string& value) {
                 const std::optional<int> number = WholeNumber(value, low, high);
                 if (number) take(*number);
                 return number.has_value();
               });
}

TOptionParser& TOptionParser::Text(std::string name, std::string& target) {
  return Value(std::move(name), "a value", [&target](const std::string& value) {
    target = value;
    return true;
  });
}

const TOptionParser::TOption* TOptionParser::Find(std::string_view name) const {
  for (const TOption& option : FOptions)
    if (option.Name == name) return &option;
  return nullptr;
}

std::vector<std::string> TOptionParser::Parse(const std::vector<std::string>& arguments) const {
  std::vector<std::string> operands;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      operands.insert(operands.end(), arguments.begin() + std::ptrdiff_t(i) + 1, arguments.end());
      break;
    }
    if (argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    // "--name=value" names the option before its '='; a short option is
    // only ever its whole argument.
    const std::size_t equals = IsLong(argument) ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const TOption* option = Find(name);
    if (!option) throw EUsage("unknown option " + argument);
    if (option->Takes.empty()) {
      if (equals != std::string::npos)
        throw EUsage(name + " takes no value, not '" + argument.substr(equals + 1) + "'");
      option->Given();
      if (option->Final) break;
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      throw EUsage(name + " needs a value");
    }
    if (!option->Read(value)) throw EUsage(name + " takes " + option->Takes + ", not '" + value + "'");
  }
  return operands;
}

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::optional<double> DecimalNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<TSides> WidthByHeight(std::string_view text, int most) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = WholeNumber(text.substr(0, x), 1, most);
  const std::optional<int> height = WholeNumber(text.substr(x + 1), 1, most);
  if (!width || !height) return std::nullopt;
  return TSides{*width, *height};
}
