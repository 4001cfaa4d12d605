/*
 * Lets C++ code await one showing of the cover camera page. open() creates a visit, passes it out
 * through opened and suspends until finish() stores the outcome and emits finished. The visit is
 * deleted only after its outcome has been copied.
 */
#include "app/camera/cover_camera_requests.h"

#include <QCoroSignal>
#include <QPointer>
#include <QQmlEngine>

namespace quorvale {

void CoverCameraVisit::finish(bool hasResult, const QString &path)
{
    if (_ended)
        return;
    // Set before the signal, so a slot that calls finish() again changes nothing.
    _ended = true;
    _outcome = {hasResult, path};
    emit finished();
}

CoverCameraRequests *CoverCameraRequests::instance()
{
    static auto *requests = new CoverCameraRequests();
    return requests;
}

CoverCameraRequests *CoverCameraRequests::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine could delete the static instance that C++ callers still use.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

QCoro::Task<std::optional<CoverCameraOutcome>> CoverCameraRequests::open(MediaType media, std::optional<QString> title)
{
    if (!hasHost())
        co_return std::nullopt;
    QPointer<CoverCameraVisit> visit = new CoverCameraVisit(media == MediaType::cd ? QStringLiteral("cd")
                                                                                   : QStringLiteral("vinyl"),
                                                            title.value_or(QString()));
    QQmlEngine::setObjectOwnership(visit, QQmlEngine::CppOwnership);
    emit opened(visit);
    // A slot of opened may finish the visit at once; waiting for finished after that would never
    // end.
    if (visit && !visit->ended())
        co_await qCoro(visit.data(), &CoverCameraVisit::finished);
    const CoverCameraOutcome outcome = visit ? visit->outcome() : CoverCameraOutcome{};
    if (visit)
        visit->deleteLater();
    co_return outcome;
}

} // namespace quorvale
