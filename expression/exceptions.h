// The two exceptions of the expression engine's own: a fault in the text of
// an expression, with the character position it was found at, and a handler
// asked to evaluate when its compiled list cannot give one result.
#pragma once

#include "foundation/strings.h"

#include <exception>

namespace Tev::Expression {

class ExcParseError : public std::exception {
public:
    ExcParseError(int position, const StrAsc& message) : position(position), message(message) {}
    ExcParseError(const ExcParseError& other) = default;

    const char* what() const noexcept override { return message.c_str(); }
    // Index (in UTF-16 units) of the word or character at fault.
    int get_position() const noexcept { return position; }
    const StrAsc& get_message() const noexcept { return message; }

private:
    int position;
    StrAsc message;
};

class ExcInvalidState : public std::exception {
public:
    const char* what() const noexcept override { return "Tev::Expression::ExpressionHandler: Invalid state"; }
};

} // namespace Tev::Expression
