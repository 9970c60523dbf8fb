// The TLS components: a device's private key ("tls-private-key") as PEM text
// and its certificate chain ("tls-certificate") as a list of DER encodings.
// Only the PEM structure is checked (begin line, end line, Base64 body);
// keys and certificates are not decoded any further.
//
// Binary forms (big-endian lengths):
//   key          uint2 length, the PEM text (up to a NUL among its bytes when read)
//   certificate  "requires-der": each DER as uint2 length and bytes, then uint2 0;
//                otherwise the PEM text of the list as one such item, then uint2 0
// The reader takes either certificate form. A length field holds 16 bits, so
// a key or certificate item longer than 65535 bytes is refused, never sent
// with a cut length.
//
// The private key is a secret: it reports itself a password, so the HTML
// form and summaries show a placeholder instead of it.
#pragma once

#include "foundation/strings.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/desc_base.h"

#include <vector>

namespace Tev::Tunevo::SettingComp {

// The most bytes one length field of the binary forms can announce.
constexpr uint4 max_tls_item_length = 65535;

class TlsKeyDesc : public DescBase {
public:
    TlsKeyDesc() : DescBase(type_tls_private_key) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    bool is_password() const override { return true; }
};

class TlsKey : public CompBase {
public:
    explicit TlsKey(const SharedPtr<DescBase>& desc) : CompBase(desc) {}

    // A JSON string, read as read_formatted reads.
    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    // Whatever the device sent, unchecked.
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // One PEM block of an RSA (PKCS #1), PKCS #8, encrypted PKCS #8 or EC
    // private key, white space before it, nothing read after its end line;
    // input of nothing but white space clears the key. Anything else is
    // std::invalid_argument "the PEM file has missing footer"; a block longer
    // than max_tls_item_length std::invalid_argument too.
    void read_formatted(std::istream& in, bool readable) override;
    StrAsc get_formatted() const override { return value; }
    // From another key; any other kind changes nothing.
    void copy_from(const CompBase& other) override;

    const StrAsc& get_value() const { return value; }

private:
    StrAsc value;
};

class TlsCertificateDesc : public DescBase {
public:
    TlsCertificateDesc() : DescBase(type_tls_certificate), requires_der(false) {}
    SharedPtr<CompBase> make_component(const SharedPtr<DescBase>& self, const SharedPtr<CompBase>& previous) override;
    // "requires-der" when present, then the common vocabulary.
    void read_xml(Xml::Element& element, const StrAsc& library_dir) override;
    void write_json(Json::Object& object) const override;
    bool get_requires_der() const { return requires_der; }

private:
    bool requires_der;
};

class TlsCertificate : public CompBase {
public:
    explicit TlsCertificate(const SharedPtr<DescBase>& desc);

    uint4 read_json(const Json::Array& array, uint4 index) override;
    void write_json(Json::Array& array) const override;
    void read_message(const SharedPtr<Message>& message) override;
    void write_message(const SharedPtr<Message>& message) const override;
    // Each certificate as a PEM block: Base64 lines of 64 characters.
    void format_wide(std::wostream& out, bool readable) const override;
    void format(std::ostream& out, bool readable) const override;
    // Every certificate block of the text; the empty text is no certificate.
    // std::invalid_argument with the section's text for a block begun and
    // not ended, a text of other PEM blocks only, or a text of none; then
    // the list is as it was.
    void read_formatted(std::istream& in, bool readable) override;
    StrAsc get_formatted() const override;
    void copy_from(const CompBase& other) override;

    const std::vector<StrBin>& get_certificates() const { return certificates; }

private:
    // The certificates of PEM text, checked against what one binary item can hold.
    std::vector<StrBin> parse_pem(const StrAsc& text) const;

    std::vector<StrBin> certificates;
    SharedPtr<TlsCertificateDesc> certificate_desc;
};

} // namespace Tev::Tunevo::SettingComp
