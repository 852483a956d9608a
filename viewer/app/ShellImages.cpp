/*
 * Builds the shell's pictures in code, with no image files: toolbar images from letter grids and
 * application and document icons from vector drawings. ToolbarImage picks a grid by index from
 * TOOLBAR_GRIDS, and FromGrid turns each letter into one ARGB pixel through Colour. MainIcon,
 * XtfIcon and PlainDocumentIcon each pass a drawing function to MakeIcon. MakeIcon paints that
 * drawing on a 32 x 32 grid, scaled to every size in ICON_SIZES, and gathers the results into one
 * QIcon. Nothing is cached: each call draws its image again.
 */
#include "ShellImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cstring>

namespace daskel {

namespace {

// ---------------------------------------------------------------- toolbar images

// Each toolbar image as rows of colour letters, one letter a pixel.
using Grid = std::array<const char*, TOOLBAR_IMAGE_HEIGHT>;

// Any letter not listed below, '.' included, falls to the default and gives a fully transparent
// pixel, so an unknown letter in a grid shows as a hole, not an error.
QRgb Colour(char letter) {
    switch (letter) {
    case 'k': return qRgb(0, 0, 0);        // outline
    case 'w': return qRgb(255, 255, 255);  // paper
    case 'g': return qRgb(192, 192, 192);  // light metal
    case 'd': return qRgb(128, 128, 128);  // lines of text, shadow
    case 'o': return qRgb(192, 144, 32);   // folder, back
    case 'y': return qRgb(255, 224, 96);   // folder, front
    case 'e': return qRgb(0, 0, 128);      // disk body
    case 'n': return qRgb(144, 88, 32);    // clipboard board
    case 'b': return qRgb(0, 64, 192);     // scissor handles, digits, question mark
    case 'c': return qRgb(0, 176, 0);      // printer lamp
    default: return qRgba(0, 0, 0, 0);     // '.': the toolbar shows through
    }
}

// A grid's rows are read from the left up to TOOLBAR_IMAGE_WIDTH letters, and FromGrid pads a
// shorter row with transparent pixels.
const Grid NEW_PAGE = {
    "..kkkkkkkk......",
    "..kwwwwwwkk.....",
    "..kwwwwwwkwk....",
    "..kwwwwwwkwwk...",
    "..kwwwwwwkkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................"};

const Grid OPEN_FOLDER = {
    "................",
    "................",
    ".kkkk...........",
    "kooook..........",
    "kooooookkkkkkkk.",
    "koooooooooooook.",
    "koookkkkkkkkkkkk",
    "kookyyyyyyyyyyyk",
    "kookyyyyyyyyyyk.",
    "kokyyyyyyyyyyyk.",
    "kokyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................"};

const Grid DISK = {
    "kkkkkkkkkkkkkkk.",
    "kekwwwwwwwwwkek.",
    "kekwwwwwwwwwkek.",
    "kekwddddddwwkek.",
    "kekwwwwwwwwwkek.",
    "kekwwwwwwwwwkek.",
    "keekkkkkkkkkeek.",
    "keeeeeeeeeeeeek.",
    "keeeggggggggeek.",
    "keeegkkgggggeek.",
    "keeegkkgggggeek.",
    "keeegkkgggggeek.",
    "keeegggggggggek.",
    ".kkkkkkkkkkkkkk.",
    "................"};

const Grid SCISSORS = {
    "...k.......k....",
    "...kk.....kk....",
    "....k.....k.....",
    "....kk...kk.....",
    ".....k...k......",
    ".....kk.kk......",
    "......k.k.......",
    "......kgk.......",
    ".......k........",
    "......b.b.......",
    "..bbbb...bbbb...",
    ".b...b...b...b..",
    ".b...b...b...b..",
    ".b...b...b...b..",
    "..bbb.....bbb..."};

const Grid TWO_PAGES = {
    "kkkkkkkkk.......",
    "kwwwwwwwk.......",
    "kwdddddwk.......",
    "kwwwwwwwk.......",
    "kwdddwkkkkkkkkkk",
    "kwwwwwkwwwwwwwwk",
    "kwdddwkwddddddwk",
    "kwwwwwkwwwwwwwwk",
    "kwdddwkwddddddwk",
    "kwwwwwkwwwwwwwwk",
    "kkkkkkkwddddddwk",
    "......kwwwwwwwwk",
    "......kwddddwwwk",
    "......kwwwwwwwwk",
    "......kkkkkkkkkk"};

const Grid CLIPBOARD = {
    ".....kkkkk......",
    ".nnnkgggggknnn..",
    ".nnkgggggggknn..",
    ".nnkkkkkkkkknn..",
    ".nnnnnnnnnnnnn..",
    ".nnwwwwwwwwwnn..",
    ".nnwdddddddwnn..",
    ".nnwwwwwwwwwnn..",
    ".nnwddddddwwnn..",
    ".nnwwwwwwwwwnn..",
    ".nnwdddddddwnn..",
    ".nnwwwwwwwwwnn..",
    ".nnwddddwwwwnn..",
    ".nnnnnnnnnnnnn..",
    "................"};

const Grid PRINTER = {
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwddddwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    ".kgggggggggccgk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    ".kddkwwwwwwkddk.",
    "..kkkwddddwkkk..",
    "....kwwwwwwk....",
    "....kkkkkkkk....",
    "................"};

// "04" over "AF" on a page.
const Grid HEX_PAGE = {
    "..kkkkkkkkkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwbbbwbwbwwk..",
    "..kwbwbwbwbwwk..",
    "..kwbwbwbbbwwk..",
    "..kwbwbwwwbwwk..",
    "..kwbbbwwwbwwk..",
    "..kwwwwwwwwwwk..",
    "..kwbbbwbbbwwk..",
    "..kwbwbwbwwwwk..",
    "..kwbbbwbbwwwk..",
    "..kwbwbwbwwwwk..",
    "..kwbwbwbwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk.."};

const Grid QUESTION_MARK = {
    "................",
    ".....bbbbbb.....",
    "....bbbbbbbb....",
    "...bbb....bbb...",
    "...bbb....bbb...",
    "..........bbb...",
    ".........bbb....",
    "........bbb.....",
    ".......bbb......",
    ".......bbb......",
    ".......bbb......",
    "................",
    ".......bbb......",
    ".......bbb......",
    "................"};

// The position in this array is the index ToolbarImage takes, from 0 for NEW_PAGE to 8 for
// QUESTION_MARK. The array is sized by TOOLBAR_IMAGE_COUNT, so the count and this list have to
// change together.
const Grid* const TOOLBAR_GRIDS[TOOLBAR_IMAGE_COUNT] = {&NEW_PAGE,  &OPEN_FOLDER, &DISK,
                                                       &SCISSORS,  &TWO_PAGES,   &CLIPBOARD,
                                                       &PRINTER,   &HEX_PAGE,    &QUESTION_MARK};

QPixmap FromGrid(const Grid& grid) {
    QImage image(TOOLBAR_IMAGE_WIDTH, TOOLBAR_IMAGE_HEIGHT, QImage::Format_ARGB32);
    for (int y = 0; y < TOOLBAR_IMAGE_HEIGHT; ++y) {
        const char* row = grid[static_cast<std::size_t>(y)];
        // The row is measured so that a short row is padded with '.', never read past its
        // terminating zero.
        const int length = static_cast<int>(std::strlen(row));
        for (int x = 0; x < TOOLBAR_IMAGE_WIDTH; ++x) image.setPixel(x, y, Colour(x < length ? row[x] : '.'));
    }
    // The ARGB32 image keeps the alpha channel, so transparent pixels still let the toolbar show
    // through after the conversion.
    return QPixmap::fromImage(image);
}

// ---------------------------------------------------------------- icons

// Icons are drawn on a 32 x 32 grid and scaled to each size they are made in.
constexpr int ICON_SIZES[] = {16, 32, 48};

// Each size gets its own pixmap in the one icon, so Qt can take the closest size for a given use
// without scaling a single bitmap.
template <class Draw>
QIcon MakeIcon(Draw draw) {
    QIcon icon;
    for (int size : ICON_SIZES) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale maps the 32-unit drawing onto the pixmap. At 16 pixels the factor is 0.5, so
        // the boat's source point (16, 7) lands at (8, 3.5).
        painter.scale(size / 32.0, size / 32.0);
        draw(painter);
        // The painter is ended before addPixmap, so the drawing is complete when the pixmap goes
        // into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A page with its top right corner folded down.
void DrawPage(QPainter& painter) {
    QPainterPath page;
    // The half-unit coordinates centre the outline on pixel rows and columns at the 32 size, which
    // keeps the edges sharper.
    page.moveTo(6.5, 1.5);
    page.lineTo(20.5, 1.5);
    page.lineTo(26.5, 7.5);
    page.lineTo(26.5, 30.5);
    page.lineTo(6.5, 30.5);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0), 1.2));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(page);
    // The fold path is left open. drawPath still fills it as if it were closed, which gives the
    // grey corner triangle, and it strokes only the two drawn sides.
    QPainterPath fold;
    fold.moveTo(20.5, 1.5);
    fold.lineTo(20.5, 7.5);
    fold.lineTo(26.5, 7.5);
    painter.setBrush(QColor(208, 208, 208));
    painter.drawPath(fold);
}

// Sea blue tile: a boat at the surface sends a fan of pings down to the seabed.
void DrawMain(QPainter& painter) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(1.5, 1.5, 29, 29), 5, 5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 72, 128));
    painter.drawPath(tile);
    // The clip to the rounded tile keeps the seabed and the fan inside its corners. Restore drops
    // the clip again before the arcs, the boat and the border are drawn.
    painter.save();
    painter.setClipPath(tile);
    QPainterPath seabed;
    seabed.moveTo(0, 25);
    seabed.cubicTo(8, 21, 14, 28, 22, 24);
    seabed.cubicTo(26, 22, 29, 23, 32, 22);
    seabed.lineTo(32, 32);
    seabed.lineTo(0, 32);
    seabed.closeSubpath();
    painter.setBrush(QColor(200, 164, 96));
    painter.drawPath(seabed);
    const QPointF source(16, 7);
    QPainterPath fan;
    fan.moveTo(source);
    // arcTo counts degrees counter-clockwise from the 3 o'clock direction. A span from 242 to 298
    // is centred on 270, straight down, and spreads 28 degrees to each side.
    fan.arcTo(QRectF(source.x() - 18, source.y() - 18, 36, 36), 242, 56);
    fan.closeSubpath();
    painter.setBrush(QColor(64, 176, 208, 200));
    painter.drawPath(fan);
    painter.restore();
    painter.setPen(QPen(QColor(255, 255, 255), 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (double r : {6.0, 10.5, 15.0})
        painter.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), 246 * 16, 48 * 16);
    QPolygonF hull;
    hull << QPointF(9, 4) << QPointF(23, 4) << QPointF(20.5, 7.5) << QPointF(11.5, 7.5);
    painter.setPen(QPen(QColor(0, 0, 0), 0.8));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(hull);
    painter.setBrush(QColor(255, 224, 0));
    painter.drawEllipse(QPointF(20, 23), 2.2, 2.2);  // an echo on the seabed
    painter.setPen(QPen(QColor(0, 32, 64), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tile);
}

// A page holding a side-scan strip: two swaths of seabed either side of a dark nadir line.
void DrawXtf(QPainter& painter) {
    DrawPage(painter);
    const QRectF strip(9.5, 10, 14, 18);
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 9; ++row) {
        for (int side = 0; side < 2; ++side) {
            // Shades repeat row to row with a small drift, like returns along a track.
            const int shade = 120 + ((row * 37 + side * 61) % 5) * 22;
            painter.setBrush(QColor(shade, shade * 3 / 4, shade / 3));
            // Each band is 2 units tall and half the strip's width, 7 units, so the 9 rows exactly
            // fill the strip's 18-unit height.
            painter.drawRect(QRectF(strip.left() + side * strip.width() / 2, strip.top() + row * 2,
                                    strip.width() / 2, 2));
        }
    }
    painter.setBrush(QColor(32, 24, 8));
    // The nadir bar is 1.5 units wide and centred on the strip's middle at x = 16.5. It is drawn
    // after the bands so that it covers the seam between them.
    painter.drawRect(QRectF(strip.center().x() - 0.75, strip.top(), 1.5, strip.height()));
    painter.setPen(QPen(QColor(0, 0, 0), 0.8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(strip);
}

}  // namespace

QIcon MainIcon() { return MakeIcon(DrawMain); }

QIcon XtfIcon() { return MakeIcon(DrawXtf); }

QIcon PlainDocumentIcon() { return MakeIcon(DrawPage); }

QPixmap ToolbarImage(int index) {
    // An index outside the table returns an empty pixmap instead of reading past TOOLBAR_GRIDS.
    if (index < 0 || index >= TOOLBAR_IMAGE_COUNT) return {};
    return FromGrid(*TOOLBAR_GRIDS[index]);
}

}  // namespace daskel
