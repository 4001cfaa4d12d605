// The texts these tests compare are the English ones, whatever language the machine prefers.
#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

namespace {

struct EnglishTexts : ::testing::Environment {
    void SetUp() override { quorvale::setCurrentL10n(quorvale::lookupAppLocalizations(QStringLiteral("en"))); }
};

[[maybe_unused]] ::testing::Environment *const english = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

} // namespace
