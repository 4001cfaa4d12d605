#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale::host {

// A folder's bookmark: standard base64 of a versioned record of the folder's canonical path and its
// identity on disk (device and inode), so that opening it tells the same folder from another one
// standing under the path now.
class FolderBookmark {
public:
    // A bookmark that cannot be made or opened, with the system's description.
    class Error : public std::runtime_error, public Failure {
    public:
        explicit Error(const QString &description) : std::runtime_error(description.toStdString()), Failure(FailureKind::files), _description(description) {}
        const QString &description() const { return _description; }

    private:
        QString _description;
    };

    struct Opened {
        QString path;     // the canonical path the bookmark names
        QString bookmark; // the given bookmark, or a renewed one when another folder stands there now
        bool renewed = false;
    };

    // The bookmark of an existing item (its canonical path).
    static QString create(const QString &path);
    // Opens bookmark text that is valid base64 (isBase64 holds); throws Error when the record is
    // unreadable or nothing stands at its path any more.
    static Opened open(const QString &text);
    // Strict standard base64: the alphabet with "=" padding, no line breaks or other characters.
    static bool isBase64(const QString &text);
};

} // namespace quorvale::host
