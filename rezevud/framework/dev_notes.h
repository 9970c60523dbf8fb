// The note: a block of free text on the plan's canvas, built as a device of
// its own station so that it is placed, stored, edited and undone as devices
// are. Its text is the station's notes; the device keeps the note's size in
// pixels, its font as the toolkit's native description and its text colour
// in the HTML form. No window is reached from here: the canvas makes the
// font where it draws the note (an empty description: the canvas's own).
//
// New notes look like the note edited last, or else like the first note of
// the plan read: two process-wide texts remember that font and colour.
#pragma once

#include "rezevud/framework/device_base.h"

namespace Tev::Rezevud {

inline constexpr uint4 notes_type_code = 60;

class DevNotes : public DeviceBase {
public:
    static constexpr int4 default_width = 300;
    static constexpr int4 default_height = 200;

    DevNotes(uint4 type_code, uint4 id);

    int4 get_width() const { return width; }
    int4 get_height() const { return height; }
    // Stores the size as given (the resize keeps it at 100 and more; a plan
    // may carry anything).
    void set_size(int4 new_width, int4 new_height);
    // Empty: the canvas's font.
    const StrAsc& get_font() const { return font; }
    // "#RRGGBB".
    const StrAsc& get_colour() const { return colour; }
    // Texts that do not parse leave the font or colour as it was; an empty
    // font is the canvas's.
    void set_font(const StrAsc& value);
    void set_colour(const StrAsc& value);
    // The station's notes text (UTF-8); empty without a station.
    StrAsc get_text() const;

    bool has_properties() const override { return true; }
    bool edit_on_create() const override { return true; }
    // "width", "height", "font", "colour" and a child "notes" with the text.
    void write_properties(Xml::Element& element) override;
    // Sets the station's text, the size, the font and colour and both
    // remembered texts; Xml errors for a missing "width", "height" or
    // "notes".
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    // The "notes" child first, then the base device.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override { (void)out; }
    bool is_pelgram_device() const override { return false; }

private:
    int4 width = default_width;
    int4 height = default_height;
    StrAsc font;
    StrAsc colour;
};

// The remembered font (native description) and colour (HTML form); empty
// until a plan's note or an applied page sets them.
const StrAsc& remembered_notes_font();
const StrAsc& remembered_notes_colour();
// Both empty again (tests).
void forget_notes_style();

// Whether the text is a colour in the HTML form, "#" and six hex digits.
bool is_notes_colour(const StrAsc& text);
// Whether the text can be a font description of this platform: not empty,
// and not the numbered form that other platforms write ("0;-12;...").
bool is_notes_font(const StrAsc& text);

// Binds the "Notes" family's maker (program start).
void register_notes_model();

} // namespace Tev::Rezevud
