/*
 * Joins a datalogger through either of two ports that end in the same cell layer, and fetches its
 * configuration summary through that layer. The constructor puts the one layer on top of both
 * serial layers, so whichever port is linked, make_config_summary() finds the partner in the same
 * place. Nothing is stored between calls.
 */
#include "rezevud/models/cellular/dev_gx8xx.h"

#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/qrio_stack_member.h"
#include "rezevud/framework/tunevo_todo_item.h"
#include "rezevud/model/rs232_stack_member.h"
#include "rezevud/models/common/gx800_stack_member.h"

namespace Tev::Rezevud {

DevGx8xx::DevGx8xx(uint4 type_code, uint4 id) : DeviceBase(type_code, id)
{
    add_todo_item(SharedPtr<TodoItemBase>(new TunevoTodoItem(this, this, 0)));
    // QR I/O kind 5 joins only a datalogger's SDC8 (kind 4).
    qrio_member.bind(new QrioStackMember(this, 5, 115200, 1200, 115200, false));
    cell_member.bind(new Gx800StackMember(this, Gx800StackMember::module_side, nullptr));
    qrio_stack.bind(new ProtocolStack(qrio_port, qrio_port, this, "QR I/O SDC8", 25, 12, 60000, 60000));
    qrio_stack->add_member(qrio_member);
    qrio_stack->add_member(cell_member);
    add_stack(qrio_stack);
    rs232_member.bind(new Rs232StackMember(this, 1, 1200, 115200, 115200, false));
    rs232_stack.bind(new ProtocolStack(rs232_port, rs232_port, this, "RS-232", 26, 12, 60000, 60000));
    rs232_stack->add_member(rs232_member);
    rs232_stack->add_member(cell_member);
    add_stack(rs232_stack);
}

void DevGx8xx::list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out)
{
    // Both lines must be free: a link on one withdraws the other port as well.
    if (qrio_member->get_join_count() < qrio_member->get_max_joins() &&
        rs232_member->get_join_count() < rs232_member->get_max_joins()) {
        out.push_back(qrio_stack);
        out.push_back(rs232_stack);
    }
}

SharedPtr<Tunevo::ConfigSummary> DevGx8xx::make_config_summary()
{
    if (cell_member->get_join_count() == 0)
        return {};
    // Being joined is not enough, as the datalogger's layer may have no maker; the result is then
    // empty too.
    Gx800ConfigMaker* maker = cell_member->find_config_maker();
    if (maker == nullptr)
        return {};
    return maker->make_gx800_config_summary();
}

} // namespace Tev::Rezevud
