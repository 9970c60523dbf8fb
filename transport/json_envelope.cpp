#include "transport/json_envelope.h"

#include "foundation/base64.h"
#include "foundation/exceptions.h"
#include "foundation/message_digest.h"
#include "foundation/setting_file.h"
#include "foundation/text_helpers.h"
#include "foundation/veyratools_strings.h"
#include "platform/text.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace Tev {

namespace SignedJsonStrings {

namespace {

const LocalStringLoader::EnglishRow english[] = {
    {malformed_envelope, "Malformed envelope", nullptr},
    {unsupported_algorithm, "Unsupported signature algorithm", nullptr},
    {invalid_signature, "Invalid signed envelope signature", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

void supply_texts() { Veyratools::supply_texts("Tev::SignedJsonStrings", english); }

const StrAsc& get_string(uint4 id)
{
    supply_texts();
    return Veyratools::section("Tev::SignedJsonStrings").get_string(id);
}

} // namespace SignedJsonStrings

const StrAsc& SignedJsonException::get_message() const
{
    return SignedJsonStrings::get_string(code);
}

const char* SignedJsonException::what() const noexcept
{
    try {
        return get_message().c_str();
    } catch (const std::exception&) {
        return "Invalid key value";
    }
}

namespace {

const char* const key_file_name = "envelope.key";

enum AlgorithmKind : int { end_of_table = 0, hmac_sha1 = 1 };

struct Algorithm {
    const char* name;
    int kind;
};

// The algorithms in order of preference; the key of "TEV1" is the envelope key.
const Algorithm algorithms[] = {
    {"TEV1", hmac_sha1},
    {"", end_of_table},
};

// The envelope key, configured or read from its file on first use.
struct KeyStore {
    std::mutex lock;
    StrAsc key;
};

KeyStore& key_store()
{
    static KeyStore* store = new KeyStore;   // never destroyed, like every process-wide object
    return *store;
}

StrAsc read_key_file()
{
    std::filesystem::path path = SettingFile::locate(SignedJson::key_file_variable, key_file_name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        StrAsc message("The key for signed update-service messages is not set up: the file ");
        message += SettingFile::quoted(path);
        message += " is missing. Put the key shared with the update service (36 characters in the form "
                   "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx, lower-case hexadecimal digits) there, "
                   "or name the key file in the environment variable ";
        message += SignedJson::key_file_variable;
        message += ".";
        throw MsgExcept(message);
    }
    StrBin bytes;
    StrAsc key;
    if (SettingFile::read_text(path, bytes, 36))
        key = StrAsc(reinterpret_cast<const char*>(bytes.data()), bytes.length());
    SettingFile::wipe(bytes.data(), bytes.length());
    if (!SignedJson::is_envelope_key(key)) {
        SettingFile::wipe(key.data(), key.length());
        StrAsc message("The key for signed update-service messages in ");
        message += SettingFile::quoted(path);
        message += " cannot be used: the file must hold 36 characters in the form "
                   "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx (lower-case hexadecimal digits).";
        throw MsgExcept(message);
    }
    return key;
}

// A copy of the key for one signature, wiped when it goes.
class KeyCopy {
public:
    KeyCopy()
    {
        KeyStore& store = key_store();
        std::lock_guard<std::mutex> guard(store.lock);
        if (store.key.empty())
            store.key = read_key_file();
        key = store.key;
    }
    ~KeyCopy() { SettingFile::wipe(key.data(), key.length()); }
    KeyCopy(const KeyCopy&) = delete;
    KeyCopy& operator=(const KeyCopy&) = delete;

    const StrAsc& get() const { return key; }

private:
    StrAsc key;
};

bool same_name(const StrAsc& a, const char* b)
{
    return a.length() == std::strlen(b) && a.compare(b, false) == 0;
}

void sign_text(unsigned char* code, const StrAsc& key, const StrAsc& content, const StrAsc& nonce)
{
    HmacSha1 mac(key.data(), key.length());
    mac.update(content.data(), content.length());
    mac.update(nonce.data(), nonce.length());
    std::memcpy(code, mac.final(), HmacSha1::digest_size);
}

Json::ValueHandle string_value(const StrAsc& text)
{
    return Json::ValueHandle(new Json::String(text));
}

} // namespace

void SignedJson::sign(Json::Object& envelope, const void* payload, uint4 count, const Json::Array* accepted)
{
    const Algorithm* chosen = nullptr;
    for (const Algorithm& entry : algorithms) {
        if (entry.kind == end_of_table)
            throw SignedJsonException(SignedJsonStrings::unsupported_algorithm);
        if (accepted == nullptr) {
            chosen = &entry;
        } else {
            for (const Json::ValueHandle& element : *accepted) {
                SharedPtr<Json::String> name(element);
                if (same_name(name->get_value(), entry.name)) {
                    chosen = &entry;
                    break;
                }
            }
        }
        if (chosen)
            break;
    }
    if (chosen->kind != hmac_sha1)
        throw SignedJsonException(SignedJsonStrings::unsupported_algorithm);

    KeyCopy key;
    StrAsc content;
    base64_encode(content, payload, count);
    StrAsc nonce;
    make_guid(nonce);
    unsigned char code[HmacSha1::digest_size];
    sign_text(code, key.get(), content, nonce);
    StrAsc signature;
    base64_encode(signature, code, sizeof code);

    envelope.set_property("content", string_value(content));
    envelope.set_property("signature_alg", string_value(chosen->name));
    envelope.set_property("nonce", string_value(nonce));
    envelope.set_property("signature", string_value(signature));
}

void SignedJson::verify(const Json::Object& envelope)
{
    StrAsc content;
    const Algorithm* chosen = nullptr;
    try {
        StrAsc signature_text = envelope.get_property_str("signature");
        content = envelope.get_property_str("content");
        algorithm = envelope.get_property_str("signature_alg");
        nonce = envelope.get_property_str("nonce");
        base64_decode(signature, signature_text.data(), signature_text.length());
        base64_decode(payload, content.data(), content.length());
    } catch (const std::exception&) {
        throw SignedJsonException(SignedJsonStrings::malformed_envelope);
    }
    for (const Algorithm& entry : algorithms) {
        if (entry.kind == end_of_table)
            throw SignedJsonException(SignedJsonStrings::unsupported_algorithm);
        if (same_name(algorithm, entry.name)) {
            chosen = &entry;
            break;
        }
    }
    if (chosen->kind != hmac_sha1)
        throw SignedJsonException(SignedJsonStrings::unsupported_algorithm);
    if (signature.length() != HmacSha1::digest_size)
        throw SignedJsonException(SignedJsonStrings::invalid_signature);
    KeyCopy key;
    unsigned char code[HmacSha1::digest_size];
    sign_text(code, key.get(), content, nonce);
    if (!equal_in_constant_time(code, signature.data(), HmacSha1::digest_size))
        throw SignedJsonException(SignedJsonStrings::invalid_signature);
}

bool SignedJson::is_envelope_key(const StrAsc& key)
{
    if (key.length() != 36)
        return false;
    for (uint4 i = 0; i < 36; ++i) {
        int c = static_cast<unsigned char>(key.data()[i]);
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !(Platform::is_digit(c) || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void SignedJson::set_envelope_key(const StrAsc& key)
{
    if (!is_envelope_key(key))
        throw MsgExcept("The key for signed update-service messages must be 36 characters in the form "
                        "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx (lower-case hexadecimal digits).");
    KeyStore& store = key_store();
    std::lock_guard<std::mutex> guard(store.lock);
    SettingFile::wipe(store.key.data(), store.key.length());
    store.key = key;
}

void SignedJson::clear_envelope_key()
{
    KeyStore& store = key_store();
    std::lock_guard<std::mutex> guard(store.lock);
    SettingFile::wipe(store.key.data(), store.key.length());
    store.key.clear();
}

} // namespace Tev
