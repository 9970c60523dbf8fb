/*
 * Turns XML, hex, text and JSON strings into descriptions and components and back, so that tests
 * can compare plain strings. The builders chain: element_of parses, desc_of picks the kind and
 * reads it, comp_of makes a component from the result. Reading and writing helpers pair up for the
 * binary, text and JSON forms. attempt runs a change, names the exception it raised and checks
 * that a refusal left no trace, and outcome_of turns that into one string.
 */
#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include "foundation/exceptions.h"
#include "foundation/json.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/factory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace Tev::Tunevo::SettingComp::Testing {

SharedPtr<Xml::Element> element_of(const std::string& xml)
{
    // The element starts with an empty name; input fills it in from the text, and desc_of then
    // chooses the kind by it.
    SharedPtr<Xml::Element> element(new Xml::Element(StrUni()));
    IBuffStream in(xml.data(), uint4(xml.size()));
    element->input(in);
    return element;
}

SharedPtr<DescBase> desc_of(const std::string& xml, const StrAsc& library_dir)
{
    SharedPtr<Xml::Element> element = element_of(xml);
    SharedPtr<DescBase> desc = Factory::instance()->make_desc(element->get_name());
    // An unknown name gives a null description, so the test has to come before read_xml. The
    // exception also makes read_error return this text for such an element.
    if (desc.is_null())
        throw std::invalid_argument("no component kind for " + xml);
    desc->read_xml(*element, library_dir);
    return desc;
}

SharedPtr<CompBase> comp_of(const SharedPtr<DescBase>& desc) { return desc->make_component(desc, SharedPtr<CompBase>()); }

SharedPtr<CompBase> comp_of(const std::string& xml) { return comp_of(desc_of(xml)); }

std::string read_error(const std::string& xml)
{
    try {
        desc_of(xml);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

std::string json_of(const DescBase& desc)
{
    Json::Object object;
    desc.write_json(object);
    OStrAscStream out;
    object.format(out);
    return out.str().to_string();
}

std::string body_hex(Message& message)
{
    // The message's length includes the header, so the header is taken off both the start and the
    // size.
    return Tev::Testing::hex_of(message.get_storage() + Message::header_size, message.length() - Message::header_size);
}

std::string binary_of(const CompBase& comp)
{
    SharedPtr<Message> message(new Message);
    comp.write_message(message);
    return body_hex(*message);
}

std::string text_of(const CompBase& comp, bool readable)
{
    OStrAscStream out;
    comp.format(out, readable);
    return out.str().to_string();
}

std::string json_of(const CompBase& comp)
{
    Json::Array array;
    comp.write_json(array);
    OStrAscStream out;
    array.format(out);
    return out.str().to_string();
}

void read_binary(CompBase& comp, const std::string& hex)
{
    std::string bytes = Tev::Testing::bytes_from_hex(hex);
    // The hex holds the body alone. A new message already counts its header, so the bytes land
    // after it, in the layout that body_hex cuts out again.
    SharedPtr<Message> message(new Message);
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    comp.read_message(message);
}

void read_text(CompBase& comp, const std::string& text, bool readable)
{
    IBuffStream in(text.data(), uint4(text.size()));
    comp.read_formatted(in, readable);
}

void read_json(CompBase& comp, const std::string& json_array)
{
    Json::Array array;
    IBuffStream in(json_array.data(), uint4(json_array.size()));
    array.parse(in);
    // The text is a whole array, and the component reads its value from the first entry.
    comp.read_json(array, 0);
}

Attempt attempt(CompBase& comp, const std::function<void(CompBase&)>& change)
{
    std::string before = text_of(comp, false);
    // Cleared first, so that a mark left by an earlier change is not blamed on this one.
    comp.set_has_changed(false);
    Attempt result{"stored", ""};
    // Handlers are tried from top to bottom, so one for a derived type has to stay above one for
    // its base, or the reported kind changes. An exception of a type not listed passes through to
    // the test.
    try {
        change(comp);
    } catch (const std::out_of_range& e) {
        result = {"out_of_range", e.what()};
    } catch (const std::range_error& e) {
        result = {"range_error", e.what()};
    } catch (const std::invalid_argument& e) {
        result = {"invalid_argument", e.what()};
    } catch (const std::bad_cast& e) {
        result = {"bad_cast", e.what()};
    } catch (const InvalidComponentConversion& e) {
        result = {"conversion", e.what()};
    } catch (const Stream::ReadException& e) {
        result = {"read_error", e.what()};
    } catch (const MsgExcept& e) {
        result = {"MsgExcept", e.what()};
    }
    // The checks are EXPECTs because gtest's ASSERT forms cannot be used in a function that
    // returns a value; both run and the result is still returned.
    if (result.kind != "stored") {
        EXPECT_EQ(text_of(comp, false), before) << "a refusal (" << result.kind << ") changed the value";
        EXPECT_FALSE(comp.get_has_changed()) << "a refusal (" << result.kind << ") marked the component changed";
    }
    return result;
}

std::string outcome_of(CompBase& comp, const std::function<void(CompBase&)>& change, bool readable)
{
    Attempt result = attempt(comp, change);
    // The text is read back from the component, so a table shows what the component made of the
    // input, not the input itself.
    if (result.kind == "stored")
        return "stored: " + text_of(comp, readable);
    return result.kind + ": " + result.text;
}

} // namespace Tev::Tunevo::SettingComp::Testing
