/*
 * Turns the JSON manifest of a help language into topics, and answers lookups and search queries
 * over them. parseManifest checks the root and the list, then hands each entry to topicOf, which
 * reads required strings through textOf and the optional fields itself. A value of the wrong type
 * throws, so a caller gets the complete list or an exception, not a partial list.
 */
#include "services/help/help_pack.h"

#include "services/help/help_errors.h"
#include "services/help/help_search.h"

#include <nlohmann/json.hpp>

namespace quorvale {
namespace {

using Json = nlohmann::json;

// Required means present and a string: a missing key and a null fail alike, while an empty string
// passes.
QString textOf(const Json &value, const char *key)
{
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string())
        throw HelpFormatError(std::string("help manifest: \"") + key + "\" must be a string");
    return QString::fromStdString(it->get<std::string>());
}

// Keywords are search words: numbers and other scalars count in their text form.
QString keywordText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // dump() writes the JSON text, so 2025 becomes "2025" and true becomes "true".
    return QString::fromStdString(value.dump());
}

HelpTopic topicOf(const Json &entry)
{
    if (!entry.is_object())
        throw HelpFormatError("help manifest: a topic must be an object");
    HelpTopic topic;
    topic.id = textOf(entry, "id");
    topic.title = textOf(entry, "title");
    topic.asset = textOf(entry, "asset");
    // A missing or null list leaves the keywords empty; any other value that is no array is an
    // error.
    if (const auto keywords = entry.find("keywords"); keywords != entry.end() && !keywords->is_null()) {
        if (!keywords->is_array())
            throw HelpFormatError("help manifest: \"keywords\" must be an array");
        for (const Json &keyword : *keywords)
            topic.keywords.append(keywordText(keyword));
    }
    if (const auto excerpt = entry.find("excerpt"); excerpt != entry.end() && !excerpt->is_null()) {
        if (!excerpt->is_string())
            throw HelpFormatError("help manifest: \"excerpt\" must be a string");
        topic.excerpt = QString::fromStdString(excerpt->get<std::string>());
    }
    return topic;
}

} // namespace

QString helpTopicFileOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path; "en/a.md" has it at 2
    // and yields "a.md".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString HelpTopic::fileName() const
{
    return helpTopicFileOf(asset);
}

bool HelpTopic::matchesQuery(const QString &query, const QString &chapter) const
{
    const QString folded = foldHelpSearch(query.trimmed());
    if (folded.isEmpty())
        return true;
    const auto hit = [&folded](const QString &text) { return foldHelpSearch(text).contains(folded); };
    if (hit(title) || hit(excerpt))
        return true;
    for (const QString &keyword : keywords) {
        if (hit(keyword))
            return true;
    }
    // The chapter text is folded anew on each call, and only after title, excerpt and keywords
    // have missed.
    return !chapter.isEmpty() && hit(chapter);
}

QList<HelpTopic> HelpTopic::parseManifest(const QByteArray &json)
{
    Json root;
    try {
        root = Json::parse(json.constData(), json.constData() + json.size());
    } catch (const Json::parse_error &error) {
        throw HelpFormatError(std::string("help manifest: ") + error.what());
    }
    if (!root.is_object())
        throw HelpFormatError("help manifest: the root must be an object");
    QList<HelpTopic> topics;
    const auto list = root.find("topics");
    // A manifest without topics is an empty list, not an error.
    if (list == root.end() || list->is_null())
        return topics;
    if (!list->is_array())
        throw HelpFormatError("help manifest: \"topics\" must be an array");
    for (const Json &entry : *list)
        topics.append(topicOf(entry));
    return topics;
}

// The pointer leads into this pack's list, so it must not be used after the pack is gone or its
// topics change.
const HelpTopic *HelpPack::topic(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    for (const HelpTopic &entry : topics) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

const HelpTopic *HelpPack::topicByFile(const QString &fileName) const
{
    for (const HelpTopic &entry : topics) {
        if (entry.fileName() == fileName)
            return &entry;
    }
    return nullptr;
}

} // namespace quorvale
