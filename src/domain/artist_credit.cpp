/*
 * Builds the artist line in one pass, dropping the last credit's join phrase: "A" with "&", then
 * "B" with "," gives "A & B".
 */
#include "domain/artist_credit.h"

namespace quorvale {

QString ArtistCredit::display(const QList<ArtistCredit> &credits)
{
    QString line;
    for (qsizetype k = 0; k < credits.size(); ++k) {
        line += credits[k].name;
        if (k + 1 == credits.size())
            break;
        const QString phrase = credits[k].joinPhrase.value_or(QString()).trimmed();
        line += phrase.isEmpty() || phrase == u"," ? QStringLiteral(", ") : u' ' + phrase + u' ';
    }
    return line;
}

} // namespace quorvale
