/*
 * Supplies the fallbacks for tokens without special behaviour: the JavaScript error quotes the
 * concrete token's text because format is virtual, and script names and the index error are built
 * in one place.
 */
#include "expression/token.h"

#include "foundation/strings.h"

#include <stdexcept>
#include <string>

namespace Tev::Expression {

void Token::format_javascript(std::ostream&) const
{
    OStrAscStream text;
    format(text);
    throw std::invalid_argument("unable to format \"" + text.str().to_string() + "\" as Javascript");
}

int4 Function::get_argument_type(int4) const { return 0; }

void throw_invalid_argument_index() { throw std::invalid_argument("invalid argument index"); }

StrAsc javascript_file_of(const char* name)
{
    StrAsc file("Tev");
    file += name;
    file += ".js";
    return file;
}

} // namespace Tev::Expression
