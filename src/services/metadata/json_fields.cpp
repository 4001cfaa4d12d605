/*
 * Reads fields out of decoded catalogue JSON, treating a missing key and a null alike. The field
 * readers go through member() and differ in what they do with a wrong type: text() and list()
 * throw through fail(), while textIfText(), integer() and number() give none. textForm() turns a
 * value of any type into text after checking its nesting, and integerInTextForm() and year() build
 * on it. Pointers and references handed out point into the caller's JSON, which must outlive them.
 */
#include "services/metadata/json_fields.h"

#include "core/bounded_json.h"
#include "core/format_exception.h"
#include "core/log_categories.h"
#include "services/metadata/value_parsers.h"

#include <vector>

namespace quorvale::json {
namespace {

// list() returns a reference to this for an absent member, so it has to outlive every call.
const Json emptyList = Json::array();
constexpr std::size_t maxNesting = 32;

// Walks the tree with its own stack instead of recursion, so the check itself cannot exhaust the
// call stack. The root has depth 0, and a list or object at depth 32 is refused: 32 nested lists
// pass, 33 do not.
bool isShallow(const Json &value)
{
    std::vector<std::pair<const Json *, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        // Copied, not bound by reference, because pop_back() destroys the entry.
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured())
            continue;
        if (depth >= maxNesting)
            return false;
        for (const Json &child : *current)
            pending.emplace_back(&child, depth + 1);
    }
    return true;
}

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

void fail(const QString &what)
{
    throw FormatException(QStringLiteral("Unusable catalogue answer: ") + what, QString());
}

Json decode(const QByteArray &body)
{
    return BoundedJson::parse(body, QStringLiteral("The catalogue answer"));
}

const Json *member(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

std::optional<QString> text(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return qs(value->get_ref<const std::string &>());
}

QString textOrEmpty(const Json &object, const char *key)
{
    return text(object, key).value_or(QString());
}

std::optional<QString> textIfText(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return qs(value->get_ref<const std::string &>());
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return qs(value.get_ref<const std::string &>());
    // Writing a value out recurses into it: nesting no catalogue uses is refused first, so that
    // no answer can exhaust the stack.
    if (!isShallow(value))
        fail(QStringLiteral("a value nested too deeply"));
    return qs(value.dump());
}

const Json &list(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return emptyList;
    if (!value->is_array())
        fail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
    return *value;
}

QStringList textForms(const Json &object, const char *key)
{
    QStringList forms;
    for (const Json &element : list(object, key))
        forms.append(textForm(element));
    return forms;
}

// A number written with a fraction counts as none even when it is whole, such as 2.0, and so does
// the text "2".
std::optional<qint64> integer(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_number_integer())
        return std::nullopt;
    return value->get<qint64>();
}

std::optional<double> number(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// The value is written out and parsed again: 2 and "2" both give 2, while 2.0 becomes the text
// "2.0" and gives none, as does a number beyond the range of qint64.
std::optional<qint64> integerInTextForm(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 parsed = textForm(*value).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<int> year(const Json &object, const char *key)
{
    const Json *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return parseYear(QVariant(value->get<qint64>()));
    return parseYear(QVariant(textForm(*value)));
}

Json requiredObject(const QByteArray &body, const char *what)
{
    // Checked before decoding so that the message names `what`; a body of nothing but white space
    // counts as empty.
    if (body.trimmed().isEmpty())
        fail(QStringLiteral("%1 that is empty").arg(QLatin1String(what)));
    Json value = decode(body);
    if (!value.is_object())
        fail(QStringLiteral("%1 that is no object").arg(QLatin1String(what)));
    return value;
}

void noteSkipped(const char *service, qsizetype skipped, const QString &firstReason)
{
    qCWarning(lcCatalogue).noquote() << service << "search: left out" << skipped
                                     << "result(s) that could not be read, the first:" << firstReason;
}

const Json &object(const Json &value, const char *what)
{
    if (!value.is_object())
        fail(QStringLiteral("%1 that is no object").arg(QLatin1String(what)));
    return value;
}

} // namespace quorvale::json
