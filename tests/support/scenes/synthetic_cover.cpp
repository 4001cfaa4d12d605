/*
 * Invents record covers from a seed, draws them at a chosen size and imitates a photographed,
 * straightened shot of them. designCover fixes the look, the words and a separate seed for the
 * picture; renderCover turns that design into pixels; reshootCover takes the pixels, distorts
 * geometry, light and sharpness, and returns a JPEG. lookAlike makes a different record in the
 * same look, so that two covers share layout, colours and lettering but not words or picture. The
 * random draws are made in sequence, so inserting one changes the results that follow.
 */
#include "scenes/synthetic_cover.h"

#include "scenes/scene_images.h"
#include "scenes/scene_random.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <opencv2/imgproc.hpp>

#include <array>

namespace quorvale::scenes {
namespace {

// Qt substitutes another font when a family is not installed, which changes the rendered
// lettering.
const QStringList kFamilies = {QStringLiteral("Noto Sans"), QStringLiteral("Noto Serif"),
                               QStringLiteral("Noto Sans Display"), QStringLiteral("Noto Serif Display")};

// Joins one to three syllables. The index range 0 to 19 has to match the 20 entries of the table,
// and the minimum of one syllable guarantees a first letter to capitalise.
QString word(SceneRandom &random)
{
    static const char *const syllables[] = {"ka", "lo", "mer", "sta", "vin", "tor", "ba", "ne", "ri", "don",
                                            "sel", "qua", "mi", "ro", "ten", "ul", "ga", "fen", "or", "dis"};
    QString text;
    const int count = random.range(1, 3);
    for (int i = 0; i < count; ++i)
        text += QString::fromLatin1(syllables[random.range(0, 19)]);
    text[0] = text[0].toUpper();
    return text;
}

QString words(SceneRandom &random, int low, int high)
{
    QStringList list;
    const int count = random.range(low, high);
    for (int i = 0; i < count; ++i)
        list << word(random);
    return list.join(QLatin1Char(' '));
}

// A picture: a smooth field of a few related colours under several flat shapes.
void paintPicture(QPainter &painter, const QRectF &area, quint32 seed, bool monochrome)
{
    // The picture has a generator of its own, so its contents depend only on its seed, its area
    // and the monochrome flag, not on the lettering.
    SceneRandom random(seed);
    // A zero factor turns every colour grey while the same saturation draws are still made.
    const double saturation = monochrome ? 0.0 : 1.0;
    const double hue = random.uniform();
    // The field has 2 to 4 cells a side in colour and 3 to 5 in monochrome, where brightness alone
    // has to carry the differences.
    const int grid = random.range(monochrome ? 3 : 2, monochrome ? 5 : 4);
    QImage field(grid, grid, QImage::Format_RGB32);
    for (int y = 0; y < grid; ++y)
        for (int x = 0; x < grid; ++x)
            field.setPixelColor(x, y, random.hsv(hue + random.uniform(-0.25, 0.25), saturation * random.uniform(0.2, 0.95),
                                                 monochrome ? random.uniform(0.0, 1.0) : random.uniform(0.15, 0.95)));
    painter.save();
    // Intersecting keeps a clip that is already set, such as the circle renderCover uses for a
    // round picture.
    painter.setClipRect(area, Qt::IntersectClip);
    // Stretching the few pixels smoothly to the whole area is what makes the gradual colour field.
    painter.drawImage(area, field.scaled(area.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    const int shapes = random.range(3, 8);
    for (int i = 0; i < shapes; ++i) {
        const QColor colour = random.hsv(hue + random.uniform(-0.5, 0.5), saturation * random.uniform(0.1, 1.0),
                                         random.uniform(0.05, 1.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.setOpacity(random.uniform(0.75, 1.0));
        const double w = area.width() * random.uniform(0.12, 0.55);
        const double h = area.height() * random.uniform(0.12, 0.55);
        const QPointF centre(area.left() + area.width() * random.uniform(0.1, 0.9),
                             area.top() + area.height() * random.uniform(0.1, 0.9));
        // The inner save confines shift and rotation to one shape. Each shape is drawn around the
        // origin, so it turns about its own centre.
        painter.save();
        painter.translate(centre);
        painter.rotate(random.uniform(-40, 40));
        switch (random.range(0, 4)) {
        case 0:
            painter.drawEllipse(QRectF(-w / 2, -h / 2, w, h));
            break;
        case 1:
            painter.drawRect(QRectF(-w / 2, -h / 2, w, h));
            break;
        case 2: {
            // The base is fixed and the tip lies anywhere along the top edge, so triangles lean
            // differently.
            const QPointF points[] = {{-w / 2, h / 2}, {w / 2, h / 2}, {random.uniform(-w / 2, w / 2), -h / 2}};
            painter.drawPolygon(points, 3);
            break;
        }
        case 3: {
            const int stripes = random.range(3, 7);
            // Every second strip is drawn: with 5 stripes these are 0, 2 and 4, and the picture
            // shows through the two gaps.
            for (int s = 0; s < stripes; s += 2)
                painter.drawRect(QRectF(-w / 2 + s * w / stripes, -h / 2, w / stripes, h));
            break;
        }
        default: {
            // Under the path's default odd-even filling the inner ellipse becomes a hole. Both use
            // the width alone, so the ring stays round whatever the height is.
            QPainterPath ring;
            ring.addEllipse(QRectF(-w / 2, -w / 2, w, w));
            ring.addEllipse(QRectF(-w / 4, -w / 4, w / 2, w / 2));
            painter.drawPath(ring);
            break;
        }
        }
        painter.restore();
    }
    painter.restore();
}

// Draws text on one line inside the box, shrunk until it fits.
void letter(QPainter &painter, const CoverLook &look, const QString &text, const QRectF &box, double size,
            Qt::Alignment align, bool bold)
{
    QFont font(look.family);
    font.setBold(bold);
    font.setPixelSize(std::max(4, int(size)));
    // Capitals are made before measuring, because they usually take more room.
    const QString shown = look.upperCase ? text.toUpper() : text;
    // Each pass cuts the size by about 8 percent, rounded down: 60 becomes 55, then 50. Shrinking
    // ends at 6 pixels even if the text is still wider than the box.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(shown) > box.width())
        font.setPixelSize(int(font.pixelSize() * 0.92));
    painter.setFont(font);
    painter.setPen(look.ink);
    painter.setOpacity(1.0);
    painter.drawText(box, int(align | Qt::AlignVCenter), shown);
}

// Where the parts of a cover go, as fractions of its side, so that one layout serves every size.
struct Arrangement {
    QRectF picture;   // in units of the side
    bool roundPicture = false;
    QRectF titleBox;
    QRectF artistBox;
    Qt::Alignment align = Qt::AlignHCenter;
};

// Layouts 0 to 4 are the ones designCover draws; any other number gets the round picture as well.
// With layout 0 and a side of 1000, the title box starts at 60, 720 and measures 880 by 140.
Arrangement arrangement(int layout)
{
    switch (layout) {
    case 0: // picture above, lettering on a band below
        return {{0, 0, 1, 0.7}, false, {0.06, 0.72, 0.88, 0.14}, {0.06, 0.86, 0.88, 0.09}, Qt::AlignLeft};
    case 1: // picture to the edges, lettering on a plate at the top
        return {{0, 0, 1, 1}, false, {0.08, 0.05, 0.84, 0.12}, {0.08, 0.17, 0.84, 0.07}, Qt::AlignHCenter};
    case 2: // framed picture
        return {{0.12, 0.1, 0.76, 0.6}, false, {0.08, 0.73, 0.84, 0.12}, {0.08, 0.85, 0.84, 0.08}, Qt::AlignHCenter};
    case 3: // picture on the left, lettering on the right
        return {{0, 0, 0.58, 1}, false, {0.61, 0.35, 0.37, 0.12}, {0.61, 0.5, 0.37, 0.08}, Qt::AlignLeft};
    default: // round picture between the lines
        return {{0.17, 0.22, 0.66, 0.66}, true, {0.06, 0.04, 0.88, 0.12}, {0.06, 0.89, 0.88, 0.08}, Qt::AlignHCenter};
    }
}

} // namespace

CoverDesign designCover(quint32 seed)
{
    // The product wraps at 32 bits. As the factor is odd, different seeds still lead to different
    // generator seeds.
    SceneRandom random(seed * 2654435761u + 17u);
    CoverDesign design;
    CoverLook &look = design.look;
    look.layout = random.range(0, 4);
    const double hue = random.uniform();
    // Background and ink take opposite ends of the brightness scale. Dark covers have at most 0.35
    // against at least 0.85, light ones at least 0.7 against at most 0.2, so the values differ by
    // 0.5 or more.
    const bool dark = random.chance(0.5);
    look.monochrome = random.chance(0.2);
    // Monochrome covers keep a trace of colour in background and ink, while their picture is fully
    // grey.
    const double tint = look.monochrome ? 0.1 : 1.0;
    look.background = random.hsv(hue, tint * random.uniform(0.0, 0.8), dark ? random.uniform(0.08, 0.35) : random.uniform(0.7, 0.98));
    look.ink = random.hsv(hue + random.uniform(0.3, 0.7), tint * random.uniform(0.0, 0.6), dark ? random.uniform(0.85, 1.0) : random.uniform(0.0, 0.2));
    look.accent = random.hsv(hue + 0.5, random.uniform(0.5, 1.0), random.uniform(0.5, 1.0));
    look.family = kFamilies.at(random.range(0, int(kFamilies.size()) - 1));
    look.bold = random.chance(0.5);
    look.upperCase = random.chance(0.4);
    look.titleScale = random.uniform(0.8, 1.0);
    design.title = words(random, 1, 3);
    design.artist = words(random, 1, 2);
    // Only a seed is stored for the picture, so a design stays small and can be rendered at
    // several sizes.
    design.pictureSeed = random.next();
    return design;
}

CoverDesign lookAlike(const CoverDesign &design, quint32 seed)
{
    // Words and picture seed come from the new seed, and the whole look is then replaced,
    // including the monochrome flag. Passing the seed that made `design` would give the same cover
    // again.
    CoverDesign other = designCover(seed);
    other.look = design.look;
    return other;
}

QImage renderCover(const CoverDesign &design, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(design.look.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Arrangement place = arrangement(design.look.layout);
    const auto scaled = [side](const QRectF &unit) {
        return QRectF(unit.x() * side, unit.y() * side, unit.width() * side, unit.height() * side);
    };
    const QRectF picture = scaled(place.picture);
    // The circle is set as a clip before painting, and paintPicture narrows it further to its
    // rectangle.
    if (place.roundPicture) {
        QPainterPath clip;
        clip.addEllipse(picture);
        painter.setClipPath(clip);
    }
    paintPicture(painter, picture, design.pictureSeed, design.look.monochrome);
    // Without this the title and artist, which lie outside the circle, would be cut away.
    painter.setClipping(false);
    // Layout 1 has the picture under its lettering, and the ink is chosen to contrast with the
    // background colour only, hence the plate. At a side of 1000 it spans 60 to 940 across and 50
    // to 240 down. The number must stay in step with arrangement().
    if (design.look.layout == 1) {
        painter.fillRect(scaled(place.titleBox.united(place.artistBox)).adjusted(-side * 0.02, 0, side * 0.02, 0),
                         design.look.background);
    }
    const QRectF title = scaled(place.titleBox);
    // The size starts at no more than 80 percent of the box height: a box of 140 pixels gives at
    // most 112, which letter() may then reduce.
    letter(painter, design.look, design.title, title, title.height() * 0.8 * design.look.titleScale, place.align,
           design.look.bold);
    const QRectF artist = scaled(place.artistBox);
    letter(painter, design.look, design.artist, artist, artist.height() * 0.75, place.align, false);
    return image;
}

QByteArray reshootCover(const QImage &cover, quint32 seed)
{
    // The constants differ from those in designCover, so using one seed for both does not replay
    // the same draws.
    SceneRandom random(seed * 747796405u + 2891336453u);
    const cv::Mat source = rgbMat(cover);
    // The width is used for both axes below, so the cover is expected to be square.
    const double side = cover.width();

    // The frame the straightening found: each side cut in or widened a little, each corner off by a
    // little more, the whole slightly turned.
    const double angle = random.uniform(-2.0, 2.0) * M_PI / 180.0;
    // Positive values cut into the cover, negative ones reach past its edge, where the surface
    // colour fills the gap.
    const double left = random.uniform(-0.02, 0.05), right = random.uniform(-0.02, 0.05);
    const double top = random.uniform(-0.02, 0.05), bottom = random.uniform(-0.02, 0.05);
    std::array<cv::Point2f, 4> from = {cv::Point2f(float(left), float(top)), cv::Point2f(float(1 - right), float(top)),
                                       cv::Point2f(float(1 - right), float(1 - bottom)),
                                       cv::Point2f(float(left), float(1 - bottom))};
    for (cv::Point2f &corner : from) {
        // Taking off 0.5 moves the origin to the centre of the cover, so the rotation below turns
        // it in place before the result is scaled to pixels.
        const double x = corner.x + random.uniform(-0.015, 0.015) - 0.5;
        const double y = corner.y + random.uniform(-0.015, 0.015) - 0.5;
        corner = cv::Point2f(float((0.5 + x * std::cos(angle) - y * std::sin(angle)) * side),
                             float((0.5 + x * std::sin(angle) + y * std::cos(angle)) * side));
    }
    const int width = random.range(300, 1000);
    // The height may differ from the width by up to 4 percent, as if the straightening had
    // misjudged the proportions.
    const int height = int(width * random.uniform(0.96, 1.04));
    const std::array<cv::Point2f, 4> to = {cv::Point2f(0, 0), cv::Point2f(float(width), 0),
                                           cv::Point2f(float(width), float(height)), cv::Point2f(0, float(height))};

    // Shrink first so the warp does not alias.
    const double shrink = std::min(1.0, 1.3 * width / side);
    cv::Mat smaller;
    cv::resize(source, smaller, cv::Size(), shrink, shrink, cv::INTER_AREA);
    // The corners were measured on the full cover and have to shrink by the same factor.
    std::array<cv::Point2f, 4> fromSmall = from;
    for (cv::Point2f &p : fromSmall)
        p *= float(shrink);
    const cv::Scalar surface(random.uniform(20, 120), random.uniform(20, 110), random.uniform(20, 100));
    cv::Mat shot;
    cv::warpPerspective(smaller, shot, cv::getPerspectiveTransform(fromSmall.data(), to.data()), cv::Size(width, height),
                        cv::INTER_LINEAR, cv::BORDER_CONSTANT, surface);

    // Exposure, contrast and white balance through one table per channel.
    const double gain = random.uniform(0.75, 1.25), offset = random.uniform(-20, 20), gamma = random.uniform(0.85, 1.2);
    cv::Mat table(1, 256, CV_8UC3);
    for (int c = 0; c < 3; ++c) {
        const double balance = random.uniform(0.93, 1.07);
        // Gamma works on 0 to 1, then gain, balance and offset follow in 0 to 255, with clamping
        // at the end. With gamma 1, gain 1.25, balance 1 and offset 0, every value from 204 up
        // becomes 255.
        for (int v = 0; v < 256; ++v)
            table.at<cv::Vec3b>(0, v)[c] =
                cv::saturate_cast<uchar>(std::pow(v / 255.0, gamma) * 255.0 * gain * balance + offset);
    }
    cv::LUT(shot, table, shot);

    if (random.chance(0.5)) {
        // A soft, slightly oval highlight of a glossy sleeve.
        const double gx = random.uniform(0.15, 0.85) * width, gy = random.uniform(0.15, 0.85) * height;
        const double radius = random.uniform(0.05, 0.13) * width, stretch = random.uniform(0.6, 1.6);
        const double strength = random.uniform(0.5, 0.95);
        // Beyond three radii the highlight has faded to practically nothing, so only that box is
        // visited, cut to the picture.
        const int x0 = std::max(0, int(gx - 3 * radius)), x1 = std::min(width, int(gx + 3 * radius));
        const int y0 = std::max(0, int(gy - 3 * radius * stretch)), y1 = std::min(height, int(gy + 3 * radius * stretch));
        for (int y = y0; y < y1; ++y) {
            auto *row = shot.ptr<cv::Vec3b>(y);
            for (int x = x0; x < x1; ++x) {
                const double dx = (x - gx) / radius, dy = (y - gy) / (radius * stretch);
                // Each channel moves towards white by this share of what it lacks: at 0.5 a value
                // of 55 becomes 55 + 100 = 155. It cannot go beyond 255.
                const double fall = strength * std::exp(-(dx * dx + dy * dy) * 1.5);
                for (int c = 0; c < 3; ++c)
                    row[x][c] = cv::saturate_cast<uchar>(row[x][c] + fall * (255.0 - row[x][c]));
            }
        }
    }
    const double blur = random.uniform(0.0, 0.003) * width;
    // Blur grows with the width, up to 3 pixels at 1000, and is skipped where it would hardly
    // show.
    if (blur > 0.3)
        cv::GaussianBlur(shot, shot, cv::Size(), blur);
    // Noise is added after the blur, so the grain itself stays sharp. It is signed so that it can
    // darken as well as lighten.
    cv::Mat noise(shot.size(), CV_16SC3);
    cv::RNG(random.next()).fill(noise, cv::RNG::NORMAL, 0, random.uniform(0.0, 4.0));
    cv::Mat out;
    cv::add(shot, noise, out, cv::noArray(), CV_8UC3);
    // Compression comes last, so its artefacts lie over all the other changes.
    return jpegBytes(qimageOf(out), random.range(40, 95));
}

} // namespace quorvale::scenes
