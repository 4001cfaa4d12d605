#pragma once

#include "app/components/gadget_list_model.h"
#include "app/providers/async_value.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "core/failure_text.h"
#include "data/repositories/collection_repository.h"
#include "services/scan/scan_evidence.h"

#include <QCoroTask>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// One proposal as its tile shows it, known by the catalogue id the tile carries.
struct CandidateTileRow {
    Q_GADGET
    QML_VALUE_TYPE(candidateTileRow)
    Q_PROPERTY(QString candidateId MEMBER candidateId)
    // The fields the candidate tile reads (candidateTileData, without ownership).
    Q_PROPERTY(QVariantMap tile MEMBER tile)

public:
    QString candidateId;
    QVariantMap tile;
};

// What the enrichment card and the relink sheet share: the album page's edition (followed through
// the page's own detail stream), candidates as the views show them, and storing a chosen release
// through the catalogue service. Results come back as `message`.
class EditionLinkModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString editionId READ editionId WRITE setEditionId NOTIFY changed)
    // The edition has a Discogs or a MusicBrainz release id.
    Q_PROPERTY(bool linked READ linked NOTIFY changed)

public:
    explicit EditionLinkModel(QObject *parent = nullptr);

    QString editionId() const { return _editionId; }
    void setEditionId(const QString &id);
    bool linked() const;

    // The candidates as their tiles, and the one a tile's id names (none: nullopt).
    static QList<CandidateTileRow> tilesOf(const QList<IdentifiedCandidate> &candidates);
    static std::optional<IdentifiedCandidate> candidateOf(const QList<IdentifiedCandidate> &candidates,
                                                          const QString &candidateId);

signals:
    void message(const QString &text, bool error);

protected:
    void bind() override;
    // The page's edition now; none while it loads or once it is gone.
    const EditionDetail *detail() const;
    // The edition (or the connection to the application) changed.
    virtual void follow() = 0;
    // Loads the candidate's release and merges it into the edition; the names of the fields it
    // changed. Throws what the catalogue throws.
    QCoro::Task<QStringList> store(IdentifiedCandidate chosen, bool replace);

    // Holds one asynchronous provider and calls back when its value is replaced or settles.
    template<typename T>
    void hold(ProviderWatch<AsyncValue<T>> &watch, const Provider<AsyncValue<T>> &provider, QMetaObject::Connection &settled)
    {
        watch.set(providers(), provider, this, [this, &watch, &settled] { connectSettled(watch, settled); });
        connectSettled(watch, settled);
    }

private:
    template<typename T>
    void connectSettled(ProviderWatch<AsyncValue<T>> &watch, QMetaObject::Connection &settled)
    {
        disconnect(settled);
        try {
            if (const auto value = watch.value(); value && value->loading())
                settled = connect(value.get(), &AsyncValueBase::settled, this, &EditionLinkModel::changed);
        } catch (const std::exception &) {
            // Shown by the view as the value's failure.
        }
        emit changed();
    }

    QString _editionId;
    ProviderWatch<EditionDetailStream> _detail;
    QMetaObject::Connection _detailConnection;
};

} // namespace quorvale
