/*
 * Gives QML the URLs of stored cover images from one store shared by the whole process. Each
 * object registers itself while it lives, so replacing the store can notify all of them.
 */
#include "app/components/cover_files_qml.h"

#include "services/images/image_store.h"

#include <QList>
#include <QUrl>

namespace quorvale {
namespace {

// Each QML engine has its own singleton; all of them show the one store of the application.
struct CoverStore {
    std::shared_ptr<const ImageStore> store;
    int revision = 0;
    // Not owned: the constructor adds an object and the destructor removes it, so no deleted
    // object is signalled.
    QList<CoverFilesQml *> views;
};

CoverStore &coverStore()
{
    static CoverStore current;
    return current;
}

} // namespace

CoverFilesQml::CoverFilesQml(QObject *parent) : QObject(parent)
{
    coverStore().views.append(this);
}

CoverFilesQml::~CoverFilesQml()
{
    coverStore().views.removeOne(this);
}

void CoverFilesQml::setStore(std::shared_ptr<const ImageStore> store)
{
    CoverStore &current = coverStore();
    current.store = std::move(store);
    // Raised before the signals, because bindings read the revision again while a signal is being
    // delivered.
    ++current.revision;
    for (CoverFilesQml *view : current.views)
        emit view->storeChanged();
}

std::shared_ptr<const ImageStore> CoverFilesQml::store()
{
    return coverStore().store;
}

QString CoverFilesQml::displayFile(const QString &hash, bool preferFull) const
{
    // The copied pointer keeps the store alive for the rest of this call.
    const auto store = coverStore().store;
    if (!store)
        return {};
    const auto file = store->displayFile(hash, preferFull);
    return file ? QUrl::fromLocalFile(*file).toString() : QString();
}

int CoverFilesQml::revision() const
{
    return coverStore().revision;
}

} // namespace quorvale
