#pragma once

#include "services/sync/sync_transport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <optional>

namespace quorvale {

// Reads a PROPFIND multistatus body piece by piece as it arrives, so a listing of tens of thousands
// of items is read while the server is still sending it. Gives the items of the listed folder
// without the folder itself and names beginning with ".".
class MultiStatusReader {
public:
    // requestPath: the path of the request's URL, as sent (percent-encoded).
    explicit MultiStatusReader(const QString &requestPath);

    // Reads as far as the bytes received so far allow.
    void add(const QByteArray &bytes);
    // The items; throws FormatException when the body was not XML or ended early.
    QList<RemoteEntry> finish();

private:
    void readAvailable();
    void startElement();
    void endElement();
    void endResponse();

    QXmlStreamReader _xml;
    QString _self;
    QByteArray _opening; // the body's first bytes, quoted by the error
    QList<RemoteEntry> _entries;
    // Within a <response>: its depth (1 on the response itself), its href, whether a
    // <collection/> stands anywhere below it, and the text of its <getcontentlength>.
    int _depth = 0;
    std::optional<QString> _href;
    int _hrefDepth = 0; // the depth of the href being read; 0 when none is
    bool _isDir = false;
    QString _length;
    int _lengthDepth = 0; // the depth of the length being read; 0 when none is
};

} // namespace quorvale
