#pragma once

#include <QString>
#include <QStringList>

namespace quorvale::test {

// Collects every log line the program writes while it lives, as "<category>: <message>", with all
// of the program's categories switched on; the previous handler and rules come back afterwards.
// One at a time.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // Every line, one below the other: what a developer would read.
    QString text() const { return lines().join(QLatin1Char('\n')); }
    // The lines of one category.
    QStringList linesOf(const QString &category) const;
};

} // namespace quorvale::test
