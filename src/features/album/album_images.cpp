/*
 * Orders an edition's images for display, picks out picture files by extension and chooses the
 * kinds of newly added files. These are plain functions without shared state, used by the album's
 * image list and its ingest.
 */
#include "features/album/album_images.h"

#include <QRegularExpression>

#include <algorithm>

namespace quorvale {
namespace {

// Gives front 0, back 1, discLabel 2 and anything else 3, so unknown kinds sort together with
// other.
int kindRank(const QString &kind)
{
    static const QStringList order{QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("discLabel")};
    const qsizetype rank = order.indexOf(kind);
    return rank < 0 ? int(order.size()) : int(rank);
}

} // namespace

QList<ImageRow> sortedImages(QList<ImageRow> images)
{
    // Stable, so images equal in both kind and sort order keep the order they came in.
    std::stable_sort(images.begin(), images.end(), [](const ImageRow &a, const ImageRow &b) {
        const int ra = kindRank(a.kind);
        const int rb = kindRank(b.kind);
        return ra != rb ? ra < rb : a.sortOrder < b.sortOrder;
    });
    return images;
}

bool isImagePath(const QString &path)
{
    static const QRegularExpression extension(QStringLiteral("\\.(jpe?g|png|heic|webp|tiff?|bmp|gif)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return extension.match(path).hasMatch();
}

QStringList imagePaths(const QStringList &paths)
{
    QStringList kept;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(kept), isImagePath);
    return kept;
}

// For three files and no front the result is front, back, other; with a front present it is other
// three times. The list has exactly one entry per file, which ingest() relies on when indexing it.
QList<ImageKind> kindsForNewImages(const QList<ImageRow> &existing, int count)
{
    const bool hasFront = std::any_of(existing.begin(), existing.end(),
                                      [](const ImageRow &image) { return image.kind == QStringLiteral("front"); });
    QList<ImageKind> kinds;
    for (int i = 0; i < count; ++i) {
        if (!hasFront && i == 0)
            kinds.append(ImageKind::front);
        else if (!hasFront && i == 1)
            kinds.append(ImageKind::back);
        else
            kinds.append(ImageKind::other);
    }
    return kinds;
}

} // namespace quorvale
