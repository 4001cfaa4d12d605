/*
 * Holds the one test body that compares a rendered MessageCase with its expected text; other
 * sources supply the rows.
 */
#include "message_case.h"

#include "l10n/l10n_lookup.h"
#include "qstring_printer.h"

namespace quorvale::test {

TEST_P(RenderedMessage, ReadsAsWritten)
{
    const MessageCase &c = GetParam();
    EXPECT_EQ(c.render(lookupAppLocalizations(QString::fromLatin1(c.lang))), QString::fromUtf8(c.expected));
}

}  // namespace quorvale::test
