#include "services/sync/multi_status_reader.h"

#include "core/format_exception.h"

#include <QUrl>

namespace quorvale {

namespace {

const QString kDav = QStringLiteral("DAV:");
constexpr qsizetype kQuoted = 200;

QString withoutTrailingSlash(QString path)
{
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString percentDecoded(const QString &text)
{
    return text.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(text.toUtf8()) : text;
}

// The path of an href, percent-decoded, whether it is an absolute URL or an absolute path. A plain
// path, what servers send, is taken as it stands: a URL object per item would cost more than the
// rest of a long listing.
QString hrefPath(const QString &href)
{
    if (href.startsWith(QLatin1Char('/')) && !href.contains(QLatin1Char('?')) && !href.contains(QLatin1Char('#')))
        return withoutTrailingSlash(percentDecoded(href));
    const QUrl url(href, QUrl::StrictMode);
    const QString path = url.isValid() ? url.path(QUrl::FullyEncoded) : href;
    return withoutTrailingSlash(percentDecoded(path));
}

} // namespace

MultiStatusReader::MultiStatusReader(const QString &requestPath)
    : _self(withoutTrailingSlash(percentDecoded(requestPath)))
{
}

void MultiStatusReader::add(const QByteArray &bytes)
{
    if (_opening.size() < kQuoted)
        _opening += bytes.left(kQuoted - _opening.size());
    _xml.addData(bytes);
    readAvailable();
}

QList<RemoteEntry> MultiStatusReader::finish()
{
    readAvailable();
    if (_xml.hasError()) // an early end included: nothing more will come
        throw FormatException(_xml.errorString(), QString::fromUtf8(_opening));
    return std::move(_entries);
}

void MultiStatusReader::readAvailable()
{
    while (!_xml.atEnd()) {
        switch (_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            if (_hrefDepth > 0)
                _href->append(_xml.text());
            else if (_lengthDepth > 0)
                _length.append(_xml.text());
            break;
        default:
            break;
        }
        // Waiting for more bytes shows as an early end; any other error stops the reading.
        if (_xml.hasError())
            return;
    }
}

void MultiStatusReader::startElement()
{
    const bool dav = _xml.namespaceUri() == kDav;
    if (_depth == 0) {
        if (dav && _xml.name() == QLatin1String("response")) {
            _depth = 1;
            _href.reset();
            _hrefDepth = 0;
            _isDir = false;
            _length.clear();
            _lengthDepth = 0;
        }
        return;
    }
    ++_depth;
    if (_hrefDepth > 0 || _lengthDepth > 0)
        return; // markup inside the href is part of its text
    if (dav && _depth == 2 && !_href && _xml.name() == QLatin1String("href")) {
        _href = QString();
        _hrefDepth = _depth;
    } else if (dav && _xml.name() == QLatin1String("collection")) {
        _isDir = true;
    } else if (dav && _xml.name() == QLatin1String("getcontentlength")) {
        _length.clear();
        _lengthDepth = _depth;
    }
}

void MultiStatusReader::endElement()
{
    if (_depth == 0)
        return;
    if (_depth == _hrefDepth)
        _hrefDepth = 0;
    if (_depth == _lengthDepth)
        _lengthDepth = 0;
    if (--_depth == 0)
        endResponse();
}

void MultiStatusReader::endResponse()
{
    if (!_href)
        return;
    const QString path = hrefPath(_href->trimmed());
    if (path == _self)
        return;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return;
    RemoteEntry entry{name, _isDir};
    // A length that is not a plain count (an empty property of a folder, a property the server
    // refused) tells nothing.
    bool counted = false;
    const qint64 length = _length.trimmed().toLongLong(&counted);
    if (!_isDir && counted && length >= 0)
        entry.size = length;
    _entries.append(std::move(entry));
}

} // namespace quorvale
