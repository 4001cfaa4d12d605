#include "services/pdf/pdf_decorations.h"

// This code uses the standard smart pointers only; the library's legacy holder stays out of it.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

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
        annotation.replaceKey("/Rect", Object::newArray(std::vector<Object>{
                                           Object::newReal(link.area.left(), 2), Object::newReal(height - link.area.bottom(), 2),
                                           Object::newReal(link.area.right(), 2), Object::newReal(height - link.area.top(), 2)}));
        annotation.replaceKey("/Border", Object::newArray(std::vector<Object>{
                                             Object::newInteger(0), Object::newInteger(0), Object::newInteger(0)}));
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

private:
    Object pageAt(int index) const
    {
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
        return Object::newArray(std::vector<Object>{page, Object::newName("/XYZ"), Object::newNull(),
                                                    Object::newReal(pageHeight(page) - place.top, 2), Object::newNull()});
    }

    static void appendChild(Object parent, Object item)
    {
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

    QPDF &_pdf;
    std::vector<Object> _pages;
};

} // namespace

QByteArray decoratePdf(const QByteArray &pdf, const PdfDecorations &decorations)
{
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
    Decorator decorator(document);
    if (decorations.author)
        decorator.setAuthor(*decorations.author);
    decorator.addOutline(decorations.outline);
    decorator.addPlaces(decorations.places);
    for (const PdfLink &link : decorations.links)
        decorator.addLink(link);

    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace quorvale
