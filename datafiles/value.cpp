/*
 * Holds the behaviour that record values share unless their class overrides it, and the factory
 * that picks the class for a data type. Wide-character output and JSON both go through the
 * byte-stream format, so a class that supplies that one gets the others with it. Conversions
 * without a sensible default throw, while optional abilities answer false.
 */
#include "datafiles/value.h"

#include "datafiles/value_types.h"
#include "foundation/exceptions.h"
#include "foundation/number_format.h"

#include <bit>
#include <cstring>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Veyra::Broker {

using namespace ValueTypes;

Value::Value(const ValueDescHandle& desc) : desc(desc) {}

void Value::set_text(const char*) { throw Tev::MsgExcept("Value->text conversion not implemented"); }

void Value::format(std::wostream& out, bool plain_number, const char16_t* time_format, const uint4* time_options,
                   bool specials_as_7999, bool printf_form, bool clean_text) const
{
    Tev::OStrAscStream text;
    text.imbue(out.getloc());
    // byte_format has to live until format returns, since the pointer passed on points into it. A
    // null time_format stays null and does not turn into an empty format.
    StrAsc byte_format = time_format ? StrUni(time_format).to_utf8() : StrAsc();
    format(text, plain_number, time_format ? byte_format.c_str() : nullptr, time_options, specials_as_7999, printf_form,
           clean_text);
    out << StrUni(text.str(), true);
}

void Value::format_sql_type(std::wostream& out) const
{
    Tev::OStrAscStream text;
    format_sql_type(text);
    out << StrUni(text.str(), true);
}

void Value::format_json(std::ostream& out) const
{
    format(out, false, "%Y-%m-%dT%H:%M:%S%x", nullptr, false, false, false);
}

void Value::read_json(const Tev::Json::ValueBase&)
{
    throw Tev::MsgExcept("Cannot convert a JSON value to a record value.");
}

Tev::Json::ValueHandle Value::to_json() const
{
    Tev::OStrAscStream out;
    format_json(out);
    const StrAsc& text = out.str();
    auto* string = new Tev::Json::String(text);
    // The handle takes the string before the parsing below, so an exception from there cannot leak
    // it.
    Tev::Json::ValueHandle result(string);
    // A text that is a JSON string already gives the string, not the string
    // in quotes: what a reader of the JSON gets back is the value's text.
    if (text.length() >= 2 && text[0] == '"') {
        std::istringstream in(text.to_string());
        Tev::Json::String unquoted;
        try {
            // parse expects the opening character to have been taken from the stream already. The
            // result counts only if nothing follows it: "a" in quotes gives a, but "a","b" stops
            // at the comma and keeps the whole text, as does a text that fails to parse.
            char first = char(in.get());
            unquoted.parse(in, first);
            if (in.peek() == std::char_traits<char>::eof())
                string->set_value(unquoted.get_value());
        } catch (const Tev::Json::parse_exception&) {
        }
    }
    return result;
}

// By default a value takes up no further description and answers false; a null handle is an error
// even so.
bool Value::absorb_desc(const ValueDescHandle& next)
{
    if (next.is_null())
        throw Tev::SharedPtrException<ValueDesc>();
    return false;
}

bool Value::read_number(double& value) const
{
    // Set even though the answer is false, so the caller's variable is never left undefined.
    value = 0;
    return false;
}

// A width other than 4 is taken as 8-byte doubles. The input needs no alignment, but out must not
// overlap it: a special reading makes the second pass read all of bytes again.
void Value::widen_direct(const unsigned char* bytes, uint4 width, std::size_t count, double* out)
{
    if (width != 4) {
        for (std::size_t i = 0; i < count; ++i) {
            double number;
            std::memcpy(&number, bytes + 8 * i, sizeof number);
            out[i] = quiet_double(number);
        }
        return;
    }
    // Readings are seldom NaN or infinite: they are widened four at a time
    // as they stand, and one by one again when there was one among them
    // (a signalling NaN becomes the plain quiet NaN, which the processor's
    // widening does not make).
    constexpr uint4 exponent = 0x7F800000u;
    std::size_t i = 0;
    bool special = false;
#if defined(__SSE2__)
    const __m128i exponents = _mm_set1_epi32(int(exponent));
    __m128i specials = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * i));
        // An exponent of all ones marks NaN and infinity. 1.0f is 0x3F800000 and does not match
        // the mask, while infinity, 0x7F800000, does.
        specials = _mm_or_si128(specials, _mm_cmpeq_epi32(_mm_and_si128(four, exponents), exponents));
        const __m128 singles = _mm_castsi128_ps(four);
        _mm_storeu_pd(out + i, _mm_cvtps_pd(singles));
        // The conversion widens just the lower two singles, so the upper two are moved down first.
        _mm_storeu_pd(out + i + 2, _mm_cvtps_pd(_mm_movehl_ps(singles, singles)));
    }
    special = _mm_movemask_epi8(specials) != 0;
#endif
    // Takes what is left over: of 10 readings the vector loop does 8 and this one the last 2.
    // Without SSE2 it does them all.
    for (; i < count; ++i) {
        uint4 bits;
        std::memcpy(&bits, bytes + 4 * i, sizeof bits);
        special |= (bits & exponent) == exponent;
        out[i] = double(std::bit_cast<float>(bits));
    }
    if (special)
        for (i = 0; i < count; ++i) {
            uint4 bits;
            std::memcpy(&bits, bytes + 4 * i, sizeof bits);
            out[i] = widened_single(bits);
        }
}

void Value::write_binary(StrBin& out) const { out.append(bytes(), get_size()); }

bool Value::needs_quotes(const uint4*) const { return false; }

bool Value::is_binary_native() const { return false; }

void Value::format_name(std::ostream& out, bool with_subscripts, const char* open, const char* separator,
                        const char* separator_prefix, const char* close) const
{
    desc->format_name(out, with_subscripts, open, separator, separator_prefix, close, !merged_string);
}

const StrUni& Value::get_process() const { return desc->process; }

void Value::throw_no_data() { throw Tev::MsgExcept("value has no data"); }

// Both byte orders of a type share one class, and the description handed on still holds the exact
// type. A data type missing here throws, and TobFileReader::open turns an exception from building
// its trial record into corrupt_file, so a new type needs its case before files with it can be
// opened.
ValueHandle ValueFactory::make_value(const ValueDescHandle& desc) const
{
    switch (desc->data_type) {
    case Tev::TevUInt1: return ValueHandle(new VByte(desc));
    case Tev::TevInt1: return ValueHandle(new VSignedByte(desc));
    case Tev::TevUInt2:
    case Tev::TevUInt2Lsf: return ValueHandle(new VUInt2(desc));
    case Tev::TevInt2:
    case Tev::TevInt2Lsf: return ValueHandle(new VInt2(desc));
    case Tev::TevUInt4:
    case Tev::TevUInt4Lsf: return ValueHandle(new VUInt4(desc));
    case Tev::TevInt4:
    case Tev::TevInt4Lsf: return ValueHandle(new VInt4(desc));
    case Tev::TevInt8:
    case Tev::TevInt8Lsf: return ValueHandle(new VInt8(desc));
    case Tev::TevFs2: return ValueHandle(new VFs2(desc));
    case Tev::TevIeee4:
    case Tev::TevIeee4Lsf: return ValueHandle(new VFloat(desc));
    case Tev::TevIeee8:
    case Tev::TevIeee8Lsf: return ValueHandle(new VDouble(desc));
    case Tev::TevBool: return ValueHandle(new VBool(desc));
    case Tev::TevBool2: return ValueHandle(new VBool2(desc));
    case Tev::TevBool4: return ValueHandle(new VBool4(desc));
    case Tev::TevBool8: return ValueHandle(new VBool8(desc));
    case Tev::TevAscii: return ValueHandle(new VAscii(desc));
    case Tev::TevUSec:
    case Tev::TevNSec:
    case Tev::TevNSecLsf:
    case Tev::TevZirDate:
    case Tev::TevZirDateLsf: return ValueHandle(new VStamp(desc));
    default: throw ExcUnsupportedValueType();
    }
}

} // namespace Veyra::Broker
