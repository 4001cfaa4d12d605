#pragma once

#include "domain/enumerations.h"
#include "domain/track_info.h"

#include <QList>
#include <QString>

namespace quorvale {

// The release form edits tracks as plain text, one line per track: "A1  Speak To Me  1:08".

// Position (when set), title and duration (when set, as minutes:seconds) joined by two blanks;
// lines joined by line feeds.
QString formatTracklist(const QList<TrackInfo> &tracks);

// Reads typed or pasted text: side headers (English and German), positions and durations,
// two-line layouts (title and credits in either order), plain numbers renumbered per side in the
// medium's style, titles in capitals title-cased. Never fails; text without tracks gives none.
QList<TrackInfo> parseTracklist(const QString &text, MediaType medium);

// Words capitalised, small words lowered between the first and the last, roman numerals kept.
QString titleCase(const QString &title);

} // namespace quorvale
