// The server computer's set-up task: configure the Harvex server with the
// plan's network. Its link names the device and its station
// ("/?cmd=configure&device=D&station=S"); the program's export dialog
// carries it out through the opener it registers at start.
#pragma once

#include "rezevud/framework/todo_item.h"

#include <functional>
#include <utility>

namespace Tev::Rezevud {

class DevHarvex;
class HarvexTodoItem;

// Runs the export dialog for the item: false when the dialog could not be
// built or shown (the opener has shown the failure page then).
using HarvexSetupOpener = std::function<bool(HarvexTodoItem& item)>;
// Registered by the program at start; an empty opener takes it back.
void set_harvex_setup_opener(HarvexSetupOpener opener);

class HarvexTodoItem : public TodoItemBase {
public:
    explicit HarvexTodoItem(DevHarvex* server);

    // "Configure Harvex Server station:device".
    StrAsc get_title() const override;
    // The server's port warnings, then, due: asks for the configuration;
    // done: the server's address and the completion's long date and time.
    // Names, the address and the warnings are escaped.
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override;
    // Its own link ("configure", this device; a link without a station
    // matches by device): the opener's answer. Any other link, or no
    // opener registered: false.
    bool execute(const Uri& link) override;

    DevHarvex& get_server() const { return *server; }
    // The failure box of a dialog that could not be built: title (text
    // 29) and page (text 28, the exception's text escaped).
    static StrAsc failure_title();
    static StrAsc failure_page(const char* what);

private:
    DevHarvex* server;
};

} // namespace Tev::Rezevud
