#pragma once

#include "app/components/choice_rows.h"
#include "app/components/gadget_list_model.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "domain/copy_draft.h"
#include "features/album/release_form.h"
#include "features/album/release_form_args.h"
#include "features/album/release_form_rows.h"

#include <QCoroTask>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The release form: adds an entry with its first copy and photos ("/add", optionally prefilled by
// `ReleaseFormArgs`), or corrects a stored one with its copies (edit mode, given an edition id).
// Every asynchronous step ends quietly once the form is gone.
// QML: ReleaseFormModel { app: App; editionId: ...; args: routeArgs.extra }
class ReleaseFormModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString editionId READ editionId WRITE setEditionId NOTIFY changed)
    Q_PROPERTY(QVariant args READ args WRITE setArgs NOTIFY changed)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
    // "loading", "error" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    // The texts by their keys ("artist", "originalYear", …).
    Q_PROPERTY(quorvale::ReleaseFormFields fields READ fields NOTIFY fieldsChanged)
    // The message of each field a save was refused for, by the same keys; empty texts otherwise.
    Q_PROPERTY(quorvale::ReleaseFormErrors errors READ errors NOTIFY fieldsChanged)
    Q_PROPERTY(QString medium READ medium NOTIFY fieldsChanged)
    Q_PROPERTY(QString format READ format NOTIFY fieldsChanged)
    // The formats of the chosen medium, known by their stored name.
    Q_PROPERTY(quorvale::ChoiceRows *formatChoices READ formatChoices CONSTANT)
    Q_PROPERTY(int formatIndex READ formatIndex NOTIFY fieldsChanged)
    // `ReleaseFormPhoto` rows, known by their hash.
    Q_PROPERTY(quorvale::GadgetListModel *images READ images CONSTANT)
    Q_PROPERTY(QVariantMap copyDraft READ copyDraft NOTIFY stateChanged)
    // `ReleaseFormCopy` rows, known by their id.
    Q_PROPERTY(quorvale::GadgetListModel *copies READ copies CONSTANT)
    Q_PROPERTY(QString copiesHeader READ copiesHeader NOTIFY copiesChanged)
    Q_PROPERTY(QStringList genreOptions READ genreOptions NOTIFY optionsChanged)
    Q_PROPERTY(QStringList styleOptions READ styleOptions NOTIFY optionsChanged)

public:
    explicit ReleaseFormModel(QObject *parent = nullptr);
    ~ReleaseFormModel() override;

    QString editionId() const { return _editionId; }
    void setEditionId(const QString &id);
    QVariant args() const { return QVariant::fromValue(_args); }
    void setArgs(const QVariant &args);
    bool isEdit() const { return !_editionId.isEmpty(); }

    QString state() const;
    QString loadError() const { return _loadError; }
    bool saving() const { return _saving; }
    bool canSave() const { return !_loading && !_saving && _loadError.isEmpty(); }
    const ReleaseFormFields &fields() const { return _fields; }
    const ReleaseFormErrors &errors() const { return _errors; }
    QString medium() const { return enumName(_fields.medium); }
    QString format() const { return enumName(_fields.format); }
    ChoiceRows *formatChoices() { return &_formatChoices; }
    int formatIndex() const;
    GadgetList<ReleaseFormPhoto> *images() { return &_photos; }
    QVariantMap copyDraft() const;
    GadgetList<ReleaseFormCopy> *copies() { return &_copies; }
    QString copiesHeader() const;
    QStringList genreOptions() const;
    QStringList styleOptions() const;

    Q_INVOKABLE void setField(const QString &key, const QString &text);
    // The medium selects its first format and leaves Discs alone; a format overwrites Discs with
    // its default disc count.
    Q_INVOKABLE void chooseMedium(const QString &medium);
    Q_INVOKABLE void chooseFormat(const QString &format);
    Q_INVOKABLE void setCopy(const QVariantMap &draft);

    Q_INVOKABLE void addPhoto();
    Q_INVOKABLE void removePhoto(const QString &hash);

    // The save command: runs the save and answers true only while neither loading nor saving.
    Q_INVOKABLE bool onSaveKey();
    Q_INVOKABLE void save();

    // Edit mode: the copies of the entry and the entry itself.
    Q_INVOKABLE QVariantMap copyDraftOf(const QString &copyId) const;
    Q_INVOKABLE void updateCopy(const QString &copyId, const QVariantMap &draft);
    Q_INVOKABLE void deleteCopy(const QString &copyId);
    // Asks (through `confirmDelete`) with the stored entry's copy count; nothing when it is gone.
    Q_INVOKABLE void deleteEntry();
    Q_INVOKABLE void deleteEntryConfirmed();

signals:
    void stateChanged();
    void fieldsChanged();
    void imagesChanged();
    void copiesChanged();
    void optionsChanged();
    void message(const QString &text, bool error);
    // A save refused by the checks; `key` names the first field with an error.
    void invalid(const QString &key);
    // The page closes; `location`, when not empty, is where to go next.
    void finished(const QString &location);
    void confirmDelete(const QString &title, const QString &message);

protected:
    void bind() override;

private:
    void startLoad();
    void setFields(const ReleaseFormFields &fields);
    void setState(bool loading, bool saving);
    const EditionDetail *detail() const;
    const CopyWithLocation *copyOf(const QString &copyId) const;
    void showFormats();
    void showPhotos();
    void showCopies();
    QCoro::Task<void> load();
    QCoro::Task<void> runSave();
    QCoro::Task<void> pickPhotos();
    QCoro::Task<void> askDelete();
    QCoro::Task<void> removeEntry();
    QCoro::Task<void> write(std::function<QCoro::Task<void>(Providers &)> work);

    QString _editionId;
    ReleaseFormArgs _args;
    ReleaseFormFields _fields;
    ReleaseFormErrors _errors;
    std::optional<MetadataRelease> _loaded;
    QList<StoredImage> _images;
    CopyDraft _copy;
    bool _loading = true;
    bool _saving = false;
    bool _loadQueued = false;
    int _loadRun = 0;
    QString _loadError;
    ProviderWatch<EditionDetailStream> _detail;
    QMetaObject::Connection _detailConnection;
    std::shared_ptr<AsyncValue<QStringList>> _genres;
    std::shared_ptr<AsyncValue<QStringList>> _styles;
    ChoiceRows _formatChoices;
    GadgetList<ReleaseFormPhoto> _photos;
    GadgetList<ReleaseFormCopy> _copies;
};

} // namespace quorvale
