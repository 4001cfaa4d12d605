// How a cover is prepared before it is read, each on a small fixture that shows what goes wrong
// when the picture is handed to the recognisers as photographed.
#include "quor_vision/host/barcode_reader.h"
#include "quor_vision/host/feature_print.h"
#include "quor_vision/host/text_preparation.h"
#include "quor_vision/host/text_recognizer.h"
#include "quor_vision/host/vision_analyses.h"
#include "quor_vision/host/vision_arguments.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"
#include "support/test_folder.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <iostream>

using namespace quorvale;
using namespace quorvale::host;
using quorvale::test::TestFolder;

namespace {

const QStringList kAllLanguages = {"de-DE", "en-US", "fr-FR", "it-IT", "es-ES"};

struct Lettering {
    QString text;
    int pixelSize;
    QPoint at; // left end of the baseline
};

// A cover of `side` pixels: a vertical gradient from `top` to `bottom` with the lettering in `ink`.
QImage cover(int side, QColor top, QColor bottom, QColor ink, const std::vector<Lettering> &lettering)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, side);
    ground.setColorAt(0, top);
    ground.setColorAt(1, bottom);
    painter.fillRect(image.rect(), ground);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(ink);
    for (const Lettering &l : lettering) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(l.pixelSize);
        painter.setFont(font);
        painter.drawText(l.at, l.text);
    }
    return image;
}

QStringList texts(const std::vector<TextLine> &lines)
{
    QStringList out;
    for (const TextLine &line : lines)
        out << line.text;
    return out;
}

QStringList textsOf(const QVariant &answer)
{
    QStringList out;
    for (const QVariant &line : answer.toList())
        out << line.toMap().value(QStringLiteral("text")).toString();
    return out;
}

double distance(const QList<float> &a, const QList<float> &b)
{
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum);
}

// Where a print alone scores 0.75, the duplicate banner's threshold: clamp((0.65 - d) / 0.3) × 0.9.
constexpr double kOwnedDistance = 0.40;

} // namespace

// Light lettering on a dark gradient, and dark lettering on a light one: the title and the artist are
// read either way.
TEST(CoverReadingTest, TitlesAreReadInEitherPolarity)
{
    struct Case {
        const char *name;
        QColor top, bottom, ink;
    };
    const Case cases[] = {
        {"light on dark", QColor(20, 30, 70), QColor(60, 20, 40), QColor(235, 225, 200)},
        {"dark on light", QColor(235, 230, 210), QColor(190, 215, 200), QColor(25, 25, 35)},
        {"light on a mid-grey gradient", QColor(110, 110, 120), QColor(40, 40, 50), QColor(250, 250, 250)},
    };
    TextRecognizer recognizer;
    for (const Case &c : cases) {
        const QImage picture = cover(900, c.top, c.bottom, c.ink,
                                     {{"Silent Harbour", 84, {70, 200}}, {"Clara Lindqvist", 48, {70, 300}}});
        const QStringList read = texts(recognizer.recognize(scenes::rgbMat(picture), kAllLanguages));
        EXPECT_TRUE(read.contains("Silent Harbour")) << c.name << ": " << read.join(" | ").toStdString();
        EXPECT_TRUE(read.contains("Clara Lindqvist")) << c.name << ": " << read.join(" | ").toStdString();
    }
}

// A product code right beside the catalogue number: as photographed its bars are read as a line of
// their own and as a tail of the number; masked, the number reads as printed and no bars remain.
TEST(CoverReadingTest, ProductCodeLabelsAreMaskedBeforeReading)
{
    QImage picture = cover(1000, QColor(240, 236, 225), QColor(220, 215, 200), QColor(20, 20, 20),
                           {{"Winter Garden", 80, {60, 180}}, {"CBS 4549", 34, {60, 930}}});
    const QImage code = scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 2, 120);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(250, 820), code.size() + QSize(20, 40)), Qt::white);
        painter.drawImage(QPoint(260, 830), code);
    }
    TestFolder folder;
    const QString path = folder.file("code-beside-number.png");
    ASSERT_TRUE(picture.save(path));

    VisionAnalyses analyses;
    const QStringList read = textsOf(analyses.recognizeText(VisionArguments(QVariantMap{{"path", path}, {"languages", kAllLanguages}})));
    EXPECT_TRUE(read.contains("CBS 4549")) << read.join(" | ").toStdString();
    EXPECT_TRUE(read.contains("Winter Garden")) << read.join(" | ").toStdString();
    for (const QString &line : read)
        EXPECT_FALSE(line.contains(QRegularExpression("(\\bI\\b.*){2}|[|]{2}"))) << "bar noise: " << line.toStdString();

    // The mask itself: the label's bars are gone, the ground around them is untouched.
    cv::Mat grey;
    cv::cvtColor(scenes::rgbMat(picture), grey, cv::COLOR_RGB2GRAY);
    const std::vector<ReadBarcode> codes = readBarcodes(scenes::rgbMat(picture));
    ASSERT_EQ(codes.size(), 1u);
    cv::Mat masked = grey.clone();
    maskRegions(masked, {labelRegion(grey, codes.front())});
    const cv::Rect bars(262, 832, code.width() - 4, code.height() - 4);
    double low = 0, high = 0;
    cv::minMaxLoc(masked(bars), &low, &high);
    EXPECT_GT(low, 200) << "bars left after masking";
    EXPECT_EQ(cv::norm(masked(cv::Rect(60, 100, 600, 120)), grey(cv::Rect(60, 100, 600, 120))), 0.0);
}

// Words on one line as read, split where they lie far apart: print across the cover at the height of
// a catalogue number (bars of a code that could not be read, the ground's grain) is no tail of it.
TEST(CoverReadingTest, WordsFarApartAreSeparateLines)
{
    struct Case {
        const char *name;
        std::vector<TextWord> words;
        int lineHeight;
        QStringList parts;
    };
    const Case cases[] = {
        {"number with bars far right",
         {{"SRL", 0.9, QRect(100, 900, 60, 40)}, {"21101", 0.9, QRect(175, 900, 110, 40)}, {"UL", 0.1, QRect(1280, 890, 40, 60)}},
         40, {"SRL 21101", "UL"}},
        {"title with ordinary blanks",
         {{"Silent", 0.95, QRect(70, 120, 200, 80)}, {"Harbour", 0.95, QRect(300, 120, 260, 80)}},
         80, {"Silent Harbour"}},
        {"number with a dash and a wide blank",
         {{"DGG", 0.9, QRect(100, 900, 70, 40)}, {"527-37", 0.9, QRect(230, 900, 120, 40)}},
         40, {"DGG 527-37"}},
        {"three columns", {{"A1", 0.9, QRect(0, 0, 40, 30)}, {"B2", 0.9, QRect(400, 0, 40, 30)}, {"C3", 0.9, QRect(800, 0, 40, 30)}},
         30, {"A1", "B2", "C3"}},
        {"no words", {}, 30, {}},
    };
    for (const Case &c : cases) {
        QStringList parts;
        for (const TextWord &part : splitAtGaps(c.words, c.lineHeight))
            parts << part.text;
        EXPECT_EQ(parts.join(" / ").toStdString(), c.parts.join(" / ").toStdString()) << c.name;
    }
    // A part keeps the box around its words and their mean confidence.
    const std::vector<TextWord> parts = splitAtGaps(cases[0].words, 40);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].box, QRect(100, 900, 185, 40));
    EXPECT_DOUBLE_EQ(parts[0].confidence, 0.9);
    EXPECT_EQ(parts[1].box, QRect(1280, 890, 40, 60));
}

// A code is reported only when two reads, or one read and its printed digits, agree, and no other
// code was read as often at its place.
TEST(CoverReadingTest, BarcodesNeedTwoAgreeingReads)
{
    const auto code = [](const char *payload) { return ReadBarcode{payload, "EAN13", {}}; };
    // Read along a scan line across a label 200 pixels wide whose left end is at x.
    const auto at = [](const char *payload, float x) {
        return ReadBarcode{payload, "EAN13", {{x, 500}, {x + 200, 500}, {x + 200, 500}, {x, 500}}};
    };
    const auto none = [](const ReadBarcode &) { return false; };
    const auto digitsSay = [](const char *digits) {
        return [digits](const ReadBarcode &c) { return printedDigitsAgree(c.payload, digits); };
    };
    struct Case {
        const char *name;
        std::vector<std::vector<ReadBarcode>> reads;
        std::function<bool(const ReadBarcode &)> confirmed;
        QStringList expected;
    };
    const Case cases[] = {
        {"two reads agree", {{code("4006381333931")}, {}, {code("4006381333931")}}, none, {"4006381333931"}},
        {"a lone misread is dropped",
         {{code("4006381333931")}, {code("4006381333931")}, {code("4006387333935")}}, none, {"4006381333931"}},
        {"a lone read without digits is dropped", {{}, {code("4006381333931")}, {}}, none, {}},
        {"a lone read the printed digits confirm", {{}, {code("4006381333931")}}, digitsSay("4006381333931"),
         {"4006381333931"}},
        {"a lone read the printed digits contradict", {{}, {code("4006381333931")}}, digitsSay("4006387333935"), {}},
        {"UPC-A digits confirm their EAN-13 form", {{code("0036000291452")}}, digitsSay("036000291452"),
         {"0036000291452"}},
        {"too few digits confirm nothing", {{code("96385074")}}, digitsSay("9638"), {}},
        {"a label read as another code as often is trusted in neither reading",
         {{at("4006381333931", 100)}, {at("7006401333931", 104)}, {at("4006381333931", 102)},
          {at("7006401333931", 101)}},
         none, {}},
        {"the reading more reads found stands for its label",
         {{at("4006381333931", 100)}, {at("7006401333931", 104)}, {at("4006381333931", 102)},
          {at("7006401333931", 101), at("4006381333931", 99)}},
         none, {"4006381333931"}},
        {"two codes on two labels both stand",
         {{at("4006381333931", 100), at("7006401333931", 900)}, {at("7006401333931", 904), at("4006381333931", 98)}},
         none, {"4006381333931", "7006401333931"}},
        {"two codes, each read twice, in the order found",
         {{code("4006381333931"), code("96385074")}, {code("96385074"), code("4006381333931")}}, none,
         {"4006381333931", "96385074"}},
    };
    for (const Case &c : cases) {
        QStringList got;
        for (const ReadBarcode &agreed : agreedCodes(c.reads, c.confirmed))
            got << agreed.payload;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// A glare spot moves the print of one's own cover out of the "owned" range unless it is left out;
// a cover without glare is described exactly as before.
TEST(CoverReadingTest, GlareIsLeftOutOfThePrint)
{
    const QImage clean = scenes::renderCover(scenes::designCover(17), 600);
    const cv::Mat cleanRgb = scenes::rgbMat(clean);
    const QList<float> stored = featurePrintOf(cleanRgb, GlarePolicy::described);
    EXPECT_EQ(featurePrintOf(cleanRgb, GlarePolicy::leftOut), stored);

    struct Spot {
        const char *name;
        QPoint centre;
        int radius;
    };
    const Spot spots[] = {{"in the middle", {300, 320}, 150}, {"off centre", {220, 380}, 170}, {"upper right", {380, 220}, 170}};
    for (const Spot &s : spots) {
        QImage shot = clean;
        {
            QPainter painter(&shot);
            QRadialGradient reflection(s.centre, s.radius);
            reflection.setColorAt(0, QColor(255, 255, 255));
            reflection.setColorAt(0.6, QColor(255, 255, 255));
            reflection.setColorAt(1, QColor(255, 255, 255, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(reflection);
            painter.drawEllipse(s.centre, s.radius, s.radius);
        }
        const cv::Mat shotRgb = scenes::rgbMat(shot);
        const double described = distance(featurePrintOf(shotRgb, GlarePolicy::described), stored);
        const double leftOut = distance(featurePrintOf(shotRgb, GlarePolicy::leftOut), stored);
        EXPECT_GT(described, kOwnedDistance) << s.name << ": the fixture must show the fault";
        EXPECT_LE(leftOut, kOwnedDistance) << s.name;
        EXPECT_LT(leftOut, described) << s.name;
        std::cout << s.name << ": glare described " << described << ", left out " << leftOut << std::endl;
    }
}

// Black or white print on a coloured ground of about the print's own brightness: in grey the two
// hardly differ, in the prepared picture of the print's polarity they lie far apart.
TEST(CoverReadingTest, PrintIsSetApartFromColouredGrounds)
{
    struct Case {
        const char *name;
        cv::Vec3b ink, ground;
        bool light;
    };
    const Case cases[] = {
        {"white on yellow", {250, 250, 245}, {245, 230, 0}, true},
        {"white on light green", {255, 255, 255}, {120, 255, 120}, true},
        {"black on blue", {10, 10, 15}, {20, 30, 200}, false},
        {"black on red", {0, 0, 0}, {150, 0, 20}, false},
    };
    for (const Case &c : cases) {
        cv::Mat picture(40, 80, CV_8UC3, cv::Scalar(c.ground[0], c.ground[1], c.ground[2]));
        picture(cv::Rect(0, 0, 40, 40)).setTo(cv::Scalar(c.ink[0], c.ink[1], c.ink[2]));
        cv::Mat grey;
        cv::cvtColor(picture, grey, cv::COLOR_RGB2GRAY);
        const cv::Mat prepared = c.light ? lightPrint(picture) : darkPrint(picture);
        const auto contrast = [](const cv::Mat &m) { return int(m.at<uchar>(20, 60)) - int(m.at<uchar>(20, 20)); };
        EXPECT_LT(std::abs(contrast(grey)), 60) << c.name << ": the fixture must show the fault";
        EXPECT_GE(contrast(prepared), 120) << c.name << ": print must be dark on a light ground";
    }
}

// Print on a photograph: a dark blotch of the ground, far wider than any stroke, is as dark as the
// print on the light part of the ground, so no single threshold keeps both strokes and loses the
// blotch. Evened out, the ground is white everywhere and both strokes stay dark.
TEST(CoverReadingTest, BlotchesOfTheGroundAreEvenedOut)
{
    struct Case {
        const char *name;
        uchar ground, blotch, ink;
    };
    const Case cases[] = {
        {"dark blotch on a light ground", 235, 80, 30},
        {"mid-grey blotch on a pale ground", 200, 120, 60},
    };
    for (const Case &c : cases) {
        cv::Mat grey(400, 400, CV_8UC1, cv::Scalar(c.ground));
        cv::circle(grey, {280, 200}, 110, cv::Scalar(c.blotch), cv::FILLED);
        cv::GaussianBlur(grey, grey, cv::Size(31, 31), 0);
        cv::rectangle(grey, cv::Rect(40, 150, 8, 100), cv::Scalar(c.ink), cv::FILLED);  // on the ground
        cv::rectangle(grey, cv::Rect(276, 150, 8, 100), cv::Scalar(c.ink / 2), cv::FILLED); // on the blotch
        EXPECT_LT(grey.at<uchar>(200, 320), (c.ground + c.ink) / 2) << c.name << ": the fixture must show the fault";
        const cv::Mat even = evenGround(grey);
        EXPECT_GE(even.at<uchar>(200, 320), 235) << c.name << ": blotch";
        EXPECT_GE(even.at<uchar>(60, 60), 235) << c.name << ": ground";
        EXPECT_LE(even.at<uchar>(200, 44), 140) << c.name << ": print on the ground";
        EXPECT_LE(even.at<uchar>(200, 280), 140) << c.name << ": print on the blotch";
    }
}
