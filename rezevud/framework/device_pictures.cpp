#include "rezevud/framework/device_pictures.h"

#include "pictures/toolkit_images.h"
#include "rezevud/framework/device_creator.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Tev::Rezevud {

namespace {

// A question mark in single black dots on a transparent ground: the
// picture of a port kind that has none of its own.
const char* const question_mark_xpm[] = {
    "24 24 2 1",
    "  c None",
    "# c #000000",
    "                        ",
    "                        ",
    "                        ",
    "         # # #          ",
    "       #       #        ",
    "      #         #       ",
    "                #       ",
    "               #        ",
    "              #         ",
    "            #           ",
    "           #            ",
    "           #            ",
    "           #            ",
    "                        ",
    "                        ",
    "           #            ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
    "                        ",
};

// The port kinds with a picture of their own; kinds that share a picture
// name the same one.
const char* stack_picture_name(int4 kind)
{
    switch (kind) {
    case 1:
    case 2: return "port_serial.png";
    case 3: return "port_tcp_client.png";
    case 4: return "port_tcp_server.png";
    case 5:
    case 6:
    case 12: return "port_ppp.png";
    case 7:
    case 8:
    case 9:
    case 10: return "port_radio.png";
    case 11: return "port_kind11.png";
    case 13:
    case 17: return "port_rs485.png";
    case 15: return "port_kind15.png";
    case 16: return "port_usb.png";
    case 18: return "port_wifi.png";
    default: return nullptr;
    }
}

// The question mark's rows as a picture: "#" black, the rest transparent.
Tev::Pictures::Picture question_mark()
{
    constexpr uint4 size = 24;
    Tev::Pictures::Picture picture(size, size, true);
    uint1* alpha = picture.change_alpha();
    for (uint4 y = 0; y < size; ++y)
        for (uint4 x = 0; x < size; ++x)
            alpha[y * size + x] = question_mark_xpm[3 + y][x] == '#' ? 255 : 0;
    return picture;
}

Tev::Pictures::Picture decode(const Pictures::EmbeddedPicture& embedded)
{
    // A damaged picture gives none, and the caller asks again later.
    return Tev::Pictures::read_picture(
               std::string_view(reinterpret_cast<const char*>(embedded.data), embedded.size),
               Tev::Pictures::max_icon_pixels)
        .picture;
}

std::set<std::string>& published_names()
{
    static std::set<std::string> names;
    return names;
}

// The creators whose further pictures are out.
std::set<const DeviceCreator*>& extras_published()
{
    static std::set<const DeviceCreator*> creators;
    return creators;
}

} // namespace

const Pictures::EmbeddedPicture* Pictures::find_embedded(std::string_view name)
{
    for (std::size_t i = 0; i < embedded_picture_count; ++i)
        if (name == embedded_pictures[i].name)
            return &embedded_pictures[i];
    return nullptr;
}

namespace {

// The in-memory file system's handler (all of its instances share the
// files), which publishes the device pictures when asked for a file it
// lacks, and for a listing.
class PicturesOnDemandHandler : public wxMemoryFSHandler {
public:
    wxFSFile* OpenFile(wxFileSystem& files, const wxString& location) override
    {
        if (wxFSFile* file = wxMemoryFSHandler::OpenFile(files, location))
            return file;
        publish_device_pictures();
        return wxMemoryFSHandler::OpenFile(files, location);
    }
    wxString FindFirst(const wxString& spec, int flags) override
    {
        publish_device_pictures();
        return wxMemoryFSHandler::FindFirst(spec, flags);
    }
};

bool on_demand_added = false;

void add_on_demand_handler()
{
    if (on_demand_added)
        return;
    on_demand_added = true;
    wxFileSystem::AddHandler(new PicturesOnDemandHandler);
}

// The thread of prepare_small_pictures, joined when the process ends (made
// after the types' registry and the shared pictures' table, so it ends
// before they go).
struct SmallPictures {
    ~SmallPictures()
    {
        if (thread.joinable())
            thread.join();
    }
    std::mutex lock;
    std::thread thread;
};

std::atomic<bool> small_pictures_running{false};
thread_local bool on_small_pictures_thread = false;

SmallPictures& small_pictures()
{
    static SmallPictures pictures;
    return pictures;
}

} // namespace

void prepare_small_pictures()
{
    wait_for_small_pictures();
    // The shared pictures' table is the caller's, not the thread's: made
    // first, it also goes last.
    get_picture(std::string_view());
    std::vector<const DeviceCreator*> creators;
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        (void)code;
        creators.push_back(creator.get());
    }
    SmallPictures& pictures = small_pictures();
    std::lock_guard<std::mutex> guard(pictures.lock);
    small_pictures_running.store(true, std::memory_order_release);
    pictures.thread = std::thread([creators = std::move(creators)] {
        on_small_pictures_thread = true;
        for (const DeviceCreator* creator : creators)
            creator->get_small_image();
    });
}

void wait_for_small_pictures()
{
    if (on_small_pictures_thread || !small_pictures_running.load(std::memory_order_acquire))
        return;
    SmallPictures& pictures = small_pictures();
    std::lock_guard<std::mutex> guard(pictures.lock);
    if (pictures.thread.joinable())
        pictures.thread.join();
    small_pictures_running.store(false, std::memory_order_release);
}

void publish_device_pictures_when_asked()
{
    ensure_memory_files();
    // Beside a plain handler the program added: a miss there comes here.
    add_on_demand_handler();
}

void ensure_memory_files()
{
    // One handler serves every in-memory file; the program may have added it.
    static const bool memory_handler = [] {
        if (!wxFileSystem::HasHandlerForPath("memory:device-pictures"))
            wxFileSystem::AddHandler(new wxMemoryFSHandler);
        return true;
    }();
    (void)memory_handler;
}

Tev::Pictures::Picture get_picture(std::string_view name)
{
    wait_for_small_pictures();
    static std::map<std::string, Tev::Pictures::Picture, std::less<>> decoded;
    auto found = decoded.find(name);
    if (found != decoded.end())
        return found->second;
    const Pictures::EmbeddedPicture* embedded = Pictures::find_embedded(name);
    if (embedded == nullptr)
        return Tev::Pictures::Picture();
    Tev::Pictures::Picture picture = decode(*embedded);
    if (picture.is_valid())
        decoded.emplace(std::string(name), picture);
    return picture;
}

bool has_stack_picture(int4 kind)
{
    return stack_picture_name(kind) != nullptr;
}

Tev::Pictures::Picture get_stack_image(int4 kind)
{
    wait_for_small_pictures();
    // Decoded once a kind: a link shape draws two for each link, and a
    // picture handed out shares its pixels until its holder changes it,
    // which then makes its own copy.
    static std::map<int4, Tev::Pictures::Picture> decoded;
    auto found = decoded.find(kind);
    if (found != decoded.end())
        return found->second;
    Tev::Pictures::Picture picture;
    if (const char* name = stack_picture_name(kind))
        if (const Pictures::EmbeddedPicture* embedded = Pictures::find_embedded(name))
            picture = decode(*embedded);
    if (!picture.is_valid())
        picture = question_mark();
    decoded.emplace(kind, picture);
    return picture;
}

bool publish_memory_picture(const char* file_name, const Tev::Pictures::Picture& picture,
                            Tev::Pictures::PictureKind kind)
{
    if (file_name == nullptr || *file_name == '\0' || !picture.is_valid())
        return false;
    if (published_names().count(file_name) != 0)
        return false;
    const std::string bytes = Tev::Pictures::encode_image(Tev::Pictures::to_image(picture), kind);
    if (bytes.empty())
        return false;
    published_names().insert(file_name);
    ensure_memory_files();
    wxMemoryFSHandler::AddFileWithMimeType(wxString::FromUTF8(file_name), bytes.data(), bytes.size(),
                                           kind == Tev::Pictures::PictureKind::png ? "image/png" : "image/jpeg");
    return true;
}

void publish_device_pictures()
{
    for (const auto& [code, creator] : DeviceCreator::registry()) {
        (void)code;
        publish_memory_picture(creator->get_image_file_name().c_str(), creator->get_large_image(),
                               Tev::Pictures::PictureKind::png);
        // Once per run, after the type's own picture.
        if (extras_published().insert(creator.get()).second)
            creator->add_memory_images();
    }
}

} // namespace Tev::Rezevud
