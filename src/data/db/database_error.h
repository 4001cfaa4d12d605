#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale {

// Any failure of the database layer: SQLite's own errors, refused files, unreadable values.
class DatabaseError : public std::runtime_error, public Failure {
public:
    explicit DatabaseError(const QString &message, int sqliteCode = 0)
        : std::runtime_error(message.toStdString()), Failure(FailureKind::database), _message(message), _sqliteCode(sqliteCode)
    {
    }

    const QString &message() const { return _message; }
    // The SQLite result code when SQLite raised the error, else 0.
    int sqliteCode() const { return _sqliteCode; }

private:
    QString _message;
    int _sqliteCode;
};

// A typed insert or update whose record misses a required column or holds null where the column
// does not allow it; nothing was written.
class InvalidDataError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace quorvale
