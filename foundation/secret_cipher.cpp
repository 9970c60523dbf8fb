#include "foundation/secret_cipher.h"

#include "foundation/exceptions.h"
#include "foundation/setting_file.h"
#include "platform/text.h"

#include <mbedtls/blowfish.h>
#include <mbedtls/platform_util.h>

#include <iterator>
#include <mutex>

namespace {

void put_be(unsigned char* out, uint4 v)
{
    out[0] = (unsigned char)(v >> 24);
    out[1] = (unsigned char)(v >> 16);
    out[2] = (unsigned char)(v >> 8);
    out[3] = (unsigned char)v;
}

uint4 get_be(const unsigned char* in)
{
    return uint4(in[0]) << 24 | uint4(in[1]) << 16 | uint4(in[2]) << 8 | uint4(in[3]);
}

void put_le(unsigned char* out, uint4 v)
{
    out[0] = (unsigned char)v;
    out[1] = (unsigned char)(v >> 8);
    out[2] = (unsigned char)(v >> 16);
    out[3] = (unsigned char)(v >> 24);
}

uint4 get_le(const unsigned char* in)
{
    return uint4(in[3]) << 24 | uint4(in[2]) << 16 | uint4(in[1]) << 8 | uint4(in[0]);
}

// Overwrites key material before its memory is given back.
void wipe(void* p, std::size_t n) { mbedtls_platform_zeroize(p, n); }

} // namespace

struct Blowfish::State {
    mbedtls_blowfish_context context;
    State() { mbedtls_blowfish_init(&context); }
    ~State() { mbedtls_blowfish_free(&context); }

    void block(int mode, uint4& left, uint4& right)
    {
        unsigned char in[8], out[8];
        put_be(in, left);
        put_be(in + 4, right);
        mbedtls_blowfish_crypt_ecb(&context, mode, in, out);
        left = get_be(out);
        right = get_be(out + 4);
        wipe(in, sizeof in);
        wipe(out, sizeof out);
    }
};

Blowfish::Blowfish(const void* key, uint4 key_length) : state(new State)
{
    if (key == nullptr || key_length < 1 || key_length > 56)
        throw Tev::MsgExcept("Blowfish key length must be 1 to 56 bytes");
    // The schedule takes the key bytes cyclically, so a key repeated whole is
    // the same key; that lets keys shorter than mbed TLS's 4-byte minimum
    // through unchanged.
    unsigned char cycled[56];
    const auto* bytes = static_cast<const unsigned char*>(key);
    uint4 length = 0;
    do {
        for (uint4 i = 0; i < key_length; ++i)
            cycled[length++] = bytes[i];
    } while (length < 4);
    int rc = mbedtls_blowfish_setkey(&state->context, cycled, length * 8);
    wipe(cycled, sizeof cycled);
    if (rc != 0)
        throw Tev::MsgExcept("Blowfish key length must be 1 to 56 bytes");
}

Blowfish::~Blowfish() = default;

uint4 Blowfish::round_function(uint4 x) const
{
    const auto& s = state->context.S;
    return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

void Blowfish::encrypt_block(uint4& left, uint4& right) const
{
    state->block(MBEDTLS_BLOWFISH_ENCRYPT, left, right);
}

void Blowfish::decrypt_block(uint4& left, uint4& right) const
{
    state->block(MBEDTLS_BLOWFISH_DECRYPT, left, right);
}

const uint4* Blowfish::subkeys() const { return state->context.P; }

void Blowfish::crypt(StrBin& out, const void* data, uint4 length, bool big_endian, bool encrypting) const
{
    out.clear();
    if (length == 0 || data == nullptr)
        return;
    const auto* in = static_cast<const unsigned char*>(data);
    uint4 blocks = length / 8 + (length % 8 ? 1 : 0);
    out.reserve(blocks * 8);
    int mode = encrypting ? MBEDTLS_BLOWFISH_ENCRYPT : MBEDTLS_BLOWFISH_DECRYPT;
    for (uint4 pos = 0; pos < length; pos += 8) {
        unsigned char block[8] = {};
        uint4 n = length - pos < 8 ? length - pos : 8;
        for (uint4 i = 0; i < n; ++i)
            block[i] = in[pos + i];
        uint4 left = big_endian ? get_be(block) : get_le(block);
        uint4 right = big_endian ? get_be(block + 4) : get_le(block + 4);
        state->block(mode, left, right);
        if (big_endian) {
            put_be(block, left);
            put_be(block + 4, right);
        } else {
            put_le(block, left);
            put_le(block + 4, right);
        }
        out.append(block, 8);
        wipe(block, sizeof block);
    }
}

void Blowfish::encrypt(StrBin& out, const void* data, uint4 length, bool big_endian) const
{
    crypt(out, data, length, big_endian, true);
}

void Blowfish::decrypt(StrBin& out, const void* data, uint4 length, bool big_endian) const
{
    crypt(out, data, length, big_endian, false);
}

// ---- The stored-secret key -------------------------------------------------

namespace Tev::StoredSecretKey {

namespace {

const char* key_file_name = "stored-secret.key";

} // namespace

std::filesystem::path locate()
{
    return SettingFile::locate(file_variable, key_file_name);
}

StrBin read()
{
    std::filesystem::path path = locate();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        StrAsc message("The key for stored passwords is not set up: the file ");
        message += SettingFile::quoted(path);
        message += " is missing. Put this installation's key (8 upper-case letters and digits) there, "
                   "or name the key file in the environment variable ";
        message += file_variable;
        message += ".";
        throw MsgExcept(message);
    }
    StrBin key;
    bool valid = SettingFile::read_text(path, key, 8) && key.length() == 8;
    for (uint4 i = 0; valid && i < key.length(); ++i)
        valid = Platform::is_upper(key[i]) || Platform::is_digit(key[i]);
    if (!valid) {
        wipe(key.data(), key.length());
        StrAsc message("The key for stored passwords in ");
        message += SettingFile::quoted(path);
        message += " cannot be used: the file must hold 8 upper-case letters and digits.";
        throw MsgExcept(message);
    }
    return key;
}

} // namespace Tev::StoredSecretKey

Blowfish& stored_secret_cipher()
{
    // Built on first use and never destroyed, like every process-wide object;
    // a failed read leaves it unbuilt so that a later call tries again.
    static std::mutex guard;
    static Blowfish* cipher = nullptr;
    std::lock_guard<std::mutex> lock(guard);
    if (cipher == nullptr) {
        StrBin key = Tev::StoredSecretKey::read();
        try {
            cipher = new Blowfish(key.data(), key.length());
        } catch (...) {
            wipe(key.data(), key.length());
            throw;
        }
        wipe(key.data(), key.length());
    }
    return *cipher;
}
