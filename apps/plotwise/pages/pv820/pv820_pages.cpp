// The camera's page (address, the three choices and, while the camera has
// no picture send, the picture timing) and the picture-send page
// (destination, files kept, the two activity choices and the timing). The
// choices and the help come from the camera's catalogue, and a page opens
// with empty choices and no help without it; what the pages refuse comes
// from pv820_page_rules.h.
#include "apps/plotwise/pages/pv820/pv820_pages.h"

#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "foundation/zir_date.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/time_ctrls.h"
#include "gui/wx_string.h"
#include "rezevud/models/pv820/dev_pv820.h"
#include "rezevud/models/pv820/pv820_page_rules.h"

#include <optional>
#include <utility>
#include <vector>

namespace Plotwise {

namespace {

using Tev::StrAsc;
using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;
namespace Ids = Pv820PageIds;

const Tev::LocalStringLoader& texts()
{
    return Tev::Rezevud::pv820_texts();
}

// Appends the messages' texts to the errors and answers whether the page passed. The answer rests
// on the messages alone, so errors already in the list do not fail this page.
bool add_messages(std::vector<StrAsc>& errors, const Tev::Rezevud::PageMessages& messages)
{
    for (const auto& message : messages)
        errors.push_back(message.text);
    return messages.empty();
}

// The choice filled with the entries of the setting's enumeration: both
// camera pages' fill_choice.
void fill_setting_choice(Tev::Gui::MyChoice* choice, uint2 setting)
{
    // The entry's value is attached to the item as data and need not equal the item's position: in
    // the shipped catalogue the transmit compression at position 4 stands for the value 7.
    for (const Tev::Rezevud::ChoiceItem& item : Tev::Rezevud::pv820_setting_choices(setting))
        choice->add_choice(make_wx_string(item.text), item.value);
}

// Selects the item that carries the value. The old selection is dropped first, so that it cannot
// stand in for a value that has no item; with nothing selected, a later save keeps the owner's
// value through selected_or.
void select(Tev::Gui::MyChoice* choice, int value)
{
    choice->SetSelection(wxNOT_FOUND);
    choice->select_by_data(value);
}

// The selected item's value; a choice with nothing selected (no catalogue)
// keeps what the owner held.
uint2 selected_or(Tev::Gui::MyChoice* choice, uint2 held)
{
    return choice->GetSelection() == wxNOT_FOUND ? held : uint2(choice->get_selected_data());
}

Tev::Gui::TimeInputControl* time_control(wxWindow* parent, int id)
{
    return new Tev::Gui::TimeInputControl(parent, id, Tev::ZirDate(0), false, 1);
}

// Reads the clock as minutes since midnight, 0 to 1439. The division drops seconds and the
// remainder drops whole days, so 22:00 gives 1320 on whatever date the control holds, and midnight
// gives 0.
uint2 minutes_of(const Tev::Gui::TimeInputControl* control)
{
    const int8 count = control->get_time().get_count();
    return uint2((count / Tev::ZirDate::nsec_per_min) % Tev::Rezevud::minutes_per_day);
}

void show_minutes(Tev::Gui::TimeInputControl* control, uint2 stored)
{
    // The minutes are widened before the multiplication, since a time of day in nanoseconds does
    // not fit 32 bits: 1320 minutes are 79,200,000,000,000.
    control->set_time(Tev::ZirDate(int8(Tev::Rezevud::shown_minutes(stored)) * Tev::ZirDate::nsec_per_min));
}

// The three timing rows, shared by both pages.
struct TimingRows {
    // Null until add has run, so load and save need it first. The page is the parent of the three
    // controls and destroys them, so these pointers own nothing.
    Tev::Gui::TimeInputControl* start = nullptr;
    Tev::Gui::TimeInputControl* end = nullptr;
    Tev::Gui::MySpinCtrl* interval = nullptr;

    void add(wxPanel* page, LabelGrid& grid, int start_id, int end_id, int interval_id)
    {
        start = time_control(page, start_id);
        grid.add(texts().get_string(6), start);
        end = time_control(page, end_id);
        grid.add(texts().get_string(7), end);
        // The control takes 0 to 1440 on both pages; whether 0 is acceptable is left to the page's
        // check, which lets it pass for the camera and refuses it for the activity.
        interval = new Tev::Gui::MySpinCtrl(page, interval_id, 0, Tev::Rezevud::minutes_per_day, 1);
        grid.add(texts().get_string(8), interval);
    }
    void load(Tev::Xml::Element& element)
    {
        show_minutes(start, element.get_attr_uint2(u"picture-start"));
        show_minutes(end, element.get_attr_uint2(u"picture-end"));
        interval->set_value(element.get_attr_uint2(u"picture-interval"));
    }
    void save(Tev::Xml::Element& element) const
    {
        element.set_attr_uint2(minutes_of(start), u"picture-start");
        // An end at midnight reads as 0 and is stored as 1440, the end of the day, so that it lies
        // after the start: 22:00 to 0:00 is saved as 1320 and 1440.
        element.set_attr_uint2(Tev::Rezevud::saved_picture_end(minutes_of(end)), u"picture-end");
        element.set_attr_uint2(uint2(interval->get_value()), u"picture-interval");
    }
};

// The help of a camera setting: its file inside the library, or its text.
void show_setting_help(PropertySheetBase& page, uint2 setting)
{
    if (const auto help = Tev::Rezevud::pv820_setting_help(setting))
        page.show_help(help->text, help->is_file);
}

class Pv820PropertySheet : public PropertySheetBase {
public:
    // The controls are made first and the events bound last, so what building and filling the
    // controls raises does not reach the handlers. The order of creation is also the tab order of
    // the page.
    Pv820PropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::DevPv820* camera)
        : PropertySheetBase(request.parent, request.dialog, camera, request.title), camera(camera)
    {
        LabelGrid grid(this, 10, 5);
        address = new Tev::Gui::MySpinCtrl(this, Ids::address, 1, 4094, 1);
        grid.add(texts().get_string(2), address);
        file_comp = new Tev::Gui::MyChoice(this, Ids::file_comp);
        fill_choice(file_comp, 10);
        grid.add(texts().get_string(3), file_comp);
        enclosure = new Tev::Gui::MyChoice(this, Ids::enclosure);
        fill_choice(enclosure, 16);
        grid.add(texts().get_string(4), enclosure);
        watermark = new Tev::Gui::MyChoice(this, Ids::watermark);
        fill_choice(watermark, 21);
        grid.add(texts().get_string(5), watermark);
        // Fixed while the dialog is open, whatever becomes of the activity.
        if (!camera->get_send_activity())
            timing.emplace().add(this, grid, Ids::start, Ids::end, Ids::interval);
        Bind(wxEVT_COMMAND_SET_FOCUS, &Pv820PropertySheet::on_focus, this, Ids::address - 1, Ids::interval + 1);
        Bind(wxEVT_TEXT, &Pv820PropertySheet::on_control_changed, this, Ids::address);
        // Binding by range relies on the ids in Pv820PageIds being consecutive and in this order.
        // The timing ids are bound even when the rows are absent, and then no control made here
        // carries them.
        Bind(wxEVT_TEXT, &Pv820PropertySheet::on_control_changed, this, Ids::start, Ids::interval);
        Bind(wxEVT_CHOICE, &Pv820PropertySheet::on_control_changed, this, Ids::file_comp, Ids::watermark);
    }

    bool has_timing() const { return timing.has_value(); }

    // Fills the controls from the element under the loading flag, so on_changed stays quiet until
    // the function is left, even by an exception. The timing attributes are read if the page has
    // the rows.
    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        address->set_value(element.get_attr_uint2(u"pelgram-address"));
        select(file_comp, element.get_attr_uint2(u"file-comp"));
        select(enclosure, element.get_attr_uint2(u"motorised-enclosure"));
        select(watermark, element.get_attr_uint2(u"watermark"));
        if (timing)
            timing->load(element);
    }

    // Writes what the controls show into the element. Without the timing rows it leaves the timing
    // attributes alone, since the activity's page writes them under the same names.
    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_uint2(uint2(address->get_value()), u"pelgram-address");
        element.set_attr_uint2(selected_or(file_comp, camera->get_file_comp()), u"file-comp");
        element.set_attr_uint2(selected_or(enclosure, camera->get_motorised_enclosure()), u"motorised-enclosure");
        element.set_attr_uint2(selected_or(watermark, camera->get_watermark()), u"watermark");
        if (timing)
            timing->save(element);
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        // Stays empty when the timing is on the activity's page, which tells the rules that there
        // is no timing to check here. The end is passed as the clock reads it, so midnight goes in
        // as 0 and not as the 1440 that save writes.
        std::optional<std::pair<uint2, uint2>> shown;
        if (timing)
            shown = std::pair<uint2, uint2>{minutes_of(timing->start), minutes_of(timing->end)};
        return add_messages(errors,
                            Tev::Rezevud::pv820_page_messages(*camera, uint2(address->get_value()), shown));
    }

    // Answers from the control and not from the camera, so an address typed but not yet saved
    // counts.
    bool assigns_pelgram_address(uint2 value) const override { return uint2(address->get_value()) == value; }

private:
    // The choice filled from the catalogue's enumeration of the setting.
    static void fill_choice(Tev::Gui::MyChoice* choice, uint2 setting) { fill_setting_choice(choice, setting); }

    void on_control_changed(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        // Pairs a control with the number of the camera setting that describes it. The numbers of
        // the three choices are the ones their items are filled from, so the two places must
        // change together.
        static const std::pair<int, uint2> settings[] = {{Ids::address, 3},   {Ids::file_comp, 10},
                                                         {Ids::enclosure, 16}, {Ids::watermark, 21},
                                                         {Ids::start, 12},     {Ids::end, 13},
                                                         {Ids::interval, 14}};
        for (const auto& [id, setting] : settings)
            if (event.GetId() == id)
                show_setting_help(*this, setting);
    }

    Tev::Rezevud::DevPv820* camera;
    Tev::Gui::MySpinCtrl* address = nullptr;
    Tev::Gui::MyChoice* file_comp = nullptr;
    Tev::Gui::MyChoice* enclosure = nullptr;
    Tev::Gui::MyChoice* watermark = nullptr;
    // Empty when the camera had a picture send as the page was built; load, save and validate test
    // it before use.
    std::optional<TimingRows> timing;
};

// The picture-send activity's page. Unlike the camera's page it has the timing rows in every case,
// and it takes part of its help from the target device.
class MyActFileSendPropertySheet : public PropertySheetBase {
public:
    MyActFileSendPropertySheet(const Tev::Rezevud::PageRequest& request, Tev::Rezevud::MyActFileSend* activity)
        : PropertySheetBase(request.parent, request.dialog, activity, request.title), activity(activity)
    {
        LabelGrid grid(this, 10, 5);
        dest_file = new Tev::Gui::MyTextCtrl(this, Ids::dest_file);
        dest_file->SetMinSize(wxSize(200, -1));
        grid.add(texts().get_string(13), dest_file);
        files_kept = new Tev::Gui::MySpinCtrl(this, Ids::files_kept, 0, 100000, 2);
        grid.add(texts().get_string(14), files_kept);
        transmit_comp = new Tev::Gui::MyChoice(this, Ids::transmit_comp);
        fill_choice(transmit_comp, 11);
        grid.add(texts().get_string(15), transmit_comp);
        auto_time = new Tev::Gui::MyChoice(this, Ids::auto_time);
        fill_choice(auto_time, 22);
        grid.add(texts().get_string(16), auto_time);
        timing.add(this, grid, Ids::send_start, Ids::send_end, Ids::send_interval);
        Bind(wxEVT_COMMAND_SET_FOCUS, &MyActFileSendPropertySheet::on_focus, this, Ids::dest_file - 1,
             Ids::send_interval + 1);
        // Text events need two ranges, because the ids 6102 and 6103 between them are choices,
        // which report through wxEVT_CHOICE.
        Bind(wxEVT_TEXT, &MyActFileSendPropertySheet::on_control_changed, this, Ids::dest_file, Ids::files_kept);
        Bind(wxEVT_TEXT, &MyActFileSendPropertySheet::on_control_changed, this, Ids::send_start,
             Ids::send_interval);
        Bind(wxEVT_CHOICE, &MyActFileSendPropertySheet::on_control_changed, this, Ids::transmit_comp,
             Ids::auto_time);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        Loading loading(*this);
        StrAsc dest;
        if (element.has_attr(u"dest-file"))
            element.get_attr_str(dest, u"dest-file");
        // ChangeValue, unlike SetValue, raises no text event. Without the attribute the field is
        // emptied.
        dest_file->ChangeValue(make_wx_string(dest));
        files_kept->set_value(element.get_attr_uint4(u"file-manager-count"));
        select(transmit_comp, element.get_attr_uint2(u"transmit-comp"));
        select(auto_time, element.get_attr_uint2(u"auto-time-synch"));
        timing.load(element);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_str(make_str_asc(dest_file->GetValue()), u"dest-file");
        element.set_attr_uint4(uint4(files_kept->get_value()), u"file-manager-count");
        element.set_attr_uint2(selected_or(transmit_comp, activity->get_transmit_comp()), u"transmit-comp");
        element.set_attr_uint2(selected_or(auto_time, activity->get_auto_time_synch()), u"auto-time-synch");
        timing.save(element);
    }

    bool validate(std::vector<StrAsc>& errors) override
    {
        // Checks the texts and times as they stand in the controls, before anything is saved. The
        // interval goes along here, and 0 is refused because a picture send needs at least one
        // minute.
        return add_messages(errors, Tev::Rezevud::picture_send_page_messages(
                                        *activity, make_str_asc(dest_file->GetValue()), minutes_of(timing.start),
                                        minutes_of(timing.end), uint2(timing.interval->get_value())));
    }

private:
    // The choice filled from the catalogue's enumeration of the setting.
    static void fill_choice(Tev::Gui::MyChoice* choice, uint2 setting) { fill_setting_choice(choice, setting); }

    void on_control_changed(wxCommandEvent&) { on_changed(); }

    void on_focus(wxCommandEvent& event)
    {
        // The device that receives the pictures, whose own help covers the file name and the file
        // count; the other controls take their help from the camera's catalogue.
        const Tev::Rezevud::DeviceBase* target = activity->get_target();
        switch (event.GetId()) {
        case Ids::dest_file:
            show_help(target->get_file_name_help());
            break;
        case Ids::files_kept:
            show_help(target->get_file_count_help());
            break;
        case Ids::transmit_comp:
            show_setting_help(*this, 11);
            break;
        case Ids::auto_time:
            show_setting_help(*this, 22);
            break;
        case Ids::send_start:
            show_setting_help(*this, 12);
            break;
        case Ids::send_end:
            show_setting_help(*this, 13);
            break;
        case Ids::send_interval:
            show_setting_help(*this, 14);
            break;
        default:
            break;
        }
    }

    Tev::Rezevud::MyActFileSend* activity;
    Tev::Gui::MyTextCtrl* dest_file = nullptr;
    Tev::Gui::MySpinCtrl* files_kept = nullptr;
    Tev::Gui::MyChoice* transmit_comp = nullptr;
    Tev::Gui::MyChoice* auto_time = nullptr;
    TimingRows timing;
};

Tev::Rezevud::PageHost* make_pv820_page(const Tev::Rezevud::PageRequest& request)
{
    // An owner of another type yields null instead of a page. A page that is made becomes a child
    // window of the request's parent, which destroys it.
    auto* camera = dynamic_cast<Tev::Rezevud::DevPv820*>(request.owner);
    return camera != nullptr ? new Pv820PropertySheet(request, camera) : nullptr;
}

Tev::Rezevud::PageHost* make_picture_send_page(const Tev::Rezevud::PageRequest& request)
{
    auto* activity = dynamic_cast<Tev::Rezevud::MyActFileSend*>(request.owner);
    return activity != nullptr ? new MyActFileSendPropertySheet(request, activity) : nullptr;
}

} // namespace

// Ties the two page kinds to their makers, so that a page can be asked for by kind without
// knowledge of the classes above.
void register_pv820_pages()
{
    Tev::Rezevud::register_page_maker(Tev::Rezevud::PageKind::pv820, make_pv820_page);
    Tev::Rezevud::register_page_maker(Tev::Rezevud::PageKind::pv820_picture_send, make_picture_send_page);
}

} // namespace Plotwise
