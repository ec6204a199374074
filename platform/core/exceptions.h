// Exceptions carry the platform's English messages.
#pragma once

#include <exception>
#include <string>

// Gives the exceptions here a common base that owns its message text, so one handler for
// Exception, or for std::exception, catches them all. The pointer from what() refers to that text
// and lasts only as long as the exception object and its message.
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
K_EXCEPTION(ERangeError, "Range check error");
K_EXCEPTION(EOutOfMemory, "Out of memory");
K_EXCEPTION(EAbstractError, "Abstract Error");
K_EXCEPTION(EListError, "List index out of bounds");
K_EXCEPTION(EInvalidGraphic, "Invalid graphic format");
K_EXCEPTION(EInvalidOperation, "Invalid operation");
K_EXCEPTION(EFCreateError, "Cannot create file");
K_EXCEPTION(EOutOfResources, "Out of system resources");

#undef K_EXCEPTION

// A write that stopped short. Error is the system's errno when it said why
// (ENOSPC on a full disk), 0 otherwise.
class EWriteError : public Exception {
 public:
  explicit EWriteError(int error = 0) : Exception("Stream write error"), FError(error) {}
  explicit EWriteError(std::string message, int error = 0) : Exception(std::move(message)), FError(error) {}
  int Error() const { return FError; }

 private:
  int FError;
};

// A file that cannot be opened for reading. Error is the system's errno when
// it refused (EISDIR for a folder), 0 otherwise; NotAFile is true for a path
// that is there but no regular file (a folder, a FIFO, a device).
class EFOpenError : public Exception {
 public:
  EFOpenError() : Exception("Cannot open file") {}
  explicit EFOpenError(std::string message, int error = 0, bool notAFile = false)
      : Exception(std::move(message)), FError(error), FNotAFile(notAFile) {}
  int Error() const { return FError; }
  bool NotAFile() const { return FNotAFile; }

 private:
  int FError = 0;
  bool FNotAFile = false;
};
