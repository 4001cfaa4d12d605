/*
 * Prints known lines on plain pages, sends the pages through the vision plugin's text recognition
 * and checks that each line comes back with its text and its place. While a page is drawn, the ink
 * box of each line is recorded as fractions of the page, the same units the plugin answers in.
 * Answers are unpacked into plain structs, which also checks their keys and types, then looked up
 * by text and compared by position. The remaining cases cover turned photos, the minimum print
 * height, umlauts and unusable language arguments.
 */
#include "vision_channel.h"

#include "scenes/scene_images.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct PrintedLine {
    QString text;
    int pixelSize;
    QPointF at; // left end of the baseline, in pixels
};

// Boxes follow the order of the lines passed in, so boxes[0] belongs to the first printed line.
struct Page {
    QImage image;
    std::vector<QRectF> boxes; // of each line, normalised
};

Page printed(QSize size, const std::vector<PrintedLine> &lines, QColor paper = QColor(236, 228, 210))
{
    Page page{QImage(size, QImage::Format_RGB32), {}};
    page.image.fill(paper);
    QPainter painter(&page.image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(30, 30, 40));
    for (const PrintedLine &line : lines) {
        QFont font(QStringLiteral("Noto Sans"));
        font.setBold(true);
        // Sizes are in pixels, not points, so the print does not depend on the resolution of the
        // device.
        font.setPixelSize(line.pixelSize);
        painter.setFont(font);
        painter.drawText(line.at, line.text);
        // The tight rectangle is relative to the start of the baseline, with the ink above it at
        // negative y. Moving it by the drawing point puts it where drawText placed the ink.
        const QRectF box = QFontMetricsF(font).tightBoundingRect(line.text).translated(line.at);
        page.boxes.push_back(QRectF(box.x() / size.width(), box.y() / size.height(), box.width() / size.width(),
                                    box.height() / size.height()));
    }
    return page;
}

struct Read {
    QString text;
    double confidence;
    QRectF box;
};

std::vector<Read> reads(const QVariant &answer)
{
    std::vector<Read> lines;
    for (const QVariant &element : answer.toList()) {
        const QVariantMap map = element.toMap();
        // A QVariantMap lists its keys sorted, hence the alphabetical order; a missing or extra
        // key fails.
        EXPECT_EQ(map.keys(), QStringList({"confidence", "h", "text", "w", "x", "y"}));
        for (const char *key : {"confidence", "h", "w", "x", "y"})
            EXPECT_EQ(map.value(key).typeId(), QMetaType::Double) << key;
        lines.push_back({map.value("text").toString(), map.value("confidence").toDouble(),
                         QRectF(map.value("x").toDouble(), map.value("y").toDouble(), map.value("w").toDouble(),
                                map.value("h").toDouble())});
    }
    return lines;
}

// Matches a whole line regardless of case and returns the first one, or null. The pointer refers
// into the given vector, so it is valid only while that vector lives.
const Read *find(const std::vector<Read> &lines, const QString &text)
{
    for (const Read &line : lines)
        if (line.text.compare(text, Qt::CaseInsensitive) == 0)
            return &line;
    return nullptr;
}

// The reported box may be a little larger than the ink (Tesseract pads lines); it must sit where
// the line was drawn.
void expectNear(const QRectF &reported, const QRectF &drawn)
{
    // The tolerance is a share of the page: on 1400 pixels an edge may be off by 28.
    EXPECT_NEAR(reported.left(), drawn.left(), 0.02);
    EXPECT_NEAR(reported.right(), drawn.right(), 0.02);
    EXPECT_NEAR(reported.top(), drawn.top(), 0.02);
    EXPECT_NEAR(reported.bottom(), drawn.bottom(), 0.02);
}

const QVariantList kAllLanguages = {"de-DE", "en-US", "fr-FR", "it-IT", "es-ES"};

} // namespace

using TextRecognitionTest = VisionChannelTest;

TEST_F(TextRecognitionTest, TitleLinesComeBackWhereTheyWereDrawn)
{
    const Page page = printed({1400, 1400}, {{"MIDNIGHT HARBOUR", 96, {120, 260}},
                                             {"The Quiet Tides", 64, {120, 560}},
                                             {"Live at the Old Mill 1975", 48, {120, 1250}}});
    const std::vector<Read> lines =
        reads(call("recognizeText", {{"path", save(page.image, "cover.png")}, {"languages", kAllLanguages}}));
    // The index moves on with each expected text, so the texts must be listed in the order they
    // were printed.
    int index = 0;
    for (const QString expected : {"MIDNIGHT HARBOUR", "The Quiet Tides", "Live at the Old Mill 1975"}) {
        const Read *line = find(lines, expected);
        // Stops the test before the null pointer would be used below.
        ASSERT_NE(line, nullptr) << expected.toStdString();
        EXPECT_GE(line->confidence, 0.3);
        EXPECT_LE(line->confidence, 1.0);
        expectNear(line->box, page.boxes[size_t(index++)]);
    }
}

TEST_F(TextRecognitionTest, SidewaysPhotoIsReadUpright)
{
    const Page page = printed({1200, 900}, {{"SUMMER OF STONE", 80, {100, 300}}, {"Orchestra Nova", 60, {100, 600}}});
    for (const int orientation : {6, 8, 3}) {
        // For tags 6 and 8 the 1200 × 900 page is stored as 900 × 1200, with its lines running
        // vertically.
        const QImage stored = scenes::storedForOrientation(page.image, orientation);
        const QString path = folder.file(QStringLiteral("tagged-%1.jpg").arg(orientation));
        scenes::writeFile(path, scenes::withExifOrientation(scenes::jpegBytes(stored, 92), orientation));
        const std::vector<Read> lines = reads(call("recognizeText", {{"path", path}}));
        const Read *title = find(lines, "SUMMER OF STONE");
        ASSERT_NE(title, nullptr) << "orientation " << orientation;
        // A box left in the coordinates of the stored, sideways picture would be taller than wide.
        EXPECT_GT(title->box.width(), title->box.height());
        expectNear(title->box, page.boxes[0]);
    }
}

TEST_F(TextRecognitionTest, PrintBelowTheMinimumHeightIsDropped)
{
    // The same 20-pixel line on a tall page (below 0.012 of its height) and on a short one.
    const std::vector<PrintedLine> lines = {{"GOLDEN HOURS", 90, {80, 200}}, {"Stereo Side One", 20, {80, 400}}};
    // A minimum of 0.012 means 19.2 pixels on this page but only 7.2 on the short one, and the ink
    // of 20-pixel type lies between the two.
    const Page tall = printed({1100, 1600}, lines);
    const Page shortPage = printed({1100, 600}, lines);
    const std::vector<Read> fromTall = reads(call("recognizeText", {{"path", save(tall.image, "tall.png")}}));
    const std::vector<Read> fromShort = reads(call("recognizeText", {{"path", save(shortPage.image, "short.png")}}));
    // The large line has to be found first: it shows that the page was read, so the small line's
    // absence is not a failed recognition.
    ASSERT_NE(find(fromTall, "GOLDEN HOURS"), nullptr);
    EXPECT_EQ(find(fromTall, "Stereo Side One"), nullptr);
    EXPECT_NE(find(fromShort, "Stereo Side One"), nullptr);
    for (const Read &line : fromTall)
        EXPECT_GE(line.box.height(), 0.012) << line.text.toStdString();
}

TEST_F(TextRecognitionTest, UmlautsAreRead)
{
    const Page page = printed({1400, 900}, {{"Schöne Grüße", 90, {100, 250}}, {"MÜLLER ÄRGERT SICH", 80, {100, 600}}});
    const QString path = save(page.image, "umlauts.png");
    const std::vector<Read> lines = reads(call("recognizeText", {{"path", path}, {"languages", kAllLanguages}}));
    // The comparison ignores case but not the dots, so "Schone Grüße" would not match.
    EXPECT_NE(find(lines, "Schöne Grüße"), nullptr);
    EXPECT_NE(find(lines, "MÜLLER ÄRGERT SICH"), nullptr);
}

TEST_F(TextRecognitionTest, LanguagesOfAnotherShapeFallBackToTheDefault)
{
    const Page page = printed({1000, 600}, {{"BLUE RIVER", 90, {80, 300}}});
    const QString path = save(page.image, "plain.png");
    // An empty list, a plain string, a list with a number in it and a list naming an unknown
    // language must each still read the line instead of failing.
    for (const QVariant &languages : {QVariant(QVariantList()), QVariant("de-DE"), QVariant(QVariantList{"ja-JP", 3}),
                                      QVariant(QVariantList{"xx-XX"})})
        EXPECT_NE(find(reads(call("recognizeText", {{"path", path}, {"languages", languages}})), "BLUE RIVER"), nullptr);
}
