#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace quorvale::test {

// Reads a written PDF back with poppler-utils and qpdf, the way a viewer would see it.
class PdfTools {
public:
    explicit PdfTools(QString path) : _path(std::move(path)) {}

    // The output of a tool run on the file; fails the test when the tool fails.
    QString run(const QString &program, QStringList arguments) const
    {
        arguments.append(_path);
        if (program == QLatin1String("pdftotext"))
            arguments.append(QStringLiteral("-"));
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString info() const { return run(QStringLiteral("pdfinfo"), {}); }
    QString fonts() const { return run(QStringLiteral("pdffonts"), {}); }
    // The size pdfinfo gives each page, in page order ("595.28 x 841.89 pts (A4)").
    QStringList pageSizes() const
    {
        static const QRegularExpression row(QStringLiteral("^Page\\s+\\d+ size:\\s+(.*\\S)\\s*$"), QRegularExpression::MultilineOption);
        QStringList sizes;
        auto matches = row.globalMatch(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                       QStringLiteral("-l"), QStringLiteral("100000")}));
        while (matches.hasNext())
            sizes.append(matches.next().captured(1));
        return sizes;
    }
    // The text of the pages from `first` to `last` (from 1), in reading order.
    QString text(int first = 0, int last = 0) const
    {
        QStringList arguments{QStringLiteral("-layout")};
        if (first > 0)
            arguments << QStringLiteral("-f") << QString::number(first);
        if (last > 0)
            arguments << QStringLiteral("-l") << QString::number(last);
        return run(QStringLiteral("pdftotext"), arguments);
    }
    // The named destinations with their pages, as pdfinfo lists them.
    QString destinations() const { return run(QStringLiteral("pdfinfo"), {QStringLiteral("-dests")}); }
    // qpdf's description of the document: outlines, pages and objects.
    QJsonObject json() const
    {
        return QJsonDocument::fromJson(run(QStringLiteral("qpdf"), {QStringLiteral("--json=2")}).toUtf8()).object();
    }

    // Every link annotation of the document: the page (from 1), its area and where it leads
    // ({"page", "rect", "dest"} for a named place or {"page", "rect", "uri"}).
    QList<QJsonObject> links() const
    {
        const QJsonObject document = json();
        QJsonObject objects;
        for (const QJsonValue &part : document.value(QStringLiteral("qpdf")).toArray()) {
            const QJsonObject map = part.toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                if (it.key().startsWith(QLatin1String("obj:")))
                    objects.insert(it.key().mid(4), it.value().toObject().value(QStringLiteral("value")));
            }
        }
        QList<QJsonObject> found;
        for (const QJsonValue &page : document.value(QStringLiteral("pages")).toArray()) {
            const QJsonObject pageObject = page.toObject();
            const QJsonObject dictionary = objects.value(pageObject.value(QStringLiteral("object")).toString()).toObject();
            QJsonValue annotations = dictionary.value(QStringLiteral("/Annots"));
            if (annotations.isString()) // an indirect array
                annotations = objects.value(annotations.toString());
            for (const QJsonValue &reference : annotations.toArray()) {
                const QJsonObject annotation = objects.value(reference.toString()).toObject();
                if (annotation.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Link"))
                    continue;
                QJsonObject link{{QStringLiteral("page"), pageObject.value(QStringLiteral("pageposfrom1"))},
                                 {QStringLiteral("rect"), annotation.value(QStringLiteral("/Rect"))}};
                if (annotation.contains(QStringLiteral("/Dest")))
                    link.insert(QStringLiteral("dest"), annotation.value(QStringLiteral("/Dest")).toString().mid(2));
                const QJsonObject action = annotation.value(QStringLiteral("/A")).toObject();
                if (action.value(QStringLiteral("/S")).toString() == QLatin1String("/URI"))
                    link.insert(QStringLiteral("uri"), action.value(QStringLiteral("/URI")).toString().mid(2));
                found.append(link);
            }
        }
        return found;
    }

    // The page (from 1) of each named destination.
    QHash<QString, int> destinationPages() const
    {
        QHash<QString, int> pages;
        static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+\\[.*\\]\\s+\"(.*)\"\\s*$"),
                                            QRegularExpression::MultilineOption);
        auto matches = row.globalMatch(destinations());
        while (matches.hasNext()) {
            const auto match = matches.next();
            pages.insert(match.captured(2), match.captured(1).toInt());
        }
        return pages;
    }

private:
    QString _path;
};

} // namespace quorvale::test
