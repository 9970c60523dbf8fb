/*
 * Draws icons in code, as shapes painted on transparent images. A table ties each art id to a
 * paint function, and these functions are put together from small shape helpers, most of which
 * assume a field of 32 by 32 with y running downwards. art_picture looks an id up, paints it at
 * first use and keeps the image; the Wi-Fi and padlock pictures are painted anew at each call. The
 * category icon does without the painter and is set pixel by pixel.
 */
#include "gui/pictures.h"

#include <algorithm>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace Tev::Gui {

namespace {
namespace picture_drawing {

using Paint = std::function<void(wxGraphicsContext& gc)>;

constexpr double pi = std::numbers::pi;

// A transparent picture of size x size with what paint draws on it.
wxImage paint_picture(int size, const Paint& paint)
{
    wxImage image(size, size);
    // Colour and alpha are separate arrays, three bytes and one byte for each pixel: 3072 and 1024
    // bytes at size 32. Both are cleared because new memory holds leftovers, and alpha 0 keeps the
    // pixels that paint does not touch transparent.
    std::memset(image.GetData(), 0, std::size_t(size) * size * 3);
    image.InitAlpha();
    std::memset(image.GetAlpha(), 0, std::size_t(size) * size);
    {
        // The context writes its drawing into the image at the latest when it is destroyed, so
        // this block must end before the image is returned. If no context can be made, the picture
        // stays fully transparent.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            paint(*gc);
        }
    }
    return image;
}

// These colours are built at program start, in no fixed order against other source files' globals,
// so no picture may be painted from a global's initialiser elsewhere.
const wxColour outline(60, 60, 60);
const wxColour paper(250, 250, 250);
const wxColour green(40, 150, 50);
const wxColour dark_green(20, 100, 30);
const wxColour red(200, 40, 40);
const wxColour blue(40, 90, 200);
const wxColour yellow(240, 200, 80);
const wxColour grey(150, 150, 150);
const wxColour light_grey(200, 200, 200);

// Fills the path, then draws its outline over the fill. The pen takes whole widths, so the default
// 1.5 is rounded to 2, while 1 stays 1.
void fill_path(wxGraphicsContext& gc, wxGraphicsPath& path, const wxColour& fill, const wxColour& line,
               double width = 1.5)
{
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(wxPen(line, int(std::lround(width))));
    gc.DrawPath(path);
}

// Joins the points in their order without closing the line. The graphics pen keeps fractional
// widths, and its round caps reach half the width beyond both ends, which counts when a line ends
// near the picture's edge.
void stroke(wxGraphicsContext& gc, const wxColour& colour, double width, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPen pen = gc.CreatePen(wxGraphicsPenInfo(colour, width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND));
    gc.SetPen(pen);
    std::vector<wxPoint2DDouble> line(points);
    gc.StrokeLines(line.size(), line.data());
}

// The outline is centred on the edge, so it covers half a unit outside the given rectangle. Radius
// 0 gives square corners.
void rectangle(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill,
               const wxColour& line, double radius = 0)
{
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(wxPen(line, 1));
    if (radius > 0)
        gc.DrawRoundedRectangle(x, y, w, h, radius);
    else
        gc.DrawRectangle(x, y, w, h);
}

// DrawEllipse wants a corner and a size, hence the change from centre and radius: centre 24 with
// radius 7.5 gives a box from 16.5 to 31.5.
void circle(wxGraphicsContext& gc, double cx, double cy, double r, const wxColour& fill, const wxColour& line)
{
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(wxPen(line, 1));
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

// A plus or minus sign with its centre at (cx, cy).
void sign(wxGraphicsContext& gc, double cx, double cy, double half, double width, const wxColour& colour, bool plus)
{
    // Without a pen the bars keep their exact size and show no seam where they cross. With half 12
    // and width 7 about (16, 16), the level bar covers x 4 to 28 and y 12.5 to 19.5.
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.DrawRectangle(cx - half, cy - width / 2, 2 * half, width);
    if (plus)
        gc.DrawRectangle(cx - width / 2, cy - half, width, 2 * half);
}

// An arrow from (x0, y) to (x1, y) with its head at x1, turned by angle
// about (cx, cy).
void arrow(wxGraphicsContext& gc, double angle, const wxColour& fill, const wxColour& line)
{
    // The step added last is applied to the points first: the centre (16, 16) moves to the origin,
    // the shape turns, and the centre moves back. As y runs down, positive angles turn clockwise:
    // pi / 2 takes the tip from (28, 16) to (16, 28), pointing down, and -pi / 2 takes it to (16,
    // 4), pointing up.
    wxGraphicsMatrix turn = gc.CreateMatrix();
    turn.Translate(16, 16);
    turn.Rotate(angle);
    turn.Translate(-16, -16);
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(4, 12);
    path.AddLineToPoint(17, 12);
    path.AddLineToPoint(17, 5);
    path.AddLineToPoint(28, 16);
    path.AddLineToPoint(17, 27);
    path.AddLineToPoint(17, 20);
    path.AddLineToPoint(4, 20);
    path.CloseSubpath();
    // Turning the path and not the context leaves later drawing on the same context unturned.
    path.Transform(turn);
    fill_path(gc, path, fill, line);
}

// A curved arrow: an arc about (16, 18) from the right round over the top,
// its head at the left end (mirrored: at the right end).
void curved_arrow(wxGraphicsContext& gc, bool mirrored, const wxColour& colour)
{
    if (mirrored) {
        // Maps x to 32 - x, so the head's tip goes from 6.5 to 25.5. The flip stays on the
        // context, and whatever is drawn after this call would be mirrored too.
        wxGraphicsMatrix flip = gc.CreateMatrix(-1, 0, 0, 1, 32, 0);
        gc.ConcatTransform(flip);
    }
    wxGraphicsPen pen = gc.CreatePen(wxGraphicsPenInfo(colour, 4).Cap(wxCAP_BUTT));
    gc.SetPen(pen);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath arc = gc.CreatePath();
    // Runs anticlockwise from (26, 20) over the top and stops 0.35 radians short of the half turn,
    // at about (6.6, 16.6). That end lies inside the triangle filled below, which hides the blunt
    // end of the line.
    arc.AddArc(16, 20, 10, 0, -pi + 0.35, false);
    gc.StrokePath(arc);
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint(0, 19);
    head.AddLineToPoint(13, 19);
    head.AddLineToPoint(6.5, 10);
    head.CloseSubpath();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.FillPath(head);
}

// A circular arrow about the centre, open at the top right, head there.
void circular_arrow(wxGraphicsContext& gc, double cx, double cy, double r, double start, const wxColour& colour)
{
    wxGraphicsPen pen = gc.CreatePen(wxGraphicsPenInfo(colour, 3.5).Cap(wxCAP_BUTT));
    gc.SetPen(pen);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath arc = gc.CreatePath();
    // Sweeps 1.45 pi clockwise, which is 261 degrees, and leaves a gap of 99 degrees.
    arc.AddArc(cx, cy, r, start, start + 1.45 * pi, true);
    gc.StrokePath(arc);
    // Where the head sits follows from start alone. With start -pi / 3, radius 11 and centre (16,
    // 16), the end is at 201 degrees, about (5.7, 12.1).
    double end = start + 1.45 * pi;
    double ex = cx + r * std::cos(end);
    double ey = cy + r * std::sin(end);
    // The head points along the arc's direction at its end.
    double tx = -std::sin(end);
    double ty = std::cos(end);
    double nx = std::cos(end);
    double ny = std::sin(end);
    wxGraphicsPath head = gc.CreatePath();
    // The base lies across the ring, 5 units to either side of the line's end, and the tip 7 units
    // ahead of it. Base and line share that end point, so they meet without a gap.
    head.MoveToPoint(ex + nx * 5, ey + ny * 5);
    head.AddLineToPoint(ex - nx * 5, ey - ny * 5);
    head.AddLineToPoint(ex + tx * 7, ey + ty * 7);
    head.CloseSubpath();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.FillPath(head);
}

void page(wxGraphicsContext& gc)
{
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(6, 2);
    path.AddLineToPoint(20, 2);
    path.AddLineToPoint(27, 9);
    path.AddLineToPoint(27, 30);
    path.AddLineToPoint(6, 30);
    path.CloseSubpath();
    fill_path(gc, path, paper, outline);
    // Left open on purpose of shape: filling closes the triangle by itself, while the outline
    // leaves out the slanted side, which the page's own outline has already drawn from (20, 2) to
    // (27, 9).
    wxGraphicsPath corner = gc.CreatePath();
    corner.MoveToPoint(20, 2);
    corner.AddLineToPoint(20, 9);
    corner.AddLineToPoint(27, 9);
    fill_path(gc, corner, light_grey, outline);
}

void floppy(wxGraphicsContext& gc)
{
    wxGraphicsPath body = gc.CreatePath();
    body.MoveToPoint(3, 3);
    body.AddLineToPoint(25, 3);
    body.AddLineToPoint(29, 7);
    body.AddLineToPoint(29, 29);
    body.AddLineToPoint(3, 29);
    body.CloseSubpath();
    // The parts go from back to front, as each fill hides what lies below it: the body, the
    // shutter with its slot, then the label with its two lines.
    fill_path(gc, body, blue, outline);
    rectangle(gc, 8, 3, 15, 9, light_grey, outline);
    rectangle(gc, 18, 4, 3, 6, blue, blue);
    rectangle(gc, 7, 17, 18, 12, paper, outline);
    stroke(gc, light_grey, 1, {{9, 21}, {23, 21}});
    stroke(gc, light_grey, 1, {{9, 25}, {23, 25}});
}

void pencil(wxGraphicsContext& gc, double x, double y)
{
    // (x, y) is the point the pencil turns about, not its tip. The tip at (0, 9) lands about 6.4
    // left of and 6.4 below that point, so a pencil placed at (22, 18) points at about (15.6,
    // 24.4). Body and tip use the same matrix and therefore stay joined.
    wxGraphicsMatrix place = gc.CreateMatrix();
    place.Translate(x, y);
    place.Rotate(pi / 4);
    wxGraphicsPath body = gc.CreatePath();
    body.AddRectangle(-3, -12, 6, 16);
    body.Transform(place);
    fill_path(gc, body, yellow, outline, 1);
    wxGraphicsPath tip = gc.CreatePath();
    tip.MoveToPoint(-3, 4);
    tip.AddLineToPoint(3, 4);
    tip.AddLineToPoint(0, 9);
    tip.CloseSubpath();
    tip.Transform(place);
    fill_path(gc, tip, wxColour(230, 200, 160), outline, 1);
}

// The datalogger: a grey case with a display and a row of terminals.
void logger(wxGraphicsContext& gc)
{
    rectangle(gc, 2, 6, 26, 20, wxColour(180, 185, 190), outline, 2);
    rectangle(gc, 5, 9, 13, 7, wxColour(120, 170, 120), outline);
    // The left edges are at 5, 9.5, 14, 18.5 and 23; the last terminal ends at 26, inside the
    // case's right edge at 28.
    for (int i = 0; i < 5; ++i)
        rectangle(gc, 5 + i * 4.5, 20, 3, 3, wxColour(90, 90, 90), wxColour(90, 90, 90));
}

// A round badge at the bottom right with a white sign on it.
void badge(wxGraphicsContext& gc, const wxColour& colour, bool plus)
{
    // The circle reaches 31.5 and its outline 32, so the badge just fits a picture of 32. A larger
    // radius or a centre further out would be cut off.
    circle(gc, 24, 24, 7.5, colour, wxColour(255, 255, 255));
    sign(gc, 24, 24, 4.5, 2.5, wxColour(255, 255, 255), plus);
}

void magnifier(wxGraphicsContext& gc, double cx, double cy, double r, double handle, double width)
{
    // The handle starts at 0.7 of the radius to the right and down, which is almost on the rim at
    // 45 degrees. With centre 13, radius 10 and handle 9 it runs from (20, 20) to (29, 29). It is
    // drawn first so that the lens and its rim lie over its inner end.
    stroke(gc, outline, width + 1.5, {{cx + r * 0.7, cy + r * 0.7}, {cx + r * 0.7 + handle, cy + r * 0.7 + handle}});
    gc.SetBrush(wxBrush(wxColour(200, 225, 250, 200)));
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(outline, width)));
    gc.DrawEllipse(cx - r, cy - r, 2 * r, 2 * r);
}

void gear(wxGraphicsContext& gc, const wxColour& colour)
{
    // Teeth and disc are gathered in one path and filled once. Each tooth spans 7 to 15 units from
    // the centre and overlaps the disc of radius 10; the winding rule keeps these overlaps filled,
    // where the odd-even rule would cut them out. One fill also keeps a half-transparent colour
    // even, as the disabled gear needs.
    wxGraphicsPath teeth = gc.CreatePath();
    for (int i = 0; i < 8; ++i) {
        double a = i * pi / 4;
        wxGraphicsMatrix turn = gc.CreateMatrix();
        turn.Translate(16, 16);
        turn.Rotate(a);
        wxGraphicsPath tooth = gc.CreatePath();
        tooth.AddRectangle(-3, -15, 6, 8);
        tooth.Transform(turn);
        teeth.AddPath(tooth);
    }
    teeth.AddCircle(16, 16, 10);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(colour));
    gc.FillPath(teeth, wxWINDING_RULE);
    // The axle's hole lets the background through.
    gc.SetCompositionMode(wxCOMPOSITION_CLEAR);
    wxGraphicsPath hole = gc.CreatePath();
    hole.AddCircle(16, 16, 4);
    gc.FillPath(hole);
    // Without this, whatever is drawn next on the context would erase instead of paint.
    gc.SetCompositionMode(wxCOMPOSITION_OVER);
}

void house(wxGraphicsContext& gc)
{
    wxGraphicsPath roof = gc.CreatePath();
    roof.MoveToPoint(2, 16);
    roof.AddLineToPoint(16, 3);
    roof.AddLineToPoint(30, 16);
    roof.CloseSubpath();
    fill_path(gc, roof, dark_green, outline);
    // The walls start at 15, one unit above the roof's lower edge, and cover the outline there;
    // the door comes last, on top of them.
    rectangle(gc, 7, 15, 18, 14, green, outline);
    rectangle(gc, 14, 20, 5, 9, paper, outline);
}

struct ArtEntry {
    const char* id;
    Paint paint;
};

// An id should stand here once, as art_picture stops at the first match. The order is also the one
// art_picture_ids gives out. A new picture needs only a new row with a paint function for the 32
// by 32 field.
const std::vector<ArtEntry>& art_entries()
{
    static const std::vector<ArtEntry> entries = {
        {"wxART_NEW", [](wxGraphicsContext& gc) { page(gc); }},
        {"wxART_FILE_OPEN",
         [](wxGraphicsContext& gc) {
             wxGraphicsPath back = gc.CreatePath();
             back.MoveToPoint(2, 7);
             back.AddLineToPoint(11, 7);
             back.AddLineToPoint(14, 10);
             back.AddLineToPoint(27, 10);
             back.AddLineToPoint(27, 27);
             back.AddLineToPoint(2, 27);
             back.CloseSubpath();
             fill_path(gc, back, wxColour(210, 170, 60), outline);
             // The flap shares the lower edge from (2, 27) to (27, 27) with the back but leans
             // right to x 31, which makes the folder look open.
             wxGraphicsPath flap = gc.CreatePath();
             flap.MoveToPoint(7, 15);
             flap.AddLineToPoint(31, 15);
             flap.AddLineToPoint(27, 27);
             flap.AddLineToPoint(2, 27);
             flap.CloseSubpath();
             fill_path(gc, flap, yellow, outline);
         }},
        {"wxART_FILE_SAVE", [](wxGraphicsContext& gc) { floppy(gc); }},
        {"wxART_FILE_SAVE_AS",
         [](wxGraphicsContext& gc) {
             floppy(gc);
             pencil(gc, 22, 18);
         }},
        {"wxART_HELP",
         [](wxGraphicsContext& gc) {
             circle(gc, 16, 16, 14, blue, outline);
             // One line forms the hook and the stem of the question mark; the circle after it is
             // the dot.
             stroke(gc, paper, 3.5, {{11, 11}, {12.5, 7.5}, {16, 6.5}, {19.5, 7.5}, {21, 11}, {19.5, 14},
                                     {16, 16.5}, {16, 20}});
             circle(gc, 16, 25, 2.2, paper, paper);
         }},
        {"wxART_UNDO", [](wxGraphicsContext& gc) { curved_arrow(gc, false, blue); }},
        {"wxART_REDO", [](wxGraphicsContext& gc) { curved_arrow(gc, true, blue); }},
        {"art_id_reset", [](wxGraphicsContext& gc) { circular_arrow(gc, 16, 16, 11, -pi / 3, red); }},
        {"art_id_logger_add",
         [](wxGraphicsContext& gc) {
             logger(gc);
             badge(gc, green, true);
         }},
        {"art_id_logger_del",
         [](wxGraphicsContext& gc) {
             logger(gc);
             badge(gc, red, false);
         }},
        {"art_id_logger_rename",
         [](wxGraphicsContext& gc) {
             logger(gc);
             rectangle(gc, 14, 20, 17, 10, paper, outline);
             // Three strokes make a text cursor in the field: the stem, then the short bars at its
             // top and bottom.
             stroke(gc, outline, 1.5, {{22.5, 21.5}, {22.5, 28.5}});
             stroke(gc, outline, 1.5, {{20, 21.5}, {25, 21.5}});
             stroke(gc, outline, 1.5, {{20, 28.5}, {25, 28.5}});
         }},
        {"art_id_logger_edit",
         [](wxGraphicsContext& gc) {
             logger(gc);
             pencil(gc, 22, 20);
         }},
        {"art_id_logger_retrieve",
         [](wxGraphicsContext& gc) {
             logger(gc);
             arrow(gc, pi / 2, green, dark_green);
         }},
        {"art_id_logger_send",
         [](wxGraphicsContext& gc) {
             logger(gc);
             arrow(gc, -pi / 2, blue, outline);
         }},
        {"art_id_check", [](wxGraphicsContext& gc) { stroke(gc, green, 5, {{5, 17}, {12, 25}, {27, 7}}); }},
        {"art_id_x",
         [](wxGraphicsContext& gc) {
             stroke(gc, red, 5, {{7, 7}, {25, 25}});
             stroke(gc, red, 5, {{25, 7}, {7, 25}});
         }},
        {"art_id_config", [](wxGraphicsContext& gc) { gear(gc, wxColour(110, 110, 120)); }},
        {"art_id_config_disabled", [](wxGraphicsContext& gc) { gear(gc, wxColour(190, 190, 190, 160)); }},
        {"art_id_zoom_in",
         [](wxGraphicsContext& gc) {
             magnifier(gc, 13, 13, 10, 9, 2.5);
             sign(gc, 13, 13, 6, 3, outline, true);
         }},
        {"art_id_zoom_out",
         [](wxGraphicsContext& gc) {
             magnifier(gc, 13, 13, 10, 9, 2.5);
             sign(gc, 13, 13, 6, 3, outline, false);
         }},
        {"art_id_connect",
         [](wxGraphicsContext& gc) {
             // Plug from the left, socket from the right.
             rectangle(gc, 3, 11, 10, 10, grey, outline, 2);
             stroke(gc, outline, 2, {{13, 13.5}, {17, 13.5}});
             stroke(gc, outline, 2, {{13, 18.5}, {17, 18.5}});
             rectangle(gc, 18, 10, 11, 12, grey, outline, 2);
             stroke(gc, outline, 3, {{0, 16}, {3, 16}});
             stroke(gc, outline, 3, {{29, 16}, {32, 16}});
         }},
        {"art_id_dumbell",
         [](wxGraphicsContext& gc) {
             // The bar goes first so that the two weights cover its ends.
             stroke(gc, outline, 4, {{8, 16}, {24, 16}});
             circle(gc, 7, 16, 6, blue, outline);
             circle(gc, 25, 16, 6, blue, outline);
         }},
        {"art_id_arrowleft_green", [](wxGraphicsContext& gc) { arrow(gc, pi, green, dark_green); }},
        {"art_id_arrowright_green", [](wxGraphicsContext& gc) { arrow(gc, 0, green, dark_green); }},
        {"art_id_home_green", [](wxGraphicsContext& gc) { house(gc); }},
        {"art_id_refresh",
         [](wxGraphicsContext& gc) {
             circular_arrow(gc, 16, 16, 11, -pi / 2 + 0.25, blue);
         }},
        {"art_id_add", [](wxGraphicsContext& gc) { sign(gc, 16, 16, 12, 7, green, true); }},
        {"art_id_add_disabled", [](wxGraphicsContext& gc) { sign(gc, 16, 16, 12, 7, light_grey, true); }},
        {"art_id_remove", [](wxGraphicsContext& gc) { sign(gc, 16, 16, 12, 7, red, false); }},
        {"art_id_remove_disabled", [](wxGraphicsContext& gc) { sign(gc, 16, 16, 12, 7, light_grey, false); }},
    };
    return entries;
}

} // namespace picture_drawing
} // namespace


wxBitmap search_glass()
{
    // Painted once and kept as an image; each call makes a new bitmap from it. The lens follows
    // the handle and hides the handle's round inner cap.
    static const wxImage glass = picture_drawing::paint_picture(16, [](wxGraphicsContext& gc) {
        picture_drawing::stroke(gc, picture_drawing::outline, 3, {{10, 10}, {14.5, 14.5}});
        gc.SetBrush(wxBrush(wxColour(210, 230, 250)));
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(picture_drawing::outline, 1.6)));
        gc.DrawEllipse(1.5, 1.5, 9.5, 9.5);
    });
    return wxBitmap(glass);
}

wxImage wifi_picture(int level)
{
    using namespace picture_drawing;
    // Levels outside the range are drawn as the nearest one: -1 as 0 and 7 as 4.
    level = std::clamp(level, 0, 4);
    const wxColour teal(20, 150, 150);
    return paint_picture(32, [level, teal](wxGraphicsContext& gc) {
        // Arcs up to the level take its colour and the others stay grey. Level 2 gives two teal
        // arcs and two grey ones; levels 3 and 4 are both green and differ only in the fourth arc.
        // Level 0 lights no arc and leaves just the red dot.
        for (int arc = 1; arc <= 4; ++arc) {
            wxColour colour = grey;
            if (arc <= level)
                colour = level == 4 || level == 3 ? green : level == 2 ? teal : red;
            wxGraphicsPath path = gc.CreatePath();
            const double radius = 6.0 * arc;
            // 225 to 315 degrees is the quarter turn about straight up, as y runs down. The radii
            // are 6, 12, 18 and 24, so the outermost arc tops out at y 4.
            path.AddArc(16, 28, radius, pi * 1.25, pi * 1.75, true);
            gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, 3.2).Cap(wxCAP_ROUND)));
            gc.StrokePath(path);
        }
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(level == 0 ? red : level == 1 ? red : level == 2 ? teal : green));
        gc.DrawEllipse(13.5, 25.5, 5, 5);
    });
}

wxImage padlock_picture(bool closed)
{
    using namespace picture_drawing;
    return paint_picture(32, [closed](wxGraphicsContext& gc) {
        wxGraphicsPath shackle = gc.CreatePath();
        if (closed) {
            shackle.MoveToPoint(10, 15);
            shackle.AddLineToPoint(10, 10);
            // Clockwise from pi to 0 goes over the top, from (10, 10) to (22, 10), and so joins
            // the two legs.
            shackle.AddArc(16, 10, 6, pi, 0, true);
            shackle.AddLineToPoint(22, 15);
        } else {
            // Opened, the shackle keeps only its leg at x 22 in the case and swings out to the
            // right from there.
            shackle.MoveToPoint(22, 15);
            shackle.AddLineToPoint(22, 8);
            shackle.AddArc(28, 8, 6, pi, 0, true);
            shackle.AddLineToPoint(34, 10);
        }
        gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(outline, 3).Cap(wxCAP_ROUND)));
        gc.StrokePath(shackle);
        // The case is painted after the shackle so that it covers the round ends of the legs.
        rectangle(gc, 6.5, 15.5, 19, 13, closed ? yellow : light_grey, outline, 2);
        gc.SetBrush(wxBrush(outline));
        gc.SetPen(*wxTRANSPARENT_PEN);
        gc.DrawEllipse(14.5, 19.5, 3, 3);
        stroke(gc, outline, 1.5, {{16, 21}, {16, 25}});
    });
}

wxBitmap category_icon(bool open)
{
    wxImage icon(9, 9);
    const unsigned char top[3] = {255, 255, 255};
    const unsigned char bottom[3] = {0xC4, 0xCE, 0xD8};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The level bar is there in both states and the upright one only when closed, so a
            // closed category shows a plus and an open one a minus.
            bool frame = x == 0 || y == 0 || x == 8 || y == 8;
            bool minus = y == 4 && x >= 2 && x <= 6;
            bool bar = open ? false : x == 4 && y >= 2 && y <= 6;
            if (frame || minus || bar) {
                icon.SetRGB(x, y, 0, 0, 0);
                continue;
            }
            // Rows 1 to 7 of the field, white to blue-grey.
            int row = y - 1;
            unsigned char c[3];
            // Row 0 gives the top colour and row 6 the bottom one. The sum is done in signed int
            // and divides last: for the first channel in row 3, 255 + (196 - 255) * 3 / 6 is 255 -
            // 29 = 226.
            for (int i = 0; i < 3; ++i)
                c[i] = static_cast<unsigned char>(top[i] + (bottom[i] - top[i]) * row / 6);
            icon.SetRGB(x, y, c[0], c[1], c[2]);
        }
    }
    return wxBitmap(icon);
}

wxImage art_picture(const wxString& art_id)
{
    // Holds each picture after its first request. The map has no lock, so calls have to come from
    // one thread.
    static std::map<wxString, wxImage> drawn;
    for (const picture_drawing::ArtEntry& entry : picture_drawing::art_entries()) {
        if (art_id != entry.id)
            continue;
        auto found = drawn.find(art_id);
        if (found == drawn.end())
            found = drawn.emplace(art_id, picture_drawing::paint_picture(32, entry.paint)).first;
        // The copy shares its pixels with the kept image until one of them is changed through its
        // set methods. Writing through the pointer from GetData would change the kept picture too.
        return found->second;
    }
    // An unknown id gives an image without data, which the caller can tell by IsOk.
    return wxImage();
}

const std::vector<wxString>& art_picture_ids()
{
    // Collected once from the table, in its order; the reference stays good until the program
    // ends.
    static const std::vector<wxString> ids = [] {
        std::vector<wxString> all;
        for (const picture_drawing::ArtEntry& entry : picture_drawing::art_entries())
            all.emplace_back(entry.id);
        return all;
    }();
    return ids;
}

} // namespace Tev::Gui
