// The messages these tests compare are the English ones.
#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

namespace {

class EnglishMessages : public ::testing::Environment {
public:
    void SetUp() override { quorvale::setCurrentL10n(quorvale::lookupAppLocalizations(QStringLiteral("en"))); }
};

[[maybe_unused]] ::testing::Environment *const english = ::testing::AddGlobalTestEnvironment(new EnglishMessages);

} // namespace
