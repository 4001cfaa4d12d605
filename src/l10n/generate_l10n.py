#!/usr/bin/env python3
"""Builds the message accessors from the catalogue data files.

Input: catalogs/keys.json (every message key with the kinds of its arguments, in order) and one
catalogs/<lang>.json per interface language (key -> text in the placeholder notation: {1}, {2}, ...
for arguments, {n, plural, =0{...} =1{...} other{...}} for a plural part).

Output (into the build folder):
  app_localizations_accessors.inc  member declarations, included inside class AppLocalizations
  app_localizations_data.cpp       accessor definitions and the pre-parsed message tables
  l10n_qml.h / l10n_qml_properties.cpp  the QML singleton "L10n": a property per message without
                                   arguments, a typed method of `L10n.msg` per message with them

Any problem in the data (missing or extra key, placeholder outside the argument list, malformed
plural, count argument without a plural part) stops the build with a message naming the key.
"""
import json
import sys
from pathlib import Path

LANGS = ["en", "de", "fr", "es", "ja"]
KINDS = {"text", "number", "value", "count"}
CPP_PARAM = {"text": "const QString &", "number": "qint64 ", "count": "qint64 ", "value": "const QVariant &"}
QML_PARAM = {"text": "const QString &", "number": "double ", "count": "double ", "value": "const QVariant &"}
QML_ARG = {"text": "{}", "number": "l10n_detail::roundedArg({})", "count": "l10n_detail::roundedArg({})", "value": "{}"}
CPP_ARG = {"text": "Arg::fromText({})", "number": "Arg::fromNumber({})", "count": "Arg::fromNumber({})", "value": "Arg::fromValue({})"}


class DataError(Exception):
    pass


def parse_pieces(text, pos, nargs, key, in_form):
    """Parses literal text and {n} insertions up to a closing brace (inside a form) or the end."""
    pieces, literal, plurals = [], [], []
    while pos < len(text):
        ch = text[pos]
        if ch == "}":
            if not in_form:
                raise DataError(f"{key}: unbalanced '}}' at offset {pos}")
            break
        if ch != "{":
            literal.append(ch)
            pos += 1
            continue
        end = pos + 1
        while end < len(text) and text[end].isdigit():
            end += 1
        if end == pos + 1:
            raise DataError(f"{key}: '{{' not followed by an argument number at offset {pos}")
        index = int(text[pos + 1:end])
        if not 1 <= index <= nargs:
            raise DataError(f"{key}: placeholder {{{index}}} outside the argument list (1..{nargs})")
        if literal:
            pieces.append(("lit", "".join(literal)))
            literal = []
        if text.startswith("}", end):
            pieces.append(("arg", index - 1))
            pos = end + 1
        elif text.startswith(", plural,", end):
            if in_form:
                raise DataError(f"{key}: nested plural")
            part, pos = parse_plural(text, end + len(", plural,"), index - 1, nargs, key)
            pieces.append(("plural", part))
        else:
            raise DataError(f"{key}: malformed placeholder at offset {pos}")
    if literal:
        pieces.append(("lit", "".join(literal)))
    return pieces, pos


def parse_plural(text, pos, arg, nargs, key):
    forms = {}
    while True:
        while pos < len(text) and text[pos] == " ":
            pos += 1
        if pos < len(text) and text[pos] == "}":
            pos += 1
            break
        brace = text.find("{", pos)
        if brace < 0:
            raise DataError(f"{key}: malformed plural (unterminated)")
        selector = text[pos:brace].strip()
        if selector not in ("=0", "=1", "one", "other"):
            raise DataError(f"{key}: unknown plural form '{selector}'")
        if selector in forms:
            raise DataError(f"{key}: plural form '{selector}' given twice")
        body, pos = parse_pieces(text, brace + 1, nargs, key, in_form=True)
        if pos >= len(text) or text[pos] != "}":
            raise DataError(f"{key}: malformed plural (form '{selector}' not closed)")
        pos += 1
        forms[selector] = body
    if "other" not in forms:
        raise DataError(f"{key}: plural without an 'other' form")
    return {"arg": arg, "forms": forms}, pos


def parse_message(key, text, kinds):
    pieces, pos = parse_pieces(text, 0, len(kinds), key, in_form=False)
    plural_args = {p[1]["arg"] for p in pieces if p[0] == "plural"}
    for arg in plural_args:
        if kinds[arg] != "count":
            raise DataError(f"{key}: plural on argument {arg + 1}, which is not a count")
    counts = {i for i, k in enumerate(kinds) if k == "count"}
    if counts != plural_args:
        raise DataError(f"{key}: the count argument must select a plural part")
    return pieces


def load(catalog_dir):
    keys = json.loads((catalog_dir / "keys.json").read_text(encoding="utf-8"))
    for key, kinds in keys.items():
        if not key[:1].islower() or not key.isidentifier():
            raise DataError(f"{key}: not a lower-camel-case key")
        for kind in kinds:
            if kind not in KINDS:
                raise DataError(f"{key}: unknown argument kind '{kind}'")
    catalogs = {}
    for lang in LANGS:
        texts = json.loads((catalog_dir / f"{lang}.json").read_text(encoding="utf-8"))
        missing = [k for k in keys if k not in texts]
        extra = [k for k in texts if k not in keys]
        if missing:
            raise DataError(f"{lang}.json lacks keys: {', '.join(missing)}")
        if extra:
            raise DataError(f"{lang}.json has keys outside the key list: {', '.join(extra)}")
        parsed = {}
        for key, kinds in keys.items():
            try:
                parsed[key] = parse_message(key, texts[key], kinds)
            except DataError as error:
                raise DataError(f"{lang}.json: {error}") from None
        catalogs[lang] = parsed
    return keys, catalogs


def cpp_string(s):
    out = []
    for ch in s:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif code < 0x20 or code == 0x7F:
            out.append(f"\\x{code:02x}\"\"")
        elif code < 0x80:
            out.append(ch)
        else:
            out.append(f"\\U{code:08x}")
    return 'u"' + "".join(out) + '"'


def signature(key, kinds):
    params = ", ".join(f"{CPP_PARAM[k]}a{i + 1}" for i, k in enumerate(kinds))
    return f"QString {key}({params}) const"


class TableWriter:
    """Emits the flat piece/part/message arrays of one catalogue."""

    FORM_ORDER = ("=0", "=1", "other")

    def __init__(self, lang):
        self.lang = lang
        self.pieces, self.parts, self.messages = [], [], []

    def form(self, body):
        start = len(self.pieces)
        for kind, value in body:
            if kind == "lit":
                self.pieces.append(f"{{-1, {cpp_string(value)}}}")
            else:
                self.pieces.append(f"{{{value}, nullptr}}")
        return f"{{{start}, {len(self.pieces) - start}}}"

    def message(self, pieces):
        start = len(self.parts)
        for kind, value in pieces:
            if kind == "plural":
                forms = value["forms"]
                if "one" in forms and "=1" not in forms:
                    forms = dict(forms, **{"=1": forms["one"]})
                cells = [self.form(forms[f]) if f in forms else "{0, -1}" for f in self.FORM_ORDER]
                self.parts.append(f"{{{value['arg']}, {{{', '.join(cells)}}}}}")
            else:
                self.parts.append(f"{{-1, {{{{0, -1}}, {{0, -1}}, {self.form([(kind, value)])}}}}}")
        self.messages.append(f"{{{start}, {len(self.parts) - start}}}")

    def emit(self):
        name = self.lang.capitalize()
        return "\n".join([
            f"const Piece kPieces{name}[] = {{\n    " + ",\n    ".join(self.pieces or ["{-1, u\"\"}"]) + "};",
            f"const Part kParts{name}[] = {{\n    " + ",\n    ".join(self.parts) + "};",
            f"const MessageSpan kMessages{name}[] = {{\n    " + ",\n    ".join(self.messages) + "};",
            f"const Catalog kCatalog{name} = {{kPieces{name}, kParts{name}, kMessages{name}}};",
        ])


def write_output(path, content):
    # Written every run so the outputs are never older than their inputs.
    path.write_text(content, encoding="utf-8")


def generate(keys, catalogs, out):
    header_note = "// Generated by generate_l10n.py from src/l10n/catalogs; do not edit.\n"
    decls = [header_note]
    for key, kinds in keys.items():
        decls.append(f"{signature(key, kinds)};")
    write_output(out / "app_localizations_accessors.inc", "\n".join(decls) + "\n")

    ids = list(keys)
    data = [header_note, '#include "l10n/app_localizations.h"', '#include "l10n/message_table.h"', "",
            "namespace quorvale {", "namespace l10n_detail {", "namespace {", ""]
    for lang in LANGS:
        writer = TableWriter(lang)
        for key in ids:
            writer.message(catalogs[lang][key])
        data.append(writer.emit())
        data.append("")
    data += ["}  // namespace", ""]
    data.append(f"const int kMessageCount = {len(ids)};")
    data.append("const MessageInfo kMessageInfo[] = {")
    for key, kinds in keys.items():
        kind_text = "".join(k[0] for k in kinds)
        data.append(f'    {{"{key}", "{kind_text}"}},')
    data.append("};")
    data.append("const Catalog *catalogFor(const QString &localeName)\n{")
    for lang in LANGS:
        data.append(f'    if (localeName == QLatin1String("{lang}"))\n        return &kCatalog{lang.capitalize()};')
    data.append("    return nullptr;\n}")
    data += ["}  // namespace l10n_detail", ""]
    for index, (key, kinds) in enumerate(keys.items()):
        args = ", ".join(CPP_ARG[k].format(f"a{i + 1}") for i, k in enumerate(kinds))
        params = ", ".join(f"{CPP_PARAM[k]}a{i + 1}" for i, k in enumerate(kinds))
        data.append(f"QString AppLocalizations::{key}({params}) const\n{{\n    return render({index}, {{{args}}});\n}}")
    data += ["", "}  // namespace quorvale", ""]
    write_output(out / "app_localizations_data.cpp", "\n".join(data))

    qml_h = [header_note, "#pragma once", "", "#include <QObject>", "#include <QString>", "#include <QVariant>",
             "#include <QtQml/qqmlregistration.h>", "", "class QJSEngine;", "class QQmlEngine;", "",
             "namespace quorvale {", "",
             "namespace l10n_detail {", "// A number argument from QML as the whole number the message shows.",
             "qint64 roundedArg(double value);", "}  // namespace l10n_detail", "",
             "// The messages with arguments as typed calls: `L10n.msg.albumCopyCount(3)`. Numbers arrive as",
             "// JavaScript numbers and are rounded to whole ones.",
             "class L10nMessages : public QObject", "{", "    Q_OBJECT", "    QML_ANONYMOUS", "",
             "public:", "    using QObject::QObject;", ""]
    for key, kinds in keys.items():
        if kinds:
            params = ", ".join(f"{QML_PARAM[k]}a{i + 1}" for i, k in enumerate(kinds))
            qml_h.append(f"    Q_INVOKABLE QString {key}({params}) const;")
    qml_h += ["};", "",
              "// The current catalogue for QML: `L10n.settingsTitle`, `L10n.msg.albumCopyCount(3)`. Every",
              "// message without arguments is a property, and `msg` is one too: all notify on a language",
              "// change, so a binding that reads them renders again in the new language.",
              "class L10nQml : public QObject", "{", "    Q_OBJECT", "    QML_NAMED_ELEMENT(L10n)", "    QML_SINGLETON",
              "    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)",
              "    Q_PROPERTY(quorvale::L10nMessages *msg READ msg NOTIFY languageChanged)"]
    for key, kinds in keys.items():
        if not kinds:
            qml_h.append(f"    Q_PROPERTY(QString {key} READ {key} NOTIFY languageChanged)")
    qml_h += ["", "public:", "    explicit L10nQml(QObject *parent = nullptr);",
              "    static L10nQml *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);", "",
              "    QString localeName() const;", "    L10nMessages *msg() const;", ""]
    for key, kinds in keys.items():
        if not kinds:
            qml_h.append(f"    QString {key}() const;")
    qml_h += ["", "signals:", "    void languageChanged();", "", "private:",
              "    L10nMessages *m_messages;", "};", "", "}  // namespace quorvale", ""]
    write_output(out / "l10n_qml.h", "\n".join(qml_h))

    qml_cpp = [header_note, '#include "l10n/generated/l10n_qml.h"', "", '#include "l10n/l10n_lookup.h"',
               "", "namespace quorvale {", ""]
    for key, kinds in keys.items():
        if kinds:
            params = ", ".join(f"{QML_PARAM[k]}a{i + 1}" for i, k in enumerate(kinds))
            args = ", ".join(QML_ARG[k].format(f"a{i + 1}") for i, k in enumerate(kinds))
            qml_cpp.append(f"QString L10nMessages::{key}({params}) const\n{{\n    return currentL10n().{key}({args});\n}}")
        else:
            qml_cpp.append(f"QString L10nQml::{key}() const\n{{\n    return currentL10n().{key}();\n}}")
    qml_cpp += ["", "}  // namespace quorvale", ""]
    write_output(out / "l10n_qml_properties.cpp", "\n".join(qml_cpp))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: generate_l10n.py <catalog dir> <output dir>")
    catalog_dir, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    try:
        keys, catalogs = load(catalog_dir)
    except DataError as error:
        sys.exit(f"message catalogues: {error}")
    generate(keys, catalogs, out)


if __name__ == "__main__":
    main()
