/*
 * Turns the bytes of a CSV file into text and cuts text into lines and cells. decodeCsvText picks
 * the encoding from a mark or from isValidUtf8, decodes, stops at the first NUL and leaves LF as
 * the line end. lineEndOutsideQuotes and splitOutsideQuotes then work on such text with the same
 * quote switching, and trimAndUnquote finishes each cell. The functions share no state, and pieces
 * are views, so the text they were cut from has to stay alive and unchanged.
 */
#include "app/data/CsvText.h"

#include <QVector>

namespace app::data {

Piece trimAndUnquote(const QStringRef& part, bool trim, QChar quote)
{
    // The size test keeps a lone quote character from counting as both its opening and its closing
    // quote.
    auto enclosed = [quote](const QStringRef& s) {
        return s.size() >= 2 && s.front() == quote && s.back() == quote;
    };
    if (!trim)
        return {part, enclosed(part)};
    // Trimming comes before the quote test, so blanks around the quotes do not hide them, while
    // blanks inside survive. Doubled quotes inside are left as they stand.
    const QStringRef trimmed = part.trimmed();
    if (enclosed(trimmed))
        return {trimmed.mid(1, trimmed.size() - 2), true};
    return {trimmed, false};
}

QVector<Piece> splitOutsideQuotes(const QString& text, const QString& separator, QChar quote, bool trim)
{
    QVector<Piece> pieces;
    forEachPieceOutsideQuotes(text, separator, quote, trim, [&pieces](const Piece& piece) { pieces.append(piece); });
    return pieces;
}

int lineEndOutsideQuotes(const QString& text, int from, QChar quote)
{
    // The scan assumes that `from` lies outside quotes. In a,"x(LF)y"(LF)b it passes the LF at 4
    // and returns 7; a quote that is never closed makes the line run to the end of the text.
    bool inQuotes = false;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote)
            inQuotes = !inQuotes;
        else if (c == QLatin1Char('\n') && !inQuotes)
            return i;
    }
    return text.size();
}

QStringList splitLines(const QString& text)
{
    const QString lf(QChar('\n'));
    const QString cr(QChar('\r'));
    const int lfcr = text.indexOf(QLatin1String("\n\r"));
    const int crlf = text.indexOf(QLatin1String("\r\n"));
    // Repeated breaks contain both pairs, so the earlier one decides: in "a\r\n\r\nb" CR LF is at
    // 1 and LF CR at 2, which selects CR LF.
    if (lfcr >= 0 && crlf >= 0)
        return text.split(lfcr < crlf ? QStringLiteral("\n\r") : QStringLiteral("\r\n"));
    if (lfcr >= 0)
        return text.split(QStringLiteral("\n\r"));
    if (crlf >= 0)
        return text.split(QStringLiteral("\r\n"));
    if (text.contains(lf) && text.contains(cr)) {
        // Both characters occur but never side by side, so each one ends a line: "a\nb\rc" gives
        // three parts.
        QStringList lines;
        for (const QString& part : text.split(lf))
            lines += part.split(cr);
        return lines;
    }
    return text.split(text.contains(cr) ? cr : lf);
}

QString normalizeLineBreaks(const QString& text)
{
    // Most cells hold no break but LF, which the split and join would give back unchanged.
    if (!text.contains(QChar('\r')) && !text.contains(QChar(0x2028)))
        return text;
    QString copy = text;
    // Done before splitLines, so that the new LF counts when it works out which break the text
    // uses.
    copy.replace(QChar(0x2028), QChar('\n'));
    return splitLines(copy).join(QChar('\n'));
}

namespace {

// Qt's UTF-32 decoder reads past the end of its input, so the wide encodings are read here.
QString decodeWide(const char* data, qint64 size, int unit, bool bigEndian)
{
    auto byte = [data](qint64 i) { return quint32(quint8(data[i])); };
    QVector<uint> codePoints;
    codePoints.reserve(int(size / unit) + 1);
    qint64 i = 0;
    for (; i + unit <= size; i += unit) {
        quint32 v = 0;
        // Builds the value from its lowest byte up: 41 00 in little endian and 00 41 in big endian
        // both give 0x41.
        for (int k = 0; k < unit; ++k)
            v |= byte(i + (bigEndian ? unit - 1 - k : k)) << (8 * k);
        // Values that are no Unicode character become the replacement character. UTF-16 units skip
        // this test, since surrogates are legitimate there.
        if (unit == 4 && (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)))
            v = 0xFFFD;
        codePoints.append(v);
    }
    if (i < size)
        codePoints.append(0xFFFD);  // a cut last unit
    if (unit == 4)
        return QString::fromUcs4(codePoints.constData(), codePoints.size());
    QString text(codePoints.size(), Qt::Uninitialized);
    // UTF-16 units are copied one to one, so a surrogate pair stays a pair in the QString.
    for (int k = 0; k < codePoints.size(); ++k)
        text[k] = QChar(ushort(codePoints[k]));
    return text;
}

// Western single-byte exports; the five bytes the code page leaves undefined keep their value.
QString decodeWindows1252(const char* data, qint64 size)
{
    static const ushort high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(int(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        const uchar b = uchar(data[i]);
        // Only 0x80 to 0x9F need the table; the other bytes equal their code points, so 0xE9
        // becomes U+00E9.
        text[int(i)] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : ushort(b));
    }
    return text;
}

} // namespace

bool isValidUtf8(const char* data, qint64 size)
{
    qint64 i = 0;
    while (i < size) {
        const uchar b = uchar(data[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint code = 0;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails
        // instead of reading past the data.
        if (size - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const uchar next = uchar(data[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, which is overlong for
        // three bytes.
        if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            return false;
        if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            return false;
        i += length;
    }
    return true;
}

QString decodeCsvText(const QByteArray& bytes, qint64* nulOffset, bool* windows1252)
{
    struct Mark
    {
        QByteArray bom;
        int unit;
        bool bigEndian;
    };
    // UTF-32 LE before UTF-16 LE: its mark begins with the same two bytes.
    static const Mark marks[] = {
        {QByteArray("\xFF\xFE\x00\x00", 4), 4, false},
        {QByteArray("\x00\x00\xFE\xFF", 4), 4, true},
        {QByteArray("\xEF\xBB\xBF", 3), 1, false},
        {QByteArray("\xFF\xFE", 2), 2, false},
        {QByteArray("\xFE\xFF", 2), 2, true},
    };
    const Mark* found = nullptr;
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bom)) {
            found = &mark;
            break;
        }
    }
    const int unit = found ? found->unit : 1;
    const int skipped = found ? found->bom.size() : 0;
    const char* data = bytes.constData() + skipped;
    const qint64 size = bytes.size() - skipped;
    // Only the bytes before a NUL are read, so only they decide the encoding.
    const qint64 nulByte = bytes.indexOf('\0', skipped);
    // For example, 63 61 66 E9 fails because E9 announces three bytes, so the text is read as
    // Windows-1252.
    const bool singleByte = !found && !isValidUtf8(data, nulByte < 0 ? size : nulByte - skipped);
    if (windows1252)
        *windows1252 = singleByte;
    QString text = unit != 1      ? decodeWide(data, size, unit, found->bigEndian)
                   : singleByte ? decodeWindows1252(data, size)
                                : QString::fromUtf8(data, int(size));
    *nulOffset = -1;
    // The offset is worked out before the line breaks are folded, since folding shifts positions.
    const int nul = text.indexOf(QChar(0));
    if (nul >= 0) {
        // A character index is not a byte offset. Single-byte units are searched in the bytes
        // themselves; for UTF-32 the code points before the NUL are counted, as one above U+FFFF
        // fills two QChars. A mark, one such character and "A" give 4 + 2 * 4 = 12.
        if (unit == 1)
            *nulOffset = bytes.indexOf('\0');
        else if (unit == 2)
            *nulOffset = skipped + qint64(nul) * 2;
        else
            *nulOffset = skipped + qint64(text.leftRef(nul).toUcs4().size()) * 4;
        text.truncate(nul);
    }
    // CR LF and a lone CR (classic Mac files) both end a line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CR LF has already been folded, so a CR left here stands alone; in the other order one CR LF
    // would become two line ends.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace app::data
