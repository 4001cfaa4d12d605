#pragma once

#include "services/help/help_pack.h"

#include <QString>

#include <memory>

namespace quorvale {

class AssetBundle;

// Reads the help of one interface language from the asset bundle, with English as the fallback.
class HelpLoader {
public:
    explicit HelpLoader(std::shared_ptr<const AssetBundle> bundle) : _bundle(std::move(bundle)) {}

    // The help folder of a locale ("de-CH" reads "de"); "en" for a language without help.
    static QString folderFor(const QString &locale);

    // The manual of a locale: its manifest (English when the language has none), every chapter,
    // and the headings of the English chapters for anchors written against them. Throws when the
    // manifest is malformed (HelpFormatError) or an asset is missing or unreadable.
    HelpPack load(const QString &locale) const;

    const AssetBundle &bundle() const { return *_bundle; }

private:
    std::shared_ptr<const AssetBundle> _bundle;
};

} // namespace quorvale
