#include "shapes/tests/support/canvas_fixture.h"

#include <wx/dcmemory.h>

namespace Shapes::Testing {

CanvasTest::CanvasTest()
{
    frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(640, 480));
    canvas = new CanvasBase(frame, 0xFFFFFFFF);
    frame->Show();
    Tev::Testing::pump_until([this] { return canvas->IsShownOnScreen() && canvas->GetClientSize().x > 300; });
    settle();
}

CanvasTest::~CanvasTest() { frame->Destroy(); }

Tev::SharedPtr<Box> CanvasTest::add_box(double x, double y, int width, int height, std::string text,
                                        unsigned layers)
{
    Tev::SharedPtr<Box> box(new Box(canvas, width, height, std::move(text), layers));
    box->set_position(Point{x, y}, false);
    canvas->add_shape(box);
    return box;
}

Tev::SharedPtr<Line> CanvasTest::add_line(const Tev::SharedPtr<Box>& start, const Tev::SharedPtr<Box>& end,
                                          int start_key, int end_key)
{
    Tev::SharedPtr<Line> line(new Line(canvas, start, end, start_key, end_key));
    canvas->add_shape(line);
    return line;
}

wxImage CanvasTest::render()
{
    wxSize size = canvas->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        canvas->draw(dc);
    }
    return bitmap.ConvertToImage();
}

void CanvasTest::settle() { Tev::Testing::pump_for(std::chrono::milliseconds(50)); }

int count_colour(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                ++count;
    return count;
}

} // namespace Shapes::Testing
