#pragma once

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>
#include <ostream>

namespace quorvale::test {

// One rendered message: the catalogue's language, how to call the message, the expected text.
struct MessageCase
{
    const char *lang;
    QString (*render)(const AppLocalizations &);
    const char *expected;
};

inline void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.lang << " " << c.expected;
}

class RenderedMessage : public ::testing::TestWithParam<MessageCase>
{};

}  // namespace quorvale::test
