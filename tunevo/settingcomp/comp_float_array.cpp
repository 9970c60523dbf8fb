#include "tunevo/settingcomp/comp_float_array.h"

#include "foundation/number_format.h"
#include "platform/text.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

namespace {

// The product of the sizes (1 for none), or limit + 1 once it passes limit.
uint8 product_up_to(const std::vector<uint4>& dimensions, uint8 limit)
{
    // A size of 0 anywhere makes it 0, however large the sizes before it.
    if (std::find(dimensions.begin(), dimensions.end(), 0u) != dimensions.end())
        return 0;
    uint8 product = 1;
    for (uint4 size : dimensions) {
        product *= size;
        if (product > limit)
            return limit + 1;
    }
    return product;
}

Json::ValueHandle number_array(const std::vector<double>& numbers)
{
    Json::ValueHandle array(new Json::Array);
    for (double number : numbers)
        static_cast<Json::Array&>(*array).push_back(Json::ValueHandle(new Json::Number(number)));
    return array;
}

const Json::Array& member_array(const Json::Object& object, const char* name)
{
    auto found = object.find(name);
    if (found == object.end() || found->second.is_null())
        throw SharedPtrException<Json::Array>();
    return dynamic_cast<const Json::Array&>(*found->second);
}

bool is_white(int c) { return Platform::is_space(c & 0xFF); }

// Values without dimensions, the text such an array shows (each value after
// a space): numbers apart by white space up to the end of the text. A word
// that is no number, or holds a bracket, is the syntax error that a text
// without an opening bracket has always been.
std::vector<float> unbracketed_values(std::istream& in)
{
    std::vector<float> read_values;
    StrAsc word;
    while (read_word(in, word)) {
        const char* text = word.c_str();
        if (std::strpbrk(text, "[]") != nullptr)
            throw std::invalid_argument("array syntax error");
        try {
            read_values.push_back(narrow_to_float(str_to_double(text, std::locale::classic(), true)));
        } catch (const std::invalid_argument&) {
            throw std::invalid_argument("array syntax error");
        }
    }
    // The end of the text ends the values: no failure to report.
    in.clear(in.rdstate() & ~std::ios_base::failbit);
    return read_values;
}

} // namespace

SharedPtr<CompBase> MdFloatArrayDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new MdFloatArray(self));
}

uint4 MdFloatArray::read_json(const Json::Array& array, uint4 index)
{
    const Json::Object& object = dynamic_cast<const Json::Object&>(*array[index]);
    const Json::Array& json_dimensions = member_array(object, "dimensions");
    const Json::Array& json_values = member_array(object, "values");
    std::vector<uint4> new_dimensions;
    for (const Json::ValueHandle& element : json_dimensions) {
        uint4 size = truncate_to_low_uint4(dynamic_cast<const Json::Number&>(*element).get_value());
        if (size != 0)
            new_dimensions.push_back(size);
    }
    std::vector<float> new_values;
    for (const Json::ValueHandle& element : json_values)
        new_values.push_back(narrow_to_float(dynamic_cast<const Json::Number&>(*element).get_value()));
    dimensions.swap(new_dimensions);
    values.swap(new_values);
    return index + 1;
}

void MdFloatArray::write_json(Json::Array& array) const
{
    Json::ValueHandle object(new Json::Object);
    auto& members = static_cast<Json::Object&>(*object);
    members.set_property("dimensions", number_array(std::vector<double>(dimensions.begin(), dimensions.end())));
    members.set_property("values", number_array(std::vector<double>(values.begin(), values.end())));
    array.push_back(object);
}

void MdFloatArray::read_message(const SharedPtr<Message>& message)
{
    std::vector<uint4> new_dimensions;
    for (uint4 size; (size = message->read_uint4()) != 0;)
        new_dimensions.push_back(size);
    // The count comes from the peer: nothing is reserved for values the
    // message does not hold.
    uint8 room = message->whats_left() / 4;
    uint8 count = product_up_to(new_dimensions, room);
    if (count > room)
        throw Stream::ReadException();
    std::vector<float> new_values;
    new_values.reserve(count);
    for (uint8 i = 0; i < count; ++i)
        new_values.push_back(message->read_float());
    dimensions.swap(new_dimensions);
    values.swap(new_values);
}

void MdFloatArray::write_message(const SharedPtr<Message>& message) const
{
    // The reader always takes at least one value (one without sizes), so an
    // array without values cannot travel as it stands: it goes as "[]" always
    // has, no sizes and one value 0, and a reader never runs short or on into
    // the next component's bytes.
    if (values.empty()) {
        message->add_uint4(0);
        message->add_float(0);
        return;
    }
    for (uint4 size : dimensions)
        message->add_uint4(size);
    message->add_uint4(0);
    for (float value : values)
        message->add_float(value);
}

template <typename Stream>
void MdFloatArray::write_text(Stream& out) const
{
    // An array without values is written as the empty brackets the reader
    // takes for it: an empty text would not read back.
    if (values.empty()) {
        out << "[]";
        return;
    }
    std::vector<uint4> countdown(dimensions);
    uint4 to_open = uint4(dimensions.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (to_open > 0) {
            if (i != 0)
                out << "\r\n";
            for (; to_open > 0; --to_open)
                out << '[';
        } else {
            out << ' ';
        }
        float_to_stream(out, values[i], 7, false, 0, false, false, true);
        for (std::size_t d = countdown.size(); d-- > 0;) {
            // A size of 0 (values the sizes do not account for) never closes.
            if (countdown[d] == 0 || --countdown[d] != 0)
                break;
            out << ']';
            countdown[d] = dimensions[d];
            ++to_open;
        }
    }
}

void MdFloatArray::format_wide(std::wostream& out, bool) const { write_text(out); }

void MdFloatArray::format(std::ostream& out, bool) const { write_text(out); }

void MdFloatArray::read_formatted(std::istream& in, bool)
{
    using Traits = std::istream::traits_type;
    std::vector<uint4> sizes;
    std::vector<float> read_values;
    uint4 depth = 0;
    bool counting = false;
    std::vector<bool> first_at(1, true);   // by depth: the open bracket is its depth's first
    int state = 0;
    StrAsc token;
    auto syntax_error = [] { return std::invalid_argument("array syntax error"); };
    Traits::int_type c = in.get();
    while (!Traits::eq_int_type(c, Traits::eof()) && is_white(Traits::to_char_type(c)))
        c = in.get();
    bool unbracketed = !Traits::eq_int_type(c, Traits::eof()) && Traits::to_char_type(c) != '[';
    if (unbracketed) {
        in.putback(Traits::to_char_type(c));
        read_values = unbracketed_values(in);
    }
    while (!unbracketed) {
        if (Traits::eq_int_type(c, Traits::eof()))
            throw syntax_error();
        char ch = Traits::to_char_type(c);
        bool again = false;
        switch (state) {
        case 0:
            if (ch == '[') {
                // Sizes are counted in the first bracket at each depth only:
                // a later bracket at a depth counts nothing further in.
                first_at.resize(depth + 2);
                if (sizes.size() < depth + 1) {
                    sizes.push_back(0);
                    counting = true;
                    first_at[depth + 1] = true;
                } else {
                    if (depth > 0 && first_at[depth])
                        ++sizes[depth - 1];
                    first_at[depth + 1] = false;
                }
                ++depth;
                state = 1;
            } else if (!is_white(ch)) {
                throw syntax_error();
            }
            break;
        case 1:
            if (ch == '[') {
                if (depth > 0 && sizes[depth - 1] == 0)
                    sizes[depth - 1] = 1;
                state = 0;
                again = true;
            } else if (ch == ']') {
                --depth;
                counting = false;
                state = 3;
            } else if (!is_white(ch)) {
                token = StrAsc();
                token.append(ch);
                state = 2;
            }
            break;
        case 2:
            if (!is_white(ch) && ch != ']') {
                token.append(ch);
            } else {
                read_values.push_back(narrow_to_float(str_to_double(token.c_str(), std::locale::classic(), true)));
                if (depth != sizes.size())
                    throw std::invalid_argument("dimensions conflict");
                if (counting)
                    ++sizes[depth - 1];
                state = 1;
                again = true;
            }
            break;
        default:
            if (ch == ']')
                --depth;
            else if (ch == '[') {
                state = 0;
                again = true;
            } else if (!is_white(ch))
                throw syntax_error();
            break;
        }
        if (state == 3 && depth == 0)
            break;
        if (!again)
            c = in.get();
    }
    uint8 expected = product_up_to(sizes, read_values.size());
    if (expected != read_values.size())
        throw std::invalid_argument("array dimensions conflict");
    dimensions.swap(sizes);
    values.swap(read_values);
    has_changed = true;
}

void MdFloatArray::copy_from(const CompBase& other)
{
    const MdFloatArray& source = dynamic_cast<const MdFloatArray&>(other);
    values = source.values;
    dimensions = source.dimensions;
}

} // namespace Tev::Tunevo::SettingComp
