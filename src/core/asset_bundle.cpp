/*
 * Loads an asset's bytes from the compiled-in resources or from a folder. Both loaders check the
 * key before building a path from it, then share one reader that separates a missing asset from
 * one that cannot be opened.
 */
#include "core/asset_bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvale {
namespace {

QByteArray readAsset(const QString &path, const QString &key)
{
    // A directory counts as missing too, since isFile is false for it.
    if (!QFileInfo(path).isFile())
        throw AssetMissing(key);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read the asset %1: %2").arg(key, file.errorString()).toStdString());
    return file.readAll();
}

// Keys never climb out of their root: ".." segments and absolute keys name no asset.
bool isPlainKey(const QString &key)
{
    // Segments are compared whole: "a/../b" is refused, "a..b/c" passes.
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/'))
           && !key.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

} // namespace

AssetMissing::AssetMissing(const QString &key)
    : std::runtime_error(QStringLiteral("the asset %1 does not exist").arg(key).toStdString()), Failure(FailureKind::files)
{
}

QByteArray ResourceAssetBundle::load(const QString &key) const
{
    if (!isPlainKey(key))
        throw AssetMissing(key);
    return readAsset(QStringLiteral(":/") + key, key);
}

QByteArray FolderAssetBundle::load(const QString &key) const
{
    if (!isPlainKey(key))
        throw AssetMissing(key);
    // QDir::filePath returns an absolute path unchanged, ignoring the root, so a leading slash has
    // to be refused first.
    return readAsset(QDir(_root).filePath(key), key);
}

std::shared_ptr<const AssetBundle> rootAssetBundle()
{
    static const auto bundle = std::make_shared<const ResourceAssetBundle>();
    return bundle;
}

} // namespace quorvale
