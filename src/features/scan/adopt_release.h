#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct MetadataRelease;

// The adopt page's head as it reads the chosen release: texts empty where the release has none.
// `present` is false for the empty head shown while there is no release.
struct AdoptRelease {
    Q_GADGET
    QML_VALUE_TYPE(adoptRelease)
    Q_PROPERTY(bool present MEMBER present)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString facts MEMBER facts)
    Q_PROPERTY(QString barcode MEMBER barcode)
    Q_PROPERTY(QString formatDetails MEMBER formatDetails)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString attribution MEMBER attribution)
    Q_PROPERTY(QString discogsPage MEMBER discogsPage)
    Q_PROPERTY(QString thumbUrl MEMBER thumbUrl)
    Q_PROPERTY(QString frontHash MEMBER frontHash)
    Q_PROPERTY(bool hasTracks MEMBER hasTracks)

public:
    bool present = false;
    QString title;
    QString artist;
    QString facts;
    QString barcode;
    QString formatDetails;
    QString source;
    QString attribution;
    QString discogsPage;
    QString thumbUrl;
    QString frontHash;
    bool hasTracks = false;
};

} // namespace quorvale
