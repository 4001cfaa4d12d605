#pragma once

#include "services/help/help_pack.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// The headings of a Markdown text in document order, with their anchor slugs. Lines inside fenced
// code are never headings; a repeated slug gets "-1", "-2", … by how often its base occurred.
QList<HelpHeading> helpHeadings(const QString &markdown);

// One part of a chapter as the help screen shows it: the text from one heading up to the next.
struct HelpSection {
    std::optional<int> heading; // index into helpHeadings of the same text; none before the first
    QString text;

    bool operator==(const HelpSection &) const = default;
};

// The chapter cut at its headings, by the same rules as helpHeadings, so section i's heading is
// the i-th heading. The text before the first heading is dropped when it is empty.
QList<HelpSection> splitHelpSections(const QString &markdown);

} // namespace quorvale
