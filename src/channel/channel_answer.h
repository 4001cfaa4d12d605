#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace quorvale {

// A host answer without the shape its method promises: a missing key, a value of the wrong type, a
// missing map. That is a fault of the program, not a failure to report to the user, so it
// deliberately does not derive from std::exception: code that skips reported failures
// (`catch (const std::exception &)`) lets it through.
struct ChannelAnswerError {
    QString method;
    QString problem;

    QString message() const { return method + QStringLiteral(": ") + problem; }
};

// Strict reading of one answer of a channel method. Every accessor throws ChannelAnswerError when
// the value is absent or of another type than asked. Numbers are ints, longs or doubles, never
// booleans; an integer is never a double.
class ChannelAnswer {
public:
    ChannelAnswer(QString method, QVariant value) : _method(std::move(method)), _value(std::move(value)) {}

    bool isNull() const { return _value.isNull(); }
    // The answer as a map; an absent answer fails.
    QVariantMap map() const;
    // The answer's list elements that are maps, in order; an absent answer is an empty list.
    QList<QVariantMap> mapElements() const;

    QString text(const QVariantMap &map, const QString &key) const;
    std::optional<QString> optionalText(const QVariantMap &map, const QString &key) const;
    double number(const QVariantMap &map, const QString &key) const;
    qint64 integer(const QVariantMap &map, const QString &key) const;
    bool boolean(const QVariantMap &map, const QString &key) const;
    std::optional<bool> optionalBoolean(const QVariantMap &map, const QString &key) const;
    QList<double> numbers(const QVariantMap &map, const QString &key) const;
    QList<float> floats(const QVariantMap &map, const QString &key) const;

    [[noreturn]] void fail(const QString &problem) const;

    static bool isNumber(const QVariant &value);
    static bool isInteger(const QVariant &value);

private:
    QVariant required(const QVariantMap &map, const QString &key) const;

    QString _method;
    QVariant _value;
};

} // namespace quorvale
