#pragma once

#include "data/db/app_database.h"
#include "support/await.h"
#include "support/test_folder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quorvale::test {

// Lets queued notices (table changes) arrive.
inline void processEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A database in a test folder, opened and migrated.
struct OpenedDatabase {
    TestFolder folder;
    std::shared_ptr<AppDatabase> db = AppDatabase::open(folder.file(QStringLiteral("quorvale.sqlite")));

    SqlRows select(const QString &sql, const QVariantList &args = {})
    {
        return await(db->select(sql, args));
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        const SqlRows rows = select(sql, args);
        return rows.isEmpty() ? QVariant() : rows.first().at(0);
    }
};

} // namespace quorvale::test
