#include "foundation/file_system.h"

#include <cstring>

namespace Tev {

namespace {

struct ExtensionType {
    const char* extension;
    const char* type;
};

// In this order: a type's first row gives its extension.
const ExtensionType content_types[] = {
    {"htm", "text/html; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"jpe", "image/jpeg"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"bmp", "image/bmp"},
    {"tif", "image/tiff"},
    {"tiff", "image/tiff"},
    {"pdf", "application/pdf"},
    {"swf", "application/x-shockwave-flash"},
    {"mp3", "audio/mpeg"},
    {"mpga", "audio/mpeg"},
    {"mp2", "audio/mpeg"},
    {"kar", "audio/mpeg"},
    {"mid", "audio/midi"},
    {"midi", "audio/midi"},
    {"wav", "audio/x-wav"},
    {"ogg", "audio/ogg"},
    {"au", "audio/basic"},
    {"snd", "audio/basic"},
    {"aif", "audio/x-aiff"},
    {"aifc", "audio/x-aiff"},
    {"aiff", "audio/x-aiff"},
    {"xml", "application/xml"},
    {"css", "text/css"},
    {"js", "application/javascript"},
    {"json", "application/json"},
    {"ico", "image/vnd.microsoft.icon"},
    {"jar", "application/x-java-archive"},
    {"jnlp", "application/java-jnlp-file"},
    {"class", "application/octet-stream"},
    {"mpeg", "video/mp4v-es"},
    {"mpg", "video/mp4v-es"},
    {"mpe", "video/mp4v-es"},
    {"qt", "video/quicktime"},
    {"mov", "video/quicktime"},
    {"mxu", "video/vnd.mpegurl"},
    {"flv", "video/x-flv"},
    {"mp4", "video/mp4"},
    {"m4v", "video/mp4"},
    {"ogv", "video/ogg"},
    {"webm", "video/webm"},
    {"avi", "video/avi"},
    {"txt", "text/plain"},
    {"svg", "image/svg+xml"},
    {"svge", "image/svg+xml"},
};

bool same_bytes(const StrAsc& text, const char* other)
{
    std::size_t length = std::strlen(other);
    return text.length() == length && std::memcmp(text.c_str(), other, length) == 0;
}

} // namespace

ContentType get_content_type(const StrAsc& file_name)
{
    ContentType result{StrAsc("application/octet-stream"), StrAsc()};
    uint4 last_dot = file_name.rfind(".");
    if (last_dot >= file_name.length())
        return result;
    StrAsc extension = file_name.sub(last_dot + 1);
    if (same_bytes(extension, "gz") || same_bytes(extension, "jgz")) {
        result.content_encoding = "gzip";
        uint4 before = last_dot == 0 ? file_name.length() : file_name.rfind(".", last_dot);
        if (before >= last_dot)
            return result;
        extension = file_name.sub(before + 1, last_dot - before - 1);
    }
    for (const ExtensionType& row : content_types) {
        if (same_bytes(extension, row.extension)) {
            result.content_type = row.type;
            break;
        }
    }
    return result;
}

StrAsc get_extension_for_type(const StrAsc& content_type)
{
    uint4 semicolon = content_type.find(";");
    StrAsc type = content_type.sub(0, semicolon);
    for (const ExtensionType& row : content_types)
        if (same_bytes(type, row.type))
            return StrAsc(row.extension);
    return StrAsc();
}

} // namespace Tev
