// The exceptions the arithmetic raises and the reduction command tells apart.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace korvalen {

// The general failure: every failure of the system carries a message text.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// A text that is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The silent abort: ends an action without a further message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// A 32-bit result left its range. Only the 32-bit fractions raise it; the cell values
// are unbounded.
class EIntOverflow : public Exception {
public:
    EIntOverflow() : Exception("Integer overflow") {}
};

} // namespace korvalen
