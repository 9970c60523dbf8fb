#include "gui/settings_editor/ssid_picker.h"

#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/pictures.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <typeinfo>

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace {

const Tev::Tunevo::SettingComp::CompSsidDesc& ssid_desc_of(const Tev::Tunevo::SettingComp::CompBase& component)
{
    // std::bad_cast for another kind of component.
    dynamic_cast<const Tev::Tunevo::SettingComp::CompSsid&>(component);
    return dynamic_cast<const Tev::Tunevo::SettingComp::CompSsidDesc&>(*component.get_desc());
}

int arcs_of(SignalPicture picture)
{
    switch (picture) {
    case SignalPicture::four_arcs: return 4;
    case SignalPicture::three_arcs: return 3;
    case SignalPicture::two_arcs: return 2;
    case SignalPicture::one_arc: return 1;
    default: return 0;
    }
}

const wxBitmap& signal_bitmap(SignalPicture picture)
{
    static const wxBitmap bitmaps[5] = {wxBitmap(Tev::Gui::wifi_picture(0)), wxBitmap(Tev::Gui::wifi_picture(1)),
                                        wxBitmap(Tev::Gui::wifi_picture(2)), wxBitmap(Tev::Gui::wifi_picture(3)),
                                        wxBitmap(Tev::Gui::wifi_picture(4))};
    return bitmaps[arcs_of(picture)];
}

const wxBitmap& padlock_bitmap(bool closed)
{
    static const wxBitmap locks[2] = {wxBitmap(Tev::Gui::padlock_picture(false)),
                                      wxBitmap(Tev::Gui::padlock_picture(true))};
    return locks[closed ? 1 : 0];
}

// Columns 1 and 2 of a network's row: the strength picture with its text,
// and the padlock.
class ServiceCellRenderer : public wxGridCellRenderer {
public:
    explicit ServiceCellRenderer(const DlgTunevoSsid* dialog) : dialog(dialog) {}

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override
    {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        const auto& list = dialog->get_networks().get();
        if (row < 0 || std::size_t(row) >= list.size())
            return;
        const service_type& network = list[std::size_t(row)];
        const wxBitmap& picture =
            col == 1 ? signal_bitmap(signal_picture(network.signal)) : padlock_bitmap(network.encrypted);
        dc.DrawBitmap(picture, rect.x + 2, rect.y + (rect.height - picture.GetHeight()) / 2, true);
        if (col != 1)
            return;
        dc.SetFont(attr.GetFont());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(selected ? grid.GetSelectionForeground() : attr.GetTextColour());
        const wxString text = make_wx_string(signal_text(network.signal));
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, rect.x + 2 + picture.GetWidth() + 4, rect.y + (rect.height - extent.GetHeight()) / 2);
    }

    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int, int col) override
    {
        wxSize size(36, 36);
        if (col == 1) {
            dc.SetFont(attr.GetFont());
            const wxSize text = dc.GetTextExtent(wxS("-99 dBm"));
            size.SetWidth(size.GetWidth() + text.GetWidth() + 5);
            size.SetHeight(std::max(size.GetHeight(), text.GetHeight() + 5));
        }
        (void)grid;
        return size;
    }

    wxGridCellRenderer* Clone() const override { return new ServiceCellRenderer(dialog); }

private:
    const DlgTunevoSsid* dialog;
};

// The pick setting the SSID component names; std::bad_cast for a component
// that is no SSID.
SharedPtr<Tev::Tunevo::Setting> pick_setting(const SharedPtr<Tev::Tunevo::SettingsManager>& manager,
                                             const Tev::Tunevo::SettingComp::CompBase& component)
{
    const auto& desc = ssid_desc_of(component);
    if (manager == nullptr)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    return manager->get_setting(desc.get_pick_id());
}

} // namespace

DlgTunevoSsid::DlgTunevoSsid(const SharedPtr<Tev::Tunevo::SettingsManager>& manager_,
                             const SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component_, wxWindow* parent,
                             wxWindowID id, const wxString& title, const wxPoint& position, const wxSize& size)
    : WifiScanLoop(manager_, pick_setting(manager_, *component_)), component(component_),
      networks(ssid_desc_of(*component_).get_ssid_pos(), ssid_desc_of(*component_).get_dbm_pos(),
               ssid_desc_of(*component_).get_encrypted_pos()),
      timer(this, id_timer)
{
    chosen = component->get_formatted();

    Create(parent, id, title, position, size, wxDEFAULT_DIALOG_STYLE);
    refresh_button = new wxButton(this, id_refresh,
                                  make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_refresh)));
    grid = new Tev::Gui::MyGrid(this, id_grid);
    grid->CreateGrid(0, 3);
    grid->SetRowLabelSize(0);
    grid->SetColLabelSize(0);
    grid->EnableEditing(false);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->set_hide_highlight(true);
    ok_button = new wxButton(this, wxID_OK, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_ok)));
    ok_button->SetDefault();
    ok_button->Disable();
    cancel_button =
        new wxButton(this, wxID_CANCEL, make_wx_string(Tev::Gui::common_strings().get_string(Tev::Gui::common_cancel)));

    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->AddStretchSpacer();
    top->Add(refresh_button);
    main->Add(top, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    main->GetItem(grid)->SetMinSize(wxSize(300, 300));
    main->AddSpacer(10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok_button);
    buttons->AddSpacer(10);
    buttons->Add(cancel_button);
    main->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    Bind(wxEVT_TIMER, &DlgTunevoSsid::on_timer, this, id_timer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { refresh(); }, id_refresh);
    Bind(wxEVT_GRID_SELECT_CELL, &DlgTunevoSsid::on_select, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &DlgTunevoSsid::on_double_click, this);

    rebuild();
    timer.Start(100);
}

DlgTunevoSsid::~DlgTunevoSsid() { timer.Stop(); }

void DlgTunevoSsid::on_timer(wxTimerEvent&)
{
    if (timer.GetInterval() < 1000)
        timer.Start(1000);
    tick();
}

void DlgTunevoSsid::scan_state_changed(bool running) { refresh_button->Enable(!running); }

void DlgTunevoSsid::refresh()
{
    networks.clear();
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    start_scan();
}

void DlgTunevoSsid::rebuild()
{
    networks.rebuild(*get_results());
    rebuilding = true;
    grid->BeginBatch();
    const int rows = int(networks.get().size());
    if (grid->GetNumberRows() < rows)
        grid->AppendRows(rows - grid->GetNumberRows());
    else if (grid->GetNumberRows() > rows)
        grid->DeleteRows(rows, grid->GetNumberRows() - rows);
    grid->ClearSelection();
    for (int row = 0; row < rows; ++row) {
        const service_type& network = networks.get()[std::size_t(row)];
        grid->SetCellValue(row, 0, make_wx_string(network.name));
        wxFont bold = grid->GetCellFont(row, 0);
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        grid->SetCellFont(row, 0, bold);
        grid->SetCellAlignment(row, 0, wxALIGN_RIGHT, wxALIGN_CENTRE);
        grid->SetCellRenderer(row, 1, new ServiceCellRenderer(this));
        grid->SetCellRenderer(row, 2, new ServiceCellRenderer(this));
        if (same_network_name(network.name, chosen))
            grid->SelectRow(row);
    }
    grid->AutoSize();
    grid->EndBatch();
    rebuilding = false;
    Layout();
}

void DlgTunevoSsid::choose(int row)
{
    if (row < 0 || std::size_t(row) >= networks.get().size())
        return;
    chosen = networks.get()[std::size_t(row)].name;
    choosing = true;
    grid->SelectRow(row);
    grid->SetGridCursor(row, 0);
    choosing = false;
    ok_button->Enable();
}

void DlgTunevoSsid::on_select(wxGridEvent& event)
{
    event.Skip();
    if (rebuilding || choosing)
        return;
    choose(event.GetRow());
}

void DlgTunevoSsid::on_double_click(wxGridEvent& event)
{
    if (event.GetRow() < 0 || std::size_t(event.GetRow()) >= networks.get().size())
        return;
    chosen = networks.get()[std::size_t(event.GetRow())].name;
    EndModal(wxID_OK);
}

} // namespace PanelSettingsEditor2
