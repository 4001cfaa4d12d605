#pragma once

#include "features/help/help_topics_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The logic of one chapter view: its sections and the section it should show at the top.
//
// QML: HelpChapter { markdown: …; query: …; targetHeading: -1 }, `sections` for the repeater,
// `targetSection` (-1 for the top of the chapter).
class HelpChapter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int targetHeading READ targetHeading WRITE setTargetHeading NOTIFY targetHeadingChanged)
    Q_PROPERTY(quorvale::HelpSectionsModel *sections READ sections CONSTANT)
    Q_PROPERTY(int targetSection READ targetSection NOTIFY targetSectionChanged)

public:
    explicit HelpChapter(QObject *parent = nullptr);

    QString markdown() const { return _markdown; }
    void setMarkdown(const QString &markdown);
    QString query() const { return _query; }
    void setQuery(const QString &query);
    int targetHeading() const { return _targetHeading; }
    void setTargetHeading(int heading);
    HelpSectionsModel *sections() { return &_sections; }
    int targetSection() const { return _targetSection; }

    // The target section for a heading (or, without one, the first section with a hit of the
    // query unless that is the first section); -1 for none.
    static int targetSectionOf(const QStringList &texts, const QList<int> &headings, int targetHeading,
                               const QString &query);

signals:
    void markdownChanged();
    void queryChanged();
    void targetHeadingChanged();
    void targetSectionChanged();

private:
    void update();

    QString _markdown;
    QString _query;
    int _targetHeading = -1;
    int _targetSection = -1;
    HelpSectionsModel _sections;
};

} // namespace quorvale
