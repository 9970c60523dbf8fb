#include "gui/file_dialog_enter.h"

#include "platform/shared_library.h"

#include <wx/dialog.h>

namespace Tev::Gui {

namespace {

// GTK's and GLib's calls, looked up once; usable only when all are there.
struct ChooserCalls {
    using Callback = void (*)();
    unsigned long (*connect)(void*, const char*, Callback, void*, void*, int) = nullptr;
    void (*disconnect)(void*, unsigned long) = nullptr;
    int (*is_a)(void*, unsigned long) = nullptr;
    unsigned long (*chooser_type)() = nullptr;
    unsigned long (*entry_type)() = nullptr;
    void* (*response_widget)(void*, int) = nullptr;
    void* (*focus)(void*) = nullptr;
    int (*keyval)(const void*, unsigned int*) = nullptr;
    int (*sensitive)(void*) = nullptr;
    void (*clicked)(void*) = nullptr;
    unsigned int (*idle_add)(int (*)(void*), void*) = nullptr;
    int (*source_remove)(unsigned int) = nullptr;

    bool usable() const
    {
        return connect && disconnect && is_a && chooser_type && entry_type && response_widget && focus && keyval &&
               sensitive && clicked && idle_add && source_remove;
    }
};

template <typename Function>
void look_up(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(Platform::loaded_symbol(name));
}

const ChooserCalls& calls()
{
    static const ChooserCalls found = [] {
        ChooserCalls c;
        look_up(c.connect, "g_signal_connect_data");
        look_up(c.disconnect, "g_signal_handler_disconnect");
        look_up(c.is_a, "g_type_check_instance_is_a");
        look_up(c.chooser_type, "gtk_file_chooser_get_type");
        look_up(c.entry_type, "gtk_entry_get_type");
        look_up(c.response_widget, "gtk_dialog_get_widget_for_response");
        look_up(c.focus, "gtk_window_get_focus");
        look_up(c.keyval, "gdk_event_get_keyval");
        look_up(c.sensitive, "gtk_widget_is_sensitive");
        look_up(c.clicked, "gtk_button_clicked");
        look_up(c.idle_add, "g_idle_add");
        look_up(c.source_remove, "g_source_remove");
        return c;
    }();
    return found;
}

// GTK's responses of an accept button, and its Enter keys.
constexpr int response_accept = -3;
constexpr int response_ok = -5;
constexpr unsigned int key_return = 0xff0d;
constexpr unsigned int key_keypad_enter = 0xff8d;
constexpr unsigned int key_iso_enter = 0xfe34;

} // namespace

FileDialogEnter::FileDialogEnter(wxDialog& dialog)
{
    const ChooserCalls& gtk = calls();
    void* widget = dialog.GetHandle();
    if (!gtk.usable() || widget == nullptr || !gtk.is_a(widget, gtk.chooser_type()))
        return;
    void* button = gtk.response_widget(widget, response_accept);
    if (button == nullptr)
        button = gtk.response_widget(widget, response_ok);
    if (button == nullptr)
        return;
    window = widget;
    accept = button;
    key_handler = gtk.connect(window, "key-press-event", reinterpret_cast<ChooserCalls::Callback>(&on_key), this,
                              nullptr, 0);
    sensitive_handler = gtk.connect(accept, "notify::sensitive",
                                    reinterpret_cast<ChooserCalls::Callback>(&on_sensitive), this, nullptr, 0);
}

FileDialogEnter::~FileDialogEnter()
{
    if (window == nullptr)
        return;
    const ChooserCalls& gtk = calls();
    gtk.disconnect(window, key_handler);
    gtk.disconnect(accept, sensitive_handler);
    if (pressing != 0)
        gtk.source_remove(pressing);
}

int FileDialogEnter::on_key(void*, void* event, void* self)
{
    auto& keeper = *static_cast<FileDialogEnter*>(self);
    const ChooserCalls& gtk = calls();
    unsigned int key = 0;
    if (!gtk.keyval(event, &key))
        return 0;
    const bool enter = key == key_return || key == key_keypad_enter || key == key_iso_enter;
    if (!enter) {
        keeper.waiting = false;
        return 0;
    }
    // Only the name field's Enter: elsewhere (the file list) Enter does
    // what the chooser does with it.
    void* focused = gtk.focus(keeper.window);
    if (focused == nullptr || !gtk.is_a(focused, gtk.entry_type()) || gtk.sensitive(keeper.accept))
        return 0;
    keeper.waiting = true;
    return 1;
}

void FileDialogEnter::on_sensitive(void*, void*, void* self)
{
    auto& keeper = *static_cast<FileDialogEnter*>(self);
    const ChooserCalls& gtk = calls();
    if (!keeper.waiting || keeper.pressing != 0 || !gtk.sensitive(keeper.accept))
        return;
    keeper.waiting = false;
    // Not inside the chooser's own change of the button.
    keeper.pressing = gtk.idle_add(&on_idle, self);
}

int FileDialogEnter::on_idle(void* self)
{
    auto& keeper = *static_cast<FileDialogEnter*>(self);
    keeper.pressing = 0;
    const ChooserCalls& gtk = calls();
    if (gtk.sensitive(keeper.accept))
        gtk.clicked(keeper.accept);
    return 0;
}

} // namespace Tev::Gui
