#include "rezevud/model/station_summary.h"

#include "rezevud/framework/device_base.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Tev::Rezevud {

namespace {

enum StationText : uint4 {
    text_edit_station = 2,
    text_edit_device = 4,
    text_edit_notes = 7,
    text_notes = 8,
};

SharedPtr<Html::Tag> paragraph(const StrAsc& line)
{
    return SharedPtr<Html::Tag>(new Html::Text(line, "p"));
}

// White in the middle fading to light grey at the corners.
void fill_concentric(Tev::Pictures::Picture& picture)
{
    const uint4 width = picture.width();
    const uint4 height = picture.height();
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double radius = std::max(1.0, std::sqrt(cx * cx + cy * cy));
    uint1* data = picture.change_rgb();
    for (uint4 y = 0; y < height; ++y)
        for (uint4 x = 0; x < width; ++x) {
            double distance = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
            double t = std::min(1.0, distance / radius);
            auto level = static_cast<uint1>(std::lround(255 - (255 - 204) * t));
            uint1* pixel = data + 3 * (std::size_t(y) * width + x);
            pixel[0] = pixel[1] = pixel[2] = level;
        }
}

} // namespace

void notes_to_paragraphs(Html::Tag& container, const StrAsc& notes)
{
    StrAsc line;
    for (char c : notes) {
        if (c == '\n') {
            container.add_tag(paragraph(line));
            line = StrAsc();
        } else if (c != '\r') {
            line.append(c);
        }
    }
    if (!line.empty())
        container.add_tag(paragraph(line));
}

void add_device_index_entry(Html::Tag& container, const DeviceBase& device)
{
    container.add_tag(
        SharedPtr<Html::Tag>(new Html::Link(StrAsc("#") + device.get_name(), Html::escape(device.get_name(), false))));
    container.add_tag(SharedPtr<Html::Tag>(new Html::Break));
}

void add_device_block(Html::Tag& container, int level, DeviceBase& device)
{
    container.add_tag(SharedPtr<Html::Tag>(new Html::Anchor(Html::escape(device.get_name(), true))));
    device.describe(*container.add_tag("blockquote"), level + 1);
}

PictureGrid station_picture_grid(int count)
{
    PictureGrid grid{};
    grid.rows = std::max(1, count / 3);
    // Whole columns for every picture: count / rows alone would leave the
    // last pictures of 7, 10 or 11 peripherals below the picture's edge.
    grid.columns = std::max(1, (count + grid.rows - 1) / grid.rows);
    return grid;
}

// ---- the station's picture and summary ------------------------------------

Tev::Pictures::Picture Station::get_image() const
{
    const DeviceBase* main = get_main_device();
    return main != nullptr ? main->get_image(false) : Tev::Pictures::Picture();
}

Tev::Pictures::Picture Station::make_image() const
{
    const DeviceBase* main = get_main_device();
    if (main == nullptr)
        return Tev::Pictures::Picture();
    Tev::Pictures::Picture picture = main->get_image(true);
    if (devices.size() == 1 || !picture.is_valid())
        return picture;

    const Tev::Pictures::Picture scaled =
        picture.scaled(std::max<uint4>(1, picture.width() * 48 / 64), std::max<uint4>(1, picture.height() * 48 / 64));
    std::vector<Tev::Pictures::Picture> small;
    int cell_width = 0;
    int cell_height = 0;
    for (std::size_t i = 1; i < devices.size(); ++i) {
        Tev::Pictures::Picture one = devices[i]->get_image(false);
        if (!one.is_valid())
            continue;
        cell_width = std::max(cell_width, int(one.width()));
        cell_height = std::max(cell_height, int(one.height()));
        small.push_back(one);
    }
    PictureGrid grid = station_picture_grid(int(small.size()));
    int width = std::max(int(scaled.width()), (cell_width + 4) * grid.columns);
    int height = int(scaled.height()) + (cell_height + 4) * grid.rows;

    Tev::Pictures::Picture composite{uint4(width), uint4(height)};
    fill_concentric(composite);
    scaled.draw_onto(composite, (width - int(scaled.width())) / 2, 2);
    for (std::size_t i = 0; i < small.size(); ++i) {
        int column = int(i) % grid.columns;
        int row = int(i) / grid.columns;
        small[i].draw_onto(composite, (cell_width + 2) * column + 2, int(scaled.height()) + (cell_height + 2) * row + 2);
    }
    composite.set_mask(Tev::Pictures::Colour{255, 0, 255});
    return composite;
}

void Station::describe(Html::Tag& out, int level) const
{
    const LocalStringLoader& texts = section(section_station);
    StrAsc edit_link = StrAsc("?cmd=edit-station-props&id=") + StrAsc(std::to_string(id).c_str());
    if (is_notes()) {
        out.add_tag(SharedPtr<Html::Tag>(new Html::Text(texts.get_string(text_notes), "h1", true)));
        out.add_tag(SharedPtr<Html::Tag>(new Html::Link(edit_link, texts.get_string(text_edit_notes))));
        if (!notes.empty())
            notes_to_paragraphs(out, notes);
        return;
    }
    out.add_tag(SharedPtr<Html::Tag>(new Html::Heading(level, Html::escape(name, false))));
    if (count_property_owners() > 1) {
        out.add_tag(SharedPtr<Html::Tag>(
            new Html::Link(edit_link, texts.get_string(devices.size() < 2 ? text_edit_device : text_edit_station))));
        out.add_tag(SharedPtr<Html::Tag>(new Html::Break));
    }
    if (!notes.empty())
        notes_to_paragraphs(out, notes);
    if (devices.size() > 1) {
        SharedPtr<Html::Tag> index = out.add_tag("blockquote");
        for (const auto& device : devices)
            add_device_index_entry(*index, *device);
        out.add_tag(SharedPtr<Html::Tag>(new Html::Text("<hr>", StrAsc(), true)));
    }
    for (const auto& device : devices)
        add_device_block(out, level, *device);
}

} // namespace Tev::Rezevud
