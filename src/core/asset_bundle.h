#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace quorvale {

// The asset asked for does not exist in the bundle (as opposed to one that exists but cannot be
// read): callers with a fallback tell the two apart.
class AssetMissing : public std::runtime_error, public Failure {
public:
    explicit AssetMissing(const QString &key);
};

// The application's own files (help chapters, fonts, licence texts), read by key such as
// "assets/help/en/manifest.json".
class AssetBundle {
public:
    virtual ~AssetBundle() = default;
    // Throws AssetMissing for an unknown key and std::runtime_error when the asset cannot be read.
    virtual QByteArray load(const QString &key) const = 0;
};

// The assets compiled into the application's resources.
class ResourceAssetBundle : public AssetBundle {
public:
    QByteArray load(const QString &key) const override;
};

// Assets in a folder of files, keys relative to it.
class FolderAssetBundle : public AssetBundle {
public:
    explicit FolderAssetBundle(QString root) : _root(std::move(root)) {}
    QByteArray load(const QString &key) const override;

private:
    QString _root;
};

// The bundle of the running application.
std::shared_ptr<const AssetBundle> rootAssetBundle();

} // namespace quorvale
