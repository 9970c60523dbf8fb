// libFuzzer entry point of the XML tree reader and the event parser. Any input
// must end in a complete document or a ParsingError, never in a crash, a hang
// or another exception. A document the tree reader accepts, written out and
// read again, must give the same bytes when written a second time.
#include "foundation/xml.h"
#include "foundation/xml_event_parser.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using Tev::Xml::Element;

// Names the writer can put in a start tag unchanged.
bool plain_names(const Element& e)
{
    const StrUni& name = e.get_name();
    if (name.empty())
        return false;
    for (uint4 i = 0; i < name.length(); ++i) {
        char16_t c = name.data()[i];
        if (c < 0x80 && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '-' || c == '.' || c == ':'))
            return false;
    }
    for (auto it = e.attr_begin(); it != e.attr_end(); ++it)
        for (uint4 i = 0; i < it->first.length(); ++i)
            if (it->first.data()[i] < 0x80 && (it->first.data()[i] <= ' ' || it->first.data()[i] == '>' ||
                                                it->first.data()[i] == '/' || it->first.data()[i] == '"'))
                return false;
    for (const auto& child : e)
        if (!plain_names(*child))
            return false;
    return true;
}

std::string write(Element& e)
{
    std::ostringstream out;
    e.output(out, false, 0, false, true);
    return out.str();
}

void tree_reader(const std::string& input)
{
    Element root(u"");
    std::istringstream in(input);
    try {
        root.input(in);
    } catch (const Tev::Xml::ParsingError&) {
        return;
    }
    if (!plain_names(root))
        return;
    std::string once = write(root);
    Element again(u"");
    std::istringstream reread(once);
    again.input(reread); // must not fail
    if (write(again) != once)
        std::abort();
}

void event_parser(const std::string& input)
{
    std::istringstream in(input);
    Tev::Xml::EventParser parser;
    try {
        for (std::size_t events = 0;; ++events) {
            if (events > 2 * input.size() + 2)
                std::abort(); // every event reads at least one byte (start tags twice)
            if (parser.parse_next(in) == Tev::Xml::EventParser::event_end_document)
                return;
        }
    } catch (const Tev::Xml::ParsingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    tree_reader(input);
    event_parser(input);
    return 0;
}
