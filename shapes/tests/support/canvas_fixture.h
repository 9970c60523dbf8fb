// A canvas in a frame on the screen, and shapes of fixed size for its tests.
#pragma once

#include "shapes/canvas.h"
#include "shapes/line.h"
#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <string>

namespace Shapes::Testing {

// A shape of a fixed pixel size, with a tool-tip text and a layer of its own.
class Box : public ShapeBase {
public:
    Box(CanvasBase* canvas, int width, int height, std::string text = std::string(), unsigned layers = 1)
        : ShapeBase(canvas), width(width), height(height), text(std::move(text)), layers(layers)
    {
    }

    int get_width() override { return width; }
    int get_height() override { return height; }
    void describe(std::ostream& out) override { out << text; }
    unsigned layer() const override { return layers; }
    // Sizes as a plan file might give them.
    void set_size(int w, int h)
    {
        width = w;
        height = h;
    }
    void set_label_size(int w, int h)
    {
        label_width = w;
        label_height = h;
    }

private:
    int width;
    int height;

public:
    std::string text;

private:
    unsigned layers;
};

class Line : public LineBase {
public:
    using LineBase::LineBase;
};

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest();
    ~CanvasTest() override;

    // A box centred at the model point, added to the canvas.
    Tev::SharedPtr<Box> add_box(double x, double y, int width = 60, int height = 30, std::string text = std::string(),
                                unsigned layers = 1);
    Tev::SharedPtr<Line> add_line(const Tev::SharedPtr<Box>& start, const Tev::SharedPtr<Box>& end, int start_key,
                                  int end_key);
    // The canvas as drawn now, rendered into a bitmap of its client size.
    wxImage render();
    // Lets everything waiting be handled.
    void settle();

    wxFrame* frame;
    CanvasBase* canvas;
    Tev::Testing::UserInput input;
};

// How many pixels of the image have that colour.
int count_colour(const wxImage& image, const wxColour& colour);

} // namespace Shapes::Testing
