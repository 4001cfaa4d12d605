#pragma once

#include "features/album/edition_link_model.h"
#include "features/album/edition_match.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The relink button and sheet of the album page: searches the catalogues by free text, and after
// the user confirmed, replaces the edition's catalogue details by the chosen release's.
// QML: RelinkModel { app: App; editionId: ... }
class RelinkModel : public quorvale::EditionLinkModel {
    Q_OBJECT
    QML_ELEMENT
    // "Link release" for an unlinked edition, else "Link a different release".
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    // Artist and title of the release, as the sheet's query starts.
    Q_PROPERTY(QString initialQuery READ initialQuery NOTIFY changed)
    // "idle" (sheet closed), "searching", "error", "empty" or "results".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(quorvale::GadgetListModel *results READ results CONSTANT)

public:
    explicit RelinkModel(QObject *parent = nullptr);

    QString buttonText() const;
    QString initialQuery() const;
    QString state() const;
    QString errorText() const;
    // `CandidateTileRow`s, by candidate id.
    GadgetListModel *results() { return &_resultTiles; }

    // Shows the results of the query (the sheet opens with the initial query).
    Q_INVOKABLE void search(const QString &query);
    // The sheet closed: its results go.
    Q_INVOKABLE void close();
    // Keeps the result for the confirmation and gives the confirmation's text; empty for none.
    Q_INVOKABLE QString choose(const QString &candidateId);
    // The user confirmed: the chosen release replaces the edition's catalogue details.
    Q_INVOKABLE void confirm();

protected:
    void follow() override { emit changed(); }

private:
    std::optional<CandidateList> resultList() const;

    QCoro::Task<void> runRelink(IdentifiedCandidate chosen);

    std::optional<QString> _query;
    std::optional<IdentifiedCandidate> _chosen;
    ProviderWatch<AsyncValue<CandidateList>> _results;
    QMetaObject::Connection _resultsSettled;
    GadgetListModel _resultTiles{CandidateTileRow::staticMetaObject, "candidateId", this};
};

} // namespace quorvale
