#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/scan/evidence_facts.h"
#include "features/scan/scan_candidate_rows.h"
#include "features/scan/scan_result_content.h"

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The result screen of a single-record scan: what was recognised, an owned edition that looks
// like the same record, the catalogue hits as they stream in (narrowed by the filter text), and
// the steps onward. It reads and changes the application's one scan session; failures of the
// steps it starts come back as `message`, never as exceptions.
// QML: ScanResultModel { app: App }
class ScanResultModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::ScanCandidateRows *candidates READ candidates CONSTANT)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY sessionChanged)
    Q_PROPERTY(QString step READ step NOTIFY sessionChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY sessionChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY sessionChanged)
    // {barcode, titleLines, catalogNumbers, label, textQuery, nothingRecognized, adoptAsIs, addBack}
    Q_PROPERTY(quorvale::EvidenceFacts facts READ facts NOTIFY sessionChanged)
    // photoPreviewData of the photo, or null.
    Q_PROPERTY(QVariant front READ front NOTIFY sessionChanged)
    Q_PROPERTY(QVariant back READ back NOTIFY sessionChanged)
    Q_PROPERTY(QString serviceTitle READ serviceTitle NOTIFY sessionChanged)
    // The failed catalogues' messages, one a line.
    Q_PROPERTY(QString serviceDetails READ serviceDetails NOTIFY sessionChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY sessionChanged)
    Q_PROPERTY(int total READ total NOTIFY sessionChanged)
    Q_PROPERTY(bool filterShown READ filterShown NOTIFY sessionChanged)
    Q_PROPERTY(QString noMatch READ noMatch NOTIFY sessionChanged)
    Q_PROPERTY(bool ambiguous READ ambiguous NOTIFY sessionChanged)
    // The owned edition the scan looks like: {editionId, title, line, copies, coverHash, place,
    // positionLabel, shelfColor}; null until its detail is loaded, or when it is gone.
    Q_PROPERTY(QVariant duplicate READ duplicate NOTIFY duplicateChanged)

public:
    explicit ScanResultModel(QObject *parent = nullptr);

    ScanCandidateRows *candidates() { return &_rows; }
    QString filterText() const { return _filter; }
    void setFilterText(const QString &text);
    bool busy() const;
    QString step() const;
    bool searching() const;
    QString errorText() const;
    EvidenceFacts facts() const { return EvidenceFacts::of(_content.facts); }
    QVariant front() const;
    QVariant back() const;
    QString serviceTitle() const { return _content.serviceTitle; }
    QString serviceDetails() const { return _content.serviceErrors.join(QLatin1Char('\n')); }
    QString heading() const { return _content.heading; }
    int total() const { return _content.total; }
    bool filterShown() const { return _content.filterShown; }
    QString noMatch() const { return _content.noMatch; }
    bool ambiguous() const { return _content.ambiguous; }
    QVariant duplicate() const;

    // Loads the release of the hit at `position` of the full list; `adopt` follows when it came.
    Q_INVOKABLE void select(int position);
    Q_INVOKABLE void cancel();
    // Picks a picture file as the back cover and identifies again with it.
    Q_INVOKABLE void addBackCover();
    // The "/add" argument: the release made of what was recognised, with the scan's photos.
    Q_INVOKABLE QVariant manualArgs() const;

    // The session shown (tests and measurements hand one in; the screen uses the application's).
    void setSession(ScanSession *session);
    // Takes the session's state as it is now.
    void refresh();

signals:
    void filterTextChanged();
    void sessionChanged();
    void duplicateChanged();
    // A release is loaded: push `route` ("/scan/adopt" or "/store/adopt").
    void adopt(const QString &route);
    void message(const QString &text, bool error);

protected:
    void bind() override;

private:
    const ScanSessionState *state() const;
    void followDuplicate();
    QCoro::Task<void> runSelect(IdentifiedCandidate hit);
    QCoro::Task<void> runAddBack();

    QPointer<ScanSession> _session;
    std::shared_ptr<ScanSession> _held;
    QMetaObject::Connection _sessionConnection;
    QString _filter;
    ScanResultContent _content;
    ScanCandidateRows _rows;
    QString _duplicateId;
    ProviderWatch<EditionDetailStream> _detail;
    QMetaObject::Connection _detailConnection;
};

} // namespace quorvale
