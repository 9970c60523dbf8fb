#include "apps/plotwise/panels/my_station_list.h"

#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/core/station_shape_rules.h"

#include <wx/menu.h>

#include <memory>

namespace {

// An item's station.
class MyTreeItemData : public wxTreeItemData {
public:
    explicit MyTreeItemData(Tev::SharedPtr<Tev::Rezevud::Station> station) : station(std::move(station)) {}
    const Tev::SharedPtr<Tev::Rezevud::Station> station;
};

wxString station_label(const Tev::Rezevud::Station& station) { return wxString::FromUTF8(station.get_name().c_str()); }

} // namespace

MyStationList::MyStationList(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_SINGLE, wxDefaultValidator,
                 "treeCtrl")
{
    root = AddRoot(wxString::FromUTF8(Plotwise::station_list_section().get_string(6).c_str()));
    Bind(wxEVT_TREE_SEL_CHANGED, &MyStationList::on_selection_changed, this);
    // GTK's tree sends an item right-click and an item-menu event for one
    // click: the menu event alone, or the menu would show twice.
    Bind(wxEVT_TREE_ITEM_MENU, &MyStationList::on_item_menu, this);
    Bind(wxEVT_TREE_KEY_DOWN, &MyStationList::on_key_down, this);
}

MyStationList::~MyStationList()
{
    if (model)
        model->remove_client(this);
}

void MyStationList::set_model(MyCanvas* view, Tev::SharedPtr<Tev::Rezevud::Model> plan)
{
    selecting = true;
    DeleteChildren(root);
    selecting = false;
    if (model)
        model->remove_client(this);
    canvas = view;
    model = std::move(plan);
    if (model) {
        Freeze();
        // Windows hear the plan after its agents.
        model->add_client(this, true, 4294967295u);
        Thaw();
    }
}

Tev::SharedPtr<Tev::Rezevud::Station> MyStationList::station_of(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return Tev::SharedPtr<Tev::Rezevud::Station>();
    auto* data = dynamic_cast<MyTreeItemData*>(GetItemData(item));
    return data != nullptr ? data->station : Tev::SharedPtr<Tev::Rezevud::Station>();
}

wxTreeItemId MyStationList::find_item(const Tev::Rezevud::Station& station) const
{
    // Depth first from the root, though stations have no children now.
    std::vector<wxTreeItemId> pending{root};
    while (!pending.empty()) {
        wxTreeItemId parent = pending.back();
        pending.pop_back();
        wxTreeItemIdValue cookie;
        std::vector<wxTreeItemId> children;
        for (wxTreeItemId child = GetFirstChild(parent, cookie); child.IsOk(); child = GetNextChild(parent, cookie)) {
            if (station_of(child).get() == &station)
                return child;
            children.push_back(child);
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (ItemHasChildren(*child))
                pending.push_back(*child);
    }
    return wxTreeItemId();
}

void MyStationList::select_station(const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    // GTK reports a selection made by the program too.
    selecting = true;
    if (!station) {
        // No station: the root (the tree selects one item at its next idle).
        SelectItem(root);
    } else if (wxTreeItemId item = find_item(*station); item.IsOk()) {
        SelectItem(item);
        EnsureVisible(item);
    }
    selecting = false;
}

Tev::SharedPtr<Tev::Rezevud::Station> MyStationList::get_selected_station() const
{
    return station_of(GetSelection());
}

void MyStationList::on_station_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    AppendItem(root, station_label(*station), -1, -1, new MyTreeItemData(station));
    Expand(root);
}

void MyStationList::on_station_renamed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                                       const StrAsc&)
{
    if (wxTreeItemId item = find_item(*station); item.IsOk())
        SetItemText(item, station_label(*station));
}

void MyStationList::on_station_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    wxTreeItemId item = find_item(*station);
    if (!item.IsOk())
        return;
    // The tree selects something at its next idle whenever nothing is
    // selected (the removed item's neighbour, which would become the
    // selection everywhere): the root, which stands for no station, instead.
    selecting = true;
    SelectItem(root);
    Delete(item);
    selecting = false;
}

void MyStationList::on_selection_changed(wxTreeEvent& event)
{
    if (selecting)
        return;
    Tev::SharedPtr<Tev::Rezevud::Station> station = station_of(event.GetItem());
    if (!station)
        return;
    if (canvas != nullptr)
        if (auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
            shape != nullptr && shape->get_station().get() == station.get())
            return;
    ++hook_calls;
    if (select_hook)
        select_hook(station);
}

void MyStationList::on_item_menu(wxTreeEvent& event)
{
    Tev::SharedPtr<Tev::Rezevud::Station> station = station_of(event.GetItem());
    if (!station || canvas == nullptr)
        return;
    // The menu's commands act on the canvas's selection, which the frame
    // makes this station (with every other view).
    ++hook_calls;
    if (select_hook)
        select_hook(station);
    else
        canvas->select_station(*station);
    auto* shape = dynamic_cast<MyStationShape*>(canvas->get_selected_shape().get());
    if (shape == nullptr || shape->get_station().get() != station.get())
        return;
    std::unique_ptr<wxMenu> menu(shape->make_context_menu());
    if (!menu)
        return;
    ++menus_shown;
    PopupMenu(menu.get());
}

void MyStationList::on_key_down(wxTreeEvent& event)
{
    int id = wxID_NONE;
    switch (event.GetKeyCode()) {
    case WXK_F2: id = Plotwise::menu_rename_station; break;
    case WXK_DELETE:
    case WXK_BACK: id = Plotwise::menu_delete_selection; break;
    default: event.Skip(); return;
    }
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}
