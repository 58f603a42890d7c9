#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringRef>
#include <QVector>

namespace app::data {

// One part of a text split by splitOutsideQuotes: a view into the caller's text, which must
// outlive it.
struct Piece
{
    QStringRef text;
    bool quoted = false;
};

// Splits `text` at every `separator` (matched whole, case-sensitive) that stands outside quotes.
// Every `quote` switches in and out of quotes wherever it stands, so a doubled quote switches
// twice. An empty text gives no piece; a text ending with the separator gives an empty last
// piece. Each piece passes through trimAndUnquote.
QVector<Piece> splitOutsideQuotes(const QString& text, const QString& separator, QChar quote, bool trim);

// The pieces splitOutsideQuotes gives, handed to `take` one at a time, so that no list of them
// is held.
template <typename Take>
void forEachPieceOutsideQuotes(const QString& text, const QString& separator, QChar quote, bool trim, Take&& take);

// Where the line that starts at `from` ends: the first line feed outside quotes from there, or
// the text's length. Lines so found are the pieces of splitOutsideQuotes with a line feed.
int lineEndOutsideQuotes(const QString& text, int from, QChar quote);

// With `trim`, white space goes from both ends and one pair of enclosing quotes is removed
// (the piece is then quoted); without, the part is unchanged and counts as quoted when it begins
// and ends with the quote.
Piece trimAndUnquote(const QStringRef& part, bool trim, QChar quote);

// U+2028 becomes LF, then the text's line breaks (as splitLines finds them) become LF.
QString normalizeLineBreaks(const QString& text);

// Splits at the line break the text uses: the first of LF CR or CR LF when either occurs, else
// LF and CR both, else CR, else LF. Empty parts are kept.
QStringList splitLines(const QString& text);

// The text of a CSV file's bytes: UTF-8 by default; a byte-order mark selects UTF-8, UTF-16 or
// UTF-32 and is dropped. Bytes without a mark that are not valid UTF-8 are read as Windows-1252,
// and `windows1252` (when given) says so. CR LF and lone CR become LF. The text ends at the first
// NUL character; `nulOffset` then receives its byte offset in the file (-1 when there is none).
QString decodeCsvText(const QByteArray& bytes, qint64* nulOffset, bool* windows1252 = nullptr);

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool isValidUtf8(const char* data, qint64 size);

template <typename Take>
void forEachPieceOutsideQuotes(const QString& text, const QString& separator, QChar quote, bool trim, Take&& take)
{
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            take(trimAndUnquote(QStringRef(&text), trim, quote));
        return;
    }
    const QChar first = separator.front();
    bool inQuotes = false;
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == quote)
                inQuotes = false;
            ++i;
        } else if (c == first && text.midRef(i, separator.size()) == separator) {
            take(trimAndUnquote(text.midRef(start, i - start), trim, quote));
            i += separator.size();
            start = i;
        } else {
            if (c == quote)
                inQuotes = true;
            ++i;
        }
    }
    if (start < text.size() || text.endsWith(separator))
        take(trimAndUnquote(text.midRef(start), trim, quote));
}

} // namespace app::data
