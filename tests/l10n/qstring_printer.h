#pragma once

#include <QString>
#include <ostream>

// Lets test failures show texts instead of UTF-16 code units.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << '[' << texts.join(QStringLiteral("|")).toStdString() << ']';
}
