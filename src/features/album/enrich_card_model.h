#pragma once

#include "features/album/edition_link_model.h"
#include "features/album/edition_match.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The enrichment card of the album page: for an edition without catalogue links that the user has
// not declined here, proposes the best matching release and fills the edition's gaps from it.
// QML: EnrichCardModel { app: App; editionId: ... }
class EnrichCardModel : public quorvale::EditionLinkModel {
    Q_OBJECT
    QML_ELEMENT
    // "hidden", "searching", "error", "none" or "card".
    Q_PROPERTY(QString variant READ variant NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(quorvale::GadgetListModel *candidates READ candidates CONSTANT)
    Q_PROPERTY(QString chooseText READ chooseText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit EnrichCardModel(QObject *parent = nullptr);

    QString variant() const;
    QString errorText() const;
    // `CandidateTileRow`s, best first, by candidate id.
    GadgetListModel *candidates() { return &_tiles; }
    // "Choose another (n)"; empty with fewer than two candidates.
    QString chooseText() const;
    bool busy() const { return _busy; }

    // Looks the edition up again.
    Q_INVOKABLE void retry();
    // Declines the proposals for the edition on this device.
    Q_INVOKABLE void dismiss();
    // Fills the edition's gaps from the candidate; one apply at a time.
    Q_INVOKABLE void apply(const QString &candidateId);

protected:
    void follow() override;

private:
    bool wanted() const;
    void lookUpWhenWanted();
    const CandidateList *matches() const;
    QCoro::Task<void> runApply(IdentifiedCandidate chosen);
    QCoro::Task<void> writeDismissal(QString editionId);

    ProviderWatch<AsyncValue<bool>> _dismissed;
    ProviderWatch<AsyncValue<CandidateList>> _matches;
    QMetaObject::Connection _dismissedSettled;
    QMetaObject::Connection _matchesSettled;
    bool _busy = false;
    GadgetListModel _tiles{CandidateTileRow::staticMetaObject, "candidateId", this};
};

} // namespace quorvale
