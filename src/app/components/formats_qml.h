#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The shared formats for QML: `Formats.price(12.4, "EUR")`, `Formats.date(ms)`,
// `Formats.relativeTime(date)`, `Formats.duration(s)`, `Formats.confidenceLabel(0.9)`,
// `Formats.parsePriceInput(text)`, `Formats.priceInputText(price)`,
// `Formats.mediaBadge("vinyl", "doubleLp")` (media and format by their stored names).
// A null or undefined argument is "no value". Bindings that read `Formats.revision` as well
// follow a change of the interface language.
class FormatsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Formats)
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY languageChanged)

public:
    explicit FormatsQml(QObject *parent = nullptr);

    Q_INVOKABLE QString price(const QVariant &amount, const QString &currency = {}) const;
    Q_INVOKABLE QString date(const QVariant &msSinceEpoch) const;
    Q_INVOKABLE QString relativeTime(const QVariant &time) const;
    Q_INVOKABLE QString duration(const QVariant &seconds) const;
    Q_INVOKABLE QString confidenceLabel(double score) const;
    // The typed price, or null when the text holds no number.
    Q_INVOKABLE QVariant parsePriceInput(const QString &text) const;
    Q_INVOKABLE QString priceInputText(const QVariant &price) const;
    Q_INVOKABLE QString currencySymbol(const QString &currencyCode) const;
    // An empty or unknown format name counts as no format; an unknown medium reads as vinyl.
    Q_INVOKABLE QString mediaBadge(const QString &media, const QString &format = {}) const;

    int revision() const { return m_revision; }

signals:
    void languageChanged();

private:
    int m_revision = 0;
};

} // namespace quorvale
