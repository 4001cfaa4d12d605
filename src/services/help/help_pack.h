#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// One chapter heading: its level (the number of "#") and its anchor name.
struct HelpHeading {
    int level = 1;
    QString slug;

    bool operator==(const HelpHeading &) const = default;
};

// One entry of a language's manifest: a chapter of the manual.
struct HelpTopic {
    QString id;
    QString title;
    QString asset;
    QStringList keywords;
    QString excerpt;

    bool operator==(const HelpTopic &) const = default;

    // The chapter's file name: the part of the asset key after its last "/".
    QString fileName() const;

    // Whether the trimmed, folded query occurs in the title, the excerpt, a keyword or the
    // chapter's Markdown text. An empty query matches every topic.
    bool matchesQuery(const QString &query, const QString &chapter = {}) const;

    // The topics of a manifest, in its order. Throws HelpFormatError for text that is no JSON
    // object or for a value of the wrong JSON type.
    static QList<HelpTopic> parseManifest(const QByteArray &json);
};

// The help of one language as loaded: immutable once built, so it may travel to a worker.
struct HelpPack {
    QString language;                           // the folder actually read
    QList<HelpTopic> topics;                    // manifest order
    QHash<QString, QString> bodies;             // topic id -> chapter Markdown
    QHash<QString, QList<HelpHeading>> englishHeadings; // topic id -> headings of the English chapter

    // The first topic with the id; none for an empty id or an unknown one.
    const HelpTopic *topic(const QString &id) const;
    // The first topic whose file name is exactly `fileName`.
    const HelpTopic *topicByFile(const QString &fileName) const;
    // The chapter text of a topic, empty when it has none.
    QString body(const QString &id) const { return bodies.value(id); }
};

// The part of a path after its last "/" (all of it without one).
QString helpTopicFileOf(const QString &path);

} // namespace quorvale
