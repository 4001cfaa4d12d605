#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

// Hands out one shared copy of each distinct text it is given, so texts that recur in many rows
// (artists, labels, genre lists) are stored once however many rows hold them. Not thread-safe: one
// pool per reading thread.
class TextPool {
public:
    QString share(QString text)
    {
        const auto known = _texts.constFind(text);
        if (known != _texts.cend())
            return *known;
        _texts.insert(text);
        return text;
    }
    std::optional<QString> share(std::optional<QString> text)
    {
        return text ? std::optional<QString>(share(std::move(*text))) : std::nullopt;
    }

private:
    QSet<QString> _texts;
};

} // namespace quorvale
