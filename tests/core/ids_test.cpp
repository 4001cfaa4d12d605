/*
 * Holds newId to the text layout of a version 7 UUID and to order by time, so that ids compared as
 * plain strings sort by age.
 */
#include "core/ids.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(NewId, IsVersion7TextForm)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> seen;
    for (int k = 0; k < 200; ++k) {
        const QString id = newId();
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200); // random bits differ within one millisecond
}

TEST(NewId, CarriesTimeInTheLeadingBits)
{
    // The 48-bit millisecond count fills the first twelve hex digits, eight in the first group and
    // four in the second.
    EXPECT_TRUE(newId(0x0123456789ab).startsWith("01234567-89ab-7"));
    // Later milliseconds sort later, also across a carry in the first group.
    const qint64 times[] = {1, 255, 256, 0xFFFFFFFF, 0x100000000, 1700000000000, 1700000000001};
    for (std::size_t k = 1; k < std::size(times); ++k)
        EXPECT_LT(newId(times[k - 1]), newId(times[k]));
    const QString earlier = newId();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With an equal millisecond the random bits would decide the order, so one is added.
    EXPECT_LT(earlier, newId(now + 1));
}

} // namespace
