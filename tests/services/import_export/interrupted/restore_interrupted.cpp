// Restores a backup into a database and stops dead inside the table copy: once the transaction
// has replaced the copies it prints "copying" and waits to be killed.
//   restore_interrupted DATABASE ARCHIVE TEMPFOLDER IMAGEFOLDER
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"
#include "services/images/image_store.h"
#include "services/import_export/import_export_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QThread>

#include <cstdio>

using namespace quorvale;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString archive = QString::fromLocal8Bit(argv[2]);
    const QString temp = QString::fromLocal8Bit(argv[3]);
    auto db = AppDatabase::open(database);
    auto writer = std::make_shared<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("victim")), db,
                                               QStringLiteral("victim"));
    ImportExportService service(db, writer, std::make_shared<CollectionRepository>(db, *writer),
                                std::make_shared<ShelfRepository>(*db, *writer),
                                std::make_shared<ImageStore>(QString::fromLocal8Bit(argv[4])));
    RestoreObserver observer;
    observer.tableCopied = [](const QString &table) {
        if (table != QLatin1String("copies"))
            return;
        std::puts("copying");
        std::fflush(stdout);
        QThread::sleep(120);
    };
    QCoro::waitFor(service.restoreBackup(archive, temp, observer));
    return 1; // never reached while the test kills it in time
}
