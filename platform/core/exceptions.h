// Exceptions carry the platform's English messages.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

// The silent exception: the application's top level drops it without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

// A class name cannot be put in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define K_EXCEPTION(Name, DefaultMessage)                                 \
  class Name : public Exception {                                         \
   public:                                                                \
    Name() : Exception(DefaultMessage) {}                                 \
    explicit Name(std::string message) : Exception(std::move(message)) {} \
  }
// NOLINTEND(bugprone-macro-parentheses)

K_EXCEPTION(EReadError, "Stream read error");
K_EXCEPTION(EWriteError, "Stream write error");
K_EXCEPTION(ERangeError, "Range check error");
K_EXCEPTION(EOutOfMemory, "Out of memory");
K_EXCEPTION(EAbstractError, "Abstract Error");
K_EXCEPTION(EListError, "List index out of bounds");
K_EXCEPTION(EInvalidGraphic, "Invalid graphic format");
K_EXCEPTION(EInvalidOperation, "Invalid operation");
K_EXCEPTION(EFOpenError, "Cannot open file");
K_EXCEPTION(EFCreateError, "Cannot create file");
K_EXCEPTION(EOutOfResources, "Out of system resources");

#undef K_EXCEPTION
