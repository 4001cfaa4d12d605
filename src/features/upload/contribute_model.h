#pragma once

#include "app/components/record_list_model.h"
#include "app/startup/app_bound_model.h"
#include "services/contribution/contribution_service.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The records that neither catalogue knows, each to be added to MusicBrainz through the seeded
// release editor; also the album page's "Add to MusicBrainz". Results come back as `message`.
// QML: ContributeModel { app: App }, then `load()` for the list.
class ContributeModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "empty", "list" or "error".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // [{editionId, title, details}]
    // The editions to offer: editionId (the id), title, details.
    Q_PROPERTY(quorvale::RecordListModel *candidates READ candidates CONSTANT)
    // The edition whose contribution runs; empty for none.
    Q_PROPERTY(QString running READ running NOTIFY changed)

public:
    explicit ContributeModel(QObject *parent = nullptr);

    QString state() const;
    QString errorText() const { return _error; }
    RecordListModel *candidates() const { return _candidateRows; }
    QString running() const { return _running; }

    // "Vinyl · 1975 · Amiga · 8 55 123 · 12 tracks".
    static QString detailsOf(const ContributionCandidate &candidate);

    Q_INVOKABLE void load();
    // Adds the edition to MusicBrainz; the list is read again once it was linked.
    Q_INVOKABLE void contribute(const QString &editionId);
    // Discogs takes new records only on its web site: its add page.
    Q_INVOKABLE QString discogsAddPage() const;

signals:
    void message(const QString &text, bool error);
    // The edition was added and linked.
    void contributed(const QString &editionId);

protected:
    void bind() override;

private:
    void refreshCandidates();
    QCoro::Task<void> read();
    QCoro::Task<void> run(QString editionId);

    std::optional<QList<ContributionCandidate>> _candidates;
    RecordListModel *_candidateRows;
    QString _error;
    QString _running;
    bool _wanted = false;
    int _generation = 0;
};

} // namespace quorvale
