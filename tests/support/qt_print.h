/*
 * Gives gtest text output for Qt strings, lists and variants; variant lists take the path of a
 * single variant.
 */
#pragma once

// Readable gtest failure messages for Qt text values.
#include <QString>
#include <QStringList>
#include <QDebug>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list[i].toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    QString text;
    // The temporary QDebug ends with this statement, so the text is complete before it is streamed
    // below.
    QDebug(&text).noquote() << value;
    *os << text.toStdString();
}

inline void PrintTo(const QVariantList &list, std::ostream *os)
{
    PrintTo(QVariant(list), os);
}
