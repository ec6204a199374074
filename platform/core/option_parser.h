// The options of a command line, read through one table for both programs:
// each option a name and what it takes. Every program then reads
// "--opt value" and "--opt=value" alike and refuses in the same words:
//   unknown option --fitt
//   --fit needs a value
//   --quality takes a number from 1 to 100, not '0'
//   --reverse takes no value, not 'yes'
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/exceptions.h"

// Wrong usage of a command line; the message says what was wrong.
class EUsage : public Exception {
 public:
  using Exception::Exception;
};

class TOptionParser {
 public:
  // Takes an option's value; false when the text is not such a value.
  using TValueReader = std::function<bool(const std::string& value)>;

  // An option without a value ("--reverse"): `given` runs each time it is.
  TOptionParser& Flag(std::string name, std::function<void()> given);
  // A flag after which nothing more is read ("--help"): what follows it may
  // be anything.
  TOptionParser& Final(std::string name, std::function<void()> given);
  // An option with a value: "NAME VALUE", the next argument whatever it is,
  // or, for a long option (two dashes), also "NAME=VALUE". `takes` says what
  // the value is ("seconds from 0 to 3600"), in the refusal of a value that
  // `read` does not take.
  TOptionParser& Value(std::string name, std::string takes, TValueReader read);
  // A value that is a whole number from low to high: "a number from LOW to
  // HIGH".
  TOptionParser& Whole(std::string name, int low, int high, std::function<void(int)> take);
  // A value taken as it is (a file name).
  TOptionParser& Text(std::string name, std::string& target);

  // Reads the arguments in order, the options wherever they stand among the
  // operands (one given twice is read twice: its last value counts), up to
  // "--", after which every argument is an operand. Returns the operands in
  // order. An argument that starts with '-' and is neither "-" nor an option
  // of the table raises EUsage, as does a value missing or not taken.
  std::vector<std::string> Parse(const std::vector<std::string>& arguments) const;

 private:
  struct TOption {
    std::string Name;
    std::string Takes;            // what its value is; empty for a flag
    TValueReader Read;            // a value option's
    std::function<void()> Given;  // a flag's
    bool Final = false;
  };
  TOptionParser& Add(TOption option);
  const TOption* Find(std::string_view name) const;

  std::vector<TOption> FOptions;
};

// The whole text as a decimal whole number from low to high: digits only
// (a '-' before them when low is negative), no spaces, no '+'.
std::optional<int> WholeNumber(std::string_view text, int low, int high);

// The whole text as a finite decimal number ("2.5", "1e3"), no spaces.
std::optional<double> DecimalNumber(std::string_view text);

// "640x480" (or "640X480"): two whole numbers from 1 to most.
struct TSides {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSides&, const TSides&) = default;
};
std::optional<TSides> WidthByHeight(std::string_view text, int most);
