#pragma once

#include "app/startup/app_bound_model.h"
#include "services/listen/listen_models.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The chips of the streaming services the user chose, for one query; they follow the choice.
//
// QML: StreamingLinksModel { app: App; query: {...}; appleMusicUrl: "" } → `links`:
// [{name, label, url, tooltip}] in the services' fixed order.
class StreamingLinksModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap query READ query WRITE setQuery NOTIFY linksChanged)
    Q_PROPERTY(QString appleMusicUrl READ appleMusicUrl WRITE setAppleMusicUrl NOTIFY linksChanged)
    Q_PROPERTY(QVariantList links READ links NOTIFY linksChanged)

public:
    explicit StreamingLinksModel(QObject *parent = nullptr);

    QVariantMap query() const;
    void setQuery(const QVariantMap &query);
    QString appleMusicUrl() const { return _appleMusicUrl; }
    void setAppleMusicUrl(const QString &url);
    QVariantList links() const;

signals:
    void linksChanged();

protected:
    // A restarted application has a new settings controller.
    void bind() override;

private:
    QMetaObject::Connection _settingsConnection;
    ListenQuery _query;
    QString _appleMusicUrl;
};

} // namespace quorvale
