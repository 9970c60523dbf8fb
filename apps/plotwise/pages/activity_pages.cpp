// The activities' pages: a data activity's interval, and a scheduled poll's
// schedule (three intervals and a retry count).
#include "apps/plotwise/pages/page_layout.h"
#include "apps/plotwise/pages/page_makers.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/property_sheet.h"
#include "gui/interval_ctrls.h"
#include "gui/spin_ctrl.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/framework/device_texts.h"

namespace Plotwise {

namespace {

using Tev::Rezevud::ActScheduledPoll;

const Tev::LocalStringLoader& generic_texts()
{
    return *Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_generic_activity);
}

const Tev::LocalStringLoader& poll_texts()
{
    return *Tev::Rezevud::find_device_text_section(Tev::Rezevud::section_scheduled_poll);
}

Tev::Gui::MyIntervalCtrl* interval_control(wxWindow* page, int id)
{
    return new Tev::Gui::MyIntervalCtrl(page, id, 0, ActScheduledPoll::shortest_interval,
                                        ActScheduledPoll::longest_interval, false, false);
}

class IntervalPropertySheet : public PropertySheetBase {
public:
    explicit IntervalPropertySheet(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        LabelGrid grid(this, 10, 5);
        interval = interval_control(this, PageIds::activity_interval);
        grid.add(generic_texts().get_string(1), interval);
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, PageIds::activity_interval);
        Bind(
            wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent&) { show_help(generic_texts().get_string(2)); },
            PageIds::activity_interval);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        const int8 value = element.get_attr_int8(u"interval");
        Loading loading(*this);
        interval->set_interval(value);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_int8(interval->get_interval(), u"interval");
    }

private:
    Tev::Gui::MyIntervalCtrl* interval = nullptr;
};

class ScheduledPollProperties : public PropertySheetBase {
public:
    explicit ScheduledPollProperties(const Tev::Rezevud::PageRequest& request)
        : PropertySheetBase(request.parent, request.dialog, request.owner, request.title)
    {
        LabelGrid grid(this, 10, 5);
        normal_control = interval_control(this, PageIds::poll_normal);
        grid.add(poll_texts().get_string(4), normal_control);
        primary_control = interval_control(this, PageIds::poll_primary);
        grid.add(poll_texts().get_string(6), primary_control);
        count_control = new Tev::Gui::MySpinCtrl(this, PageIds::poll_count, 0, 134217727, 3);
        grid.add(poll_texts().get_string(8), count_control);
        secondary_control = interval_control(this, PageIds::poll_secondary);
        grid.add(poll_texts().get_string(10), secondary_control);
        Bind(
            wxEVT_TEXT, [this](wxCommandEvent&) { on_changed(); }, PageIds::poll_normal, PageIds::poll_secondary);
        Bind(wxEVT_COMMAND_SET_FOCUS, &ScheduledPollProperties::on_focus, this, PageIds::poll_normal,
             PageIds::poll_secondary);
    }

    void load_properties(Tev::Xml::Element& element) override
    {
        const int8 normal_value = element.get_attr_int8(u"normal-interval");
        const int8 primary_value = element.get_attr_int8(u"primary-interval");
        const int8 secondary_value = element.get_attr_int8(u"secondary-interval");
        const uint4 count_value = element.get_attr_uint4(u"primary-count");
        Loading loading(*this);
        normal_control->set_interval(normal_value);
        primary_control->set_interval(primary_value);
        secondary_control->set_interval(secondary_value);
        count_control->set_value(count_value);
    }

    void save_properties(Tev::Xml::Element& element) override
    {
        element.set_attr_int8(normal_control->get_interval(), u"normal-interval");
        element.set_attr_int8(primary_control->get_interval(), u"primary-interval");
        element.set_attr_uint4(uint4(count_control->get_value()), u"primary-count");
        element.set_attr_int8(secondary_control->get_interval(), u"secondary-interval");
    }

    bool validate(std::vector<Tev::StrAsc>& errors) override
    {
        auto texts = ActScheduledPoll::validate(normal_control->get_interval(), primary_control->get_interval(),
                                                secondary_control->get_interval());
        errors.insert(errors.end(), texts.begin(), texts.end());
        return texts.empty();
    }

private:
    void on_focus(wxCommandEvent& event)
    {
        switch (event.GetId()) {
        case PageIds::poll_normal:
            show_help(poll_texts().get_string(5));
            break;
        case PageIds::poll_primary:
            show_help(poll_texts().get_string(7));
            break;
        case PageIds::poll_count:
            show_help(poll_texts().get_string(9));
            break;
        case PageIds::poll_secondary:
            show_help(poll_texts().get_string(11));
            break;
        default:
            break;
        }
    }

    Tev::Gui::MyIntervalCtrl* normal_control = nullptr;
    Tev::Gui::MyIntervalCtrl* primary_control = nullptr;
    Tev::Gui::MySpinCtrl* count_control = nullptr;
    Tev::Gui::MyIntervalCtrl* secondary_control = nullptr;
};

} // namespace

Tev::Rezevud::PageHost* make_interval_page(const Tev::Rezevud::PageRequest& request)
{
    if (dynamic_cast<Tev::Rezevud::ActGeneric*>(request.owner) == nullptr)
        return nullptr;
    return new IntervalPropertySheet(request);
}

Tev::Rezevud::PageHost* make_scheduled_poll_page(const Tev::Rezevud::PageRequest& request)
{
    if (dynamic_cast<ActScheduledPoll*>(request.owner) == nullptr)
        return nullptr;
    return new ScheduledPollProperties(request);
}

} // namespace Plotwise
