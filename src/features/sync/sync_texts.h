#pragma once

#include <QString>

namespace quorvale {

class AppLocalizations;

// How the sync screen names stored things.
namespace SyncTexts {

// The localised name of a kind of record; an unknown table under its own name.
QString entityLabel(const AppLocalizations &l10n, const QString &entity);
// A conflict's stored value (JSON text or empty) in words: "–" for none, the deleted flag as
// deleted or present.
QString conflictValue(const AppLocalizations &l10n, const QString &field, const QString &stored);
// A change-log row's title: the record kind and up to four changed fields in their stored order,
// without the update time.
QString changeTitle(const AppLocalizations &l10n, const QString &entity, const QString &fieldsJson);
// "#seq · " and the clock's milliseconds part.
QString changeSubtitle(qint64 seq, const QString &hlc);

} // namespace SyncTexts
} // namespace quorvale
