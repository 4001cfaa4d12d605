/*
 * Sends vision requests over a method channel and turns the answers into typed records. A call
 * builds its argument map, awaits the channel and passes the raw value to the reader for that
 * method, which checks its shape while picking out the fields. Readers also ask for some values
 * they then drop, so that these are checked too. The capabilities are the one answer kept between
 * calls, in a process-wide cache guarded by a mutex.
 */
#include "quor_vision/lib/quor_vision.h"

#include "channel/channel_answer.h"
#include "channel/method_channel.h"
#include "channel/platform_exception.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace quorvale {
namespace {

// Names are built outside the coroutine bodies: this compiler mishandles QStringLiteral there.
const QString kChannel = QStringLiteral("quor_vision");
const QString kCapabilities = QStringLiteral("capabilities");
const QString kRecognizeText = QStringLiteral("recognizeText");
const QString kDetectBarcodes = QStringLiteral("detectBarcodes");
const QString kCropPerspective = QStringLiteral("cropPerspective");
const QString kDetectRectangle = QStringLiteral("detectRectangle");
const QString kFeaturePrint = QStringLiteral("featurePrint");
const QString kCameraList = QStringLiteral("cameraList");
const QString kCameraStart = QStringLiteral("cameraStart");
const QString kCameraTakePicture = QStringLiteral("cameraTakePicture");
const QString kCameraStop = QStringLiteral("cameraStop");

// Some of these keys serve both directions: "path", "corners" and "deviceId" are sent in arguments
// and also read from answers, so changing one affects both.
const QString kPath = QStringLiteral("path");
const QString kOutPath = QStringLiteral("outPath");
const QString kLanguages = QStringLiteral("languages");
const QString kCorners = QStringLiteral("corners");
const QString kQuality = QStringLiteral("quality");
const QString kRegion = QStringLiteral("region");
const QString kDeviceId = QStringLiteral("deviceId");

// The interface languages, in the order the recogniser should try them.
const QStringList kOcrLanguages = {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR"),
                                   QStringLiteral("it-IT"), QStringLiteral("es-ES")};
// Sent with every crop; callers of cropPerspective cannot choose another quality.
constexpr double kCropQuality = 0.9;

// Held only while the cache is read or written, never across a co_await, where a suspended call
// would keep other callers blocked.
QMutex capabilitiesMutex;
// Empty means not asked successfully yet. An answer with all flags false is still a cached answer
// and is not asked for again.
std::optional<QuorVisionCapabilities> cachedCapabilities;

// Boxes each number separately, so the arguments carry a QVariantList rather than one variant
// wrapping a QList<double>. Order and length are kept.
QVariantList variantList(const QList<double> &values)
{
    QVariantList list;
    for (double v : values)
        list.append(v);
    return list;
}

QuorVisionCapabilities readCapabilities(const QVariant &value)
{
    // An absent answer or key means "not available".
    const ChannelAnswer answer(kCapabilities, value);
    // A null answer is replaced by an empty map before any key is looked up, so each flag then
    // falls back to false.
    const QVariantMap map = answer.isNull() ? QVariantMap() : answer.map();
    const auto flag = [&](const char *key) { return answer.optionalBoolean(map, QLatin1String(key)).value_or(false); };
    // Filled by position, so the order must match the fields of QuorVisionCapabilities. As all
    // five are bool, a swapped pair would still compile.
    return {flag("ocr"), flag("barcode"), flag("rectangle"), flag("featurePrint"), flag("documentCamera")};
}

QList<RecognizedTextLine> readTextLines(const QVariant &value)
{
    const ChannelAnswer answer(kRecognizeText, value);
    QList<RecognizedTextLine> lines;
    for (const QVariantMap &map : answer.mapElements()) {
        // The record has no place for "x" and "w"; they are read only so that a line lacking them
        // as numbers is refused like one lacking "y" or "h".
        answer.number(map, QStringLiteral("x"));
        answer.number(map, QStringLiteral("w"));
        lines.append({answer.text(map, QStringLiteral("text")), answer.number(map, QStringLiteral("confidence")),
                      answer.number(map, QStringLiteral("y")), answer.number(map, QStringLiteral("h"))});
    }
    return lines;
}

QList<DetectedBarcode> readBarcodes(const QVariant &value)
{
    const ChannelAnswer answer(kDetectBarcodes, value);
    QList<DetectedBarcode> codes;
    for (const QVariantMap &map : answer.mapElements()) {
        // Symbology and confidence are checked the same way, but only the payload is kept.
        answer.text(map, QStringLiteral("symbology"));
        answer.number(map, QStringLiteral("confidence"));
        codes.append({answer.text(map, QStringLiteral("payload"))});
    }
    return codes;
}

PerspectiveResult readPerspective(const QVariant &value)
{
    const ChannelAnswer answer(kCropPerspective, value);
    const QVariantMap map = answer.map();
    // The size is checked and dropped; the record keeps the path and whether the picture was
    // corrected.
    answer.integer(map, QStringLiteral("width"));
    answer.integer(map, QStringLiteral("height"));
    return {answer.text(map, kPath), answer.boolean(map, QStringLiteral("corrected"))};
}

std::optional<DetectedQuad> readQuad(const QVariant &value)
{
    const ChannelAnswer answer(kDetectRectangle, value);
    // Null is a valid answer here and becomes an empty optional, so it has to be dealt with before
    // the value is read as a map. In the other readers that expect a map there is no such
    // exception.
    if (answer.isNull())
        return std::nullopt;
    const QVariantMap map = answer.map();
    answer.number(map, QStringLiteral("confidence"));
    return DetectedQuad{answer.numbers(map, kCorners)};
}

FeaturePrint readFeaturePrint(const QVariant &value)
{
    const ChannelAnswer answer(kFeaturePrint, value);
    const QVariantMap map = answer.map();
    // The conversion to int is spelled out because brace initialisation refuses an implicit
    // narrowing.
    return {answer.floats(map, QStringLiteral("vector")), int(answer.integer(map, QStringLiteral("revision")))};
}

QList<CameraDevice> readCameras(const QVariant &value)
{
    const ChannelAnswer answer(kCameraList, value);
    QList<CameraDevice> cameras;
    for (const QVariantMap &map : answer.mapElements()) {
        // The default flag may be absent, and its value does not reach the record, so callers
        // cannot tell from the list which camera is the default.
        answer.optionalBoolean(map, QStringLiteral("isDefault"));
        cameras.append({answer.text(map, QStringLiteral("id")), answer.text(map, QStringLiteral("name"))});
    }
    return cameras;
}

CoverCameraInfo readCameraInfo(const QVariant &value)
{
    const ChannelAnswer answer(kCameraStart, value);
    const QVariantMap map = answer.map();
    // The texture id keeps its 64 bits, while width and height are narrowed to int. The device id
    // is the one value here that may be absent.
    return {answer.integer(map, QStringLiteral("textureId")), int(answer.integer(map, QStringLiteral("width"))),
            int(answer.integer(map, QStringLiteral("height"))), answer.optionalText(map, kDeviceId)};
}

QString readPicturePath(const QVariant &value)
{
    const ChannelAnswer answer(kCameraTakePicture, value);
    return answer.text(answer.map(), kPath);
}

} // namespace

QString RecognizedTextLine::toString() const
{
    return QStringLiteral("RecognizedTextLine(\"%1\", confidence %2, height %3)").arg(text).arg(confidence).arg(height);
}

// The next capabilities() call asks the host again. A call already waiting for its answer still
// stores it afterwards.
void QuorVision::forgetCapabilities()
{
    QMutexLocker lock(&capabilitiesMutex);
    cachedCapabilities.reset();
}

QCoro::Task<QuorVisionCapabilities> QuorVision::capabilities()
{
    {
        // The block releases the lock before the channel is awaited. Two first calls may therefore
        // both ask the host, and the later answer to arrive replaces the earlier one.
        QMutexLocker lock(&capabilitiesMutex);
        if (cachedCapabilities)
            co_return *cachedCapabilities;
    }
    const MethodChannel channel(kChannel);
    QVariant value;
    try {
        value = co_await channel.invoke(kCapabilities);
    } catch (const MissingPluginException &) {
        // Returns before the cache is written. Other exceptions from the channel are not caught
        // and leave the cache empty as well.
        co_return QuorVisionCapabilities{};
    }
    // Read before the lock is taken and the cache touched, so an answer of the wrong shape throws
    // without being remembered.
    const QuorVisionCapabilities read = readCapabilities(value);
    QMutexLocker lock(&capabilitiesMutex);
    cachedCapabilities = read;
    co_return read;
}

// The path is taken by value, here and in the other calls, because the coroutine's frame must own
// it: a reference could dangle once the call suspends and the caller moves on.
QCoro::Task<QList<RecognizedTextLine>> QuorVision::recognizeText(QString path)
{
    const MethodChannel channel(kChannel);
    const QVariantMap arguments{{kPath, path}, {kLanguages, kOcrLanguages}};
    const QVariant value = co_await channel.invoke(kRecognizeText, arguments);
    co_return readTextLines(value);
}

QCoro::Task<QList<DetectedBarcode>> QuorVision::detectBarcodes(QString path)
{
    const MethodChannel channel(kChannel);
    const QVariantMap arguments{{kPath, path}};
    const QVariant value = co_await channel.invoke(kDetectBarcodes, arguments);
    co_return readBarcodes(value);
}

QCoro::Task<PerspectiveResult> QuorVision::cropPerspective(QString path, QString outPath,
                                                           std::optional<QList<double>> corners)
{
    const MethodChannel channel(kChannel);
    QVariantMap arguments{{kPath, path}, {kOutPath, outPath}, {kQuality, kCropQuality}};
    // Without corners the key is left out altogether rather than sent as null, so the host can
    // tell the two cases apart by its presence.
    if (corners)
        arguments.insert(kCorners, variantList(*corners));
    const QVariant value = co_await channel.invoke(kCropPerspective, arguments);
    co_return readPerspective(value);
}

// A region of {0.25, 0.1, 0.5, 0.8} covers the middle half of the width and the height from 10 to
// 90 percent.
QCoro::Task<std::optional<DetectedQuad>> QuorVision::detectRectangle(QString path, QList<double> region)
{
    const MethodChannel channel(kChannel);
    const QVariantMap arguments{{kPath, path}, {kRegion, variantList(region)}};
    const QVariant value = co_await channel.invoke(kDetectRectangle, arguments);
    co_return readQuad(value);
}

QCoro::Task<FeaturePrint> QuorVision::featurePrint(QString path)
{
    const MethodChannel channel(kChannel);
    const QVariantMap arguments{{kPath, path}};
    const QVariant value = co_await channel.invoke(kFeaturePrint, arguments);
    co_return readFeaturePrint(value);
}

QCoro::Task<QList<CameraDevice>> QuorVision::cameraList()
{
    const MethodChannel channel(kChannel);
    const QVariant value = co_await channel.invoke(kCameraList);
    co_return readCameras(value);
}

QCoro::Task<CoverCameraInfo> QuorVision::cameraStart(std::optional<QString> deviceId)
{
    const MethodChannel channel(kChannel);
    QVariantMap arguments;
    // Without an id the argument map stays empty and the choice of camera is left to the host.
    if (deviceId)
        arguments.insert(kDeviceId, *deviceId);
    const QVariant value = co_await channel.invoke(kCameraStart, arguments);
    co_return readCameraInfo(value);
}

// The result is the path named in the host's answer, not a copy of outPath, so callers should use
// the returned one.
QCoro::Task<QString> QuorVision::cameraTakePicture(QString outPath)
{
    const MethodChannel channel(kChannel);
    const QVariantMap arguments{{kOutPath, outPath}};
    const QVariant value = co_await channel.invoke(kCameraTakePicture, arguments);
    co_return readPicturePath(value);
}

QCoro::Task<void> QuorVision::cameraStop()
{
    const MethodChannel channel(kChannel);
    // The answer's value is ignored, but awaiting it still lets an error from the host reach the
    // caller.
    co_await channel.invoke(kCameraStop);
}

} // namespace quorvale
