#include "tunevo/settingcomp/comp_tls.h"

#include "foundation/base64.h"
#include "platform/text.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/conversions.h"
#include "tunevo/settingcomp/tls_strings.h"

#include <stdexcept>

namespace Tev::Tunevo::SettingComp {

namespace {

using Traits = std::istream::traits_type;

const char* const certificate_begin = "-----BEGIN CERTIFICATE-----";
const char* const certificate_end = "-----END CERTIFICATE-----";

struct KeyKind {
    const char* begin;
    const char* end;
};

// RSA in PKCS #1 form, PKCS #8, encrypted PKCS #8 and EC keys.
const KeyKind key_kinds[] = {
    {"-----BEGIN RSA PRIVATE KEY-----", "-----END RSA PRIVATE KEY-----"},
    {"-----BEGIN PRIVATE KEY-----", "-----END PRIVATE KEY-----"},
    {"-----BEGIN ENCRYPTED PRIVATE KEY-----", "-----END ENCRYPTED PRIVATE KEY-----"},
    {"-----BEGIN EC PRIVATE KEY-----", "-----END EC PRIVATE KEY-----"},
};

bool same_line(const StrAsc& line, const char* expected)
{
    return line.length() == std::char_traits<char>::length(expected) && line.compare(expected, false) == 0;
}

void check_item_length(uint4 length)
{
    if (length > max_tls_item_length)
        throw std::invalid_argument("longer than the 65535 bytes a device setting can carry");
}

// n bytes of the message, once it is known to hold them.
StrBin read_item(Message& message, uint4 n)
{
    if (message.whats_left() < n)
        throw Stream::ReadException();
    StrBin bytes;
    message.read_bytes_to(bytes, n);
    return bytes;
}

StrAsc pem_of(const std::vector<StrBin>& certificates)
{
    OStrAscStream out;
    for (const StrBin& der : certificates) {
        out << certificate_begin << '\n';
        base64_encode(out, der.data(), der.length(), true);
        out << '\n' << certificate_end << '\n';
    }
    return out.str();
}

} // namespace

// ---- key ------------------------------------------------------------------------------

SharedPtr<CompBase> TlsKeyDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new TlsKey(self));
}

uint4 TlsKey::read_json(const Json::Array& array, uint4 index)
{
    read_formatted_unmarked(json_string_at(array, index), false);
    return index + 1;
}

void TlsKey::write_json(Json::Array& array) const { array.push_back(Json::ValueHandle(new Json::String(value))); }

void TlsKey::read_message(const SharedPtr<Message>& message)
{
    StrBin bytes = read_item(*message, message->read_uint2());
    uint4 end = bytes.find("", 1);   // the first NUL, or all of them
    value = StrAsc(reinterpret_cast<const char*>(bytes.data()), end);
}

void TlsKey::write_message(const SharedPtr<Message>& message) const
{
    check_item_length(value.length());
    message->add_uint2(uint2(value.length()));
    message->add_bytes(value.c_str(), value.length());
}

void TlsKey::format_wide(std::wostream& out, bool) const { out << value; }

void TlsKey::format(std::ostream& out, bool) const { out << value; }

void TlsKey::read_formatted(std::istream& in, bool)
{
    enum { start, begin_line, body, end_line } state = start;
    const KeyKind* kind = nullptr;
    StrAsc result, line;
    bool after_break = false;
    bool done = false;
    auto refuse = [] { return std::invalid_argument(TlsStrings::key_section().get_string(TlsStrings::key_missing_footer).c_str()); };
    for (Traits::int_type c = in.get(); !done && !Traits::eq_int_type(c, Traits::eof()); c = done ? c : in.get()) {
        char ch = Traits::to_char_type(c);
        bool is_break = ch == '\r' || ch == '\n';
        switch (state) {
        case start:
            if (ch == '-') {
                result.append(ch);
                line.append(ch);
                state = begin_line;
            } else if (!Platform::is_space(ch & 0xFF)) {
                throw refuse();
            }
            break;
        case begin_line:
            result.append(ch);
            if (!is_break) {
                line.append(ch);
                break;
            }
            for (const KeyKind& candidate : key_kinds)
                if (same_line(line, candidate.begin))
                    kind = &candidate;
            if (kind == nullptr)
                throw refuse();
            state = body;
            after_break = true;
            break;
        case body:
            result.append(ch);
            if (ch == '-' && after_break) {
                line = StrAsc();
                line.append(ch);
                state = end_line;
            }
            after_break = is_break;
            break;
        case end_line:
            result.append(ch);
            if (!is_break) {
                line.append(ch);
                break;
            }
            if (!same_line(line, kind->end))
                throw refuse();
            done = true;
            break;
        }
    }
    if (!done) {
        if (state == end_line) {
            if (!same_line(line, kind->end))
                throw refuse();
        } else if (state != start) {
            throw refuse();
        }
    }
    check_item_length(result.length());
    value = result;
    has_changed = true;
}

void TlsKey::copy_from(const CompBase& other)
{
    if (auto key = dynamic_cast<const TlsKey*>(&other))
        value = key->value;
}

// ---- certificates ---------------------------------------------------------------------

SharedPtr<CompBase> TlsCertificateDesc::make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>&)
{
    return SharedPtr<CompBase>(new TlsCertificate(self));
}

void TlsCertificateDesc::read_xml(Xml::Element& element, const StrAsc& library_dir)
{
    if (element.has_attr(u"requires-der"))
        requires_der = element.get_attr_bool(u"requires-der");
    DescBase::read_xml(element, library_dir);
}

void TlsCertificateDesc::write_json(Json::Object& object) const
{
    DescBase::write_json(object);
    object.set_property("requires_der", Json::ValueHandle(new Json::Boolean(requires_der)));
}

TlsCertificate::TlsCertificate(const SharedPtr<DescBase>& desc) : CompBase(desc), certificate_desc(desc) {}

uint4 TlsCertificate::read_json(const Json::Array& array, uint4 index)
{
    certificates = parse_pem(json_string_at(array, index));
    return index + 1;
}

void TlsCertificate::write_json(Json::Array& array) const
{
    array.push_back(Json::ValueHandle(new Json::String(pem_of(certificates))));
}

void TlsCertificate::read_message(const SharedPtr<Message>& message)
{
    std::vector<StrBin> read;
    for (uint4 n = message->read_uint2(); n != 0;) {
        StrBin bytes = read_item(*message, n);
        if (bytes.find(certificate_begin, std::char_traits<char>::length(certificate_begin)) < bytes.length()) {
            read = parse_pem(StrAsc(reinterpret_cast<const char*>(bytes.data()), bytes.length()));
            break;
        }
        read.push_back(bytes);
        if (message->whats_left() <= 1)
            break;
        n = message->read_uint2();
    }
    certificates.swap(read);
}

void TlsCertificate::write_message(const SharedPtr<Message>& message) const
{
    if (certificate_desc->get_requires_der()) {
        for (const StrBin& der : certificates)
            check_item_length(der.length());
        for (const StrBin& der : certificates) {
            message->add_uint2(uint2(der.length()));
            message->add_bytes(der.data(), der.length());
        }
    } else {
        StrAsc pem = pem_of(certificates);
        check_item_length(pem.length());
        if (pem.length() != 0) {
            message->add_uint2(uint2(pem.length()));
            message->add_bytes(pem.c_str(), pem.length());
        }
    }
    message->add_uint2(0);
}

void TlsCertificate::format_wide(std::wostream& out, bool) const { out << pem_of(certificates); }

void TlsCertificate::format(std::ostream& out, bool) const { out << pem_of(certificates); }

void TlsCertificate::read_formatted(std::istream& in, bool)
{
    StrAsc text;
    for (char c; in.get(c);)
        text.append(c);
    certificates = parse_pem(text);
    has_changed = true;
}

StrAsc TlsCertificate::get_formatted() const { return pem_of(certificates); }

void TlsCertificate::copy_from(const CompBase& other)
{
    auto source = dynamic_cast<const TlsCertificate*>(&other);
    if (source && source != this)
        certificates = source->certificates;
}

std::vector<StrBin> TlsCertificate::parse_pem(const StrAsc& text) const
{
    const uint4 begin_length = uint4(std::char_traits<char>::length(certificate_begin));
    const uint4 end_length = uint4(std::char_traits<char>::length(certificate_end));
    auto& section = TlsStrings::certificate_section();
    std::vector<StrBin> found;
    for (uint4 position = 0; position < text.length();) {
        uint4 begin = text.find(certificate_begin, position);
        if (begin >= text.length())
            break;
        uint4 body = begin + begin_length;
        uint4 end = text.find(certificate_end, body);
        if (end >= text.length())
            throw std::invalid_argument(section.get_string(TlsStrings::certificate_unfinished).c_str());
        StrBin der;
        base64_decode(der, text.c_str() + body, end - body);
        found.push_back(der);
        position = end + end_length;
    }
    if (found.empty() && text.length() != 0)
        throw std::invalid_argument(section
                                        .get_string(text.find("-----BEGIN") < text.length()
                                                        ? TlsStrings::certificate_wrong_pem_type
                                                        : TlsStrings::certificate_not_pem)
                                        .c_str());
    if (certificate_desc->get_requires_der()) {
        for (const StrBin& der : found)
            check_item_length(der.length());
    } else {
        check_item_length(pem_of(found).length());
    }
    return found;
}

} // namespace Tev::Tunevo::SettingComp
