#pragma once

#include "app/components/record_list_model.h"
#include "app/startup/app_bound_model.h"
#include "features/listen/listen_query_qml.h"
#include "services/listen/listen_models.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The chips of the streaming services the user chose, for one query; they follow the choice.
//
// QML: StreamingLinksModel { app: App; query: a listenQuery; appleMusicUrl: "" } → `links`: name (the
// id), label, url, tooltip, in the services' fixed order.
class StreamingLinksModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::ListenQueryValue query READ query WRITE setQuery NOTIFY linksChanged)
    Q_PROPERTY(QString appleMusicUrl READ appleMusicUrl WRITE setAppleMusicUrl NOTIFY linksChanged)
    Q_PROPERTY(quorvale::RecordListModel *links READ links CONSTANT)

public:
    explicit StreamingLinksModel(QObject *parent = nullptr);

    ListenQueryValue query() const { return ListenQueryValue::of(_query); }
    void setQuery(const ListenQueryValue &query);
    QString appleMusicUrl() const { return _appleMusicUrl; }
    void setAppleMusicUrl(const QString &url);
    RecordListModel *links() const { return _links; }

signals:
    void linksChanged();

protected:
    // A restarted application has a new settings controller.
    void bind() override;

private:
    void refreshLinks();

    QMetaObject::Connection _settingsConnection;
    ListenQuery _query;
    QString _appleMusicUrl;
    RecordListModel *_links;
};

} // namespace quorvale
