#include "services/pdf/pdf_fonts.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <stdexcept>

namespace quorvale {

QString registerPdfFont(const QByteArray &bytes)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    const QMutexLocker lock(&mutex);
    if (const auto it = families.constFind(digest); it != families.cend())
        return it.value();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw std::runtime_error("a font file could not be read");
    families.insert(digest, names.first());
    return names.first();
}

} // namespace quorvale
