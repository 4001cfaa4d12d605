#pragma once

#include <QString>

// The pre-parsed form of the catalogues, written by generate_l10n.py. A message is a run of parts;
// a part is either plain (its pieces are in the "other" form) or a plural part that picks one of
// its forms by the count argument; a piece is literal text or one inserted argument.
namespace quorvale::l10n_detail {

struct Piece
{
    int arg;               // argument index, or -1 for literal text
    const char16_t *text;  // the literal text when arg is -1
};

struct FormSpan
{
    int start;
    int size;  // -1: the message has no such form
};

enum FormIndex { ZeroForm = 0, OneForm = 1, OtherForm = 2 };

struct Part
{
    int pluralArg;  // count argument selecting the form, or -1 for a plain part
    FormSpan forms[3];
};

struct MessageSpan
{
    int start;
    int size;
};

struct Catalog
{
    const Piece *pieces;
    const Part *parts;
    const MessageSpan *messages;
};

struct MessageInfo
{
    const char *key;
    const char *kinds;  // one letter per argument: t(ext), n(umber), v(alue), c(ount)
};

extern const int kMessageCount;
extern const MessageInfo kMessageInfo[];
const Catalog *catalogFor(const QString &localeName);

}  // namespace quorvale::l10n_detail
