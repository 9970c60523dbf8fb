// The server computer's set-up task: configure the Harvex server with the
// plan's network. Its link names the device ("/?cmd=configure&device=D");
// the export that answers it comes with the network-map export dialog, so
// until then no link is carried out here.
#pragma once

#include "rezevud/framework/todo_item.h"

namespace Tev::Rezevud {

class DevHarvex;

class HarvexTodoItem : public TodoItemBase {
public:
    explicit HarvexTodoItem(DevHarvex* server);

    // "Configure Harvex Server station:device".
    StrAsc get_title() const override;
    // Due: asks for the configuration; done: the server's address and the
    // completion's long date and time. Names and the address are escaped.
    void describe(Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override;

private:
    DevHarvex* server;
};

} // namespace Tev::Rezevud
