#pragma once

#include <stdexcept>
#include <string>

namespace zelk {

// An error raised by the framework: a message for the console and a numeric code callers can test.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}

    int code() const noexcept { return code_; }

  private:
    int code_;
};

}  // namespace zelk
