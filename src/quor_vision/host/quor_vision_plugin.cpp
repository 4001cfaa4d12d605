/*
 * Routes the calls of one channel to an immediate answer, a job on the work queue or the camera
 * session. A queued analysis is looked up by name in a table of member functions, bound to a copy
 * of the arguments and run through `runAsync`, which turns its value or exception into the reply.
 * Camera calls share one current session: a start replaces it, a stop clears it, and taking a
 * picture needs a start before it, then goes through the same queue as the analyses.
 */
#include "quor_vision/host/quor_vision_plugin.h"

#include "quor_vision/host/cover_camera_session.h"
#include "quor_vision/host/vision_analyses.h"
#include "quor_vision/host/vision_arguments.h"
#include "quor_vision/host/vision_plugin_error.h"
#include "quor_vision/host/vision_work_queue.h"

#include <QHash>
#include <QPointer>

namespace quorvale::host {
namespace {

using Analysis = QVariant (VisionAnalyses::*)(const VisionArguments &);

// An entry here is all `handle` needs to queue an analysis under that name.
const QHash<QString, Analysis> kQueued = {
    {QStringLiteral("recognizeText"), &VisionAnalyses::recognizeText},
    {QStringLiteral("detectBarcodes"), &VisionAnalyses::detectBarcodes},
    {QStringLiteral("detectRectangle"), &VisionAnalyses::detectRectangle},
    {QStringLiteral("cropPerspective"), &VisionAnalyses::cropPerspective},
    {QStringLiteral("featurePrint"), &VisionAnalyses::featurePrint},
};

// `handleCamera` tests for the first three names and treats whatever else reaches it as a stop, so
// a name added here without a branch there would stop the camera.
const QStringList kCameraMethods = {QStringLiteral("cameraList"), QStringLiteral("cameraStart"),
                                    QStringLiteral("cameraTakePicture"), QStringLiteral("cameraStop")};

} // namespace

QuorVisionPlugin::QuorVisionPlugin(QObject *parent) : QuorVisionPlugin(RecognitionPath::prepared, parent) {}

QuorVisionPlugin::QuorVisionPlugin(RecognitionPath path, QObject *parent)
    : QObject(parent), _analyses(std::make_unique<VisionAnalyses>(nullptr, path)),
      _queue(std::make_unique<VisionWorkQueue>())
{
}

QuorVisionPlugin::~QuorVisionPlugin()
{
    // A queued picture job may still share ownership of the session, so dropping `_camera` alone
    // would not be sure to end it.
    if (_camera)
        _camera->stop();
}

void QuorVisionPlugin::registerWith(PluginRegistrar &registrar)
{
    registerWith(registrar, RecognitionPath::prepared);
}

void QuorVisionPlugin::registerWith(PluginRegistrar &registrar, RecognitionPath path)
{
    // The plugin is a child of the registrar's owner and is deleted with it. Should the handler be
    // called after that, the QPointer reads null and the call is still answered.
    QPointer<QuorVisionPlugin> plugin = new QuorVisionPlugin(path, registrar.owner());
    registrar.channel(kChannel).setMethodCallHandler(
        [plugin](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            if (plugin)
                plugin->handle(call, std::move(reply));
            else
                reply->notImplemented();
        });
}

QVariantMap QuorVisionPlugin::capabilities()
{
    return {{QStringLiteral("ocr"), true},
            {QStringLiteral("barcode"), true},
            {QStringLiteral("rectangle"), true},
            {QStringLiteral("featurePrint"), true},
            {QStringLiteral("documentCamera"), false}};
}

void QuorVisionPlugin::handle(const MethodCall &call, std::shared_ptr<MethodReply> reply)
{
    handle(call.method, QVariant(call.arguments), std::move(reply));
}

void QuorVisionPlugin::handle(const QString &method, const QVariant &arguments, std::shared_ptr<MethodReply> reply)
{
    const VisionArguments args(arguments);
    if (method == QLatin1String("capabilities")) {
        reply->success(capabilities());
    } else if (const auto queued = kQueued.constFind(method); queued != kQueued.constEnd()) {
        // The job runs after this method has returned, so it takes the arguments by value. The
        // plain pointer stays valid because `_queue` is destroyed before `_analyses`; swapping
        // those two members would break this.
        VisionAnalyses *analyses = _analyses.get();
        const Analysis analysis = *queued;
        runAsync(std::move(reply), [analyses, analysis, args] { return (analyses->*analysis)(args); });
    } else if (method == QLatin1String("scanDocument")) {
        reply->error(QStringLiteral("unsupported"), QStringLiteral("Document camera is only available on iOS"));
    } else if (kCameraMethods.contains(method)) {
        handleCamera(method, args, std::move(reply));
    } else {
        reply->notImplemented();
    }
}

void QuorVisionPlugin::runAsync(std::shared_ptr<MethodReply> reply, std::function<QVariant()> job)
{
    _queue->submit([reply = std::move(reply), job = std::move(job)] {
        // The plugin's own error is caught first so that its code survives; a
        // std::runtime_error("x") ends in the second handler and is answered as "vision_error"
        // with the text "x".
        try {
            reply->success(job());
        } catch (const VisionPluginError &error) {
            reply->error(error.code(), error.message());
        } catch (const std::exception &error) {
            reply->error(QStringLiteral("vision_error"), QString::fromUtf8(error.what()));
        } catch (...) {
            reply->error(QStringLiteral("vision_error"), QStringLiteral("The analysis failed"));
        }
    });
}

void QuorVisionPlugin::handleCamera(const QString &method, const VisionArguments &arguments,
                                    std::shared_ptr<MethodReply> reply)
{
    if (method == QLatin1String("cameraList")) {
        reply->success(CoverCameraSession::list());
    } else if (method == QLatin1String("cameraStart")) {
        if (_camera)
            _camera->stop();
        auto session = std::make_shared<CoverCameraSession>(this, arguments.text(QStringLiteral("deviceId")),
                                                            _noPictureLimit);
        // Stored before `start`, so that an outcome delivered while `start` is still running
        // already finds this session in `_camera`.
        _camera = session;
        QPointer<QuorVisionPlugin> plugin(this);
        // Held weakly, because a session that keeps its callback would otherwise own itself and
        // never be freed.
        std::weak_ptr<CoverCameraSession> started = session;
        session->start([plugin, started, reply](const CoverCameraSession::Outcome &outcome) {
            if (const auto *answer = std::get_if<QVariantMap>(&outcome)) {
                reply->success(*answer);
                return;
            }
            const auto &error = std::get<VisionPluginError>(outcome);
            // This local pointer keeps the session alive to the end of the callback, even when the
            // reset below drops the plugin's own reference.
            const auto session = started.lock();
            if (session)
                session->stop();
            // A newer session is left alone.
            if (plugin && session && plugin->_camera == session)
                plugin->_camera.reset();
            reply->error(error.code(), error.message());
        });
    } else if (method == QLatin1String("cameraTakePicture")) {
        const std::optional<QString> outPath = arguments.text(QStringLiteral("outPath"));
        if (!_camera || !outPath) {
            reply->error(QStringLiteral("camera_error"), QStringLiteral("The camera is not running"));
            return;
        }
        // `_camera` belongs to the main thread, so the job gets its own pointer. A stop or a new
        // start before the job runs therefore cannot destroy the session under it.
        std::shared_ptr<const CoverCameraSession> session = _camera;
        runAsync(std::move(reply), [session, path = *outPath] { return QVariant(session->takePicture(path)); });
    } else {
        // Stopping without a session is no error: the call succeeds either way.
        if (_camera)
            _camera->stop();
        _camera.reset();
        reply->success();
    }
}

} // namespace quorvale::host
