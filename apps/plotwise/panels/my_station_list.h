// MyStationList: the station list's pane, a tree of the plan's stations
// under one root ("Stations"), in the plan's order, kept in step with the
// plan. Choosing an item selects its station everywhere through the frame
// (the select hook); a selection made elsewhere is mirrored without being
// sent back. A right-click (or the context-menu key) offers the station's
// own menu, F2 renames and Delete or Backspace deletes through the frame's
// commands, which act on the canvas's selection.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/treectrl.h>

#include <functional>

class MyCanvas;

class MyStationList : public wxTreeCtrl, public Tev::Rezevud::ModelClient {
public:
    using SelectHook = std::function<void(const Tev::SharedPtr<Tev::Rezevud::Station>& station)>;

    MyStationList(wxWindow* parent, wxWindowID id);
    ~MyStationList() override;

    // The plan (may be empty) and the view whose station shapes make the
    // menus; the items are the plan's stations.
    void set_model(MyCanvas* canvas, Tev::SharedPtr<Tev::Rezevud::Model> model);
    // Where a chosen item's station goes (the frame's select_station).
    void set_select_hook(SelectHook hook) { select_hook = std::move(hook); }
    // Mirrors a selection made elsewhere (empty: none, the root selected);
    // nothing is sent back.
    void select_station(const Tev::SharedPtr<Tev::Rezevud::Station>& station);
    // The selected item's station; empty for the root or nothing.
    Tev::SharedPtr<Tev::Rezevud::Station> get_selected_station() const;
    wxTreeItemId find_item(const Tev::Rezevud::Station& station) const;

    // The station's menu is popped up over the tree.
    // For the tests: how often the tree called the select hook, and how
    // many menus it showed.
    uint4 get_hook_calls() const { return hook_calls; }
    uint4 get_menus_shown() const { return menus_shown; }

    void on_station_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_station_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                            const StrAsc& old_name) override;
    void on_station_moved(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&) override {}
    void on_station_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_link_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                       const Tev::SharedPtr<Tev::Rezevud::Station>&,
                       const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    void on_link_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                         const Tev::SharedPtr<Tev::Rezevud::Station>&,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceLink>&) override
    {
    }
    // The rest tells the tree nothing.
    void on_model_changed(Tev::Rezevud::Model&) override {}

private:
    void on_selection_changed(wxTreeEvent& event);
    void on_item_menu(wxTreeEvent& event);
    void on_key_down(wxTreeEvent& event);
    Tev::SharedPtr<Tev::Rezevud::Station> station_of(const wxTreeItemId& item) const;

    MyCanvas* canvas = nullptr;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    SelectHook select_hook;
    wxTreeItemId root;
    bool selecting = false;
    uint4 hook_calls = 0;
    uint4 menus_shown = 0;
};
