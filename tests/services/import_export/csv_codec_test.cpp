// The CSV writer's bytes, the reader's rules, and a fuzzer tying them together.
#include "core/format_exception.h"
#include "services/import_export/csv_reader.h"
#include "services/import_export/csv_writer.h"

#include "support/qt_print.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The byte order mark as one character of text. With default options the writer puts it first,
// even when there are no rows.
const QString bom(QChar(0xFEFF));

// Gives nested braces a definite type, one inner list per row, where bare braces could select a
// different constructor.
QList<QStringList> rows(std::initializer_list<QStringList> list)
{
    return QList<QStringList>(list);
}

} // namespace

TEST(CsvWriter, QuotesOnlyWhatNeedsItAndEndsWithoutALineBreak)
{
    struct Case {
        const char *name;
        QString value;
        QString written;
    };
    // Quotes appear for the separator, a quote, either line break character, or a blank at an end.
    // A quote inside is doubled, so 12" Single becomes "12"" Single". The comma stays bare because
    // the default separator is the semicolon.
    const QList<Case> cases{
        {"plain", QStringLiteral("Blue"), QStringLiteral("Blue")},
        {"separator", QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {"quote doubled", QStringLiteral("12\" Single"), QStringLiteral("\"12\"\" Single\"")},
        {"line feed", QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
        {"carriage return", QStringLiteral("a\rb"), QStringLiteral("\"a\rb\"")},
        {"leading blank", QStringLiteral(" x"), QStringLiteral("\" x\"")},
        {"trailing blank", QStringLiteral("x "), QStringLiteral("\"x \"")},
        {"comma is no separator", QStringLiteral("Earth, Wind & Fire"), QStringLiteral("Earth, Wind & Fire")},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvWriter::field(c.value), c.written);
    }
    // The line break stands between rows only. The empty last field still leaves its separator,
    // hence the final "1;".
    EXPECT_EQ(CsvWriter::write(rows({{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1"), QString()}})),
              bom + QStringLiteral("A;B\r\n1;"));
    EXPECT_EQ(CsvWriter::write({}), bom);
}

TEST(CsvWriter, RealsKeepTheirDecimalPoint)
{
    // Whole numbers gain ".0", so 20 reads "20.0", but a number in exponent form does not: 1e21
    // stays "1e+21". Other values keep their short form, 0.1 and not a long binary expansion.
    const QList<std::pair<double, QString>> cases{{20, "20.0"},   {19.99, "19.99"}, {0.1, "0.1"},     {-3, "-3.0"},
                                                  {0, "0.0"},     {1e21, "1e+21"},  {1.5e-7, "1.5e-07"},
                                                  {123456789.25, "123456789.25"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(CsvWriter::real(value), text) << value;
}

TEST(CsvReader, ReadsTheRowsItIsGiven)
{
    struct Case {
        const char *name;
        QString text;
        QList<QStringList> expected;
    };
    // No separator is passed, so these cases run through detection too. A row is dropped only if
    // all its fields are empty, which is why ";" vanishes while "1;2;" keeps its empty third
    // field. In the "sep=" case comma and semicolon occur equally often, so the first line has to
    // decide, and it does not appear among the rows.
    const QList<Case> cases{
        {"byte order mark and CR LF", bom + QStringLiteral("a;b\r\n1;2"), rows({{"a", "b"}, {"1", "2"}})},
        {"LF and CR line ends", QStringLiteral("a,b\n1,2\r3,4\n"), rows({{"a", "b"}, {"1", "2"}, {"3", "4"}})},
        {"quoted separator, break and quote", QStringLiteral("a;b\r\n\"x;y\";\"line\r\nnext \"\"q\"\"\""),
         rows({{"a", "b"}, {"x;y", "line\r\nnext \"q\""}})},
        {"empty rows dropped", QStringLiteral("a;b\r\n;\r\n\r\n1;2"), rows({{"a", "b"}, {"1", "2"}})},
        {"trailing separator keeps an empty field", QStringLiteral("a;b;\r\n1;2;"), rows({{"a", "b", ""}, {"1", "2", ""}})},
        {"sep line forces the separator", QStringLiteral("sep=;\r\na,b;c\r\n1,2;3"), rows({{"a,b", "c"}, {"1,2", "3"}})},
        {"text after a closing quote is kept", QStringLiteral("\"a\"b;c"), rows({{"ab", "c"}})},
        {"a quote inside a plain field is text", QStringLiteral("a\"b;c"), rows({{"a\"b", "c"}})},
        {"no rows", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvReader::read(c.text), c.expected);
    }
}

TEST(CsvReader, TheBestScoringSeparatorWins)
{
    struct Case {
        const char *name;
        QString text;
        QChar separator;
    };
    // In the first case semicolons count 2, 2, 2 and commas 0, 1, 0. The comma comes before the
    // semicolon among the candidates, so it wins a tie, and it is also the answer when no
    // candidate occurs.
    const QList<Case> cases{
        // Semicolons in every line, commas in some cells: equal counts line after line score higher.
        {"steady semicolons", QStringLiteral("Artist;Title;Genres\nA;B;Rock, Pop\nC;D;Jazz"), QLatin1Char(';')},
        {"commas", QStringLiteral("a,b,c\n1,2,3"), QLatin1Char(',')},
        {"tabs", QStringLiteral("a\tb\n1\t2"), QLatin1Char('\t')},
        {"pipes", QStringLiteral("a|b|c\n1|2|3"), QLatin1Char('|')},
        {"a tie keeps the earlier candidate", QStringLiteral("a,b;c"), QLatin1Char(',')},
        {"nothing occurs", QStringLiteral("title\nBlue"), QLatin1Char(',')},
        {"empty lines add nothing", QStringLiteral("a;b\n\n\n1;2"), QLatin1Char(';')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvReader::detectSeparator(c.text), c.separator);
    }
}

TEST(CsvReader, AQuotedFieldThatNeverClosesIsAnError)
{
    try {
        CsvReader::read(QStringLiteral("a;b\r\n1;\"open\r\n2;3"));
        FAIL() << "read an unterminated field";
    } catch (const FormatException &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("line 2"))) << error.message().toStdString();
    }
}

TEST(CsvReader, DecodesUtf8AndElseLatin1)
{
    const QString text = QStringLiteral("Künstler;Titel\r\nMotörhead;Ace");
    EXPECT_EQ(CsvReader::decode(text.toUtf8()), text);
    // In Latin-1 "ü" is the single byte 0xFC, which is never valid UTF-8, so decoding has to fall
    // back. The fallback cannot fail, as every byte is a Latin-1 character.
    EXPECT_EQ(CsvReader::decode(text.toLatin1()), text);
}

// Random tables of awkward cells, written with a random separator and line break, with or without
// the byte order mark, read back unchanged (also after a round through Latin-1 bytes); random
// bytes never crash the reader.
TEST(CsvFuzz, ReadsBackWhatTheWriterWroteAndSurvivesAnything)
{
    // The fixed seed gives the same tables on every run, so a failure can be repeated. Adding or
    // moving a draw changes all the rounds that follow.
    QRandomGenerator random(20240601);
    // Contains all four separators, the quote, both line break characters and blanks, so most
    // cells need quoting. "€" is there as a character Latin-1 lacks.
    const QString alphabet = QStringLiteral("ab ;,|\t\"\r\nxäß€ 12");
    const QList<QChar> separators{QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t'), QLatin1Char('|')};
    const QStringList breaks{QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")};
    for (int round = 0; round < 2000; ++round) {
        QList<QStringList> table;
        const int rowCount = 1 + random.bounded(5);
        const int columnCount = 1 + random.bounded(5);
        for (int r = 0; r < rowCount; ++r) {
            QStringList row;
            for (int col = 0; col < columnCount; ++col) {
                QString cell;
                // Lengths run from 0 to 7, so empty cells occur as well.
                const int length = random.bounded(8);
                for (int i = 0; i < length; ++i)
                    cell += alphabet.at(random.bounded(int(alphabet.size())));
                row.append(cell);
            }
            // Rows of empty cells are dropped by design; give each row something.
            if (std::all_of(row.begin(), row.end(), [](const QString &cell) { return cell.isEmpty(); }))
                row.first() = QStringLiteral("x");
            table.append(row);
        }
        CsvWriter::Options options;
        options.separator = separators.at(random.bounded(int(separators.size())));
        options.lineBreak = breaks.at(random.bounded(int(breaks.size())));
        options.byteOrderMark = random.bounded(2) == 1;
        const QString written = CsvWriter::write(table, options);
        // The separator is passed in because random cells could mislead detection. The line break
        // is not, as the reader has to recognise all three by itself.
        ASSERT_EQ(CsvReader::read(written, options.separator), table) << written.toStdString();

        // The same through bytes that are no UTF-8 (Latin-1 has no "€" and no byte order mark).
        if (!written.contains(QChar(0x20AC)) && !options.byteOrderMark) {
            // In Latin-1 "ä" and "ß" are the bytes 0xE4 and 0xDF, which in UTF-8 need a following
            // byte from 0x80 to 0xBF. The alphabet yields none, so such text always takes the
            // fallback, and pure ASCII reads the same either way.
            ASSERT_EQ(CsvReader::read(CsvReader::decode(written.toLatin1()), options.separator), table);
        }

        // Anything at all: a list of rows or a format error, never a crash.
        QByteArray noise(random.bounded(64), Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        // Only a format error is an accepted outcome; any other exception leaves the loop and
        // fails the test.
        try {
            CsvReader::read(CsvReader::decode(noise));
        } catch (const FormatException &) {
        }
    }
}
