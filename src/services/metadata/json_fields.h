#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/format_exception.h"

#include <QList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace quorvale {

// Catalogue answers keep their key order, so a request body built here is sent as written.
using Json = nlohmann::ordered_json;

// Defensive reading of catalogue answers. Absent keys and nulls read as absent; a value of another
// type than the one read fails with FormatException, so no half-read record leaves a conversion.
namespace json {

// The body decoded as UTF-8 JSON; FormatException for anything else (an empty body and a document
// nested more deeply than any answer needs included).
Json decode(const QByteArray &body);

// The member, or null when `object` is no object or lacks it (a JSON null counts as absent).
const Json *member(const Json &object, const char *key);

// A text member; absent: none; another type: FormatException.
std::optional<QString> text(const Json &object, const char *key);
// A text member or the empty text.
QString textOrEmpty(const Json &object, const char *key);
// The member when it is a text, else none (for fields the catalogues fill inconsistently).
std::optional<QString> textIfText(const Json &object, const char *key);

// A value's text form: texts as they are, anything else as JSON writes it (a value nested more
// deeply than any answer needs fails instead).
QString textForm(const Json &value);

// A list member; absent: empty; another type: FormatException.
const Json &list(const Json &object, const char *key);
// The text forms of a list member's elements.
QStringList textForms(const Json &object, const char *key);

// A whole number member; absent or not a whole number: none.
std::optional<qint64> integer(const Json &object, const char *key);
// A number member; absent or not a number: none.
std::optional<double> number(const Json &object, const char *key);

// The integer in a member's text form ("2" and 2 alike); absent or not an integer: none.
std::optional<qint64> integerInTextForm(const Json &object, const char *key);

// `parseYear` of a member: whole numbers as numbers, anything else by its text form.
std::optional<int> year(const Json &object, const char *key);

// The value when it is an object, else FormatException naming `what` it should have been.
const Json &object(const Json &value, const char *what);

// Throws FormatException naming what is wrong with the answer.
[[noreturn]] void fail(const QString &what);

// The answer of a successful request that must be an object (a search, a lookup): an empty body,
// null or any other value is a FormatException naming `what`, never an empty answer.
Json requiredObject(const QByteArray &body, const char *what);

// Notes in the log how many elements of a list `service` answered were left out.
void noteSkipped(const char *service, qsizetype skipped, const QString &firstReason);

// Each element of a result list mapped; one that cannot be mapped is left out and counted, so one
// odd result does not cost the others.
template<typename Mapping>
auto mapEach(const Json &elements, const char *service, Mapping map)
{
    QList<decltype(map(elements))> mapped;
    qsizetype skipped = 0;
    QString firstReason;
    for (const Json &element : elements) {
        try {
            mapped.append(map(element));
        } catch (const FormatException &error) {
            if (skipped++ == 0)
                firstReason = error.message();
        } catch (const nlohmann::json::exception &error) {
            if (skipped++ == 0)
                firstReason = QString::fromUtf8(error.what());
        }
    }
    if (skipped > 0)
        noteSkipped(service, skipped, firstReason);
    return mapped;
}

} // namespace json
} // namespace quorvale
