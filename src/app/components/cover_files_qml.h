#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class ImageStore;

// The image store's files for `CoverImage`: `CoverFiles.displayFile(hash, preferFull)` is the URL
// of the file to show, or an empty text when there is none (no store yet, no stored file, or a text
// that is not an image hash). Start-up hands over the store of each new provider container (tests
// hand over their own); bindings that read `CoverFiles.revision` follow a replaced store.
class CoverFilesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CoverFiles)
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY storeChanged)

public:
    explicit CoverFilesQml(QObject *parent = nullptr);
    ~CoverFilesQml() override;

    static void setStore(std::shared_ptr<const ImageStore> store);
    static std::shared_ptr<const ImageStore> store();

    Q_INVOKABLE QString displayFile(const QString &hash, bool preferFull = false) const;
    int revision() const;

signals:
    void storeChanged();
};

} // namespace quorvale
