#include "l10n/generated/l10n_qml.h"

#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"
#include "l10n/message_table.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace quorvale {

using l10n_detail::kMessageCount;
using l10n_detail::kMessageInfo;

L10nQml::L10nQml(QJSEngine *engine, QObject *parent)
    : QObject(parent), m_engine(engine), m_functions(kMessageCount)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &L10nQml::languageChanged);
}

L10nQml *L10nQml::create(QQmlEngine *, QJSEngine *jsEngine)
{
    return new L10nQml(jsEngine);
}

QString L10nQml::localeName() const
{
    return currentL10n().localeName();
}

QString L10nQml::format(int id, const QVariantList &args) const
{
    if (id < 0 || id >= kMessageCount)
        return {};
    const char *kinds = kMessageInfo[id].kinds;
    QList<AppLocalizations::Arg> converted;
    for (int i = 0; kinds[i]; ++i) {
        const QVariant value = args.value(i);
        switch (kinds[i]) {
        case 't':
            converted.append(AppLocalizations::Arg::fromText(value.toString()));
            break;
        case 'v':
            converted.append(AppLocalizations::Arg::fromValue(value));
            break;
        default:
            converted.append(AppLocalizations::Arg::fromNumber(qRound64(value.toDouble())));
            break;
        }
    }
    return currentL10n().render(id, converted);
}

QJSValue L10nQml::function(int id) const
{
    // A message with arguments is a property holding a function, so that reading it inside a
    // binding registers the language dependency and the call renders in the current language.
    QJSValue &cached = m_functions[id];
    if (cached.isUndefined()) {
        QJSValue factory = m_engine->evaluate(QStringLiteral(
            "(function(self, id) { return function() { return self.format(id, Array.prototype.slice.call(arguments)); }; })"));
        cached = factory.call({m_engine->newQObject(const_cast<L10nQml *>(this)), id});
    }
    return cached;
}

}  // namespace quorvale
