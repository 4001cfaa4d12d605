#pragma once

#include "domain/enumerations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

// A main genre of the user's shelf order. Its name and aliases are the word patterns that free
// genre and style tags are matched against.
struct MainGenre {
    QString id;
    QString name;
    QStringList aliases;
    int sortOrder = 0; // position in the user's order, lower stands first

    bool operator==(const MainGenre &) const = default;
};

// Where compilations stand: in a group of their own, or at the end of their own genre.
enum class CompilationMode { separate, inGenre };

// Stored by name; anything but "separate" (a missing preference included) reads as inGenre.
template <>
struct EnumInfo<CompilationMode> {
    static constexpr std::string_view typeName = "CompilationMode";
    static constexpr auto names = std::to_array<std::string_view>({"separate", "inGenre"});
    static constexpr std::optional<CompilationMode> fallback = CompilationMode::inGenre;
};

inline CompilationMode parseCompilationMode(QStringView text) { return parseEnum<CompilationMode>(text); }

struct SortingConfig {
    QList<MainGenre> genres;
    CompilationMode compilationMode = CompilationMode::inGenre;
    bool soundtracksAsCompilations = true;

    bool operator==(const SortingConfig &) const = default;
};

} // namespace quorvale
