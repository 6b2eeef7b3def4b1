#pragma once
#include <exception>
#include <string>
#include <utility>

namespace vermandol {

// The failures that handlers raise and the default error display shows. Messages are
// Windows-1252 bytes, like every text the program shows.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : m_message(std::move(message)) {}
  const std::string& Message() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

// A text that is no number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// The operating system refused a call (the cursor position, for instance).
class EWin32Error : public Exception {
 public:
  using Exception::Exception;
};

// The system has no timer left.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vermandol
