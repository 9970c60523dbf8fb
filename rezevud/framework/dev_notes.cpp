#include "rezevud/framework/dev_notes.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/model/station.h"

#include <cctype>

namespace Tev::Rezevud {

static_assert(notes_type_code == Station::notes_type_code);

namespace {

StrAsc& notes_font_memory()
{
    static StrAsc text;
    return text;
}

StrAsc& notes_colour_memory()
{
    static StrAsc text;
    return text;
}

constexpr const char* black = "#000000";

StrAsc optional_attr(Xml::Element& element, const char16_t* name)
{
    StrAsc out;
    if (element.has_attr(StrUni(name)))
        element.get_attr_str(out, StrUni(name));
    return out;
}

SharedPtr<DeviceBase> make_notes(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevNotes(type_code, id));
}

} // namespace

const StrAsc& remembered_notes_font() { return notes_font_memory(); }

const StrAsc& remembered_notes_colour() { return notes_colour_memory(); }

void forget_notes_style()
{
    notes_font_memory().clear();
    notes_colour_memory().clear();
}

bool is_notes_colour(const StrAsc& text)
{
    if (text.length() != 7 || text[0] != '#')
        return false;
    for (uint4 i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool is_notes_font(const StrAsc& text)
{
    if (text.length() == 0)
        return false;
    // The numbered form starts with its version and a semicolon.
    uint4 i = 0;
    while (i < text.length() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return !(i > 0 && i < text.length() && text[i] == ';');
}

DevNotes::DevNotes(uint4 type_code, uint4 id)
    : DeviceBase(type_code, id), font(remembered_notes_font()),
      colour(remembered_notes_colour().length() ? remembered_notes_colour() : StrAsc(black))
{
}

void DevNotes::set_size(int4 new_width, int4 new_height)
{
    width = new_width;
    height = new_height;
}

void DevNotes::set_font(const StrAsc& value)
{
    // Empty is the canvas's font: a snapshot of a note that never had its
    // own puts that back.
    if (value.length() == 0 || is_notes_font(value))
        font = value;
}

void DevNotes::set_colour(const StrAsc& value)
{
    if (is_notes_colour(value))
        colour = value;
}

StrAsc DevNotes::get_text() const { return station != nullptr ? station->get_notes() : StrAsc(); }

void DevNotes::write_properties(Xml::Element& element)
{
    element.set_attr_int4(width, StrUni(u"width"));
    element.set_attr_int4(height, StrUni(u"height"));
    element.set_attr_str(font, StrUni(u"font"));
    element.set_attr_str(colour, StrUni(u"colour"));
    auto child = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes")));
    child->set_cdata(StrUni(get_text(), true));
}

void DevNotes::read_properties(Xml::Element& element)
{
    const int4 new_width = element.get_attr_int4(StrUni(u"width"));
    const int4 new_height = element.get_attr_int4(StrUni(u"height"));
    auto child = element.find_elem(StrUni(u"notes"));
    const StrAsc new_font = optional_attr(element, u"font");
    const StrAsc new_colour = optional_attr(element, u"colour");
    if (station != nullptr)
        station->set_notes(child->get_cdata().to_utf8());
    if (is_notes_font(new_font))
        notes_font_memory() = new_font;
    if (is_notes_colour(new_colour))
        notes_colour_memory() = new_colour;
    set_font(new_font);
    set_colour(new_colour);
    set_size(new_width, new_height);
    mark_changed(true, true);
}

void DevNotes::make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog)
{
    make_page(pages, {PageKind::notes, this, parent, dialog, find_device_text_section("Notes")->get_string(1)});
}

void DevNotes::read_xml(Xml::Element& element)
{
    auto found = element.find_child(StrUni(u"notes"));
    if (found != element.end()) {
        Xml::Element& notes = **found;
        const int4 new_width = notes.get_attr_int4(StrUni(u"width"));
        const int4 new_height = notes.get_attr_int4(StrUni(u"height"));
        set_size(new_width, new_height);
        if (notes.has_attr(StrUni(u"font"))) {
            const StrAsc value = optional_attr(notes, u"font");
            set_font(value);
            if (notes_font_memory().length() == 0 && is_notes_font(value))
                notes_font_memory() = value;
        }
        if (notes.has_attr(StrUni(u"colour"))) {
            const StrAsc value = optional_attr(notes, u"colour");
            set_colour(value);
            if (notes_colour_memory().length() == 0 && is_notes_colour(value))
                notes_colour_memory() = value;
        }
    }
    DeviceBase::read_xml(element);
}

void DevNotes::write_xml(Xml::Element& element)
{
    auto notes = element.add_child(SharedPtr<Xml::Element>::make(StrUni(u"notes")));
    notes->set_attr_int4(width, StrUni(u"width"));
    notes->set_attr_int4(height, StrUni(u"height"));
    notes->set_attr_str(font, StrUni(u"font"));
    notes->set_attr_str(colour, StrUni(u"colour"));
    DeviceBase::write_xml(element);
}

void register_notes_model() { bind_device_family("Notes", make_notes); }

} // namespace Tev::Rezevud
