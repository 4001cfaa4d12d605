#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvale::test {

// A private temporary folder for one test, removed with it.
class TestFolder {
public:
    TestFolder() { EXPECT_TRUE(_dir.isValid()) << "cannot create a temporary folder"; }

    QString path() const { return _dir.path(); }
    QString file(const QString &name) const { return _dir.filePath(name); }
    QDir dir() const { return QDir(_dir.path()); }

private:
    QTemporaryDir _dir;
};

} // namespace quorvale::test
