#pragma once

#include <QMetaType>
#include <QString>

namespace quorvale {

// A photo picked for a new entry, known by the hash it is stored under.
struct ReleaseFormPhoto {
    Q_GADGET
    Q_PROPERTY(QString hash MEMBER hash)
    // "front", "back" or "other".
    Q_PROPERTY(QString kind MEMBER kind)

public:
    QString hash;
    QString kind;

    bool operator==(const ReleaseFormPhoto &) const = default;
};

// A stored copy on the release form: where it stands, then its grades and when it was added.
struct ReleaseFormCopy {
    Q_GADGET
    Q_PROPERTY(QString copyId MEMBER copyId)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(QString facts MEMBER facts)

public:
    QString copyId;
    QString place;
    QString facts;

    bool operator==(const ReleaseFormCopy &) const = default;
};

} // namespace quorvale
