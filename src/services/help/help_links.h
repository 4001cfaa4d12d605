#pragma once

#include "services/help/help_pack.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvale {

// What a link in a chapter points at: an outside address, another chapter (with an optional
// anchor), or an anchor in the chapter on display.
struct HelpLinkTarget {
    std::optional<QString> file;   // a chapter's file name as written (last path segment)
    std::optional<QString> anchor; // percent-decoded when it decodes as UTF-8
    std::optional<QUrl> external;  // http, https or mailto

    bool operator==(const HelpLinkTarget &) const = default;

    // None for no text, blank text, a bare "#", an invalid web address and a relative link to
    // anything but a Markdown file.
    static std::optional<HelpLinkTarget> parse(const std::optional<QString> &target);
};

// The index of the heading an anchor names in the displayed chapter. Anchors are written against
// the English headings: the English match counts when the displayed chapter has a heading of the
// same level at the same index; otherwise the displayed chapter's own slugs are searched.
std::optional<int> resolveHelpAnchor(const QString &anchor, const std::optional<QList<HelpHeading>> &englishHeadings,
                                     const QList<HelpHeading> &headings);

} // namespace quorvale
