#include "apps/tunevo/config/stored_secrets.h"

namespace StoredSecrets {

bool has_protected_shape(const StrAsc& text)
{
    if (text.length() == 0 || text.length() % 16 != 0)
        return false;
    for (uint4 i = 0; i < text.length(); ++i) {
        char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

StoredSecret read(const StrAsc& text)
{
    StoredSecret secret;
    if (has_protected_shape(text))
        secret.kept = text;
    else
        secret.value = text;
    return secret;
}

StrAsc write(const StoredSecret& secret, StrAsc& why)
{
    if (secret.value.length() == 0)
        return secret.kept;
    why = "no stored-secret key: the secret is not written";
    return StrAsc();
}

} // namespace StoredSecrets
