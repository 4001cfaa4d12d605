#!/usr/bin/env python3
"""Generates the table classes, row records and partial-write records from tables.schema.

Usage: generate_tables.py <tables.schema> <output header> <output source>
"""
import sys
from dataclasses import dataclass, field

CPP_TYPES = {
    "text": "QString",
    "integer": "qint64",
    "real": "double",
    "boolean": "bool",
    "bytes": "QByteArray",
    "textlist": "QStringList",
}
COLUMN_TYPES = {
    "text": "Text",
    "integer": "Integer",
    "real": "Real",
    "boolean": "Boolean",
    "bytes": "Bytes",
    "textlist": "TextList",
}
ZERO = {"qint64": " = 0", "double": " = 0", "bool": " = false"}
# Arguments of the insert forms are taken by value and moved; scalars are simply copied.
MOVABLE = {"QString", "QByteArray", "QStringList"}

SYNCED_COLUMNS = [
    ("id", "text", False, None, False),
    ("created_at", "integer", False, None, False),
    ("updated_at", "integer", False, None, False),
    ("deleted", "boolean", False, "0", False),
]


def camel(name, upper=False):
    parts = name.split("_")
    text = parts[0] + "".join(p[:1].upper() + p[1:] for p in parts[1:])
    return text[:1].upper() + text[1:] if upper else text


@dataclass
class Column:
    name: str
    kind: str
    nullable: bool
    default: str | None
    autoincrement: bool

    @property
    def field(self):
        return camel(self.name)

    @property
    def cpp(self):
        base = CPP_TYPES[self.kind]
        return f"std::optional<{base}>" if self.nullable else base

    @property
    def required(self):
        return not self.nullable and self.default is None and not self.autoincrement


@dataclass
class Table:
    name: str
    row: str
    companion: bool = True
    to_companion: bool = False
    without_rowid: bool = False
    synced: bool = False
    columns: list = field(default_factory=list)
    key: list = field(default_factory=list)

    @property
    def cls(self):
        return camel(self.name, True) + "Table"

    @property
    def comp(self):
        return camel(self.name, True) + "Companion"

    @property
    def accessor(self):
        return camel(self.name)

    @property
    def has_rowid_slot(self):
        return not any(c.autoincrement for c in self.columns)


def parse(path):
    tables, indexes = [], []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].rstrip()
            if not line.strip():
                continue
            words = line.split()
            try:
                if words[0] == "table":
                    current = Table(words[1], words[2])
                    current.companion = "no-companion" not in words[3:]
                    current.to_companion = "to-companion" in words[3:]
                    current.without_rowid = "without-rowid" in words[3:]
                    tables.append(current)
                elif words[0] == "index":
                    indexes.append(tuple(words[1:4]))
                elif words[0] == "synced":
                    current.synced = True
                    current.columns += [Column(*c) for c in SYNCED_COLUMNS]
                    current.key = ["id"]
                elif words[0] == "primary-key":
                    current.key = words[1:]
                else:
                    kind = words[1].rstrip("?")
                    if kind not in CPP_TYPES:
                        raise ValueError(f"unknown type {words[1]}")
                    default = None
                    if "=" in words:
                        default = " ".join(words[words.index("=") + 1:]).replace(" autoincrement", "")
                    current.columns.append(
                        Column(words[0], kind, words[1].endswith("?"), default, "autoincrement" in words))
            except (IndexError, ValueError, AttributeError) as error:
                sys.exit(f"{path}:{number}: {error}")
    for t in tables:
        if not t.key and not any(c.autoincrement for c in t.columns):
            sys.exit(f"{path}: table {t.name} has no primary key")
    return tables, indexes


def cpp_fallback(c):
    """The value a non-nullable column reads as when its stored value is NULL or unreadable: its
    default, else the type's empty value."""
    base = CPP_TYPES[c.kind]
    if c.default is None or c.kind == "textlist":
        return f"{base}()"
    if c.kind == "text":
        text = c.default.strip()
        if not (text.startswith("'") and text.endswith("'")):
            raise ValueError(f"text default {c.default} is not a quoted literal")
        text = text[1:-1].replace("''", "'")
        return cpp_string(text) if text else "QString()"
    if c.kind == "boolean":
        return "true" if c.default.strip() not in ("0", "FALSE", "false") else "false"
    if c.kind == "integer":
        return f"qint64({int(c.default)}LL)"
    if c.kind == "real":
        return f"double({float(c.default)!r})"
    return f"{base}()"


def cpp_string(text):
    return 'QStringLiteral("' + text.replace("\\", "\\\\").replace('"', '\\"') + '")'


def header(tables, indexes):
    out = [
        "// Generated by generate_tables.py from tables.schema. Do not edit.",
        "#pragma once",
        "",
        '#include "data/db/column_codec.h"',
        '#include "data/db/slot.h"',
        '#include "data/db/sql_row.h"',
        '#include "data/db/table_info.h"',
        "",
        "#include <QByteArray>",
        "#include <QList>",
        "#include <QString>",
        "#include <QStringList>",
        "#include <QVariantMap>",
        "",
        "#include <optional>",
        "",
        "namespace quorvale {",
        "",
    ]
    for t in tables:
        out.append(f"class {t.cls};")
        if t.companion:
            out.append(f"struct {t.comp};")
    out.append("")
    for t in tables:
        out.append(f"// One row of {t.name}.")
        out.append(f"struct {t.row} {{")
        out.append(f"    using Table = {t.cls};")
        for c in t.columns:
            out.append(f"    {c.cpp} {c.field}{'' if c.nullable else ZERO.get(c.cpp, '')};")
        out += [
            "",
            "    // Column values keyed by SQL name; with nullToAbsent, null optional fields are left out.",
            "    ColumnValues toColumns(bool nullToAbsent = false) const;",
            "    QVariantMap toJson() const;",
            "    QString toString() const;",
        ]
        if t.to_companion:
            out.append(f"    // Every column present, nulls included.")
            out.append(f"    {t.comp} toCompanion() const;")
        out.append(f"    bool operator==(const {t.row} &) const = default;")
        out.append("};")
        out.append(f"size_t qHash(const {t.row} &row, size_t seed = 0);")
        out.append("")
        if t.companion:
            out.append(f"// A partial write to {t.name}: each slot absent or present.")
            out.append(f"struct {t.comp} {{")
            out.append(f"    using Table = {t.cls};")
            for c in t.columns:
                out.append(f"    Slot<{c.cpp}> {c.field};")
            if t.has_rowid_slot:
                out.append("    Slot<qint64> rowid;")
            params = ", ".join(f"{c.cpp} {c.field}" for c in t.columns if c.required)
            out += [
                "",
                "    // The record for a new row: the required columns, every other slot absent.",
                f"    static {t.comp} insert({params});",
                "    // One entry per present slot, in column order.",
                "    ColumnValues toColumns() const;",
                "    QString toString() const;",
                f"    bool operator==(const {t.comp} &) const = default;",
                "};",
                "",
            ]
        out.append(f"class {t.cls} {{")
        out.append("public:")
        out.append(f"    using Row = {t.row};")
        if t.companion:
            out.append(f"    using Companion = {t.comp};")
        out += [
            "    static const TableInfo &info();",
            "    static const QString &name() { return info().name(); }",
            "    // Reads a row from a result row; joined reads label the columns \"<table>.<column>\".",
            f"    static {t.row} map(const SqlRow &row, const QString &tablePrefix = QString());",
            "};",
            "",
        ]
    out.append("// The schema's accessors: one per table and per index, in schema order.")
    out.append("class GeneratedSchema {")
    out.append("public:")
    for t in tables:
        out.append(f"    static const {t.cls} &{t.accessor}();")
    for name, _, _ in indexes:
        out.append(f"    static const IndexInfo &{camel(name)}();")
    out += [
        "    // The tables, then the indexes.",
        "    static const QList<const TableInfo *> &allTables();",
        "    static const QList<IndexInfo> &allIndexes();",
        "};",
        "",
        "} // namespace quorvale",
        "",
    ]
    return "\n".join(out)


def source(tables, indexes):
    out = [
        "// Generated by generate_tables.py from tables.schema. Do not edit.",
        '#include "data/db/tables.h"',
        "",
        "namespace quorvale {",
        "",
        "namespace {",
        "",
        "QString keyPrefix(const QString &tablePrefix)",
        "{",
        "    return tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');",
        "}",
        "",
        "} // namespace",
        "",
    ]
    for t in tables:
        cols = []
        for c in t.columns:
            default = cpp_string(c.default) if c.default is not None else "QString()"
            cols.append(
                f"            {{{cpp_string(c.name)}, {cpp_string(c.field)}, ColumnType::{COLUMN_TYPES[c.kind]}, "
                f"{str(c.nullable).lower()}, {default}, {str(c.autoincrement).lower()}}},")
        key = ", ".join(cpp_string(k) for k in t.key)
        out += [
            f"const TableInfo &{t.cls}::info()",
            "{",
            f"    static const TableInfo table({cpp_string(t.name)},",
            "        {",
            *cols,
            "        },",
            f"        {{{key}}}, {str(t.synced).lower()}, {str(t.without_rowid).lower()});",
            "    return table;",
            "}",
            "",
            f"{t.row} {t.cls}::map(const SqlRow &row, const QString &tablePrefix)",
            "{",
            "    const QString p = keyPrefix(tablePrefix);",
            f"    {t.row} r;",
        ]
        for c in t.columns:
            key = f"p + QStringLiteral(\"{c.name}\")"
            if c.nullable:
                out.append(f"    column::read(r.{c.field}, row, {key});")
            else:
                out.append(f"    column::read(r.{c.field}, row, {key}, {cpp_fallback(c)});")
        out += ["    return r;", "}", ""]

        out += [
            f"ColumnValues {t.row}::toColumns(bool nullToAbsent) const",
            "{",
            "    ColumnValues values;",
        ]
        for c in t.columns:
            line = f"values.append({{QStringLiteral(\"{c.name}\"), column::encode({c.field})}});"
            if c.nullable:
                out.append(f"    if (!nullToAbsent || {c.field})")
                out.append(f"        {line}")
            else:
                out.append(f"    {line}")
        if not any(c.nullable for c in t.columns):
            out.append("    Q_UNUSED(nullToAbsent);")
        out += ["    return values;", "}", ""]

        out += [f"QVariantMap {t.row}::toJson() const", "{", "    return {"]
        for c in t.columns:
            out.append(f"        {{QStringLiteral(\"{c.field}\"), column::json({c.field})}},")
        out += ["    };", "}", ""]

        out += [f"QString {t.row}::toString() const", "{", f"    column::RecordText text(QStringLiteral(\"{t.row}\"));"]
        for c in t.columns:
            out.append(f"    text.add(QStringLiteral(\"{c.field}\"), {c.field});")
        out += ["    return text.text();", "}", ""]
        out += [
            f"size_t qHash(const {t.row} &row, size_t seed)",
            "{",
        ]
        for c in t.columns:
            out.append(f"    seed = column::hashField(row.{c.field}, seed);")
        out += ["    return seed;", "}", ""]

        if t.to_companion:
            out += [f"{t.comp} {t.row}::toCompanion() const", "{", f"    {t.comp} c;"]
            for c in t.columns:
                out.append(f"    c.{c.field} = {c.field};")
            out += ["    return c;", "}", ""]

        if t.companion:
            required = [c for c in t.columns if c.required]
            params = ", ".join(f"{c.cpp} {c.field}" for c in required)
            out += [f"{t.comp} {t.comp}::insert({params})", "{", f"    {t.comp} c;"]
            for c in required:
                value = f"std::move({c.field})" if c.cpp in MOVABLE else c.field
                out.append(f"    c.{c.field} = {value};")
            out += ["    return c;", "}", ""]
            slots = list(t.columns)
            out += [f"ColumnValues {t.comp}::toColumns() const", "{", "    ColumnValues values;"]
            for c in slots:
                out.append(f"    if ({c.field}.present())")
                out.append(f"        values.append({{QStringLiteral(\"{c.name}\"), column::encode({c.field}.value())}});")
            if t.has_rowid_slot:
                out.append("    if (rowid.present())")
                out.append("        values.append({QStringLiteral(\"rowid\"), rowid.value()});")
            out += ["    return values;", "}", ""]
            names = [c.field for c in slots] + (["rowid"] if t.has_rowid_slot else [])
            out += [f"QString {t.comp}::toString() const", "{", f"    column::RecordText text(QStringLiteral(\"{t.comp}\"));"]
            for n in names:
                out.append(f"    text.add(QStringLiteral(\"{n}\"), {n});")
            out += ["    return text.text();", "}", ""]

    for t in tables:
        out += [
            f"const {t.cls} &GeneratedSchema::{t.accessor}()",
            "{",
            f"    static const {t.cls} table;",
            "    return table;",
            "}",
            "",
        ]
    for i, (name, _, _) in enumerate(indexes):
        out += [
            f"const IndexInfo &GeneratedSchema::{camel(name)}()",
            "{",
            f"    return allIndexes().at({i});",
            "}",
            "",
        ]
    out += ["const QList<const TableInfo *> &GeneratedSchema::allTables()", "{",
            "    static const QList<const TableInfo *> tables{"]
    for t in tables:
        out.append(f"        &{t.cls}::info(),")
    out += ["    };", "    return tables;", "}", "",
            "const QList<IndexInfo> &GeneratedSchema::allIndexes()", "{",
            "    static const QList<IndexInfo> indexes{"]
    for name, table, column in indexes:
        out.append(f"        {{{cpp_string(name)}, {cpp_string(table)}, {cpp_string(column)}}},")
    out += ["    };", "    return indexes;", "}", "", "} // namespace quorvale", ""]
    return "\n".join(out)


def main():
    schema, header_path, source_path = sys.argv[1:4]
    tables, indexes = parse(schema)
    for path, text in ((header_path, header(tables, indexes)), (source_path, source(tables, indexes))):
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
