#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

// How list-valued text columns are stored: one JSON array text, no blanks between elements.
class StringListConverter {
public:
    // Empty text, JSON that is not an array and text that is not JSON at all read as the empty
    // list: such text can arrive from another device and must not fail a whole query. Array
    // elements become their text form (a number its decimal text).
    static QStringList fromSql(const QString &text);
    static QString toSql(const QStringList &list);
};

} // namespace quorvale
