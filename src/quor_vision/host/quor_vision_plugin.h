#pragma once

#include "channel/plugin_registrar.h"

#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvale::host {

class CoverCameraSession;
class VisionAnalyses;
enum class RecognitionPath;
class VisionArguments;
class VisionWorkQueue;

// Serves the channel "quor_vision": "capabilities" and "scanDocument" at once; the five analyses
// queued one at a time on the work queue "quor_vision.work" and answered, in the order of the calls,
// with their result, their own error ("bad_args", "bad_image", "no_result") or "vision_error"; the
// camera methods through `handleCamera`.
class QuorVisionPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_vision");

    explicit QuorVisionPlugin(QObject *parent = nullptr);
    QuorVisionPlugin(RecognitionPath path, QObject *parent);
    ~QuorVisionPlugin() override;
    static void registerWith(PluginRegistrar &registrar);
    // The same reading pictures the given way; the benchmark registers the baseline with it.
    static void registerWith(PluginRegistrar &registrar, RecognitionPath path);

    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);
    // The same for arguments as the codec delivers them: anything but a map counts as no arguments.
    void handle(const QString &method, const QVariant &arguments, std::shared_ptr<MethodReply> reply);

    // Runs the job on the work queue after every job queued before it and answers the call with its
    // value; a VisionPluginError becomes an error answer of its code and message, anything else
    // "vision_error" with the failure's text.
    void runAsync(std::shared_ptr<MethodReply> reply, std::function<QVariant()> job);

    static QVariantMap capabilities();

    // How long a camera start waits for its first frame (8 s).
    void setNoPictureLimit(std::chrono::milliseconds limit) { _noPictureLimit = limit; }

private:
    // "cameraList", "cameraStart", "cameraTakePicture", "cameraStop".
    void handleCamera(const QString &method, const VisionArguments &arguments, std::shared_ptr<MethodReply> reply);

    std::shared_ptr<CoverCameraSession> _camera; // main thread only
    std::chrono::milliseconds _noPictureLimit{8000};
    std::unique_ptr<VisionAnalyses> _analyses; // touched only by jobs on the work queue
    std::unique_ptr<VisionWorkQueue> _queue;   // declared last: it stops before the analyses go
};

} // namespace quorvale::host
