#pragma once

#include "channel/channel_answer.h"
#include "channel/platform_exception.h"
#include "services/metadata/metadata_exception.h"
#include "services/metadata/metadata_provider.h"
#include "services/vision/vision_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace quorvale::test {

inline MetadataCandidate hit(MetadataSource source, const QString &id, const QString &title, const QString &artist)
{
    MetadataCandidate c;
    c.source = source;
    c.id = id;
    c.title = title;
    c.artist = artist;
    return c;
}

// Recognised lines of one height, top to bottom in the given order.
inline QList<OcrLine> linesOf(const QStringList &texts, double height = 0.1)
{
    QList<OcrLine> lines;
    double y = 0;
    for (const QString &text : texts)
        lines.append(OcrLine{text, 0.9, height, y += 0.1});
    return lines;
}

// A file named like a picture that holds none.
inline QString brokenPicture(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("no picture");
    return path;
}

// A scripted answer of a fake catalogue: hits, a catalogue error, or a fault of another kind.
struct Answer {
    std::variant<QList<MetadataCandidate>, MetadataException, std::logic_error, ChannelAnswerError> value =
        QList<MetadataCandidate>();
    std::chrono::milliseconds delay{0};

    static Answer hits(QList<MetadataCandidate> list, std::chrono::milliseconds after = {}) { return {std::move(list), after}; }
    static Answer error(const QString &message, std::chrono::milliseconds after = {})
    {
        return {MetadataException(message, {.unauthorized = true}), after};
    }
    static Answer fault() { return {std::logic_error("a fault"), {}}; }
    // A fault of the program that is no exception at all.
    static Answer programFault() { return {ChannelAnswerError{"search", "no list"}, {}}; }
};

// A catalogue that answers from its script ("barcode:…", "catno:…", "text:…" or "text:…|label")
// and logs every call; unscripted questions find nothing. It also knows market prices.
class FakeCatalog final : public MarketPriceSource {
public:
    explicit FakeCatalog(MetadataSource source, bool configured = true) : _source(source), _configured(configured) {}

    QHash<QString, Answer> script;
    QHash<QString, MetadataRelease> releases;
    std::chrono::milliseconds releaseDelay{0};
    std::optional<MarketPrice> price;
    std::chrono::milliseconds priceDelay{0};
    mutable QStringList calls;

    MetadataSource source() const override { return _source; }
    bool isConfigured() const override { return _configured; }
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString barcode) const override { return answer("barcode:" + barcode); }
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString number) const override { return answer("catno:" + number); }
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString> label) const override
    {
        return answer("text:" + text + (label ? "|" + *label : QString()));
    }
    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override
    {
        calls.append("release:" + id);
        if (releaseDelay.count() > 0)
            co_await QCoro::sleepFor(releaseDelay);
        if (!releases.contains(id))
            throw MetadataException("Not found (" + id + ")");
        co_return releases.value(id);
    }
    HttpHeaders imageHeaders(const QUrl &) const override { return {}; }
    QCoro::Task<std::optional<MarketPrice>> fetchMarketPrice(QString releaseId, QString) const override
    {
        calls.append("price:" + releaseId);
        if (priceDelay.count() > 0)
            co_await QCoro::sleepFor(priceDelay);
        co_return price;
    }

private:
    QCoro::Task<QList<MetadataCandidate>> answer(QString question) const
    {
        calls.append(question);
        const Answer scripted = script.value(question);
        if (scripted.delay.count() > 0)
            co_await QCoro::sleepFor(scripted.delay);
        if (const auto *error = std::get_if<MetadataException>(&scripted.value))
            throw *error;
        if (const auto *fault = std::get_if<std::logic_error>(&scripted.value))
            throw *fault;
        if (const auto *fault = std::get_if<ChannelAnswerError>(&scripted.value))
            throw *fault;
        co_return std::get<QList<MetadataCandidate>>(scripted.value);
    }

    MetadataSource _source;
    bool _configured;
};

// A vision service with fixed capabilities and scripted answers; a step can be made to fail as the
// host reports failures. Every call is logged with the path it was given.
class FakeVision final : public VisionService {
public:
    VisionCapabilities caps{true, true, true, true};
    QList<QList<OcrLine>> textInOrder;        // one list per recognition, in order; none after
    QHash<QString, QStringList> codes;        // by file name
    std::optional<FeaturePrintPair> print = FeaturePrintPair{QList<float>{0.5f, 0.25f}, 101};
    bool cropCorrects = true;
    QStringList failing;                      // "crop", "barcodes", "text", "print"
    QStringList failingFiles;                 // file names every step fails for
    mutable QStringList calls;

    QCoro::Task<VisionCapabilities> capabilities() override { co_return caps; }
    QCoro::Task<QList<OcrLine>> recognizeText(QString path) override
    {
        step("text", path);
        co_return textInOrder.isEmpty() ? QList<OcrLine>() : textInOrder.takeFirst();
    }
    QCoro::Task<QStringList> detectBarcodes(QString path) override
    {
        step("barcodes", path);
        co_return codes.value(QFileInfo(path).fileName());
    }
    QCoro::Task<CropResult> cropCover(QString path, QString outPath, std::optional<QList<double>>) override
    {
        step("crop", path);
        QFile::copy(path, outPath);
        co_return CropResult{outPath, cropCorrects};
    }
    QCoro::Task<std::optional<QList<double>>> detectCover(QString, QList<double>) override { co_return std::nullopt; }
    QCoro::Task<std::optional<FeaturePrintPair>> featurePrint(QString path) override
    {
        step("print", path);
        co_return print;
    }

private:
    void step(const QString &name, const QString &path)
    {
        calls.append(name + ":" + QFileInfo(path).fileName());
        if (failing.contains(name) || failingFiles.contains(QFileInfo(path).fileName()))
            throw PlatformException(QStringLiteral("vision_error"), name + " failed");
    }
};

} // namespace quorvale::test
