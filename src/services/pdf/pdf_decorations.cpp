/*
 * Opens a finished PDF in memory, adds navigation, author and page size to its object tree,
 * corrects its fonts' text maps and writes it out again. decoratePdf drives a Decorator, which
 * holds the document and its page handles for the whole run. Outline, places and links arrive with
 * heights measured from a page's top and are converted with the height in the page's media box.
 * That makes the order of calls matter: the media box may change only after the conversions are
 * done.
 */
#include "services/pdf/pdf_decorations.h"

// This code uses the standard smart pointers only; the library's legacy holder stays out of it.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace quorvale {
namespace {

using Object = QPDFObjectHandle;

std::string utf8(const QString &text)
{
    return text.toStdString();
}

class Decorator {
public:
    explicit Decorator(QPDF &pdf) : _pdf(pdf)
    {
        // Kept in document order, so a page number counted from 0 is an index here. The handles
        // refer to the document's own objects: a change made through them changes the document.
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
            _pages.push_back(page.getObjectHandle());
    }

    void setAuthor(const QString &author)
    {
        Object trailer = _pdf.getTrailer();
        if (!trailer.getKey("/Info").isDictionary())
            trailer.replaceKey("/Info", _pdf.makeIndirectObject(Object::newDictionary()));
        trailer.getKey("/Info").replaceKey("/Author", Object::newUnicodeString(utf8(author)));
    }

    void addOutline(const QList<PdfOutlineEntry> &entries)
    {
        if (entries.isEmpty())
            return;
        Object root = _pdf.makeIndirectObject(Object::newDictionary());
        root.replaceKey("/Type", Object::newName("/Outlines"));
        // Parents by level while walking: the root stands at level 0.
        std::vector<std::pair<int, Object>> parents{{0, root}};
        for (const PdfOutlineEntry &entry : entries) {
            // Entries of the same or a deeper level are closed before the parent is chosen. For
            // levels 1, 2, 2, 1 the second 2 drops the first 2 and lands under the first 1; the
            // last 1 drops both and lands under the root. The root itself is never dropped, so
            // even a first entry of level 3 finds a parent.
            while (parents.size() > 1 && parents.back().first >= entry.level)
                parents.pop_back();
            Object parent = parents.back().second;
            Object item = _pdf.makeIndirectObject(Object::newDictionary());
            item.replaceKey("/Title", Object::newUnicodeString(utf8(entry.title)));
            item.replaceKey("/Parent", parent);
            item.replaceKey("/Dest", destination(entry.place));
            appendChild(parent, item);
            parents.emplace_back(entry.level, item);
        }
        // Top-level entries are shown; their own entries stay folded until opened.
        root.replaceKey("/Count", Object::newInteger(countChildren(root)));
        for (Object child = root.getKey("/First"); child.isDictionary(); child = child.getKey("/Next")) {
            // A negative count marks the entry as closed. With two entries under the first of
            // three top-level ones, the root gets 3 and that first entry -2.
            const long long children = countChildren(child);
            if (children > 0)
                child.replaceKey("/Count", Object::newInteger(-children));
        }
        _pdf.getRoot().replaceKey("/Outlines", root);
    }

    void addPlaces(QList<PdfNamedPlace> places)
    {
        if (places.isEmpty())
            return;
        // A name tree's keys are sorted by their bytes.
        std::sort(places.begin(), places.end(),
                  [](const PdfNamedPlace &a, const PdfNamedPlace &b) { return utf8(a.name) < utf8(b.name); });
        Object names = Object::newArray();
        for (const PdfNamedPlace &place : places) {
            // Written as plain UTF-8 bytes, as addLink writes its /Dest; the two have to be
            // encoded alike or a viewer finds no match for the link.
            names.appendItem(Object::newString(utf8(place.name)));
            names.appendItem(destination(place.place));
        }
        Object dests = _pdf.makeIndirectObject(Object::newDictionary());
        dests.replaceKey("/Names", names);
        Object root = _pdf.getRoot();
        if (!root.getKey("/Names").isDictionary())
            root.replaceKey("/Names", Object::newDictionary());
        root.getKey("/Names").replaceKey("/Dests", dests);
    }

    void addLink(const PdfLink &link)
    {
        Object page = pageAt(link.page);
        const double height = pageHeight(page);
        Object annotation = Object::newDictionary();
        annotation.replaceKey("/Type", Object::newName("/Annot"));
        annotation.replaceKey("/Subtype", Object::newName("/Link"));
        // PDF measures upwards from the page's bottom, the area downwards from its top, so bottom
        // and top change places: on a page 842 high, an area from 100 to 120 becomes 722 to 742.
        annotation.replaceKey("/Rect", Object::newArray(std::vector<Object>{
                                           Object::newReal(link.area.left(), 2), Object::newReal(height - link.area.bottom(), 2),
                                           Object::newReal(link.area.right(), 2), Object::newReal(height - link.area.top(), 2)}));
        // Zero widths keep viewers from drawing a frame around the area.
        annotation.replaceKey("/Border", Object::newArray(std::vector<Object>{
                                             Object::newInteger(0), Object::newInteger(0), Object::newInteger(0)}));
        // An address wins if both targets are set. With neither, the method returns before the
        // page is changed.
        if (link.uri) {
            Object action = Object::newDictionary();
            action.replaceKey("/S", Object::newName("/URI"));
            action.replaceKey("/URI", Object::newString(link.uri->toEncoded().toStdString()));
            annotation.replaceKey("/A", action);
        } else if (link.destination) {
            annotation.replaceKey("/Dest", Object::newString(utf8(*link.destination)));
        } else {
            return;
        }
        if (!page.getKey("/Annots").isArray())
            page.replaceKey("/Annots", Object::newArray());
        page.getKey("/Annots").appendItem(_pdf.makeIndirectObject(annotation));
    }

    // Links and places above were measured on the painter's boxes, so this comes last.
    void setPageSize(const QSizeF &size)
    {
        const auto box = [&size] {
            return Object::newArray(std::vector<Object>{Object::newInteger(0), Object::newInteger(0),
                                                        Object::newReal(size.width(), 2), Object::newReal(size.height(), 2)});
        };
        for (Object &page : _pages) {
            page.replaceKey("/MediaBox", box());
            // Boxes inside the media box would otherwise keep the rounded size the viewer shows.
            for (const char *key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"}) {
                if (page.hasKey(key))
                    page.replaceKey(key, box());
            }
        }
    }

private:
    Object pageAt(int index) const
    {
        // The message counts pages from 1, unlike the index: 3 in a three-page document is
        // reported as page 4.
        if (index < 0 || size_t(index) >= _pages.size())
            throw std::out_of_range("pdf decorations: no page " + std::to_string(index + 1));
        return _pages[size_t(index)];
    }

    static double pageHeight(Object page)
    {
        Object box = page.getKey("/MediaBox");
        if (!box.isArray() || box.getArrayNItems() != 4)
            throw std::runtime_error("pdf decorations: a page has no media box");
        return box.getArrayItem(3).getNumericValue() - box.getArrayItem(1).getNumericValue();
    }

    Object destination(const PdfPlace &place) const
    {
        Object page = pageAt(place.page);
        // The nulls leave the viewer's horizontal position and zoom as they are; only the height
        // is set.
        return Object::newArray(std::vector<Object>{page, Object::newName("/XYZ"), Object::newNull(),
                                                    Object::newReal(pageHeight(page) - place.top, 2), Object::newNull()});
    }

    static void appendChild(Object parent, Object item)
    {
        // Siblings form a doubly linked list whose two ends the parent holds. The order of calls
        // becomes the order shown in the viewer.
        Object last = parent.getKey("/Last");
        if (last.isDictionary()) {
            last.replaceKey("/Next", item);
            item.replaceKey("/Prev", last);
        } else {
            parent.replaceKey("/First", item);
        }
        parent.replaceKey("/Last", item);
    }

    static long long countChildren(Object parent)
    {
        long long count = 0;
        for (Object child = parent.getKey("/First"); child.isDictionary(); child = child.getKey("/Next"))
            ++count;
        return count;
    }

public:
    // Rewrites the text maps (ToUnicode) of every font: each glyph's text that names a code point
    // of `fixes` names its replacement instead.
    void fixTextMaps(const QHash<char32_t, char32_t> &fixes)
    {
        if (fixes.isEmpty())
            return;
        for (QPDFObjectHandle &object : _pdf.getAllObjects()) {
            if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font"))
                continue;
            Object map = object.getKey("/ToUnicode");
            if (!map.isStream())
                continue;
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            const QByteArray text(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
            const QByteArray fixed = fixTextMap(text, fixes);
            // A changed map is stored as plain bytes, and the two nulls drop the old filter and
            // its parameters, which would no longer fit the data. Unchanged maps keep their
            // stream.
            if (fixed != text)
                map.replaceStreamData(fixed.toStdString(), Object::newNull(), Object::newNull());
        }
    }

private:
    // In a map's "bfchar" and "bfrange" sections the first one (bfchar) or two (bfrange) hex
    // strings of a line are glyphs and the rest are text; only single code points are replaced.
    static QByteArray fixTextMap(const QByteArray &map, const QHash<char32_t, char32_t> &fixes)
    {
        // Latin-1 turns every byte into one character and back, so whatever is not replaced comes
        // out byte for byte as it went in.
        QStringList lines = QString::fromLatin1(map).split(QLatin1Char('\n'));
        int sources = 0;
        for (QString &line : lines) {
            if (line.contains(QLatin1String("beginbfchar")))
                sources = 1;
            else if (line.contains(QLatin1String("beginbfrange")))
                sources = 2;
            else if (line.contains(QLatin1String("endbfchar")) || line.contains(QLatin1String("endbfrange")))
                sources = 0;
            else if (sources > 0)
                line = fixLine(line, sources, fixes);
        }
        return lines.join(QLatin1Char('\n')).toLatin1();
    }

    static QString fixLine(const QString &line, int sources, const QHash<char32_t, char32_t> &fixes)
    {
        static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
        // A range that maps several glyphs to text counted up from one code point stays as it is.
        if (sources == 2 && !line.contains(QLatin1Char('['))) {
            // Equal ends mean that the range covers a single glyph, whose text may be replaced, as
            // in 0005 0005 00A0. In 0005 0007 0041 a new start would shift the text of all three
            // glyphs.
            auto tokens = hex.globalMatch(line);
            const QString low = tokens.hasNext() ? tokens.next().captured(1) : QString();
            const QString high = tokens.hasNext() ? tokens.next().captured(1) : QString();
            if (low != high)
                return line;
        }
        QString out;
        qsizetype done = 0;
        int seen = 0;
        auto matches = hex.globalMatch(line);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            out += line.mid(done, match.capturedStart() - done);
            done = match.capturedEnd();
            const char32_t point = match.captured(1).toUInt(nullptr, 16);
            if (seen++ >= sources && fixes.contains(point) && fixes.value(point) < 0x10000) {
                out += QStringLiteral("<%1>").arg(uint(fixes.value(point)), 4, 16, QLatin1Char('0')).toUpper();
                continue;
            }
            out += match.captured();
        }
        return out + line.mid(done);
    }

    QPDF &_pdf;
    std::vector<Object> _pages;
};

} // namespace

QByteArray decoratePdf(const QByteArray &pdf, const PdfDecorations &decorations)
{
    QPDF document;
    document.setSuppressWarnings(true);
    // The library reads from the caller's bytes without copying them, so `pdf` has to stay alive
    // and unchanged as long as `document` is in use.
    document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
    Decorator decorator(document);
    if (decorations.author)
        decorator.setAuthor(*decorations.author);
    decorator.addOutline(decorations.outline);
    decorator.addPlaces(decorations.places);
    for (const PdfLink &link : decorations.links)
        decorator.addLink(link);
    decorator.fixTextMaps(decorations.textFixes);
    // Were 841.89 set before the links and places instead of the painter's 842, a place 100 below
    // the top would be written as 741.89 and not as 742, where the text was drawn.
    if (decorations.pageSize)
        decorator.setPageSize(*decorations.pageSize);

    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace quorvale
